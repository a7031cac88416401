// The edition the personalisation library hands out: our one default edition.
//
// Feature codes are four characters: "QF" and the two-digit bit number of the
// mask ("QF00" .. "QF26"); the code enabling an ECU model is "QM" and the model
// byte in two hexadecimal digits. A text of several codes joined back to back
// asks whether the edition belongs to any of the groups they name: it is
// granted when one of them is. A text that is not made of whole known codes
// (the empty text included) is refused.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "PersExports.h"

namespace pers {

struct InjectorType {
    uint8_t code;
    const char *name;
    // Hundredths of the user unit of each word's parameter; word 0 is the type code.
    std::array<uint32_t, 12> defaults;
};

struct EcuModelEntry {
    uint8_t code;
    uint8_t fileKind;     // chooses the configuration-file extension
    const char *progExt;  // firmware-file extension, without the dot
};

class Edition {
public:
    // The edition of this library (built once, lives until the library unloads).
    static const Edition &standard();

    const char *appName() const { return "Quendrasil"; }
    const char *regKey() const { return "Quendrasil"; }
    const char *scrambleKey() const;
    uint8_t customerCode() const { return 42; }
    const char *customerCodeText() const { return "42"; }
    uint16_t subCustomerCode() const { return 0; }
    int32_t programme() const { return 1; }
    uint8_t defaultFuel() const { return 0; }  // LPG
    // The K map of the ECUs this edition ships with (the simulated one too):
    // a default configuration of another size would leave its last
    // breakpoints at zero in the ECU.
    int8_t defaultKMapRows() const { return 12; }
    int8_t defaultKMapColumns() const { return 12; }
    uint32_t interfaceColour() const { return 0; }  // standard look

    // Feature codes and answers.
    static int maskIndex(uint32_t mask);  // bit number of a single-bit mask 0..26, else -1
    std::string_view featureCode(uint32_t mask) const;  // empty for anything but a single-bit mask 0..26
    bool featureGranted(uint32_t mask) const;
    const char *modelCode(uint8_t model) const { return m_modelCodes[model].c_str(); }
    bool modelEnabled(uint8_t model) const;
    bool isGranted(std::string_view text) const;

    // Files.
    const char *confExt(uint8_t model) const;
    const char *confExtByIndex(int index) const;  // "" past the list
    const char *progExt(int model) const;         // "" for a model not in the table

    // Injector catalogue.
    uint8_t offeredInjector(int32_t prog, int index) const;  // kNoInjector ends the list
    const InjectorType *injector(uint8_t code) const;
    uint8_t injectorCode(std::string_view name) const;

    // Id of the built-in default configuration, 0 none.
    int32_t resourceId(int32_t model, int32_t fuel, int32_t fullGroup, int32_t injType, int32_t cliCode,
                       int32_t subCliCode) const;

    static std::span<const EcuModelEntry> models();
    static std::span<const InjectorType> injectors();

private:
    Edition();
    static const EcuModelEntry *model(int code);
    bool chunkGranted(std::string_view chunk, bool &known) const;

    std::array<std::string, 27> m_featureCodes;
    std::array<std::string, 256> m_modelCodes;
};

}  // namespace pers
