// The named parameter accessors: one Get/Set pair per parameter that a screen
// edits in a form of its own (bits of the flag words, K-map cells, texts,
// level sensor, changeover mode, lambda, injection sequence, service block,
// ECU capability bits). Each setter writes through the link object first; the
// write class (below) decides how the image and the configuration marks follow.
//
// Second layer of the data module: TParameterImage <- TParamAccessors <- the
// remaining accessors and calibration helpers.
//
// Setters answer whether the ECU accepted the write (false also for an index
// outside the accessor's bounds, where nothing at all happens). Getters answer
// 0 (false) outside their bounds.
//
// A few members of the other accessor set live here because the families of
// this layer call them: the carburation corrections (149), the diagnosis
// temperatures (81), the gas and reducer temperature breakpoints (42/92) and
// values (47, 158), the monofuel temperatures (104), the lambda references
// (130), the emissions map (112) and GetInjectorType. The curve re-expression
// after a sensor-type change is offered as ReexpressGasTemperatures /
// ReexpressReducerTemperatures.
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>

#include "ParameterImage.h"
#include "WatchedLink.h"

class TParamAccessors : public TParameterImage {
    Q_OBJECT
public:
    // Injection-sequence value of a slot that fires no cylinder.
    static constexpr int SequenceSlotUnused = 182;
    // The level-sensor codes by index, and the lambda-type codes by index.
    static constexpr std::array<int, 13> LevelSensorCodes = {129, 2, 133, 0, 6, 7, 136, 4, 131, 193, 66, 68, 195};
    static constexpr std::array<int, 6> LambdaTypeCodes = {2, 40, 25, 4, 136, 64};

    TParamAccessors(TQevConnection *connection, const TParamCodeTables &codes, QObject *parent = nullptr);
    ~TParamAccessors() override;

    // ---- general flags
    // Flag numbers 0..35 on Flag1/Flag2 (parameter 3); 28-32 and 35 exist only
    // with the alternate layout; 33 and 34 move with the layout.
    bool GetGeneralFlag(int n) const;
    [[nodiscard]] bool SetGeneralFlag(int n, bool on);
    // Flag3/Flag4 (parameter 192, 193 with the alternate layout): 0..15 Flag3
    // bits, 16..23 Flag4 bits 0..7, 24 Flag4 bit 15, 25 Flag4 bit 13.
    bool GetGeneralFlag2(int n) const;
    [[nodiscard]] bool SetGeneralFlag2(int n, bool on);
    // Flag5 (parameter 250): only 0, bit 0 (selective return to petrol).
    bool GetGeneralFlag3(int n) const;
    [[nodiscard]] bool SetGeneralFlag3(int n, bool on);
    // Writes still owed to the ECU: a flag that a road has to leave so (the
    // fuel switch's pulse lowered, flag 4; the advanced injection sequence
    // backed off, flag 27) whose write failed. Each is written once the link
    // is back (WriteOwedFlags; the data module's
    // LowerFuelSwitchFlagWhenConnected); a later write of the same flag that
    // the ECU takes settles it.
    // Each is owed to one ECU (OwedToEcu, when it is owed) and dropped when
    // another ECU is identified (DropWritesOwedToOthers).
    void OweGeneralFlag(int n, bool on) { m_owedFlags[n] = TOwedFlag{on, OwedToEcu()}; }
    bool GeneralFlagOwed(int n) const { return m_owedFlags.count(n) != 0; }
    bool WritesOwed() const { return !m_owedFlags.empty(); }
    // Every owed write, now; false while one still fails (kept for later).
    [[nodiscard]] bool WriteOwedFlags();
    // Another ECU than `ecu` is identified: what was owed to others goes.
    void DropWritesOwedToOthers(const TEcuAddress &ecu);
    // Flag 4 (the fuel switch's pulse) stayed raised because its lowering
    // failed.
    void LowerFuelSwitchFlagLater() { OweGeneralFlag(4, false); }
    bool FuelSwitchFlagPending() const { return GeneralFlagOwed(4); }

