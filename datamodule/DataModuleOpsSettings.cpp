// The single settings and short vectors: petrol cut-off and emulation,
// injectors, the sensors and the rpm signal, diagnosis bytes and actions, the
// temperature correction coefficients, the pressure corrections and the split
// fuel.
#include <algorithm>
#include <cmath>
#include <utility>

#include "DataModuleOps.h"
#include "ImageBounds.h"
#include "WriteRow.h"

namespace {
using namespace image_bounds;

// Reads and writes single settings and short vectors, translating between raw numbers in the image
// and units such as milliseconds, bar, volts or percent. Getters check the index and answer 0 when
// it is out of range; setters check it too and pass the converted value to WriteElement or
// WriteCell, returning false on refusal. Some settings share one stored number, so their setters
// read it first and change only their own bits. The fault bytes differ from the rest, as reading
// them asks the ECU and refreshes the image. Changing a temperature sensor type goes on to
// re-express the temperatures that depend on it.
constexpr int kPairs = 2;
constexpr int kBanks = 2;
constexpr int kTInjDefaultRows = 8;
constexpr int kTInjFilterParams = 8;
constexpr int kCurveParams = 5, kCurvePoints = 30;
constexpr int kSensorWords = 6;
constexpr int kDiagnosisBytes = 5;
constexpr int kActionRows = 3, kActionCols = 3;
constexpr int kCoeffs = 9;
constexpr int kPressurePoints = 15;
constexpr int kSplitFuelPoints = 10;
constexpr double kMaxPercent = 99.9;
// The order is not ascending: kind 1 is 83 and kind 2 is 82. Sorting the list would swap two
// settings.
constexpr int kInjectorTimeIds[4] = {83, 82, 125, 126};  // by kind 1..4
constexpr int kRpmOffModel = 93;                         // its rpm signal is always off
// Both bits live in parameter 20, so each setter must carry the other's bit over unchanged.
constexpr int32_t kWeakRpmBit = 0x40, kRpmOffBit = 0x80;
}  // namespace

// ---- petrol cut-off and emulation --------------------------------------------

double TDataModuleOps::GetCutoffSetting(int i) const
{
    // The two elements have different units: element 0 is passed on as the raw number, element 1
    // is a time in ticks.
    if (i == 0)
        return RawValue(50, 0);
    return i == 1 ? TicksToMs(RawValue(50, 1)) : 0.0;
}

bool TDataModuleOps::SetCutoffSetting(int i, double value)
{
    if (!inside(i, kPairs))
        return false;
    // The unit choice mirrors GetCutoffSetting: element 0 skips the tick conversion.
    return WriteElement(TWriteClass::A, 50, i, i == 0 ? TruncRaw(value) : MsToTicks(value));
}

int TDataModuleOps::GetPetrolInterval(int i) const
{
    return inside(i, kPairs) ? RawValue(101, i) : 0;
}

bool TDataModuleOps::SetPetrolInterval(int i, int value)
{
    return inside(i, kPairs) && WriteElement(TWriteClass::A, 101, i, std::clamp(value, 0, 2000));
}

double TDataModuleOps::GetScartoMinimo(int i) const
{
    return inside(i, kPairs) ? TicksToMs(RawValue(145, i)) : 0.0;
}

bool TDataModuleOps::SetScartoMinimo(int i, double ms)
{
    return inside(i, kPairs) && WriteElement(TWriteClass::B, 145, i, MsToTicks(ms));
}

// ---- injectors ------------------------------------------------------------------

bool TDataModuleOps::SetInjectorType(int bank, int code)
{
    return inside(bank, kBanks) && WriteElement(TWriteClass::B, 148, bank, code);
}

double TDataModuleOps::GetTInjDefault(int row, int bank) const
{
    // Each row holds one value per bank, so row 5, bank 1 is element 11.
    return inside(row, kTInjDefaultRows) && inside(bank, kBanks) ? TicksToMs(RawValue(143, row * kBanks + bank)) : 0.0;
}

bool TDataModuleOps::SetTInjDefault(int row, int bank, double ms)
{
    // WriteCell takes the row and the bank separately, whereas the getter has to form the flat
    // index itself.
    return inside(row, kTInjDefaultRows) && inside(bank, kBanks) &&
           WriteCell(TWriteClass::B, 143, row, bank, MsToTicks(ms));
}

// Element 0 is raw; 3 and 7 count tens of ticks; the others ticks.
static int filterTickFactor(int i)
{
    return (i == 3 || i == 7) ? 10 : 1;
}

double TDataModuleOps::GetTInjFilterParam(int i) const
{
    if (!inside(i, kTInjFilterParams))
        return 0.0;
    const int32_t raw = RawValue(152, i, 0);
    // The factor is applied before the conversion: raw 12 in element 3 means 120 ticks, in element
    // 4 only 12.
    return i == 0 ? raw : TicksToMs(raw * filterTickFactor(i));
}

