// The parameter image: the data module's copy of every classic ECU parameter,
// one 32-bit integer per element in raw ECU units, and the fields that live
// beside it. It is the only store the screens read; it changes only after a
// read, a load, or a write that the ECU accepted.
//
// This class is the first layer of the data module: the named accessors and
// the data module itself derive from it.
//
// Slots: the image keeps one slot per logical value. Most ids name a slot of
// their own; some pairs of ids name one slot (14/22, 54/162, ...), and with
// the alternate layout some ids trade places (the fault bytes travel under 57
// instead of 29, ...): the layout decides only the id under which a value goes
// to and from the ECU, never moves a value. An id with two forms (e.g. 103:
// a 4 x 12 word map or a 12-byte vector) keeps both in one slot sized for the
// larger, except the forms that share a slot with another id (110 and 177 as
// scalars, 176 as a vector, 160 as a word vector), which have slots of their own.
#pragma once

#include <QByteArray>
#include <QObject>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "EcuLink.h"
#include "ParamCodes.h"
#include "SensorCurves.h"

class TQevConnection;

// Width, sign and shape of one form of a parameter.
struct TParamForm {
    uint8_t bits = 8;  // 8 or 16
    bool sign = false;
    uint8_t rows = 1;
    uint8_t cols = 1;
    constexpr int Count() const { return int(rows) * int(cols); }
    constexpr bool IsScalar() const { return rows == 1 && cols == 1; }
};

struct TParamEntry {
    int id = -1;
    TParamForm forms[2];
    int formCount = 1;
    // true: form 0 is the standard layout's, form 1 the alternate layout's;
    // false: form 1 (when present) is the second form that some ECU models use.
    bool layoutForms = false;
    bool byValue = false;    // handled by GetParamValue / SetParamValue
    bool byElement = false;  // handled by GetParamElement / SetParamElement
};

// Shapes of a parameter descriptor.
enum class TDescShape {
    Scalar,   // read or write of a scalar
    Whole,    // a whole vector or matrix (ReadValue, WriteArray)
    Row,      // one row of a matrix (ReadIndexedValue with the row, WriteRow)
    Element,  // one element or cell, its index passed apart
};

class TParameterImage : public QObject {
    Q_OBJECT
public:
    // Answer of the by-id getters for an id (or element) they do not handle.
    static constexpr double NoValue = 800000.0;
    static constexpr int BaseClockDefault = 2560;
    static constexpr int ExtRifTempCambio = 261;    // 255 + 6
    static constexpr int ExtRifColdCranking = 270;  // 255 + 15

    TParameterImage(TQevConnection *connection, const TParamCodeTables &codes, QObject *parent = nullptr);
    ~TParameterImage() override;

    // ---- the table of parameters
    // Null for an id that has no slot.
    static const TParamEntry *ParamEntry(int id);
    static bool HasParam(int id) { return ParamEntry(id) != nullptr; }
    // The form an id takes now (-1: the layout's form, or form 0).
    const TParamForm *ParamForm(int id, int form = -1) const;
    int ElementCount(int id, int form = -1) const;

    // The descriptor of a parameter; 0 for an id without a slot. Row
    // descriptors of 204 and 205 carry the count 18; the extended ids 261 and
    // 270 carry 0x100 and their element count in every shape.
    uint32_t ParamDescriptor(int id, TDescShape shape, int form = -1) const;

    // ---- the image (no ECU access)
    // The slot an id names now, sized for its larger form; empty for an id
    // without a slot.
    std::span<int32_t> ImageSlot(int id, int form = -1);
    std::span<const int32_t> ImageSlot(int id, int form = -1) const;
    // 0 outside the slot.
    int32_t RawValue(int id, int index = 0, int form = -1) const;
    // False (nothing stored) outside the slot.
    bool SetRawValue(int id, int index, int32_t raw, int form = -1);
    // SetRawValue; true when the stored value changed.
    bool StoreRaw(int id, int index, int32_t raw, int form = -1)
    {
        if (RawValue(id, index, form) == raw)
            return false;
        return SetRawValue(id, index, raw, form);
    }
    // The availability flag beside a parameter: the ECU has it.
    bool IsParamAvailable(int id) const;
    void SetParamAvailable(int id, bool available);