    // ---- K map (parameter 84: rowCount + 2 rows of 12 columns)
    int GetKMapRowCount() const { return m_kMapRowCount; }
    int GetKMapColCount() const { return m_kMapColCount; }
    // Accepted only for rows and columns in 1..12; otherwise the counts stay.
    bool SetKMapSize(int rows, int cols);
    // row 0..rowCount + 1, col 0..colCount - 1.
    int GetKMapCell(int row, int col) const;
    // The value is clamped to 0..255.
    [[nodiscard]] bool SetKMapCell(int row, int col, int value);
    // Column breakpoints (parameter 61, rpm), col 0..colCount - 1.
    int GetRifGiriK(int col) const;
    [[nodiscard]] bool SetRifGiriK(int col, int rpm);
    // Row breakpoints (parameter 55, ms), row 0..rowCount (within 12).
    double GetRifTempiK(int row) const;
    [[nodiscard]] bool SetRifTempiK(int row, double ms);
    // Carburation zone of a cell (load 0..3, zone 0..1); 0 and 0 outside.
    void GetKMapCellZone(int row, int col, int &load, int &zone) const;
    // Adds delta to every cell of the zone (cells that would leave 0..255 keep
    // their value) and to the zone's stored carburation correction.
    [[nodiscard]] bool AddCarbCorrection(int load, int zone, int delta);
    // Carburation corrections (parameter 149, 4 x 4 signed), clamped -128..127.
    int GetCarbCorrection(int load, int zone) const;
    [[nodiscard]] bool SetCarbCorrection(int load, int zone, int value);

    // ---- texts
    // Elements 2..29 of parameter 53, up to the first zero.
    QByteArray GetConfigurationName() const;
    // Writes 28 characters (the text's first ones, then zeros); the image
    // takes what the ECU took, the main window is told (kind 2), and a
    // changed name marks the configuration and clears the official flag.
    // The first failure stops it: the characters written before it are the
    // ECU's name then, and the image's.
    [[nodiscard]] bool SetConfigurationName(const QByteArray &text);
    // The same name in the image alone (no ECU write): a save's name where
    // the ECU on the link does not hold the image's values.
    void StoreConfigurationName(const QByteArray &text);
    // A vehicle text (as SetVehicleText) in the image alone: the official
    // mark is cleared in the image, never in an ECU.
    void StoreVehicleText(int kind, const QByteArray &text);
    // The official mark cleared in the image alone.
    void ClearOfficialFlagInImage() { StoreRaw(53, 0, RawValue(53, 0) & ~0x80); }
    const QByteArray &GetConfigurationNotes() const { return m_notesText; }
    // Packs 64 characters 4 into 3 bytes of parameter 27 (characters 32..95
    // only; lower-case letters become upper-case); class A marks. The first
    // failure stops it: the image holds the bytes the ECU took before it.
    [[nodiscard]] bool SetConfigurationNotes(const QByteArray &text);
    // Packs a notes text as the ECU holds it (48 bytes).
    static std::array<int32_t, 48> PackNotes(const QByteArray &text);
    // The 64 characters of 48 packed bytes (the ECU's parameter 27).
    static QByteArray UnpackNotes(std::span<const int32_t> bytes);
    // Characters of a notes text that the packing keeps.
    static QByteArray NormaliseNotes(const QByteArray &text);
    int GetDownloadDate() const { return RawValue(30); }
    // kind 1 DescrizAuto (50), 2 Euro (10), 3 Motore, 4 Centralina, 5 Cambio
    // (50 each); no ECU write; marks the configuration.
    [[nodiscard]] bool SetVehicleText(int kind, const QByteArray &text);
    QByteArray GetVehicleText(int kind) const;
    QByteArray &GetInjectorNameBuffer() { return m_injectorName; }

    // ---- level sensor (parameters 36 and 37)
    int GetLevelSensorType() const;  // index in LevelSensorCodes, -1 when absent
    // index 0..12; 0..6 also write their four default thresholds.
    [[nodiscard]] bool SetLevelSensorType(int index);
    bool IsLevelSensorInverted() const;
    int GetLevelThreshold(int i) const;        // i 0..3
    [[nodiscard]] bool SetLevelThreshold(int i, int value);  // value 0..255

    // ---- changeover mode (parameter 16): 0 acceleration, 1 deceleration, 2 start on gas
    int GetChangeoverMode() const;
    [[nodiscard]] bool SetChangeoverMode(int mode);