bool TDataModuleOps::SetTInjFilterParam(int i, double value)
{
    if (!inside(i, kTInjFilterParams))
        return false;
    // The inverse of the getter, so the time is divided by the factor first: 20 ms for element 3
    // is converted as 2 ms, which gives a tenth of the ticks.
    const auto raw = i == 0 ? TruncRaw(value) : MsToTicks(value / filterTickFactor(i));
    return WriteElement(TWriteClass::B, 152, i, raw, 0);
}

double TDataModuleOps::GetInjectorTime(int kind) const
{
    // The kind is tested before it is used as kind - 1, because the id table has just four
    // entries.
    return (kind >= 1 && kind <= 4) ? TicksToMs(RawValue(kInjectorTimeIds[kind - 1])) : 0.0;
}

bool TDataModuleOps::SetInjectorTime(int kind, double ms)
{
    // These parameters are single values; the getter reads them without an index, and -1 takes the
    // index's place here.
    return kind >= 1 && kind <= 4 && WriteElement(TWriteClass::A, kInjectorTimeIds[kind - 1], -1, MsToTicks(ms));
}

// ---- sensors ------------------------------------------------------------------------

int TDataModuleOps::GetEngineTempCurveParam(int i) const
{
    return inside(i, kCurveParams) ? RawValue(138, i) : 0;
}

bool TDataModuleOps::SetEngineTempCurveParam(int i, int value)
{
    return inside(i, kCurveParams) && WriteElement(TWriteClass::B, 138, i, value);
}

int TDataModuleOps::GetEngineTempCurvePoint(int i) const
{
    return inside(i, kCurvePoints) ? RawValue(139, i) : 0;
}

bool TDataModuleOps::SetEngineTempCurvePoint(int i, int raw)
{
    return inside(i, kCurvePoints) && WriteElement(TWriteClass::B, 139, i, raw);
}

int TDataModuleOps::GetSensorCalibration(int i) const
{
    return inside(i, kSensorWords) ? RawValue(120, i) : 0;
}

bool TDataModuleOps::SetSensorCalibration(int i, int value)
{
    // Words 2 and 3 are the offset and slope that the variator's MAP axis is converted with.
    // Changing them shifts the pressure read for its stored bytes, and a slope of 0 makes
    // SetVariatorMapRow refuse.
    return inside(i, kSensorWords) && WriteElement(TWriteClass::B, 120, i, value);
}

bool TDataModuleOps::SetDifferentialSensorDefaults()
{
    // Pairs of word index and value. Words 2 and 3 set offset 100 and slope 500, so a variator MAP
    // byte of 0 then reads as 0.1 bar.
    static constexpr std::pair<int, int> words[] = {{2, 100}, {3, 500}, {4, -108}, {5, 542}};
    TWriteRow writes(*this);
    // Each write is handed over as a callable, not as a result, so the row can decide whether to
    // run it after an earlier refusal.
    for (const auto &[i, value] : words)
        writes([&] { return SetSensorCalibration(i, value); });
    // The flags come after the calibration words, so they are reached last, with 14 switched on
    // before 13 is switched off.
    writes([&] { return SetGeneralFlag(14, true); });
    writes([&] { return SetGeneralFlag(13, false); });
    return writes.Taken();
}

namespace {
// Two types share parameter 134: the low five bits hold the gas sensor (0 to 31), the next three
// the reducer sensor (0 to 7). A stored 0x43 means gas type 3 and reducer type 2.
constexpr int32_t kGasTypeMask = 0x1F, kReducerTypeMask = 0xE0;
constexpr int kReducerTypeShift = 5;
}  // namespace

int TDataModuleOps::GetGasTempSensorType() const
{
    return RawValue(134) & kGasTypeMask;
}

bool TDataModuleOps::SetGasTempSensorType(int type)
{
    // The mask starts at bit 0, so it is also the largest type that fits; a larger one would spill
    // into the reducer's bits.
    if (type < 0 || type > kGasTypeMask)
        return false;
    // The reducer's bits are kept: type 5 turns 0x43 into 0x45.
    if (!WriteElement(TWriteClass::B, 134, -1, (RawValue(134) & ~kGasTypeMask) | type))
        return false;
    // Runs only once the new type is written, and its result becomes the answer. A false can
    // therefore mean that the type was accepted but this second step failed.
    return ReexpressGasTemperatures();
}

int TDataModuleOps::GetReducerTempSensorType() const
{
    return (RawValue(134) & kReducerTypeMask) >> kReducerTypeShift;
}

