// The data items of the data module's form: the 19 items of live packet 1 and
// the 47 liquid-injection items, made in the form's order (it fixes the order
// of the live-packet list and of the lists of the bound-component registry).
#include <QList>

#include "QevMatrix.h"
#include "QevNumber.h"
#include "QevPacketData.h"
#include "QevVector.h"
#include "iodata.h"

namespace {

// The file section shared by the liquid items that have a key. CreateLiquidItems leaves it unset
// on items without one.
const QString kLiquidSection = QStringLiteral("LIQUID_INJECTION");

using ConvertHandler = void (TStreamDati::*)(TQevSerialData *, int, double &);

}  // namespace

// Live packet 1: SerialCode 1, read-only, active, 100 ms unless given.
struct TLiveItemDef {
    // The form's field that receives the item. As a pointer to member it lets one constant table
    // serve whichever TStreamDati instance runs CreateLiveItems.
    TQevPacketData *TStreamDati::*member;
    const char *name;
    int group;  // place in the form's order: 0 before TimerRefresh, 1 and 2 after the liquid items
    int offset;
    int bytes;
    bool sign;
    TransformationType transformation;
    // Null in the ttNone and ttFormula rows. A ttCustom row has to name one, because
    // CreateLiveItems installs a conversion callback only when this is set.
    ConvertHandler handler;  // ttCustom
    double divisor;          // ttFormula: user = raw / divisor
    double precision;
    // 0 means that no maximum is passed to the item, not a maximum of 0.
    double valueMax;
    bool disableLimits;
    int interval;
};

// Liquid injection, vectors (rows 0) and matrices: one byte per element.
struct TLiquidArrayDef {
    // Exactly one of vector and matrix is set in a row, and rows must agree with it: 0 goes with
    // vector, 1 or more with matrix. CreateLiquidItems looks only at rows before it assigns
    // through the pointer, so a mismatch would write through a null member pointer.
    TQevVector *TStreamDati::*vector;
    TQevMatrix *TStreamDati::*matrix;
    const char *name;
    int group;  // 0 before the live items of group 1, 2 after PwmPompa
    int serialCode;
    int rows;  // 0: a vector
    int cols;  // a vector's size
    const char *key;
    // The ECU's raw number is the user value times this: with 10, a breakpoint of 12.5 is 125 in
    // the ECU.
    double divisor;  // 0: raw
    // Both are handed to the item as they stand, zeros included, unlike the maxima of the other
    // two tables, which are skipped when 0.
    double valueMin, valueMax;
    bool storeUserValue;
    // Holds cols values for a vector and rows x cols for a matrix, so changing a dimension means
    // changing this list with it.
    QList<double> defaults;  // user values, row by row
    // An extra step after a write, or null. It runs after ConfigItemWritten, not instead of it.
    void (TStreamDati::*onSetData)(TQevSerialData *);
};

// Liquid injection, single elements of the vectors 263 (bytes) and 264-267 (words).
struct TLiquidNumberDef {
    TQevNumber *TStreamDati::*member;
    const char *name;
    int group;
    int serialCode;
    // The index within the ECU vector named by serialCode. Several items share one vector, so an
    // index may occur only once per code; the rows need not follow the index order.
    int element;
    const char *key;  // null: no file key, no section
    // Used as a raw number, since these items have no transformation. It must fit the element: up
    // to 255 for code 263, up to 65535 for the word vectors.
    double defaultValue;
    // 0 leaves the item's maximum untouched.
    double valueMax;
};