    // ---- lambda type (parameter 4) and probes
    bool GetLambdaTypeBit0() const { return (RawValue(4) & 0x01) != 0; }
    bool GetLambdaTypeBit1() const { return (RawValue(4) & 0x02) != 0; }
    bool GetLambdaTypeBit7() const { return (RawValue(4) & 0x80) != 0; }
    // Default thresholds of the current type (parameters 5, 9, 8, 11, 10, 72, 71).
    [[nodiscard]] bool ApplyLambdaTypeThresholds();
    // The 12 lambda references and the 3 x 12 emissions cells to the type's default.
    [[nodiscard]] bool ApplyLambdaTypeMapDefaults();
    // Lambda references (parameter 130) and emissions map (112, 3 x 12):
    // 127 - raw with lambda bit 7 (clamped -127..127), else volts (0..5).
    double GetLambdaRefValue(int i) const;
    [[nodiscard]] bool SetLambdaRefValue(int i, double value);
    double GetEmissionMapCell(int row, int col) const;
    [[nodiscard]] bool SetEmissionMapCell(int row, int col, double value);
    int GetLambdaProbeCount() const;
    bool HasSecondLambdaProbe() const;
    [[nodiscard]] bool SetLambdaProbeCount(int n);
    int GetLambdaProbeType(int probe) const;  // probe 1 or 2: 0, 1 or 2
    [[nodiscard]] bool SetLambdaProbeType(int probe, int kind);
    bool HasLambdaProbe(int probe) const;

    // ---- injection sequence (13, or 160 with the alternate layout): bank 0 petrol, 1 gas
    int GetInjectionSequence(int bank, int slot) const;
    [[nodiscard]] bool SetInjectionSequence(int bank, int slot, int value);
    bool IsSequenceSlotUsed(int slot) const;
    [[nodiscard]] bool SetDefaultInjectionSequence();
    [[nodiscard]] bool SetDefaultInjectionSequence2();
    // 0 stored; -1 the link refused (the read, or a write of the result);
    // -2 the ECU lacks it; -3 a cylinder twice; -4 a value above 7; -5 an
    // unused value in a used slot.
    int AcquireInjectionSequence();
    [[nodiscard]] bool AdvanceGasSequence(int steps);

    // ---- service block (parameter 227)
    bool GetServiceFlag(int n) const;  // n 0..2
    [[nodiscard]] bool SetServiceFlag(int n, bool on);
    int GetServiceHours() const;
    int GetServicePin() const;
    QByteArray GetServiceText() const;  // at most 20 characters
    [[nodiscard]] bool WriteServiceBlock(int hours, int pin, const QByteArray &text);
    // Reads the service counters (parameter 237) into the image.
    bool ReadServiceCounters();

    // ---- readers of the ECU and of the image
    bool ReadIdentificationBlock();
    bool HasAdaptivityRpmThreshold();
    // Reads parameter 148 from the ECU, then answers bank 0 or 1.
    int GetInjectorType(int bank);
    int GetBaseClock() const { return BaseClock(); }
    int GetEcuSubVersion() const { return RawValue(21); }
    bool GetTpsTypeBit0() const { return (RawValue(26) & 1) != 0; }

    // ---- temperatures on the sensor curves
    // Diagnosis temperatures (81): alternate layout 0-1 gas curve, 2-3 reducer
    // curve; standard layout the reverse.
    double GetDiagnosisTemperature(int i) const;
    [[nodiscard]] bool SetDiagnosisTemperature(int i, double degrees);
    // Correction breakpoints 0..9 (gas: 42 alternate / 92 standard; reducer the
    // reverse): 0 and 9 raw, 1..8 whole degrees.
    int GetGasTempRef(int i) const;
    [[nodiscard]] bool SetGasTempRef(int i, double degrees);
    int GetReducerTempRef(int i) const;
    [[nodiscard]] bool SetReducerTempRef(int i, double degrees);
    // Parameter 47 (gas curve, whole degrees truncated), i 0..8.
    int GetGasTempValue(int i) const;
    [[nodiscard]] bool SetGasTempValue(int i, double degrees);
    // Parameter 158 (9 values): 0 and 8 raw, 1..7 whole degrees on the reducer curve.
    int GetReducerTempValue(int i) const;
    [[nodiscard]] bool SetReducerTempValue(int i, double degrees);
    // Parameter 104, i 0..1, reducer curve.
    double GetMonofuelTemperature(int i) const;
    [[nodiscard]] bool SetMonofuelTemperature(int i, double degrees);

