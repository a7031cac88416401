// A map of the ECU: RowCount rows of ColCount cells, kept row by row.
#pragma once

#include <vector>

#include "SerialData.h"

enum TMatrixType { mtSingle, mtVector, mtMatrix };

class TQevMatrix : public TQevSerialData {
    Q_OBJECT
public:
    explicit TQevMatrix(QObject *owner = nullptr);

    int ColCount() const { return m_cols; }
    int RowCount() const { return m_rows; }
    // 1..255; a change re-allocates (clears) the cells and the defaults and
    // sends CM_MATRIXSIZECHANGED (WParam columns, LParam rows).
    void SetColCount(int v);
    void SetRowCount(int v);
    TMatrixType Type() const;
    void SetType(TMatrixType t);
    bool SingleElementAccess() const { return m_singleElementAccess; }
    void SetSingleElementAccess(bool v) { m_singleElementAccess = v; }
    bool LoadVerticalVectorWithSingleCommand() const { return m_loadVerticalSingle; }
    void SetLoadVerticalVectorWithSingleCommand(bool v) { m_loadVerticalSingle = v; }
    bool ByAddress() const { return m_byAddress; }
    void SetByAddress(bool v) { m_byAddress = v; }
    int Address() const { return m_address; }
    void SetAddress(int v) { m_address = v; }

    // Default user values, `rows` x `cols` given row by row; cells outside the
    // shape are skipped.
    void SetDefaultValues(int rows, int cols, const QList<double> &values);
    double DefaultValue(int row, int col) const;
    // Cached raw cells, row by row.
    const std::vector<int> &RawValues() const { return m_raw; }
    int RawValue(int row, int col) const { return inside(row, col) ? m_raw[cell(row, col)] : 0; }
    void SetRawValue(int row, int col, int v);
    // The cell being converted ((-1, -1) when none), for conversion handlers.
    int ConvertingRow() const { return m_convRow; }
    int ConvertingCol() const { return m_convCol; }

    bool GetElementValue(double *out, int row, int col);
    double GetElementUserValue(int row, int col);
    bool SetElementValue(double user, int row, int col);
    // `cells` holds RowCount x ColCount raw values, row by row.
    bool WriteValues(const int *cells);
    bool WriteValuesMasked(const int *cells);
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
    int fileElementCount() const override { return m_rows * m_cols; }
    QString fileElementKey(int k) const override;
    int fileElementRaw(int k) const override { return m_raw[size_t(k)]; }
    double fileElementUser(int k) override { return EcuToUser(m_raw[size_t(k)]); }
    bool loadFileElements(TQevIniFile &ini) override { return loadArrayElements(ini); }
    int fileElementUserToRaw(int k, double user) override;
    void arraySetCached(const QList<int> &raw) override;
    bool arrayWriteMasked(const QList<int> &raw) override;
    QString hexLine() const override;
    bool hexLoad(const QList<int> &fields) override;

private:
    bool inside(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }
    size_t cell(int row, int col) const { return size_t(row) * size_t(m_cols) + size_t(col); }
    void reshape(int cols, int rows);
    int count() const { return m_rows * m_cols; }

    int m_cols = 1;
    int m_rows = 1;
    bool m_singleElementAccess = false;
    bool m_loadVerticalSingle = false;
    bool m_byAddress = false;
    int m_address = 0;
    std::vector<int> m_raw;
    std::vector<int> m_saved;
    std::vector<double> m_default;
    int m_convRow = -1;
    int m_convCol = -1;
};
