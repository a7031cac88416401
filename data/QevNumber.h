// One ECU value: a single variable, or one element of a vector or matrix
// variable (RowIndex / ColIndex).
#pragma once

#include "SerialData.h"

enum TNumberType { ntSingle, ntVectorElement, ntMatrixElement };

class TQevNumber : public TQevSerialData {
    Q_OBJECT
public:
    explicit TQevNumber(QObject *owner = nullptr);

    TNumberType Type() const;
    void SetType(TNumberType t);
    int RowIndex() const { return m_rowIndex; }
    // Negative: a single value (both indices -1).
    void SetRowIndex(int v);
    int ColIndex() const { return m_colIndex; }
    // Taken only by an element (RowIndex >= 0); negative: a vector element.
    void SetColIndex(int v);
    double DefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(double v) { m_defaultValue = v; }
    bool ByAddress() const { return m_byAddress; }
    void SetByAddress(bool v) { m_byAddress = v; }
    int Address() const { return m_address; }
    void SetAddress(int v) { m_address = v; }

    // The cached raw value.
    int RawValue() const { return m_raw; }
    void SetRawValue(int v) { m_raw = v; }

    // Reads unless valid; the user value either way (a failed read restores
    // the cached raw value).
    double GetValue();
    bool ReadUserValue(double *out);
    int GetIntValue();
    [[nodiscard]] bool SetValue(double user);
    [[nodiscard]] bool WriteRaw(int raw);
    // Only the bits of DataMask are taken from `raw` (file loading).
    [[nodiscard]] bool WriteRawMasked(int raw);
    [[nodiscard]] bool WriteCurrent() override;
    // The cached raw value := the buffer's first 32-bit word, valid.
    void SetRawFromBuffer(const uint8_t *buffer, int capacity);

    void AllocateValues() override;
    void FreeValues() override {}
    bool ReadFromEcu() override;
    void SaveRaw() override { m_saved = m_raw; }
    void DiscardRaw() override {}
    void RestoreRaw() override { m_raw = m_saved; }
    void SetFromPacketBuffer(const uint8_t *buffer, int capacity) override;
    bool LoadDefault(bool write) override;
    int CachedRawValue() const override { return m_raw; }

protected:
    int fileElementCount() const override { return 1; }
    QString fileElementKey(int k) const override;
    int fileElementRaw(int) const override { return m_raw; }
    double fileElementUser(int) override { return EcuToUser(m_raw); }
    bool loadFileElements(TQevIniFile &ini) override;
    QString hexLine() const override;
    bool hexLoad(const QList<int> &fields) override;

private:
    // Writes r; with a partial mask only its DataMask bits, the others re-read.
    bool writeMerged(int r);

    int m_rowIndex = -1;
    int m_colIndex = -1;
    double m_defaultValue = 0;
    bool m_byAddress = false;
    int m_address = 0;
    int m_raw = 0;
    int m_saved = 0;
};
