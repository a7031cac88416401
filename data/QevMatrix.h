// A map of the ECU: RowCount rows of ColCount cells, kept row by row.
#pragma once

#include "QevArrayData.h"

enum TMatrixType { mtSingle, mtVector, mtMatrix };

class TQevMatrix : public TQevArrayData {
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
    bool LoadVerticalVectorWithSingleCommand() const { return m_loadVerticalSingle; }
    void SetLoadVerticalVectorWithSingleCommand(bool v) { m_loadVerticalSingle = v; }

    // Default user values, `rows` x `cols` given row by row; cells outside the
    // shape are skipped.
    void SetDefaultValues(int rows, int cols, const QList<double> &values);
    double DefaultValue(int row, int col) const;
    // RawValues() holds the cached raw cells, row by row.
    int RawValue(int row, int col) const { return inside(row, col) ? m_raw[cell(row, col)] : 0; }
    void SetRawValue(int row, int col, int v);
    // The cell being converted ((-1, -1) when none), for conversion handlers.
    int ConvertingRow() const { return m_convRow; }
    int ConvertingCol() const { return m_convCol; }

    bool GetElementValue(double *out, int row, int col);
    double GetElementUserValue(int row, int col);
    [[nodiscard]] bool SetElementValue(double user, int row, int col);
    // WriteValues / WriteValuesMasked: `cells` holds RowCount x ColCount raw
    // values, row by row.

protected:
    int elementCount() const override { return m_rows * m_cols; }
    bool readElements(ecu::EcuLink *link, uint32_t descriptor, int *status) override;
    bool writeElements(ecu::EcuLink *link, uint32_t descriptor, const int *cells) override;
    int elementUserToRaw(int k, double user) override;
    QString fileElementKey(int k) const override;
    double fileElementUser(int k) override { return EcuToUser(m_raw[size_t(k)]); }
    QString hexLine() const override;
    bool hexLoad(const QList<int> &fields) override;

private:
    bool inside(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }
    size_t cell(int row, int col) const { return size_t(row) * size_t(m_cols) + size_t(col); }
    void reshape(int cols, int rows);
    // Writes cell k (row by row) alone.
    bool writeCell(ecu::EcuLink *link, uint32_t descriptor, int k, int value);

    int m_cols = 1;
    int m_rows = 1;
    bool m_loadVerticalSingle = false;
    int m_convRow = -1;
    int m_convCol = -1;
};
