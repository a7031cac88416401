// The data module's remaining parameter members, the calibration and ECU
// command helpers, and the operations the screens ask of the data module.
// A layer of the data module between the named accessors and TStreamDati:
// TParameterImage <- TParamAccessors <- TDataModuleOps <- TStreamDati.
//
// Parameter members. Each Get/Set pair works on one parameter of the image in
// raw ECU units and converts to the user's units. Setters write through the
// link object first (write classes A/B/K/M/N of TParamAccessors) and answer
// whether the ECU accepted; an index outside a member's bounds, or a value
// that does not fit the element after the member's own clamps, does nothing
// at all (no write, no mark) and answers false. Getters answer 0 outside.
// Values that scale by a decimal step (0.001 bar, 0.05, ...) come back as the
// nearest double of the decimal value, and truncations from a typed value are
// tolerant of floating-point artefacts (1.2 bar is 1200 mbar, not 1199).
//
// K-map-shaped tables (K-difference, filter map, release values) are bounded
// by the image and by the K map's current counts: row 0..rowCount, column
// 0..colCount - 1 (a column equal to the count lies outside the map).
//
// Hooks for TStreamDati (protected virtual, below): the 500 ms wait before the
// autocalibration tables are re-read (WaitMs) and the edition test on two
// joined feature codes (IsEditionFeatureJoined). The hooks of the image
// (IsEditionFeatureEnabled, EditionSubCustomerCode, WriteExtendedElement) are
// used as they stand.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

#include "ParamAccessors.h"

class TDataModuleOps : public TParamAccessors {
    Q_OBJECT
public:
    // Split-fuel axis limits (bar): at least 1, at most the constant + 1, or 12
    // for the edition and injector type that allow it.
    static constexpr double SplitFuelAxisMin = 1.0;
    static constexpr double SplitFuelAxisConstant = 9.0;
    static constexpr double SplitFuelAxisWideMax = 12.0;
    static constexpr int SplitFuelWideInjectorType = 33;
    // The nominal reducer pressure never drops below this (bar).
    static constexpr double NominalReducerPressureMin = 2.0;
    // Edition feature whose presence hides the chart window and the live LEDs.
    static constexpr uint32_t ScopeFeatureMask = 0x80;

    TDataModuleOps(TQevConnection *connection, const TParamCodeTables &codes, QObject *parent = nullptr);
    ~TDataModuleOps() override;

    // ==== parameter members ==================================================

    // ---- K-difference map (216, signed, 12 columns) and its file copy: image
    // only, no marks; values are clamped to -128..127.
    int GetKDiffCell(int row, int col) const;
    [[nodiscard]] bool SetKDiffCell(int row, int col, int value);
    int GetKDiffFileCell(int row, int col) const;
    [[nodiscard]] bool SetKDiffFileCell(int row, int col, int value);

    // ---- petrol filter map (113, 12 columns): raw x 0.2 to hundredths; the
    // setter takes value x 5 rounded half to even, 0..255. Class K.
    double GetFilterMapCell(int row, int col) const;
    [[nodiscard]] bool SetFilterMapCell(int row, int col, double value);
    // Row breakpoints (114, bar = raw x 0.001), at most 3 bar. Class K.
    double GetFilterRowTime(int row) const;
    [[nodiscard]] bool SetFilterRowTime(int row, double bar);
    // Release values (115), by K-map column, 0..255. Class K.
    double GetReleaseValue(int col) const;
    [[nodiscard]] bool SetReleaseValue(int col, double value);

    // ---- autocalibration petrol map (204, 18 x 12, ms), acquisition counts
    // (205) and row references (203, bar)
    double GetPetrolMapCell(int row, int col) const;
    // ms clamped to 0..50, written as ticks. Class K.
    [[nodiscard]] bool SetPetrolMapCell(int row, int col, double ms);
    // The file copy of 204 (the same conversion), image only.
    [[nodiscard]] bool SetPetrolMapFileCell(int row, int col, double ms);
    int GetPetrolAcqCount(int row, int col) const;
    double GetPetrolMapRowRef(int row) const;

