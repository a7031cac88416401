/*
 * Turns live values and status bits of the ECU into what the screens show: lights, icons, text ids
 * and formatted numbers. The functions work from their arguments and constant tables alone and
 * keep no state, so whatever lasts between ticks, such as the visibility behind a blinking icon,
 * has to be passed in again. The decimal formatters first round to whole tenths or hundredths and
 * then share scaledText for the sign and the padding.
 */
#include "LiveTickRules.h"

#include <cmath>
#include <cstdlib>

#include "EcuModels.h"
#include "PressureSensors.h"

namespace livetick {

TPetrolLed PetrolContributionLed(int zonaFiltro)
{
    if (zonaFiltro & 0x08)
        return TPetrolLed::Red;
    if (zonaFiltro & 0x10)
        return TPetrolLed::Yellow;
    return TPetrolLed::Grey;
}

bool LambdaGood(bool kindsPresent, int probeType, double value, double reference, bool aboveIsGood)
{
    if (kindsPresent && probeType == 2)
        return value < 0.55;
    return aboveIsGood ? value > reference : value < reference;
}

TLambdaCaption LambdaCaption(bool kindsPresent, bool probePresent, int probeType, double volts, double reference,
                             bool aboveIsGood, bool statusBit)
{
    if (kindsPresent && !probePresent)
        return {kColourAbsent, true};
    const bool good = LambdaGood(kindsPresent, probeType, volts, reference, aboveIsGood);
    return {good ? kColourGood : kColourBad, statusBit};
}

TTankGauge TankGauge(int flagStatus1, uint32_t level, const std::array<uint32_t, 4> &thresholds, bool inverted)
{
    TTankGauge g;
    // Without bit 7, or with bits 3 and 4 both clear, the whole gauge stays dark, the reserve
    // light included.
    if (!(flagStatus1 & 0x80) || !(flagStatus1 & 0x18))
        return g;
    // A level equal to a threshold lights its quarter in both senses. Level 120 lights the first
    // two quarters with thresholds 50, 100, 150, 200, and also with 200, 150, 100, 50 when
    // inverted.
    for (size_t k = 0; k < 4; ++k)
        g.quarters[k] = inverted ? thresholds[k] >= level : level >= thresholds[k];
    g.reserve = !g.quarters[0];
    return g;
}

TSensorName PressureSensorName(int offset, int slope, bool personalisedName)
{
    const int row = pressuresensors::FindByCalibration(offset, slope);
    if (row < 0)
        return {CustomPressureSensorTextId, QString()};
    const TPressureSensor &s = PressureSensorTable[size_t(row)];
    // A row with a text id ignores personalisedName; only the other rows choose between their two
    // literal names.
    if (s.statusTextId >= 0)
        return {s.statusTextId, QString()};
    return {-1, QLatin1String(personalisedName ? s.name : s.statusName)};
}

bool ObdIconsModel(int model, int subVersion, std::span<const TObdModel> models)
{
    for (const TObdModel &m : models)
        if (m.code == model)
            return ObdFamilyTakes(m.family, subVersion);
    return false;
}

bool ObdIconsModel(int model, int subVersion)
{
    return IsObdModel(model, subVersion);
}

TObdIcons ObdIcons(uint8_t stateByte, bool infoShown, bool blinkTick)
{
    TObdIcons icons;
    // The error bit overrides the rest: even with found and ready set, no other icon is shown.
    if (stateByte & 0x04) {
        icons.error = true;
        return icons;
    }
    const bool found = stateByte & 0x01, ready = stateByte & 0x02;
    // Found but not ready is the one state that can show the info icon. A blink tick flips the
    // visibility passed in and other ticks keep it.
    icons.info = (ready || !found) ? false : (blinkTick ? !infoShown : infoShown);
    icons.ok = found && ready;
    icons.bafTemperatures = icons.ok;
    icons.ko = !found;
    return icons;
}

TObdTypeItem ObdTypeItem(int type)
{
    switch (type) {
    case 0:
        return {2, -1, true};
    case 1:
        return {1, 3, true};
    case 3:
        return {4, -1, true};
    case 4:
        return {6, -1, true};
    case 5:
        return {5, -1, true};
    case 6:
        return {7, -1, true};
    default:
        return {8, -1, false};
    }
}

namespace {

// `units` hundredths or tenths as text with `decimals` decimals.
QString scaledText(long long units, int decimals)
{
    const long long scale = decimals == 1 ? 10 : 100;
    // The sign is written apart because the whole part can lose it: -5 tenths give whole 0 and
    // fraction 5, shown as -0.5. The fraction is padded with zeros, so 105 hundredths read 1.05.
    const long long whole = std::llabs(units) / scale, frac = std::llabs(units) % scale;
    return QStringLiteral("%1%2.%3")
        .arg(units < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(frac, decimals, 10, QLatin1Char('0'));
}

}  // namespace

QString ObdCorrectionText(uint8_t b)
{
    // (b - 128) x 25/32 in tenths is (b - 128) x 125/16, rounded exactly.
    const long long n = (static_cast<long long>(b) - 128) * 125;
    // Adding half the divisor to the magnitude rounds halves away from zero: b = 136 gives n =
    // 1000, (1000 + 8) / 16 = 63 and the text 6.3.
    const long long tenths = (std::llabs(n) + 8) / 16;
    return scaledText(n < 0 ? -tenths : tenths, 1);
}

QString ObdVoltageText(uint8_t b)
{
    // b x 0.005 V in hundredths is b / 2, a half rounded up.
    return scaledText((static_cast<long long>(b) + 1) / 2, 2);
}

QString BafTemperatureText(uint8_t value, uint8_t byte12, const QString &notAvailable, bool fahrenheit)
{
    // This test must precede the signed reading, which would turn 0xFF into -1 degree.
    if (value == 0xFF || byte12 == 0xFF)
        return notAvailable;
    // For example 0xF6 reads as -10, which is 14 in Fahrenheit.
    const int celsius = int8_t(value);
    if (fahrenheit)
        return QString::number(std::lround(celsius * 1.8 + 32));
    return QString::number(celsius);
}

QString FixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString();
    decimals = decimals < 1 ? 0 : decimals > 2 ? 2 : decimals;
    if (decimals == 0)
        return QString::number(std::llround(value));
    // 1.005 x 100 can fall just below 100.5 in binary; twelve significant digits bring back 100.5,
    // which rounds to 101 and reads 1.01.
    const double scale = decimals == 1 ? 10.0 : 100.0;
    // The nearest decimal of the value's own digits, so that 1.005 keeps its
    // hundredths as it reads.
    const double scaled = std::stod(QString::number(value * scale, 'g', 12).toStdString());
    return scaledText(std::llround(scaled), decimals);
}

TAutocalPhaseRule AutocalPhaseRule(int phase)
{
    // Fields that a phase does not set keep their defaults, so an unknown phase asks for nothing.
    TAutocalPhaseRule r;
    switch (phase) {
    case 0:
        r.textId = 874;
        r.overlayButton = TTriState::On;
        r.endButtonEveryTime = TTriState::Off;
        break;
    case 1:
    case 2:
    case 3:
        r.textId = 875;
        r.endButtonOnChange = TTriState::Off;
        r.readPetrolMaps = true;
        r.overlayButton = TTriState::On;
        break;
    case 4:
    case 5:
    case 6:
        r.textId = 876;
        r.showKMapOnChange = true;
        r.endButtonOnChange = TTriState::On;
        r.readKMap = true;
        r.overlayButton = TTriState::Off;
        break;
    case 7:
        r.textId = 877;
        r.overlayButton = TTriState::Off;
        break;
    default:
        break;
    }
    return r;
}

}  // namespace livetick
