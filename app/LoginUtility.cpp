/*
 * Reads the user list from an encrypted INI file into memory, one user per section, and forwards
 * the general encrypted load and save to the functions of the same names. LoadUsers has to run
 * before Users() returns anything.
 */
#include "LoginUtility.h"

#include <QDir>

#include "EncryptedIni.h"
#include "IniFile.h"

TLoginUtility::TLoginUtility(const QString &folder)
    : m_folder(folder), m_fileName(QDir(folder).filePath(QString::fromLatin1(UserListFileName)))
{
}

bool TLoginUtility::LoadEncryptedIni(const QString &fileName, TQevIniFile &ini, QString *error)
{
    // The leading :: selects the global function; without it this method would call itself
    // endlessly.
    return ::LoadEncryptedIni(fileName, ini, error);
}

bool TLoginUtility::SaveEncryptedIni(const QString &fileName, const TQevIniFile &ini, QString *error)
{
    return ::SaveEncryptedIni(fileName, ini, error);
}

bool TLoginUtility::LoadUsers()
{
    // The list is the file's, however often it is loaded.
    m_users.clear();
    TQevIniFile ini;
    // After a failed load the list stays empty, since the old users are already gone.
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