    // ---- adaptivity map (235, 12 x 6, signed), clamped -127..127. Class K.
    int GetAdaptMapCell(int row, int col) const;
    [[nodiscard]] bool SetAdaptMapCell(int row, int col, int value);

    // ---- emissions and delay maps
    // rpm breakpoints (12), i 0..11; an rpm above 10000 (or negative) is refused. Class B.
    int GetRifGiri(int i) const;
    [[nodiscard]] bool SetRifGiri(int i, int rpm);
    // MAP breakpoints of the emissions rows (111), i 0..3, bar, 0..3. Class A.
    double GetEmissionMapRowMap(int i) const;
    [[nodiscard]] bool SetEmissionMapRowMap(int i, double bar);
    // Delay map (103, 4 x 12), 0..1000. Class A.
    double GetDelayMapCell(int row, int col) const;
    [[nodiscard]] bool SetDelayMapCell(int row, int col, double value);
    // Injection-time breakpoints of the emissions rows (132), i 0..3, ms 0..30. Class A.
    double GetEmissionMapRowTime(int i) const;
    [[nodiscard]] bool SetEmissionMapRowTime(int i, double ms);
    // Rich-emulation delays (131), i 0..11, 0..2000. Class A.
    int GetRitardoEmulazioneRicca(int i) const;
    [[nodiscard]] bool SetRitardoEmulazioneRicca(int i, int value);
    // Maximum level differences (177), i 0..11, volts 0..0.5. Class A.
    double GetDifMaxLevel(int i) const;
    [[nodiscard]] bool SetDifMaxLevel(int i, double volts);

    // ---- petrol cut-off and emulation
    // Parameter 50: i 0 the rpm (raw), i 1 the time in ms. Class A.
    double GetCutoffSetting(int i) const;
    [[nodiscard]] bool SetCutoffSetting(int i, double value);
    // Petrol check intervals (101), i 0..1, 0..2000. Class A.
    int GetPetrolInterval(int i) const;
    [[nodiscard]] bool SetPetrolInterval(int i, int value);
    // Minimum calibration deviations (145), i 0..1, ms. Class B.
    double GetScartoMinimo(int i) const;
    [[nodiscard]] bool SetScartoMinimo(int i, double ms);

    // ---- injectors
    // Injector type of bank 0..1 (148); GetInjectorType reads the ECU first. Class B.
    [[nodiscard]] bool SetInjectorType(int bank, int code);
    // Default injection times (143, 8 x 2), row 0..7, bank 0..1, ms. Class B.
    double GetTInjDefault(int row, int bank) const;
    [[nodiscard]] bool SetTInjDefault(int row, int bank, double ms);
    // Injection-time filter (152), i 0..7: element 0 raw, 3 and 7 in ms of
    // ticks x 10, the others in ms. Class B.
    double GetTInjFilterParam(int i) const;
    [[nodiscard]] bool SetTInjFilterParam(int i, double value);
    // Injector times in ms: kind 1 opening (83), 2 closing (82), 3 petrol
    // offset (125), 4 gas offset (126). Class A.
    double GetInjectorTime(int kind) const;
    [[nodiscard]] bool SetInjectorTime(int kind, double ms);

