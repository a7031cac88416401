/*
 * Builds the operating system's name as text, cut to WindowsVersionTextField characters. On
 * Windows, thisWindows fills a version record and WindowsVersionName sends it by platform to the
 * 9x or the NT naming rules, the latter taking its edition from ntEdition. The naming rules read
 * only the record and make no system calls. Elsewhere Qt supplies the name, with the kernel's type
 * and version as fallback.
 */
#include "WinVersion.h"

#include <QSysInfo>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

const QString kUnknown = QStringLiteral("Windows xxxx");

QString windows9xName(const TWinVersionInfo &v)
{
    // The letter that tells releases apart is the second character: " B" gives 'B'. A shorter text
    // gives a null QChar, which matches no letter.
    const QChar second = v.ServicePack.size() > 1 ? v.ServicePack.at(1) : QChar();
    if (v.Major == 4 && v.Minor == 0)
        return QStringLiteral("Windows 95 ") +
               ((second == QLatin1Char('C') || second == QLatin1Char('B')) ? QStringLiteral("OSR2 ") : QString());
    if (v.Major == 4 && v.Minor == 10)
        return QStringLiteral("Windows 98 ") + (second == QLatin1Char('A') ? QStringLiteral("SE ") : QString());
    if (v.Major == 4 && v.Minor == 90)
        return QStringLiteral("Windows Millennium Edition ");
    return {};
}

// The edition part of an NT name; nullopt when the product options cannot be read.
std::optional<QString> ntEdition(const TWinVersionInfo &v)
{
    if (!v.Extended) {
        if (!v.ProductOptions)
            return std::nullopt;
        // Upper case makes the comparison ignore the case of the stored value. An unrecognised
        // value gives an empty edition, not nullopt, so ntName still builds a name.
        const QByteArray type = v.ProductOptions->toUpper();
        if (type == "WINNT")
            return QStringLiteral("Professional ");
        if (type == "LANMANNT")
            return QStringLiteral("Server ");
        if (type == "SERVERNT")
            return QStringLiteral("Advanced Server ");
        return QString();
    }
    if (v.ProductType == 1) {
        QString text = (v.Major == 5 && v.Minor == 1) ? QStringLiteral("Windows XP ") : QString();
        return text + ((v.SuiteMask & 0x200) ? QStringLiteral("Home Edition ") : QStringLiteral("Professional "));
    }
    if (v.ProductType == 3) {
        QString text = (v.Major == 5 && v.Minor == 2) ? QStringLiteral("Windows .NET ") : QString();
        // The order matters when several bits are set: a mask of 0x82 is named DataCenter because
        // 0x80 is tested before 0x2.
        if (v.SuiteMask & 0x80)
            return text + QStringLiteral("DataCenter Server ");
        if (v.SuiteMask & 0x2)
            return text + (v.Major == 4 ? QStringLiteral("Advanced Server ") : QStringLiteral("Enterprise Server "));
        // An exact comparison, unlike the bit tests above: 0x400 together with another bit falls
        // through to the plain Server name.
        if (v.SuiteMask == 0x400)
            return text + QStringLiteral("Web Server ");
        return text + QStringLiteral("Server ");
    }
    return QString();
}

// Joins system name, edition, service pack and build. Version 5.1 gets no name here because
// ntEdition supplies it: product type 1 with mask 0x200, "Service Pack 2" and build 2600 give
// "Windows XP Home Edition Service Pack 2 (Build 2600)".
QString ntName(const TWinVersionInfo &v)
{
    QString text;
    if (v.Major <= 4)
        text = QStringLiteral("Windows NT ");
    else if (v.Major == 5 && v.Minor == 0)
        text = QStringLiteral("Windows 2000 ");
    const std::optional<QString> edition = ntEdition(v);
    if (!edition)
        return kUnknown;
    text += *edition;
    if (v.Major > 4)
        return text + v.ServicePack + QStringLiteral(" (Build %1)").arg(v.Build & 0xFFFF);
    return text + QStringLiteral("version %1.%2 ").arg(v.Major).arg(v.Minor) + v.ServicePack +
           QStringLiteral(" (Build %1)").arg(v.Build);
}

#if defined(Q_OS_WIN)
TWinVersionInfo thisWindows()
{
    TWinVersionInfo info;
    OSVERSIONINFOEXW ex = {};
    // GetVersionExW tells the record wanted by this size, so it must be set before the call; the
    // plain record is the leading part of the extended one.
    ex.dwOSVersionInfoSize = sizeof ex;
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW *>(&ex))) {
        info.Extended = true;
    } else {
        // The extended record was refused: the structure is cleared and the plain one requested.
        // If that fails too, Available stays false.
        ex = {};
        ex.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
        if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW *>(&ex)))
            return info;
    }
    info.Available = true;
    info.PlatformId = ex.dwPlatformId;
    info.Major = ex.dwMajorVersion;
    info.Minor = ex.dwMinorVersion;
    info.Build = ex.dwBuildNumber;
    info.ServicePack = QString::fromWCharArray(ex.szCSDVersion);
    if (info.Extended) {
        info.SuiteMask = ex.wSuiteMask;
        info.ProductType = ex.wProductType;
    } else {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0,
                          KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
            char buffer[80] = {};
            DWORD size = sizeof buffer;
            // A value longer than the buffer makes the query fail and leaves ProductOptions
            // nullopt. Registry strings may lack a terminator, so qstrnlen stops at a zero or at
            // the size returned.
            if (RegQueryValueExA(key, "ProductType", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size) ==
                    ERROR_SUCCESS &&
                size <= sizeof buffer)
                info.ProductOptions = QByteArray(buffer, int(qstrnlen(buffer, size)));
            RegCloseKey(key);
        }
    }
    return info;
}
#endif

}  // namespace

QString WindowsVersionName(const TWinVersionInfo &info)
{
    if (!info.Available)
        return kUnknown;
    switch (info.PlatformId) {
    case 1: return windows9xName(info);
    case 2: return ntName(info);
    // A platform outside both families gives an empty text, not kUnknown.
    default: return {};
    }
}

QString GetWindowsVersionText()
{
#if defined(Q_OS_WIN)
    const QString text = WindowsVersionName(thisWindows());
#else
    QString text = QSysInfo::prettyProductName();
    if (text.isEmpty() || text == QLatin1String("Unknown"))
        text = QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion();
#endif
    return text.left(WindowsVersionTextField);
}
