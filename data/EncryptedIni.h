// Settings files kept as INI text inside the encrypted container: the user
// list of the data folder and the chart's trace settings.
#pragma once

#include <QString>

class TQevIniFile;

// Clears `ini` and fills it from the container `fileName`. False, with `ini`
// empty, when the file is missing or unreadable or is not a container.
bool LoadEncryptedIni(const QString &fileName, TQevIniFile &ini, QString *error = nullptr);
// Writes `ini` as a container to `fileName` (created when missing) through a
// temporary file renamed over it; false leaves the old file as it was.
bool SaveEncryptedIni(const QString &fileName, const TQevIniFile &ini, QString *error = nullptr);