    // ---- sensors
    // Vehicle engine-temperature curve: parameters (138, signed, i 0..4) and
    // points (139, i 0..29), raw. Class B.
    int GetEngineTempCurveParam(int i) const;
    [[nodiscard]] bool SetEngineTempCurveParam(int i, int value);
    int GetEngineTempCurvePoint(int i) const;
    [[nodiscard]] bool SetEngineTempCurvePoint(int i, int raw);
    // Sensor calibration words (120, signed 16-bit), i 0..5. Class B.
    int GetSensorCalibration(int i) const;
    [[nodiscard]] bool SetSensorCalibration(int i, int value);
    // The differential pressure sensor's defaults: words 2..5 := 100, 500,
    // -108, 542, then general flag 14 set and 13 cleared; one row, the first
    // refusal ends it (false).
    [[nodiscard]] bool SetDifferentialSensorDefaults();
    // Gas sensor type: bits 0-4 of 134 (0..31); reducer sensor type: bits 5-7
    // (0..7). After an accepted write the temperatures on that curve are
    // re-expressed (their degrees stay). Class B.
    int GetGasTempSensorType() const;
    [[nodiscard]] bool SetGasTempSensorType(int type);
    int GetReducerTempSensorType() const;
    [[nodiscard]] bool SetReducerTempSensorType(int type);
    // rpm signal (20): bit 6 weak signal; bit 7 set = signal off (always set
    // for ECU model 93). Class M.
    int GetWeakRpmSignal() const;
    [[nodiscard]] bool SetWeakRpmSignal(bool on);
    bool IsRpmSignalEnabled() const;
    [[nodiscard]] bool SetRpmSignalEnabled(bool on);

    // ---- diagnosis
    // kind 1: fault bytes (57 alternate / 29 standard), read from the ECU by
    // every get; kind 2: enable bytes (58 / 28); index 0..4. Class B.
    int GetDiagnosisByte(int index, int kind);
    [[nodiscard]] bool SetDiagnosisByte(int index, int kind, int value);
    // Diagnosis actions (49 alternate / 31 standard, 3 x 3). Class B.
    int GetDiagnosisAction(int row, int col) const;
    [[nodiscard]] bool SetDiagnosisAction(int row, int col, int value);

    // ---- advance variator
    int GetVariatorAdvance(int i) const;  // 39, i 0..7, 0..31. Class B.
    [[nodiscard]] bool SetVariatorAdvance(int i, int value);
    int GetVariatorRpm(int i) const;  // 38, i 0..7, 0..10000. Class B.
    [[nodiscard]] bool SetVariatorRpm(int i, int rpm);
    int GetVariatorMapCell(int row, int col) const;  // 44, 5 x 8, 0..31. Class B.
    [[nodiscard]] bool SetVariatorMapCell(int row, int col, int value);
    // MAP breakpoints (45, i 0..4) in bar through the external MAP sensor's
    // offset and slope (sensor calibration 2 and 3); refused while the slope is 0. Class B.
    double GetVariatorMapRow(int i) const;
    [[nodiscard]] bool SetVariatorMapRow(int i, double bar);

    // ---- temperature correction coefficients (0..200; 100 = none), i 0..8.
    // Gas: 43 alternate / 93 standard; reducer the reverse. Class B.
    int GetGasTempCoeff(int i) const;
    [[nodiscard]] bool SetGasTempCoeff(int i, int value);
    int GetReducerTempCoeff(int i) const;
    [[nodiscard]] bool SetReducerTempCoeff(int i, int value);

    // ---- pressure corrections, i 0..14
    // Differential pressure: coefficients (124) in percent, held as bytes of
    // 0.3 % while CoeffPressDiffByte is set, else words of 0.01 %; clamped to
    // -99.9..99.9. Class A. Breakpoints (123) in bar. Class B.
    double GetPressDiffCoeff(int i) const;
    [[nodiscard]] bool SetPressDiffCoeff(int i, double percent);
    double GetPressDiffRif(int i) const;
    [[nodiscard]] bool SetPressDiffRif(int i, double bar);
    bool CoeffPressDiffByte() const { return m_coeffPressDiffByte; }
    void SetCoeffPressDiffByte(bool on) { m_coeffPressDiffByte = on; }

protected:
    bool SnapshotCoeffByteForm() const override { return m_coeffPressDiffByte; }
    void RestoreCoeffByteForm(bool on) override { m_coeffPressDiffByte = on; }

public:
    // Manifold pressure: coefficients (96, percent, -99.9..99.9) and breakpoints (95, bar). Class A.
    double GetPressCollCoeff(int i) const;
    [[nodiscard]] bool SetPressCollCoeff(int i, double percent);
    double GetPressCollRif(int i) const;
    [[nodiscard]] bool SetPressCollRif(int i, double bar);