namespace {

// Offset and width together mark out each field of the packet, and the fields must not overlap:
// TInj starts at 6 and takes two bytes, so TInjBenz starts at 8. For the formula rows a raw 1230
// divided by 1000 gives 1.23. Rows of one group are created from top to bottom, so moving a row
// changes the order of m_items.
const TLiveItemDef kLiveItems[] = {
    {&TStreamDati::TempRid, "TempRid", 0, 12, 1, false, ttCustom, &TStreamDati::TempRidConvertToUser, 0, 0, 110, false, 100},
    {&TStreamDati::TInj2, "TInj2", 0, 24, 2, true, ttCustom, &TStreamDati::TInjConvertToUser, 0, 0.01, 0, false, 100},
    {&TStreamDati::TInj, "TInj", 0, 6, 2, false, ttCustom, &TStreamDati::TInjConvertToUser, 0, 0.01, 0, false, 100},
    {&TStreamDati::ValoreLambda, "ValoreLambda", 0, 2, 1, false, ttCustom, &TStreamDati::ValoreLambdaConvertToUser, 0, 0.01, 0, false, 100},
    {&TStreamDati::ValoreLambda2, "ValoreLambda2", 0, 21, 1, false, ttCustom, &TStreamDati::ValoreLambdaConvertToUser, 0, 0.01, 0, false, 100},
    {&TStreamDati::TInjBenz, "TInjBenz", 0, 8, 2, false, ttCustom, &TStreamDati::TInjConvertToUser, 0, 0.01, 0, false, 100},
    {&TStreamDati::TInj2Benz, "TInj2Benz", 0, 28, 2, true, ttCustom, &TStreamDati::TInjConvertToUser, 0, 0.01, 0, false, 100},
    {&TStreamDati::CorrGas, "CorrGas", 0, 20, 1, true, ttNone, nullptr, 0, 0, 0, true, 100},
    {&TStreamDati::Giri, "Giri", 0, 0, 2, false, ttNone, nullptr, 0, 0, 0, true, 100},
    {&TStreamDati::TempGas, "TempGas", 0, 16, 1, false, ttCustom, &TStreamDati::TempGasConvertToUser, 0, 0, 110, false, 100},
    {&TStreamDati::ValorePressione, "ValorePressione", 0, 14, 2, false, ttFormula, nullptr, 1000, 0.01, 0, false, 100},
    {&TStreamDati::ValorePressioneColl, "ValorePressioneColl", 0, 17, 2, false, ttFormula, nullptr, 1000, 0.01, 0, false, 100},
    {&TStreamDati::ValoreMap, "ValoreMap", 1, 3, 1, false, ttCustom, &TStreamDati::ValoreMapConvertToUser, 0, 0, 0, true, 100},
    {&TStreamDati::ValoreLambdaMax, "ValoreLambdaMax", 1, 4, 1, false, ttCustom, &TStreamDati::ValoreLambdaConvertToUser, 0, 0.01, 0, false, 100},
    {&TStreamDati::ZonaFiltro, "ZonaFiltro", 1, 10, 1, false, ttNone, nullptr, 0, 1, 0, false, 100},
    {&TStreamDati::FlagStatus1, "FlagStatus1", 1, 11, 1, false, ttNone, nullptr, 0, 1, 0, false, 100},
    {&TStreamDati::Livello, "Livello", 1, 13, 1, false, ttNone, nullptr, 0, 1, 0, false, 100},
    {&TStreamDati::TensioneBatteria, "TensioneBatteria", 1, 19, 1, false, ttCustom, &TStreamDati::TensioneBatteriaConvertToUser, 0, 0.1, 0, false, 100},
    {&TStreamDati::PwmPompa, "PwmPompa", 2, 30, 1, false, ttNone, nullptr, 0, 0, 0, false, 1000},
};

// Row 0 serves rows 0-3 of the injection-pressure factors, row 16 rows 4-16.
QList<double> injectionPressureDefaults()
{
    // Both lists need 17 values, one per column; a shorter or longer one would shift every later
    // row of the flat list.
    const QList<double> low = {1.35, 1.25, 1.09, 1.05, 0.98, 0.95, 0.91, 0.88, 0.82,
                               0.80, 0.75, 0.70, 0.70, 0.70, 0.66, 0.63, 0.63};
    const QList<double> high = {1.41, 1.27, 1.16, 1.09, 1.05, 0.98, 0.95, 0.91, 0.88,
                                0.85, 0.82, 0.80, 0.77, 0.74, 0.73, 0.70, 0.70};
    QList<double> cells;
    // Gives 17 x 17 = 289 cells: four copies of low followed by thirteen of high, matching the
    // row-by-row layout that the matrix defaults use.
    for (int r = 0; r < 17; ++r)
        cells += r < 4 ? low : high;
    return cells;
}

// Evenly spaced defaults. Each value is computed from first rather than from its predecessor, so
// rounding errors do not add up: steps(2.0, -0.1, 12) runs from 2.0 down to 0.9. A count of 0
// gives an empty list.
QList<double> steps(double first, double step, int count)
{
    QList<double> v;
    for (int i = 0; i < count; ++i)
        v.append(first + step * i);
    return v;
}

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid and the lists of defaults are made only once.
const QList<TLiquidArrayDef> &liquidArrays()
{
    static const QList<TLiquidArrayDef> defs = {
        {&TStreamDati::RifTInjPfZerpa, nullptr, "RifTInjPfZerpa", 0, 252, 0, 17, "RIF_INJ_PF_ZERPA", 10, 0, 250, true,
         steps(0, 1, 17), nullptr},
        {&TStreamDati::RifPressPfZerpa, nullptr, "RifPressPfZerpa", 0, 253, 0, 17, "RIF_PRESS_PF_ZERPA", 10, 5, 25, true,
         {5.0, 6.2, 7.5, 8.7, 10.0, 11.2, 12.5, 13.7, 15.0, 16.2, 17.5, 18.7, 19.0, 19.5, 20.0, 21.0, 22.0}, nullptr},
        {nullptr, &TStreamDati::CoeffInjPressure, "CoeffInjPressure", 0, 254, 17, 17, "COEFF_INJ_PRESSURE_LI", 100, 0,
         255, true, injectionPressureDefaults(), nullptr},
        {nullptr, &TStreamDati::CoeffInjGeneralFactor, "CoeffInjGeneralFactor", 0, 256, 1, 9, "COEFF_INJ_GENERAL_FACTOR",
         100, 0, 200, true, {0.7, 0.8, 0.9, 1.0, 1.0, 1.0, 1.1, 1.2, 1.3}, &TStreamDati::CoeffInjGeneralFactorSetData},
        {&TStreamDati::RifInjGeneralFactor, nullptr, "RifInjGeneralFactor", 0, 255, 0, 9, "RIF_INJ_GENERAL_FACTOR", 10, 0,
         0, true, {0, 3, 6, 9, 12, 15, 16, 20, 23}, &TStreamDati::RifInjGeneralFactorSetData},
        {&TStreamDati::RifOffsetVBat, nullptr, "RifOffsetVBat", 0, 257, 0, 12, "RIF_OFFSET_VBAT", 10, 6, 17, true,
         steps(6, 1, 12), nullptr},
        {nullptr, &TStreamDati::CoeffOffsetVBat, "CoeffOffsetVBat", 0, 258, 1, 12, "COEFF_OFFSET_VBAT", 100, 0, 255, true,
         steps(2.0, -0.1, 12), nullptr},
        // The breakpoints in tenths: 8.0 is 80 in the ECU (a byte holds 22.0 at most).
        {&TStreamDati::RifFuelPumpSpeedControl, nullptr, "RifFuelPumpSpeedControl", 0, 259, 0, 9,
         "RIF_FUEL_PUMP_SPEED_CONTROL", 10, 0, 0, true, {0, 8, 9, 10, 11, 13, 15, 17, 22}, nullptr},
        {nullptr, &TStreamDati::CoeffFuelPumpSpeedControl, "CoeffFuelPumpSpeedControl", 0, 260, 1, 9,
         "COEFF_FUEL_PUMP_SPEED_CONTROL", 0, 0, 100, true, {30, 40, 50, 60, 70, 80, 90, 90, 100}, nullptr},
        {nullptr, &TStreamDati::CoeffRitardoCambio, "CoeffRitardoCambio", 0, 262, 1, 6, "COEFF_RITARDO_CAMBIO_LI", 0, 0, 0,
         false, {60, 30, 20, 10, 5, 2}, nullptr},
        {&TStreamDati::RifTempRitardoCambio, nullptr, "RifTempRitardoCambio", 0, 261, 0, 6, "RIF_TEMP_RITARDO_CAMBIO_LI", 0,
         0, 0, false, {231, 195, 142, 89, 51, 29}, nullptr},
        {nullptr, &TStreamDati::CoeffColdCrankingFuel, "CoeffColdCrankingFuel", 2, 271, 1, 8, "COEFF_COLD_CRANKING_FUEL",
         100, 0, 0, false, {0.6, 0.7, 0.8, 0.9, 1.0, 1.0, 1.0, 1.0}, nullptr},
        {&TStreamDati::RifColdCrankingFuel, nullptr, "RifColdCrankingFuel", 2, 270, 0, 8, "RIF_COLD_CRANKING_FUEL", 0, 0,
         0, false, {232, 195, 142, 89, 51, 29, 16, 10}, nullptr},
    };
    return defs;
}

// The order of each serial code's list is the order of the form.
const TLiquidNumberDef kLiquidNumbers[] = {
    {&TStreamDati::TempoAccensionePompa, "TempoAccensionePompa", 0, 263, 0, "TEMPO_ACCENSIONE_POMPA_LI", 30, 0},
    {&TStreamDati::Dummy1, "Dummy1", 0, 263, 5, nullptr, 0, 0},
    {&TStreamDati::RitardoRitornoBenz, "RitardoRitornoBenz", 0, 263, 4, "RITARDO_RITORNO_BENZ_LI", 2, 0},
    {&TStreamDati::InitPwmAccPompa, "InitPwmAccPompa", 0, 263, 3, "INIT_PWM_ACC_POMPA", 10, 0},
    {&TStreamDati::GradinoPwmAccPompa, "GradinoPwmAccPompa", 0, 263, 2, "GRADINO_PWM_ACCENSIONE_POMPA_LI", 20, 0},
    {&TStreamDati::GradinoTempoAccPompa, "GradinoTempoAccPompa", 0, 263, 1, "GRADINO_TEMPO_ACCENSIONE_POMPA_LI", 1, 0},
    {&TStreamDati::MaxRitornoDryRun, "MaxRitornoDryRun", 0, 263, 11, "MAX_RITORNO_DRY_RUN", 8, 0},
    {&TStreamDati::PeriodTimeRetGas, "PeriodTimeRetGas", 0, 263, 10, "PERIOD_TIME_RET_GAS", 10, 0},
    {&TStreamDati::LevSensThres, "LevSensThres", 0, 263, 9, "LEV_SENS_THRES_LI", 150, 0},
    {&TStreamDati::TempoSpegnimentoReleGas, "TempoSpegnimentoReleGas", 0, 263, 8, "TEMPO_SPEGIMENTO_RELE_GAS", 1, 0},
    {&TStreamDati::Dummy2, "Dummy2", 0, 263, 7, nullptr, 0, 0},
    {&TStreamDati::RitardoRitornoForzBenz, "RitardoRitornoForzBenz", 0, 263, 6, "RITARDO_RITORNO_FORZ_BENZ_LI", 0, 0},
    {&TStreamDati::Dummy4, "Dummy4", 0, 263, 14, nullptr, 0, 0},
    {&TStreamDati::TimeEmergStartInj, "TimeEmergStartInj", 0, 263, 13, "TIME_EMERG_START_INJ", 20, 0},
    {&TStreamDati::TempoRitornoDef, "TempoRitornoDef", 0, 263, 12, "TEMPO_RITORNO_DEF", 30, 0},
    {&TStreamDati::GiriMinPassGas, "GiriMinPassGas", 0, 264, 0, "GIRI_MIN_PASS_GAS_LI", 1500, 8000},
    {&TStreamDati::GiriMaxPassGas, "GiriMaxPassGas", 0, 264, 1, "GIRI_MAX_PASS_GAS_LI", 6000, 8000},
    {&TStreamDati::GiriMaxFunzGas, "GiriMaxFunzGas", 0, 264, 3, "GIRI_MAX_FUNZ_GAS_LI", 8000, 0},
    {&TStreamDati::GiriMinFunzGas, "GiriMinFunzGas", 0, 264, 2, "GIRI_MIN_FUNZ_GAS_LI", 0, 0},
    {&TStreamDati::PressMaxPassGas, "PressMaxPassGas", 0, 264, 5, "PRESS_MAX_PASS_GAS_LI", 65535, 0},
    {&TStreamDati::PressMinPassGas, "PressMinPassGas", 0, 264, 4, "PRESS_MIN_PASS_GAS_LI", 8000, 0},
    {&TStreamDati::PressMinFunzGas, "PressMinFunzGas", 0, 264, 6, "PRESS_MIN_FUNZ_GAS_LI", 600, 0},
    {&TStreamDati::PressMaxFunzGas, "PressMaxFunzGas", 0, 264, 7, "PRESS_MAX_FUNZ_GAS_LI", 65535, 0},
    {&TStreamDati::IsteresiGiriZerpa, "IsteresiGiriZerpa", 0, 264, 8, "ISTERESI_GIRI_LI", 100, 0},
    {&TStreamDati::IsteresiPressZerpa, "IsteresiPressZerpa", 0, 264, 9, "ISTERESI_PRESS_LI", 500, 0},
    {&TStreamDati::PressDryRunDrop, "PressDryRunDrop", 0, 264, 10, "PRESS_DRY_RUN_DROP", 100, 0},
    {&TStreamDati::TimeSamplePressDrop, "TimeSamplePressDrop", 0, 264, 11, "TIME_SAMPLE_PRESS_DROP", 1000, 0},
    {&TStreamDati::NumSamplePressDrop, "NumSamplePressDrop", 0, 264, 12, "NUM_SAMPLE_PRESS_DROP", 2, 0},
    {&TStreamDati::GeneralFlagsZerpa0, "GeneralFlagsZerpa0", 0, 265, 0, "GENERAL_FLAGS_ZERPA0", 1, 0},
    {&TStreamDati::GeneralFlagsZerpa1, "GeneralFlagsZerpa1", 0, 265, 1, "GENERAL_FLAGS_ZERPA1", 0, 0},
    {&TStreamDati::PetrolPumpTimeOn, "PetrolPumpTimeOn", 0, 266, 0, "PETROL_PUMP_TIME_ON", 5, 0},
    {&TStreamDati::PetrolPumpTimeOff, "PetrolPumpTimeOff", 0, 266, 1, "PETROL_PUMP_TIME_OFF", 10, 0},
    // The battery-voltage ratio: read from the ECU only.
    {&TStreamDati::NumKRes, "NumKRes", 1, 267, 0, nullptr, 0, 0},
    {&TStreamDati::DenKRes, "DenKRes", 1, 267, 1, nullptr, 0, 0},
};

// Selects the scaling between raw and user values for both live and liquid items. A divisor of 100
// turns raw 135 into 1.35. Zero or less means no scaling, which also keeps a zero from ever
// becoming a denominator.
void setDivisor(TQevSerialData *item, double divisor)
{
    if (divisor > 0) {
        item->SetTransformation(ttFormula);
        item->SetCoeffs(1, 0, 0, divisor);
    } else {
        item->SetTransformation(ttNone);
    }
}

}  // namespace

