#include "LoginUtility.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "EncryptedFile.h"
#include "IniFile.h"

TLoginUtility::TLoginUtility(const QString &folder)
    : m_folder(folder), m_fileName(QDir(folder).filePath(QString::fromLatin1(UserListFileName)))
{
}

bool TLoginUtility::LoadEncryptedIni(const QString &fileName, TQevIniFile &ini, QString *error)
{
    ini.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray plain;
    const int result = DecryptStreamToMemory(&file, &plain);
    if (result != efOk) {
        if (error)
            *error = QStringLiteral("not an encrypted settings file (%1)").arg(result);
        return false;
    }
    ini.loadFromBytes(plain);
    return true;
}

bool TLoginUtility::SaveEncryptedIni(const QString &fileName, const TQevIniFile &ini, QString *error)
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

bool TLoginUtility::LoadUsers()
{
    // The list is the file's, however often it is loaded.
    m_users.clear();
    TQevIniFile ini;
    const bool loaded = LoadEncryptedIni(m_fileName, ini);
    if (loaded) {
        for (const QString &section : ini.sections()) {
            TUserAuthenticationData user;
            user.Username = ini.readString(section, QStringLiteral("Username"), QStringLiteral("NULL"));
            user.Password = ini.readString(section, QStringLiteral("Password"), QStringLiteral("NULL"));
            m_users.append(user);
        }
    }
    return loaded;
}