    // ---- split fuel, i 0..9: values (197, 0..25) and axis (196, bar = raw x 0.05). Class A.
    int GetSplitFuelValue(int i) const;
    [[nodiscard]] bool SetSplitFuelValue(int i, int value);
    double GetSplitFuelAxis(int i) const;
    [[nodiscard]] bool SetSplitFuelAxis(int i, double value);

    // ==== calibration and ECU command helpers ================================

    // n 1: bit 0 of element 0 of parameter 217; n 2..5: bits 0..3 of element
    // 9; other n false. From the image (ReadAutocalState reads the ECU).
    bool GetAutocalStatusBit(int n) const;
    // Offline: true only for ECU model 79. Connected: reads parameter 217 into
    // the image; true when the ECU answered it (false when it lacks it or the
    // read failed).
    bool ReadAutocalState();
    // Waits 500 ms, then reads from the ECU the row references of the petrol
    // map (203, elements 0..11), the K-difference map (216, rows 0..11), the
    // petrol maps (ReadPetrolMaps), the counts (ReadAutocalCounts), 217 and
    // 218, and writes parameter 233 from the image. Clears both file-differs
    // marks. Failed reads leave their part of the image as it was.
    void ReloadAutocalibrationTables();
    // Connected only: the 18 rows of 204, then of 205, into the image; an
    // absent row is skipped; any other failure ends the reading (false).
    bool ReadPetrolMaps();
    // Elements 0..11 of parameter 234, one by one.
    void ReadAutocalCounts();
    // Row 0..rowCount + 1 of the K map (84), colCount cells; others ignored.
    void ReadKMapRow(int row);
    // ECU command 36 with the one byte op; true when the ECU answered 1.
    // False offline, when the command fails or another byte comes back.
    [[nodiscard]] bool SendAutocalibrationCommand(int op);
    [[nodiscard]] bool ResetAutocalibration() { return SendAutocalibrationCommand(1); }
    bool RestartAutocalibration() { return SendAutocalibrationCommand(2); }
    bool EndAutocalibration() { return SendAutocalibrationCommand(3); }
    // ECU command 38: the OBD connection type the ECU found; 0 when the command fails.
    uint8_t ReadObdConnectionType();
    // The edition offers the chart window / the live LEDs: true unless it has
    // the feature of ScopeFeatureMask. Each keeps its last answer.
    bool IsScopeEnabled();
    bool AreLiveLedsEnabled();
    // The nominal reducer pressure (bar): 2.0 at construction, never below 2.0.
    void SetNominalReducerPressure(double bar);
    double NominalReducerPressure() const { return m_nominalReducerPressure; }
    // bar - 1 above 5 bar, else bar.
    static double AdjustLowPressure(double bar);
    // Return to petrol with the MIL on: bit 7 of enable byte 1 follows `on`;
    // then, whatever `on` is, diagnosis action (0, 1) gets bit 7 set and
    // actions (1, 1) and (2, 1) get it cleared. True when every write was accepted.
    [[nodiscard]] bool SetPetrolBackSwitchOnMil(bool on);
    // The K-difference map / the petrol map of the last loaded file differs
    // from the one in memory (the load dialog sets them; ReloadAutocalibrationTables,
    // connect and disconnect clear them).
    bool KDiffMapFileDiffers() const { return m_kDiffMapFileDiffers; }
    void SetKDiffMapFileDiffers(bool on) { m_kDiffMapFileDiffers = on; }
    bool PetrolMapFileDiffers() const { return m_petrolMapFileDiffers; }
    void SetPetrolMapFileDiffers(bool on) { m_petrolMapFileDiffers = on; }

    // ==== what the screens read beside the parameters ========================