// Makes the live items of one group and appends them to m_items. The caller fixes the overall
// order by interleaving these calls with those of CreateLiquidItems. Each group is to be created
// once: a second call would append duplicates and point the fields at the new items, while the old
// ones stayed in the list.
void TStreamDati::CreateLiveItems(int group)
{
    for (const TLiveItemDef &d : kLiveItems) {
        if (d.group != group)
            continue;
        auto *item = new TQevPacketData(this);
        item->setObjectName(QLatin1String(d.name));
        item->BeginLoading();
        item->SetSerialCode(1);
        item->SetDataLength(d.bytes);
        // Only widths of 1 and 2 are provided for; a wider field would be cut to its low byte by
        // this mask.
        item->SetDataMask(d.bytes == 2 ? 0xFFFF : 0xFF);
        item->SetSigned(d.sign);
        item->SetOffset(d.offset);
        item->SetTimeInterval(d.interval);
        item->SetReadOnly(true);
        item->SetActive(true);
        // Neutral coefficients first; for the ttFormula rows setDivisor then replaces them with
        // the row's divisor.
        item->SetCoeffs(1, 0, 0, 1);
        if (d.transformation == ttFormula)
            setDivisor(item, d.divisor);
        else
            item->SetTransformation(d.transformation);
        if (d.handler) {
            // A copy of the member pointer, so the callback carries all it needs once the loop has
            // moved on. It also holds this, so the form must outlive any conversion made by the
            // item.
            const ConvertHandler h = d.handler;
            item->OnConvertToUser = [this, h](TQevSerialData *sender, int raw, double &user) {
                (this->*h)(sender, raw, user);
            };
        }
        item->SetPrecision(d.precision);
        // TempRid and TempGas, for instance, get 110 here, while rows with 0 keep whatever maximum
        // the item starts with.
        if (d.valueMax != 0)
            item->SetValueMax(d.valueMax);
        item->SetDisableLimits(d.disableLimits);
        item->Loaded();
        this->*d.member = item;
        m_items.append(item);
    }
}