    // ---- layout and identity
    bool IsAlternateLayout() const { return AlternateLayout; }
    void SetAlternateLayout(bool on) { AlternateLayout = on; }
    static bool IsAlternateLayoutModel(int modelCode);
    const ecu::EcuIdentification &GetEcuIdentification() const { return EcuIdentification; }
    int GetEcuModelCode() const { return EcuIdentification.modelCode; }

    // ---- configuration marks
    void SetModified() { ConfigurationModified = true; }
    bool IsModified() const { return ConfigurationModified; }
    void ClearModified() { ConfigurationModified = false; }
    // Bit 7 of element 0 of parameter 53.
    bool IsOfficialConfiguration() const;
    // Writes element 0 of parameter 53 with bit 7 set or cleared; stored when
    // the ECU accepts (no configuration mark). Returns the ECU's answer.
    [[nodiscard]] bool SetOfficialFlag(bool on);

    // ---- access by id (user values)
    double GetParamValue(int id);
    double GetParamElement(int id, int index);
    // -1 negative id; 0 id not handled, index outside, no raw value for the
    // value, or refused by the ECU; 1 the ECU holds the value.
    [[nodiscard]] int SetParamValue(int id, double value);
    [[nodiscard]] int SetParamElement(int id, int index, double value);

    // ---- unit conversions of the image
    // Parameter 121; a stored 0 (or less) counts as unreadable: the default stays in use.
    int BaseClock() const;
    double TicksToMs(int32_t ticks) const;
    std::optional<int32_t> MsToTicks(double ms) const;
    static double RawToVolts(int32_t raw);
    static std::optional<int32_t> VoltsToRaw(double volts);
    // trunc(x) for a raw value computed from a user value, except that a result
    // within a floating-point artefact of a whole number is that number (1.2 bar
    // is 1200 mbar, not 1199). Empty when x is not finite or outside 32 bits.
    static std::optional<int32_t> TruncRaw(long double x);

    // ---- sensor temperature curves
    const TSensorCurve &GasCurve() const { return CurveT0; }
    const TSensorCurve &ReducerCurve() const { return CurveT1; }
    long double RawToGasTemp(int raw) const { return CurveT0.RawToTemp(raw); }
    // Degrees are taken in single precision.
    int GasTempToRaw(double degrees) const { return CurveT0.TempToRaw(SingleDegrees(degrees)); }
    long double RawToReducerTemp(int raw) const { return CurveT1.RawToTemp(raw); }
    int ReducerTempToRaw(double degrees) const { return CurveT1.TempToRaw(SingleDegrees(degrees)); }
    static float SingleDegrees(double degrees);
    // T0 from the gas sensor type (0..6; other types leave the curve).
    void BuildGasTempCurve(int type);
    // T1 from the vehicle curve of parameters 138/139 when asked and valid,
    // else from the reducer sensor type (bits 5-7 of parameter 134).
    void BuildReducerTempCurve(bool useVehicleCurve);
    // Reads parameter 134 from the ECU; false only when the ECU lacks it.
    bool HasGasTempSensorType();
    // The changeover-temperature points (i 0..5) and the cold-cranking points
    // (i 0..7) on T1, in whole degrees; 0 outside.
    int GetRifTempCambio(int i) const;
    int GetRifColdCranking(int i) const;
    // Mark modified, write the point; stored (and the official flag cleared)
    // only when the ECU accepts. False outside or when refused.
    [[nodiscard]] bool SetRifTempCambio(int i, double degrees);
    [[nodiscard]] bool SetRifColdCranking(int i, double degrees);

    // ---- texts stored with a configuration (section Sez0000)
    const QByteArray &GetFirmwareVersionText() const { return m_firmwareVersionText; }
    const QByteArray &GetSoftwareVersionText() const { return m_softwareVersionText; }
    const QByteArray &GetPcVersionText() const { return m_pcVersionText; }
    // Each cut to its field (19, 19 and 80 characters).
    void SetVersionTexts(const QByteArray &firmware, const QByteArray &software, const QByteArray &pc);

