// The decisions of the live screens (the configuration screen, the diagnosis
// screen, the live view) that depend on nothing but their inputs: which light,
// which tank quarters, which sensor name, which OBD icons, how the OBD bytes
// read as text, and what each autocalibration phase asks for. No widgets
// here; the screens apply them.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "EcuModels.h"

namespace livetick {

// ---- status bar lights

// The petrol-contribution light of ZonaFiltro: bit 3 red, else bit 4
// yellow, else grey.
enum class TPetrolLed { Red, Yellow, Grey };
TPetrolLed PetrolContributionLed(int zonaFiltro);

// The caption of a lambda value: its background colour (0x00BBGGRR) and
// whether it is enabled.
struct TLambdaCaption {
    uint32_t colour = 0;
    bool enabled = false;
    bool operator==(const TLambdaCaption &) const = default;
};
inline constexpr uint32_t kColourGood = 0x008000;  // clGreen
inline constexpr uint32_t kColourBad = 0x261FE1;
inline constexpr uint32_t kColourAbsent = 0xFFFFFF;  // clWhite
// Whether a lambda value is on the good side of `reference`: above it when
// `aboveIsGood`, below it when not, never on it. `kindsPresent`: the ECU has
// the probe kinds (parameter 171); then a rear probe (type 2) is good below
// 0.55 V whatever the reference.
bool LambdaGood(bool kindsPresent, int probeType, double value, double reference, bool aboveIsGood);
// With the probe kinds an absent probe is white and enabled; otherwise the
// colour of LambdaGood. Enabled follows the probe's status bit.
TLambdaCaption LambdaCaption(bool kindsPresent, bool probePresent, int probeType, double volts, double reference,
                             bool aboveIsGood, bool statusBit);

// ---- tank gauge (FlagStatus1 bits 7 and 3/4, the level, its thresholds)
struct TTankGauge {
    std::array<bool, 4> quarters{};  // ImageUnQuarto .. ImageQuattroQuarti
    bool reserve = false;            // ImageRiserva
    bool operator==(const TTankGauge &) const = default;
};
TTankGauge TankGauge(int flagStatus1, uint32_t level, const std::array<uint32_t, 4> &thresholds, bool inverted);

// ---- gas pressure sensor: the name of a calibration pair (offset, slope)
struct TSensorName {
    int textId = -1;  // a translated text, or -1 for `text`
    QString text;
    bool operator==(const TSensorName &) const = default;
};
// The status bar's name of a stored pair, from PressureSensorTable (a pair
// not in the table is the custom sensor). `personalisedName`: the edition has
// the feature of mask 0x1000 (the pair 125, 750 then takes its own name).
TSensorName PressureSensorName(int offset, int slope, bool personalisedName);

// ---- OBD
// One model of a screen's OBD list: its code and which of its ECUs count.
struct TObdModel {
    int code;
    TObdFamily family;
};
// Whether a screen whose OBD icons follow the models of `models` shows them
// for an ECU of `model` and `subVersion`.
bool ObdIconsModel(int model, int subVersion, std::span<const TObdModel> models);
// The configuration screen's list, the model table's: 55, 56, 53, 94, 99,
// and 88 with sub-version 3.
bool ObdIconsModel(int model, int subVersion);
// The icons of OBD state byte 10 (connected ECU of such a model).
// `infoShown`: ImageObdInfo's visibility now; `blinkTick`: a tick whose
// counter is a multiple of 6.
struct TObdIcons {
    bool error = false, info = false, ok = false, ko = false;
    bool bafTemperatures = false;  // PanelBafTempObd follows ImageObdOk
    bool operator==(const TObdIcons &) const = default;
};
TObdIcons ObdIcons(uint8_t stateByte, bool infoShown, bool blinkTick);

// The ComboTipoObd item that names the connection type of command 38, and
// whether the type is recognised (then it is not asked again on the next
// call). Type 1 reads items 1 and 3 joined by "/": `secondItem` is 3 then,
// -1 otherwise. An unknown type names item 8 ("None").
struct TObdTypeItem {
    int item = 8;
    int secondItem = -1;
    bool recognised = false;
    bool operator==(const TObdTypeItem &) const = default;
};
TObdTypeItem ObdTypeItem(int type);

// Status packet 8 as the screen shows it. Corrections: (b - 128) x 0.78125,
// one decimal; O2 voltages: b x 0.005 V, two decimals (halves away from zero).
QString ObdCorrectionText(uint8_t b);
QString ObdVoltageText(uint8_t b);
// A BAF temperature (signed byte, °C), or `notAvailable` when it or byte 12 is
// 0xFF; in whole °F (halves away from zero) when `fahrenheit`.
QString BafTemperatureText(uint8_t value, uint8_t byte12, const QString &notAvailable, bool fahrenheit = false);
// `value` with `decimals` decimals, halves away from zero ("1.25" -> "1.3").
QString FixedText(double value, int decimals);

// Open loop: byte 2 bit 2 shows the label, any of bits 0, 3, 4 disables it.
inline bool OpenLoopShown(uint8_t byte2)
{
    return (byte2 & 0x04) != 0;
}
inline bool OpenLoopEnabled(uint8_t byte2)
{
    return (byte2 & 0x19) == 0;
}

// ---- autocalibration status (packet 3 byte 6)
// What a phase asks for: on a change of phase, and on every 40th tick.
enum class TTriState { Keep, Off, On };
struct TAutocalPhaseRule {
    int textId = -1;                                // panel text on a change (-1: none)
    TTriState endButtonOnChange = TTriState::Keep;  // ButtonAdAutocalEnd enabled on a change
    TTriState endButtonEveryTime = TTriState::Keep;
    TTriState overlayButton = TTriState::Keep;  // ButtonAutocalOverlay visible, every time
    bool showKMapOnChange = false;              // PanelMappaKAutocal shown, the other views hidden, grid laid out
    bool readPetrolMaps = false;                // every time: ReadPetrolMaps and the petrol grids repainted
    bool readKMap = false;                      // every time: counts and K-map rows read, K grids repainted
    bool operator==(const TAutocalPhaseRule &) const = default;
};
TAutocalPhaseRule AutocalPhaseRule(int phase);

}  // namespace livetick
