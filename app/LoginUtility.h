// Settings files kept as INI text inside the encrypted container: the user
// list LoginCheck.csc of the data folder, and the chart's settings.
#pragma once

#include <QList>
#include <QString>

#include "UserAuthenticationData.h"

class TQevIniFile;

class TLoginUtility {
public:
    static constexpr char UserListFileName[] = "LoginCheck.csc";

    // Empty file name and folder (the chart's use).
    TLoginUtility() = default;
    // The user list of `folder`.
    explicit TLoginUtility(const QString &folder);

    const QString &FileName() const { return m_fileName; }
    const QString &Folder() const { return m_folder; }
    const QList<TUserAuthenticationData> &Users() const { return m_users; }

    // The encrypted INI operations of data/ (EncryptedIni.h).
    static bool LoadEncryptedIni(const QString &fileName, TQevIniFile &ini, QString *error = nullptr);
    static bool SaveEncryptedIni(const QString &fileName, const TQevIniFile &ini, QString *error = nullptr);
    // Reads the users of the file, one per section in file order; a missing
    // key reads "NULL". Returns the load's result.
    bool LoadUsers();

private:
    QString m_folder;
    QString m_fileName;
    QList<TUserAuthenticationData> m_users;
};