    // The main window, target of the WM_MAIN_NOTIFY notifications (may be null).
    void SetMainWindow(QObject *window) { m_mainWindow = window; }
    QObject *MainWindow() const { return m_mainWindow; }

    // The image defaults of start-up: configuration name record "Standard"
    // (official), base clock 2560, K map 12 x 12, not modified.
    void SetImageDefaults();

    // ---- the vehicle header beside the image: its numbers (section Generale)
    // next to the texts of SetVehicleText. Image only: no ECU write, no marks
    // (a transfer's load and read fill them).
    struct TVehicleNumbers {
        int CentCubici = 0;   // displacement, cm3
        int Valvole = 0;      // valves
        int NCilindri = 0;    // cylinders (key "N cilindri")
        double Potenza = 0.0; // power
        int AnnoVettura = 0;  // year
    };
    const TVehicleNumbers &GetVehicleNumbers() const { return m_vehicleNumbers; }
    void SetVehicleNumbers(const TVehicleNumbers &numbers) { m_vehicleNumbers = numbers; }
    // Text kind 1 DescrizAuto, 2 Euro, 3 Motore, 4 Centralina, 5 Cambio, cut
    // to its field (50, 10, 50, 50, 50); image only, no marks.
    void SetVehicleTextImage(int kind, const QByteArray &text)
    {
        if (kind >= 1 && kind <= 5)
            m_vehicleTexts[size_t(kind - 1)] = text.left(kind == 2 ? 10 : 50);
    }

    // ---- the whole image with the fields beside it (counts, texts, flags,
    // curves, marks), so that an operation that fails half-way can put back
    // what was there before it started.
    struct TImageSnapshot {
        std::vector<std::vector<int32_t>> slotValues;
        std::vector<uint8_t> available;
        int kMapRowCount = 12;
        int kMapColCount = 12;
        QByteArray firmwareVersionText, softwareVersionText, pcVersionText, notesText, injectorName;
        std::array<QByteArray, 5> vehicleTexts;
        TVehicleNumbers vehicleNumbers;
        bool capabilityAvailable = true;
        std::array<int32_t, 12 * 12> kDiffFileMap{};
        std::array<int32_t, 18 * 12> petrolFileMap{};
        double nominalReducerPressure = 2.0;
        TSensorCurve curveT0, curveT1;
        bool modified = false;
        bool coeffPressDiffByte = false;  // the form of the pressure coefficients (124)
    };
    TImageSnapshot TakeSnapshot() const;
    void RestoreSnapshot(const TImageSnapshot &snapshot);
    // The configuration note in the image only, cut to 64 characters (no ECU
    // write, no marks): the transfer's load and read.
    void SetConfigurationNotesText(const QByteArray &text);

    // How many writes the ECU has refused so far (a row of writes compares
    // it with the count at its start, WriteRow.h). Every write that fails
    // counts, a setter's or a direct write of the link object, held writes
    // and writes that found the link gone included; a transfer's own writes
    // do not (the transfer tells its failure itself).
    int RefusedWrites() const { return m_refusedWrites; }
    // A write failure the user has not been told of yet.
    bool WriteFailureUntold() const { return m_refusedWrites > m_toldWrites; }
    // The failures so far have been told (or are the caller's to tell): a
    // screen's or a road's own message that tells them marks them so before
    // it is up. What they failed on is told with them (FailuresTold).
    void MarkWriteFailuresTold()
    {
        m_toldWrites = m_refusedWrites;
        FailuresTold();
    }
    // Tells the failures not told yet, once, after the event that made
    // them has run (a row that ends refused calls it); the data module shows
    // the box, the image alone tells nobody.
    virtual void TellWriteFailureLater() {}
    // The failures so far have been told (MarkWriteFailuresTold): the data
    // module counts the loss of the link among them.
    virtual void FailuresTold() {}
    // The link answered its last call with "this ECU lacks the item" (status
    // exactly 4): a write that failed so is no refusal (not counted, not
    // told, a row goes on).
    bool LastCallLacksItem() const;
    // A write that failed: counted, then WriteRefused (nothing when the ECU
    // lacks the item).
    void NoteRefusedWrite();
    // The same for a failure that the link object's owner did not count
    // already (the count is still `before`): a setter's status check, a
    // missing link.
    void NoteRefusedWriteSince(int before)
    {
        if (m_refusedWrites == before)
            NoteRefusedWrite();
    }

signals:
    // The ECU refused a write (the image kept its value): emitted after the
    // setter is done, so a screen may show what the image holds again.
    void WriteRefused();

protected:
    // The byte-form flag of the differential-pressure coefficients, kept by
    // the data module beside the image; a snapshot carries it with them.
    virtual bool SnapshotCoeffByteForm() const { return false; }
    virtual void RestoreCoeffByteForm(bool) {}
    // Edition answers the sensor-type tables need; the data module answers
    // from the personalisation library. `mask` is a feature code's mask.
    virtual bool IsEditionFeatureEnabled(uint32_t mask) const;
    // A write through the link object failed: counted (NoteRefusedWrite).
    virtual void LinkWriteFailed() { NoteRefusedWrite(); }
    virtual int EditionSubCustomerCode() const;
    // Writes element `index` of an extended parameter (261 or 270); the data
    // module routes it through the bound data item of that serial code.
    ECU_NODISCARD virtual bool WriteExtendedElement(int extId, int index, int32_t raw);

