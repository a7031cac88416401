// The checks of a firmware file before it is written into the ECU, and the
// codes of the write's results. Plain functions: the reprogramming action
// hands in what they need of the edition and the ECU.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "EcuLink.h"

// The entry of the offline firmware dialog's filter shown first, by the
// identified model: 2 (the second family) for 31, 53, 56, 94 and 99, 3 for
// 37, 4 for 38, else 1. An index beyond the entries offered leaves the
// choice to the dialog.
int FirmwareFilterIndex(int model);

// The model of a boot record: the low byte of bootExtWord when byte 1 of
// bootWord is 3, else byte 1 of bootWord.
int BootModel(const ecu::BootIdentification &record);

// True when `extension` (from the last dot on, dot included) is exactly, case
// and all, "." + the firmware extension of the record's model; models 30, 50
// and 80 share the extension of model 30. False for any other model.
bool CheckFirmwareExtension(const QString &extension, const ecu::BootIdentification &record,
                            const std::function<QByteArray(int model)> &progExt);

// Why a firmware image does not fit the ECU: 0 it fits; 2 another model;
// 3 the ECU's sub-version is not in the hardware mask; 4 no header while the
// sub-version is not 0, or a model-55 sub-version-1 ECU and a firmware below
// 1027; 5 the program is older than the firmware's minimum; 6 and 7 no header
// for an ECU of model byte 3 or 50; 8 a header whose second record is not
// ten hexadecimal bytes. `payload` is the image after its length word;
// `subVersion` answers the ECU's sub-version (asked only when needed);
// `pcVersion` is the program's (major << 8) | minor.
int CheckFirmwareImage(const uint8_t *payload, size_t size, const ecu::BootIdentification &record,
                       const std::function<int()> &subVersion, int pcVersion);

// True when the payload holds at least one S-record after its header
// records (an S followed by anything but 0).
bool FirmwareHasProgramRecords(const uint8_t *payload, size_t size);

// The code of a result of ReprogramFromImage: empty for 0 (success), "P05"
// for 1, "P06" for 2, "P07".."P11" for -1..-5, "P" + (-result) for -1000 or
// lower, "P12" otherwise.
QString ReprogramResultCode(int32_t result);
