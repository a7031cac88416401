// A vector variable of the ECU, or one row or column of a matrix variable.
#pragma once

#include <vector>

#include "SerialData.h"

enum TVectorType { vtSingle, vtMatrixRow, vtMatrixCol };

class TQevVector : public TQevSerialData {
    Q_OBJECT
public:
    explicit TQevVector(QObject *owner = nullptr);

    int ArrayDimension() const { return m_dimension; }
    // 1..255; a change re-allocates (clears) the values and the defaults.
    void SetArrayDimension(int n);
    TVectorType Type() const;
    void SetType(TVectorType t);
    int RowIndex() const { return m_rowIndex; }
    // Taken only by a vtMatrixRow vector (set Type first).
    void SetRowIndex(int v);
    int ColIndex() const { return m_colIndex; }
    // Taken only by a vtMatrixCol vector.
    void SetColIndex(int v);
    bool SingleElementAccess() const { return m_singleElementAccess; }
    void SetSingleElementAccess(bool v) { m_singleElementAccess = v; }
    bool ByAddress() const { return m_byAddress; }
    void SetByAddress(bool v) { m_byAddress = v; }
    int Address() const { return m_address; }
    void SetAddress(int v) { m_address = v; }

    // Default user values; values beyond ArrayDimension are skipped.
    void SetDefaultValues(const QList<double> &values);
    double DefaultValue(int i) const;
    // The cached raw values.
    const std::vector<int> &RawValues() const { return m_raw; }
    int RawValue(int i) const { return (i >= 0 && i < m_dimension) ? m_raw[size_t(i)] : 0; }
    void SetRawValue(int i, int v);
    // The element being converted (-1 when none), for conversion handlers.
    int ConvertingIndex() const { return m_converting; }

    bool GetElementValue(double *out, int index);
    bool SetElementValue(double user, int index);
    // `values` holds ArrayDimension raw values.
    bool WriteValues(const int *values);
    bool WriteValuesMasked(const int *values);
    bool WriteCurrent() override;

    void AllocateValues() override;
    void FreeValues() override;
    bool ReadFromEcu() override;
    void SaveRaw() override { m_saved = m_raw; }
    void DiscardRaw() override { m_saved.clear(); }
    void RestoreRaw() override;
    void SetFromPacketBuffer(const uint8_t *, int) override {}
    bool LoadDefault(bool write) override;
    int CachedRawValue() const override { return m_raw.empty() ? 0 : m_raw[0]; }

protected:
    int fileElementCount() const override { return m_dimension; }
    QString fileElementKey(int k) const override;
    int fileElementRaw(int k) const override { return m_raw[size_t(k)]; }
    double fileElementUser(int k) override { return EcuToUserIndexed(m_raw[size_t(k)], k); }
    bool loadFileElements(TQevIniFile &ini) override { return loadArrayElements(ini); }
    int fileElementUserToRaw(int k, double user) override;
    void arraySetCached(const QList<int> &raw) override;
    bool arrayWriteMasked(const QList<int> &raw) override;
    QString hexLine() const override;
    bool hexLoad(const QList<int> &fields) override;

private:
    int m_dimension = 1;
    int m_rowIndex = -1;
    int m_colIndex = -1;
    bool m_singleElementAccess = false;
    bool m_byAddress = false;
    int m_address = 0;
    std::vector<int> m_raw;
    std::vector<int> m_saved;
    std::vector<double> m_default;
    int m_converting = -1;
};