    // The link object, loading the library on first use; null when unavailable.
    ecu::EcuLink *Link() const;
    // Entry of ParamCodeTable (0 outside 0..255).
    uint32_t Code(int id) const;
    // The slot index an id names now (-1 none).
    int SlotIndex(int id, int form = -1) const;
    std::span<int32_t> Slot(int slot);
    // The common tail of every by-id write: ECU first (`index` < 0: WriteValue, else
    // WriteIndexedValue), then store and StoredValueChanged when the value changed.
    [[nodiscard]] int WriteAndStore(uint32_t descriptor, int index, int32_t &cell, int32_t raw);
    // Clears the official flag in the ECU when it is set.
    void ClearOfficialFlagIfSet();
    // What every accepted write that changed a stored value does afterwards,
    // a by-id parameter's or a configuration item's alike: the official flag
    // in the ECU is cleared when it is set and the configuration is modified.
    void StoredValueChanged();
    // Reads one value with ReadValue; empty when the read failed.
    std::optional<int32_t> ReadScalar(uint32_t descriptor);
    // Posts WM_MAIN_NOTIFY of `kind` to the main window.
    void PostMainNotify(int kind, intptr_t wParam);
    TCurveEdition CurveEdition() const;
    [[nodiscard]] bool SetExtendedPoint(int extId, int i, double degrees);

    TQevConnection *m_connection;
    const TParamCodeTables &m_codes;
    QObject *m_mainWindow = nullptr;

    bool AlternateLayout = false;
    ecu::EcuIdentification EcuIdentification;
    bool ConfigurationModified = false;

    // K-map row and column counts (file keys NumeroRighe, NumeroColonne).
    int m_kMapRowCount = 12;
    int m_kMapColCount = 12;
    // Texts beside the image.
    QByteArray m_firmwareVersionText;  // Prt0000, at most 19
    QByteArray m_softwareVersionText;  // Prt0001, at most 19
    QByteArray m_pcVersionText;        // Prt0002, at most 80
    QByteArray m_notesText;            // NoteConfig, 64 characters
    std::array<QByteArray, 5> m_vehicleTexts;  // DescrizAuto, Euro, Motore, Centralina, Cambio
    TVehicleNumbers m_vehicleNumbers;
    QByteArray m_injectorName;         // NomeIniettore
    bool m_capabilityAvailable = true;  // parameter 194 read from the ECU
    std::array<int32_t, 12 * 12> m_kDiffFileMap{};
    std::array<int32_t, 18 * 12> m_petrolFileMap{};
    double m_nominalReducerPressure = 2.0;

    TSensorCurve CurveT0;  // gas temperature
    TSensorCurve CurveT1;  // reducer temperature

private:
    int m_refusedWrites = 0;
    int m_toldWrites = 0;  // failures told so far (MarkWriteFailuresTold)
    std::vector<std::vector<int32_t>> m_slots;
    std::vector<uint8_t> m_available;
};