    // Whether the ECU has a parameter: the availability flag that the
    // transfer engine keeps (true after a load, after a read unless absent).
    bool ParamPresent(int id) const { return IsParamAvailable(id); }
    bool AdaptiveMapPresent() const { return IsParamAvailable(235); }
    bool FlexFuelPresent() const { return IsParamAvailable(181); }
    bool InjectorHeatingTempPresent() const { return IsParamAvailable(231); }
    bool InjectorHeatingPresent() const { return IsParamAvailable(219); }
    bool VariatorMapPresent() const { return IsParamAvailable(45); }
    bool LambdaKindsPresent() const { return IsParamAvailable(171); }
    // Flag3/Flag4 (192, or 193 with the alternate layout).
    bool SecondFlagPairPresent() const { return IsParamAvailable(Flag34Id()); }
    // The service block (227); true at construction.
    bool HasServiceBlock() const { return IsParamAvailable(227); }

    // The OBD connection type has been found (the configuration screens set
    // and clear it; the liquid-injection screen calls it ObdTypeFound).
    bool ObdLatch() const { return m_obdLatch; }
    void SetObdLatch(bool on) { m_obdLatch = on; }
    // The chart's "Auto marker" box, for the run of the program.
    bool ScopeAutoMarkerEnabled() const { return m_scopeAutoMarker; }
    void SetScopeAutoMarkerEnabled(bool on) { m_scopeAutoMarker = on; }

    // 8-bit text helpers: a + b; a copy of a terminated text (empty for null).
    static QByteArray AnsiStringConcat(const QByteArray &a, const QByteArray &b);
    static QByteArray AnsiStringOfChars(const char *text);

protected:
    // ---- hooks for TStreamDati
    // Waits `ms` through the data module's clock (default: the system clock).
    virtual void WaitMs(int ms);
    // What the last command that changed the ECU changed is in the image
    // again (the data module: the image may be the ECU's again).
    virtual void CommandReadBack() {}
    // The edition test on the codes of two feature masks joined in this
    // order (default: false).
    virtual bool IsEditionFeatureJoined(uint32_t firstMask, uint32_t secondMask) const;

    // ---- helpers
    // Writes element `index` of `id` (index < 0: the scalar) with the
    // descriptor of the id's form (-1: the layout's); nothing, and false,
    // when raw is empty or does not fit the element.
    [[nodiscard]] bool WriteElement(TWriteClass cls, int id, int index, std::optional<int32_t> raw, int form = -1);
    // The same for one cell of a matrix (WriteMatrixValue).
    [[nodiscard]] bool WriteCell(TWriteClass cls, int id, int row, int col, std::optional<int32_t> raw);
    // trunc(x) after clamping x to lo..hi (artefact-tolerant); empty for NaN.
    static std::optional<int32_t> TruncClamped(long double x, long double lo, long double hi);
    // The nearest double of raw / divisor (raw x 0.001 as 1.2, not 1.2000000000000002).
    static double Scaled(int32_t raw, int divisor) { return double(raw) / divisor; }
    // Whether raw fits an element of the id's form.
    bool FitsElement(int id, int32_t raw, int form = -1) const;
    // K-map-shaped bounds of the tables beside the K map (see above);
    // imageRows bounds the row as well.
    bool InKMapShape(int row, int col, int imageRows) const;
    // Ids of the layout pairs.
    int FaultBytesId() const { return AlternateLayout ? 57 : 29; }
    int EnableBytesId() const { return AlternateLayout ? 58 : 28; }
    int DiagnosisActionId() const { return AlternateLayout ? 49 : 31; }
    int GasCoeffId() const { return AlternateLayout ? 43 : 93; }
    int ReducerCoeffId() const { return AlternateLayout ? 93 : 43; }
    // Reads one element (index) or one row (row descriptor) into `id`'s slot
    // at `first`; the image changes only when the read succeeded.
    bool ReadIntoImage(int id, uint32_t descriptor, int index, int first, int count);
    bool LinkConnected() const;

private:
    bool m_coeffPressDiffByte = false;
    bool m_kDiffMapFileDiffers = false;
    bool m_petrolMapFileDiffers = false;
    bool m_scopeEnabled = true;
    bool m_liveLedsEnabled = true;
    bool m_obdLatch = false;
    bool m_scopeAutoMarker = false;
};