bool TDataModuleOps::SetReducerTempSensorType(int type)
{
    // Shifting the mask down gives the largest type, 7.
    if (type < 0 || type > (kReducerTypeMask >> kReducerTypeShift))
        return false;
    // The type is moved up to its own bits and the gas type is kept: type 4 turns 0x43 into 0x83.
    const int32_t raw = (RawValue(134) & ~kReducerTypeMask) | (type << kReducerTypeShift);
    if (!WriteElement(TWriteClass::B, 134, -1, raw))
        return false;
    return ReexpressReducerTemperatures(false);
}

int TDataModuleOps::GetWeakRpmSignal() const
{
    return (RawValue(20) & kWeakRpmBit) ? 1 : 0;
}

bool TDataModuleOps::SetWeakRpmSignal(bool on)
{
    const int32_t stored = RawValue(20);
    // Only bit 0x40 changes: switching it off turns 0xC1 into 0x81, with the rpm-off bit still
    // set.
    return WriteElement(TWriteClass::M, 20, -1, on ? (stored | kWeakRpmBit) : (stored & ~kWeakRpmBit));
}

bool TDataModuleOps::IsRpmSignalEnabled() const
{
    // The stored bit has the opposite sense: set means the signal is off.
    return (RawValue(20) & kRpmOffBit) == 0;
}

bool TDataModuleOps::SetRpmSignalEnabled(bool on)
{
    const int32_t stored = RawValue(20);
    // For this model a request to switch on still writes the off bit, so true from this method
    // says the write succeeded, not that the signal is enabled.
    const bool off = !on || GetEcuModelCode() == kRpmOffModel;
    return WriteElement(TWriteClass::M, 20, -1, off ? (stored | kRpmOffBit) : (stored & ~kRpmOffBit));
}

// ---- diagnosis --------------------------------------------------------------------

int TDataModuleOps::GetDiagnosisByte(int index, int kind)
{
    // Kind 1 selects the fault bytes, kind 2 the enable bytes. The 0 returned for a bad argument
    // cannot be told from a byte that is 0.
    if (!inside(index, kDiagnosisBytes) || (kind != 1 && kind != 2))
        return 0;
    // The enable bytes come from the image and cause no traffic on the link.
    if (kind == 2)
        return RawValue(EnableBytesId(), index);
    // The fault bytes are read from the ECU every time.
    const int id = FaultBytesId();
    ecu::EcuLink *link = Link();
    int32_t bytes[kDiagnosisBytes] = {};
    // The call must succeed and the status must be good before the image is touched; the local
    // buffer keeps a failed read out of it.
    if (link && link->ReadValue(ParamDescriptor(id, TDescShape::Whole), bytes, kDiagnosisBytes) &&
        link->GetStatus() == ecu::kStatusOk) {
        // The reply covers the whole parameter, so all five bytes are refreshed although the
        // caller asked for one.
        for (int i = 0; i < kDiagnosisBytes; ++i)
            SetRawValue(id, i, bytes[i]);
    }
    // Without a link, or after a failed read, this is the value the image already held, and the
    // caller is not told.
    return RawValue(id, index);
}

bool TDataModuleOps::SetDiagnosisByte(int index, int kind, int value)
{
    if (!inside(index, kDiagnosisBytes) || (kind != 1 && kind != 2))
        return false;
    return WriteElement(TWriteClass::B, kind == 1 ? FaultBytesId() : EnableBytesId(), index, value);
}

int TDataModuleOps::GetDiagnosisAction(int row, int col) const
{
    // Three actions per row, so row 2, column 1 is element 7. SetPetrolBackSwitchOnMil works on
    // column 1 of all three rows.
    return inside(row, kActionRows) && inside(col, kActionCols) ? RawValue(DiagnosisActionId(), row * kActionCols + col)
                                                                : 0;
}

bool TDataModuleOps::SetDiagnosisAction(int row, int col, int value)
{
    return inside(row, kActionRows) && inside(col, kActionCols) &&
           WriteCell(TWriteClass::B, DiagnosisActionId(), row, col, value);
}

// ---- temperature correction coefficients -------------------------------------------

int TDataModuleOps::GetGasTempCoeff(int i) const
{
    return inside(i, kCoeffs) ? RawValue(GasCoeffId(), i) : 0;
}

bool TDataModuleOps::SetGasTempCoeff(int i, int value)
{
    // The id is asked for at each call, by getter and setter alike, so both address the same
    // parameter. Values outside 0 to 200 are brought to the nearer limit.
    return inside(i, kCoeffs) && WriteElement(TWriteClass::B, GasCoeffId(), i, std::clamp(value, 0, 200));
}

int TDataModuleOps::GetReducerTempCoeff(int i) const
{
    return inside(i, kCoeffs) ? RawValue(ReducerCoeffId(), i) : 0;
}