// Creates one group of liquid items, the arrays first and the single numbers after them, and that
// is their order in m_items. Group 0 holds most of both kinds, group 1 only the two ratio numbers
// and group 2 only two arrays. As with the live items, a group must not be created twice.
void TStreamDati::CreateLiquidItems(int group)
{
    // The setup that arrays and numbers share. It is called between BeginLoading() and Loaded(),
    // and it also appends the item to m_items, so the order of these calls is the order of the
    // list.
    const auto common = [this](TQevSerialData *item, const char *name, int serialCode, const char *key) {
        item->setObjectName(QLatin1String(name));
        item->SetConnection(m_connection);
        item->SetSerialCode(serialCode);
        // The standard reaction to a write. An array with a handler of its own overwrites this
        // callback further down.
        item->OnSetData = [this](TQevSerialData *sender) { ConfigItemWritten(sender); };
        // Items with a null key, such as Dummy1 or NumKRes, get neither section nor key name.
        if (key) {
            item->SetFileSection(kLiquidSection);
            item->SetFileKeyName(QLatin1String(key));
        }
        m_items.append(item);
    };
    for (const TLiquidArrayDef &d : liquidArrays()) {
        if (d.group != group)
            continue;
        TQevSerialData *item = nullptr;
        // rows decides the class of the item here and again where the defaults are set; the two
        // tests must stay the same.
        if (d.rows == 0) {
            auto *v = new TQevVector(this);
            v->BeginLoading();
            v->SetType(vtSingle);
            v->SetArrayDimension(d.cols);
            item = v;
            this->*d.vector = v;
        } else {
            auto *m = new TQevMatrix(this);
            m->BeginLoading();
            m->SetColCount(d.cols);
            m->SetRowCount(d.rows);
            item = m;
            this->*d.matrix = m;
        }
        common(item, d.name, d.serialCode, d.key);
        // One byte per element bounds what the ECU can hold: 25.5 with a divisor of 10 and 2.55
        // with a divisor of 100.
        item->SetDataLength(1);
        item->SetDataMask(0xFF);
        item->SetOldReadFileMode(true);
        item->SetStoreUserValue(d.storeUserValue);
        setDivisor(item, d.divisor);
        item->SetValueMin(d.valueMin);
        item->SetValueMax(d.valueMax);
        // The downcasts hold because the same test on rows chose the class that was created above.
        if (d.rows == 0)
            static_cast<TQevVector *>(item)->SetDefaultValues(d.defaults);
        else
            static_cast<TQevMatrix *>(item)->SetDefaultValues(d.rows, d.cols, d.defaults);
        // Assigning OnSetData replaces the callback set by common, so the new one has to call
        // ConfigItemWritten itself; without that, a change to these arrays would no longer be
        // reported as a changed stored value.
        if (d.onSetData) {
            const auto h = d.onSetData;
            item->OnSetData = [this, h](TQevSerialData *sender) {
                ConfigItemWritten(sender);
                (this->*h)(sender);
            };
        }
        item->Loaded();
    }
    for (const TLiquidNumberDef &d : kLiquidNumbers) {
        if (d.group != group)
            continue;
        auto *n = new TQevNumber(this);
        n->BeginLoading();
        common(n, d.name, d.serialCode, d.key);
        // The item stands for a single element of the vector with its serial code, and the row
        // index picks which one: PressMinFunzGas is element 6 of vector 264.
        n->SetType(ntVectorElement);
        n->SetRowIndex(d.element);
        // Every code except 263 is taken as a word vector, so a further byte vector added to the
        // table would need its own case here.
        const bool word = d.serialCode != 263;
        n->SetDataLength(word ? 2 : 1);
        n->SetDataMask(word ? 0xFFFF : 0xFF);
        n->SetTransformation(ttNone);
        // The two elements of 267 are only read from the ECU: they are made read-only, and their
        // table rows carry no file key.
        const bool ratio = d.serialCode == 267;
        n->SetReadOnly(ratio);
        n->SetOldReadFileMode(!ratio);
        if (d.valueMax != 0)
            n->SetValueMax(d.valueMax);
        n->SetDefaultValue(d.defaultValue);
        n->Loaded();
        this->*d.member = n;
    }
}

// Reports a changed stored value after a write to a liquid item. Writes made while a transfer is
// busy are passed over, and so are writes that left the value as it was. Returning early ends only
// this step: an array's own handler still runs afterwards.
void TStreamDati::ConfigItemWritten(TQevSerialData *sender)
{
    if (IsTransferBusy() || !sender->LastWriteChanged())
        return;
    StoredValueChanged();
}