    // ---- capability bits (parameter 194); false while the block is unavailable
    bool HasEcuCapability(int byte, int mask) const;
    bool HasLambdaScopeSeries() const { return HasEcuCapability(1, 0x0C); }
    bool HasInjectorHeating() const { return HasEcuCapability(6, 0x01); }
    bool HasLowGasTemperature() const { return HasEcuCapability(6, 0x02); }
    bool HasRpmSignalCheck() const { return HasEcuCapability(6, 0x04); }
    bool HasObdSelectiveClear() const { return HasEcuCapability(6, 0x08); }
    bool HasObdFullClear() const { return HasEcuCapability(6, 0x10); }
    bool HasExtraInjectionCut() const { return HasEcuCapability(6, 0x20); }
    bool HasHotGasStart() const { return HasEcuCapability(6, 0x40); }
    bool HasValvetronikMultiAir() const { return HasEcuCapability(6, 0x80); }
    bool HasTwoCylinderOptions() const { return HasEcuCapability(7, 0x10); }
    bool HasDiagnosisCheck() const { return HasEcuCapability(7, 0x20); }
    bool HasStartAndStop() const { return HasEcuCapability(7, 0x40); }
    bool HasEmergencyStarts() const { return HasEcuCapability(8, 0x01); }
    bool HasTempPetrolOnMinGasTime() const { return HasEcuCapability(8, 0x02); }
    bool HasCorvelaLevelSensor() const { return HasEcuCapability(8, 0x04); }
    bool HasEngineTempSensorChoice() const { return HasEcuCapability(8, 0x10); }
    bool HasHighTempSetting() const { return HasEcuCapability(8, 0x20); }
    bool HasTankEmptying() const { return HasEcuCapability(8, 0x80); }
    bool HasCurrentFeedback() const { return HasEcuCapability(9, 0x01); }
    bool HasIdleAdaptivityLock() const { return HasEcuCapability(9, 0x02); }
    bool HasAdvancedCalibration() const { return HasEcuCapability(9, 0x08); }
    bool HasInjectionModeOption975() const { return HasEcuCapability(9, 0x20); }
    bool HasAutoGasPressureCompensation() const { return HasEcuCapability(9, 0x40); }
    bool HasHotGasStartTemperature() const { return HasEcuCapability(10, 0x20); }
    bool HasObdConnectionTypeReadout() const { return HasEcuCapability(10, 0x40); }
    bool HasBafPanel() const { return HasEcuCapability(10, 0x80); }
    bool HasMilBackSwitch() const { return HasEcuCapability(11, 0x01); }
    bool HasCutoffExitPetrolTime() const { return HasEcuCapability(11, 0x02); }
    bool HasSequenceAcquisition() const { return HasEcuCapability(11, 0x04); }
    bool HasInjectionModeOption1018() const { return HasEcuCapability(11, 0x40); }
    bool HasBatteryDividerRatio() const { return HasEcuCapability(12, 0x01); }
    bool HasInjectorExclusion() const { return HasEcuCapability(12, 0x02); }
    // The availability of the block (the transfer engine sets it).
    bool IsCapabilityAvailable() const { return m_capabilityAvailable; }
    void SetCapabilityAvailable(bool available) { m_capabilityAvailable = available; }

protected:
    // ---- write classes: how a setter orders the ECU write, the image, the
    // configuration mark (SetModified) and the official-configuration flag
    // (cleared only when set). Every class calls the link without a
    // connection test; a missing link counts as a refusal.
    enum class TWriteClass {
        A,  // write; refused: nothing changes; accepted: store, and StoredValueChanged when a value changed
        B,  // SetModified first; write; refused: return; accepted: store, clear official
        K,  // write; store when accepted; StoredValueChanged in every case
        M,  // as A, official flag untouched (SetModified when a value changed)
        N,  // write; store when accepted; no marks
    };
    // The core: runs `write` (true = the ECU accepted) and `store` (the image
    // change; true when a stored value changed) in the order of `cls`.
    // Answers whether the ECU accepted.
    [[nodiscard]] bool WriteWithClass(TWriteClass cls, const std::function<bool(ecu::EcuLink &)> &write,
                        const std::function<bool()> &store);
    // WriteValue(Code(id) | flags, raw); stores element 0 of id.
    [[nodiscard]] bool ClassWriteValue(TWriteClass cls, int id, uint32_t flags, int32_t raw);
    // WriteIndexedValue(Code(id) | flags, index, raw); stores element index of id.
    [[nodiscard]] bool ClassWriteIndexed(TWriteClass cls, int id, uint32_t flags, int index, int32_t raw);
    // WriteMatrixValue(Code(id) | flags, row, col, raw); stores element
    // row * stride + col of id (stride -1: the column count of id's form 0).
    [[nodiscard]] bool ClassWriteMatrix(TWriteClass cls, int id, uint32_t flags, int row, int col, int32_t raw, int stride = -1);
    // WriteArray(Code(id) | flags, values); stores the values from element 0 of id.
    // `flags` carries the array bit and the count (e.g. 0x2300 for two words).
    [[nodiscard]] bool ClassWriteArray(TWriteClass cls, int id, uint32_t flags, std::span<const int32_t> values);