bool TDataModuleOps::SetReducerTempCoeff(int i, int value)
{
    return inside(i, kCoeffs) && WriteElement(TWriteClass::B, ReducerCoeffId(), i, std::clamp(value, 0, 200));
}

// ---- pressure corrections --------------------------------------------------------------

double TDataModuleOps::GetPressDiffCoeff(int i) const
{
    if (!inside(i, kPressurePoints))
        return 0.0;
    // One raw number has two meanings, chosen by m_coeffPressDiffByte: 50 reads as 15 % in the
    // byte form and as 0.5 % in the word form.
    const int32_t raw = RawValue(124, i);
    // Bytes count 0.3 %, words 0.01 %.
    return m_coeffPressDiffByte ? Scaled(raw * 3, 10) : Scaled(raw, 100);
}

bool TDataModuleOps::SetPressDiffCoeff(int i, double percent)
{
    if (!inside(i, kPressurePoints) || std::isnan(percent))
        return false;
    const long double p = std::clamp((long double)percent, -(long double)kMaxPercent, (long double)kMaxPercent);
    // The byte form reaches less far than the percent limit: 15 % becomes 50, but 99.9 % becomes
    // 333 and is cut to 127, which reads back as 38.1 %.
    if (m_coeffPressDiffByte)
        return WriteElement(TWriteClass::A, 124, i, TruncClamped(p * 10.0L / 3.0L, -128, 127), 0);
    // The last argument is 1 for words and 0 for bytes, so it has to stay in step with the flag
    // tested above.
    return WriteElement(TWriteClass::A, 124, i, TruncRaw(p * 100.0L), 1);
}

double TDataModuleOps::GetPressDiffRif(int i) const
{
    return inside(i, kPressurePoints) ? Scaled(RawValue(123, i), 1000) : 0.0;
}

bool TDataModuleOps::SetPressDiffRif(int i, double bar)
{
    return inside(i, kPressurePoints) && WriteElement(TWriteClass::B, 123, i, TruncRaw((long double)bar * 1000.0L));
}

double TDataModuleOps::GetPressCollCoeff(int i) const
{
    return inside(i, kPressurePoints) ? Scaled(RawValue(96, i), 100) : 0.0;
}

bool TDataModuleOps::SetPressCollCoeff(int i, double percent)
{
    // The limits are scaled like the value, to hundredths of a percent: 120 % is held at 9990 and
    // reads back as 99.9 %.
    return inside(i, kPressurePoints) &&
           WriteElement(TWriteClass::A, 96, i,
                        TruncClamped((long double)percent * 100.0L, -kMaxPercent * 100.0L, kMaxPercent * 100.0L));
}

double TDataModuleOps::GetPressCollRif(int i) const
{
    return inside(i, kPressurePoints) ? Scaled(RawValue(95, i), 1000) : 0.0;
}

bool TDataModuleOps::SetPressCollRif(int i, double bar)
{
    // Thousandths of a bar, the inverse of GetPressCollRif: 1.25 bar becomes 1250.
    return inside(i, kPressurePoints) && WriteElement(TWriteClass::A, 95, i, TruncRaw((long double)bar * 1000.0L));
}

// ---- split fuel ---------------------------------------------------------------------------

int TDataModuleOps::GetSplitFuelValue(int i) const
{
    return inside(i, kSplitFuelPoints) ? RawValue(197, i) : 0;
}

bool TDataModuleOps::SetSplitFuelValue(int i, int value)
{
    // The value is stored unscaled, and anything above 25 is stored as 25.
    return inside(i, kSplitFuelPoints) && WriteElement(TWriteClass::A, 197, i, std::clamp(value, 0, 25));
}

double TDataModuleOps::GetSplitFuelAxis(int i) const
{
    // The raw number counts twentieths, so 30 reads as 1.5.
    return inside(i, kSplitFuelPoints) ? Scaled(RawValue(196, i), 20) : 0.0;
}

bool TDataModuleOps::SetSplitFuelAxis(int i, double value)
{
    if (!inside(i, kSplitFuelPoints) || std::isnan(value))
        return false;
    // The wide axis needs the edition's joined feature and injector type 33 on
    // bank 1 (read from the ECU).
    const bool wide = IsEditionFeatureJoined(0x1000, 0x20) && GetInjectorType(1) == SplitFuelWideInjectorType;
    // The limit is in axis units, and it is worked out at each call because the injector type can
    // change between calls.
    const double max = wide ? SplitFuelAxisWideMax : SplitFuelAxisConstant + 1.0;
    // Value and limits are all multiplied by 20, so the comparison is made in raw units; scaling
    // only one of them would move the permitted range.
    return WriteElement(TWriteClass::A, 196, i,
                        TruncClamped((long double)value * 20.0L, SplitFuelAxisMin * 20, max * 20));
}
