/*
 * Joins the INI text format to the encrypted container: loading decrypts the file into memory and
 * parses the bytes, saving turns the settings into bytes and encrypts them into a temporary file.
 */
#include "EncryptedIni.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include "EncryptedFile.h"
#include "IniFile.h"

bool LoadEncryptedIni(const QString &fileName, TQevIniFile &ini, QString *error)
{
    ini.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray plain;
    // Nothing is parsed until the whole container has been opened, so a failure leaves ini empty
    // and not half filled.
    const int result = DecryptStreamToMemory(&file, &plain);
    if (result != efOk) {
        if (error)
            *error = QStringLiteral("not an encrypted settings file (%1)").arg(result);
        return false;
    }
    ini.loadFromBytes(plain);
    return true;
}

bool SaveEncryptedIni(const QString &fileName, const TQevIniFile &ini, QString *error)
{
    QByteArray plain = ini.toBytes();
    QBuffer source(&plain);
    source.open(QIODevice::ReadOnly);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (EncryptStreamToFile(&source, &file) != efOk) {
        // Gives up the temporary file, so that what was partly written cannot replace the old
        // settings.
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("the settings file cannot be written");
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