    // ---- helpers for the layers above
    // Re-expression after a change of the gas or reducer curve's meaning:
    // reads the affected temperatures in degrees, rebuilds the curve and writes
    // the same degrees back through the setters. `withParam231`: also the four
    // elements of parameter 231 (the change of general flag 10). One row:
    // the first refused write ends it (what was not written keeps its raw,
    // and so shows as the ECU reads it through the new curve); false then.
    [[nodiscard]] bool ReexpressGasTemperatures();
    [[nodiscard]] bool ReexpressReducerTemperatures(bool withParam231);
    // Nearest whole degree, halves upward (-10 stays -10, -9.5 gives -9).
    static int RoundDegrees(long double degrees);
    // Whole degrees toward zero, tolerant of floating-point artefacts.
    static int TruncDegrees(long double degrees);
    // The id of the injection sequence and of Flag3/Flag4 under the current layout.
    int SequenceId() const { return AlternateLayout ? 160 : 13; }
    int Flag34Id() const { return AlternateLayout ? 193 : 192; }
    // A value of several bytes written element by element (a text): writes
    // `values` into elements first.. of `id` in turn with WriteIndexedValue,
    // up to the first failure (counted). The image takes the elements the
    // ECU took, those before a failure too: the ECU keeps them. True when
    // every one went in; `changed`: an element of the image changed.
    [[nodiscard]] bool WriteElementsInTurn(int id, int first, std::span<const int32_t> values, bool &changed);
    // Bit of a flag pair: word 0 or 1 of `id`.
    bool FlagBit(int id, int word, int bit) const;
    // Sets or clears one bit in a copy of both words of `id` and writes both (class A).
    [[nodiscard]] bool WriteFlagBit(int id, int word, int bit, bool on);
    // Row of the built-in sequence tables chosen by parameter 52 (-1: none).
    int SequenceTableRow() const;
    // Cylinder bits of a slot in the current table row (0 outside).
    int SequenceCylinderBits(int slot) const;
    // User value <-> raw of a lambda reference or emissions cell.
    double LambdaRawToValue(int32_t raw) const;
    int32_t LambdaValueToRaw(double value) const;

    // The ECU a write owed now is owed to: the one the link talks to (the
    // data module: the one whose values the image holds).
    virtual TEcuAddress OwedToEcu() const;

    // What a changed value does to the image alone (no ECU write): the
    // official mark cleared, the configuration modified.
    void StoredInImageOnly();

    // Changeover rpm kept aside while the mode is "start on gas".
    int32_t m_keptChangeoverRpm = 0;
    // A write owed: the value and the ECU it is owed to.
    struct TOwedFlag {
        bool on = false;
        TEcuAddress ecu;
    };
    std::map<int, TOwedFlag> m_owedFlags;  // flag number -> what is owed (OweGeneralFlag)
};
