// The operating-system text and the Windows naming rules.
#include <gtest/gtest.h>

#include "WinVersion.h"

namespace {

// Describes a system that supplies the extended record, so the edition in the name comes from the
// product type and suite mask.
TWinVersionInfo nt(uint32_t major, uint32_t minor, uint32_t build, const char *sp, uint8_t type, uint16_t suite)
{
    TWinVersionInfo v;
    v.Available = v.Extended = true;
    v.PlatformId = 2;
    v.Major = major;
    v.Minor = minor;
    v.Build = build;
    v.ServicePack = QLatin1String(sp);
    v.ProductType = type;
    v.SuiteMask = suite;
    return v;
}

// Leaves Extended at its default, so an NT edition has to come from the product options text. A
// missing value differs from an unknown one: nullopt gives "Windows xxxx", while "OTHER" still
// gives "Windows NT" with version and build.
TWinVersionInfo old(uint32_t platform, uint32_t major, uint32_t minor, uint32_t build, const char *sp,
                    std::optional<QByteArray> options = std::nullopt)
{
    TWinVersionInfo v;
    v.Available = true;
    v.PlatformId = platform;
    v.Major = major;
    v.Minor = minor;
    v.Build = build;
    v.ServicePack = QLatin1String(sp);
    v.ProductOptions = std::move(options);
    return v;
}

}  // namespace

TEST(WinVersion, Names)
{
    // The rows also pin down details of the text. Only the low 16 bits of the build are shown:
    // 0x10004A65 gives 0x4A65 = 19045. Suite 0x400 names the Web Server, but 0x410 does not, so
    // that value is matched whole and not as a bit. An empty service pack keeps its separating
    // space, hence the double spaces, and the Windows 95, 98 and Millennium names end in a space.
    const struct {
        TWinVersionInfo info;
        const char *text;
    } cases[] = {
        {nt(5, 1, 2600, "Service Pack 3", 1, 0), "Windows XP Professional Service Pack 3 (Build 2600)"},
        {nt(5, 1, 2600, "Service Pack 2", 1, 0x200), "Windows XP Home Edition Service Pack 2 (Build 2600)"},
        {old(2, 4, 0, 1381, "Service Pack 6", QByteArray("LANMANNT")),
         "Windows NT Server version 4.0 Service Pack 6 (Build 1381)"},
        {old(2, 4, 0, 1381, "Service Pack 6", QByteArray("winnt")),
         "Windows NT Professional version 4.0 Service Pack 6 (Build 1381)"},
        {old(2, 4, 0, 1381, "", QByteArray("OTHER")), "Windows NT version 4.0  (Build 1381)"},
        {old(2, 4, 0, 1381, "Service Pack 6"), "Windows xxxx"},  // product options unreadable
        {nt(6, 1, 7601, "", 1, 0), "Professional  (Build 7601)"},
        {nt(10, 0, 0x10004A65, "", 1, 0x200), "Home Edition  (Build 19045)"},
        {nt(5, 0, 2195, "Service Pack 4", 3, 0x2), "Windows 2000 Enterprise Server Service Pack 4 (Build 2195)"},
        {nt(5, 2, 3790, "", 3, 0x80), "Windows .NET DataCenter Server  (Build 3790)"},
        {nt(5, 2, 3790, "", 3, 0x400), "Windows .NET Web Server  (Build 3790)"},
        {nt(5, 2, 3790, "", 3, 0x410), "Windows .NET Server  (Build 3790)"},
        {nt(4, 0, 1381, "", 3, 0x2), "Windows NT Advanced Server version 4.0  (Build 1381)"},
        {nt(5, 0, 2195, "", 2, 0), "Windows 2000  (Build 2195)"},
        {old(1, 4, 0, 950, " C"), "Windows 95 OSR2 "},
        {old(1, 4, 0, 950, ""), "Windows 95 "},
        {old(1, 4, 10, 2222, " A"), "Windows 98 SE "},
        {old(1, 4, 90, 3000, ""), "Windows Millennium Edition "},
        {old(1, 5, 0, 0, ""), ""},
        {old(3, 5, 0, 0, ""), ""},
        {TWinVersionInfo{}, "Windows xxxx"},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the expected text identifies the
    // failing row.
    for (const auto &c : cases)
        EXPECT_EQ(WindowsVersionName(c.info), QLatin1String(c.text)) << c.text;
}

TEST(WinVersion, ThisSystemFitsItsField)
{
    // The result depends on the machine running the test, so only its presence and its length
    // limit can be checked.
    const QString text = GetWindowsVersionText();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_LE(text.size(), WindowsVersionTextField);
}
