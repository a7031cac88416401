// The text naming the operating system of this PC, stored with every saved
// configuration. On Windows it is built from the system's version record by
// the naming rules below; elsewhere it is the system's name and version.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// What a Windows system answers about its version.
struct TWinVersionInfo {
    bool Available = false;  // a version request answered
    bool Extended = false;   // with the extended record (suite mask, product type)
    uint32_t PlatformId = 0;  // 1 the 95/98/Me family, 2 the NT family
    uint32_t Major = 0;
    uint32_t Minor = 0;
    uint32_t Build = 0;
    QString ServicePack;  // the service-pack text
    uint16_t SuiteMask = 0;
    uint8_t ProductType = 0;  // 1 workstation, 2 domain controller, 3 server
    // Without the extended record: the "ProductType" value of the product
    // options key; nullopt when the key or value could not be read.
    std::optional<QByteArray> ProductOptions;
};

// At most this many characters.
inline constexpr int WindowsVersionTextField = 80;

// The Windows name and version details of a version record.
QString WindowsVersionName(const TWinVersionInfo &info);
// The text of this system, at most WindowsVersionTextField characters.
QString GetWindowsVersionText();
