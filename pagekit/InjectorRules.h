// Rules of the injector choice on the CAMBIO page: which catalogue types the
// page offers, and which ECU firmware a type needs. Plain functions.
#pragma once

#include <QStringList>

namespace injectors {

// The type whose firmware the ECU models 30 and 31 check.
inline constexpr int kFirmwareCheckedType = 23;

// The catalogue's names as the page offers them: LPG does not offer the
// last of a list of three or more (a CNG-only type).
QStringList OfferedNames(QStringList catalogue, bool lpg);

// The text of the refusal of the checked type on an ECU's firmware: 536 on
// model 31 before major version 10, 535 on model 30 before 4.06; 0 accepted.
int FirmwareRefusal(int model, int major, int minor);

}  // namespace injectors
