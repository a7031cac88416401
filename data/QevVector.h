// A vector variable of the ECU, or one row or column of a matrix variable.
#pragma once

#include "QevArrayData.h"

enum TVectorType { vtSingle, vtMatrixRow, vtMatrixCol };

class TQevVector : public TQevArrayData {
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

    // Default user values; values beyond ArrayDimension are skipped.
    void SetDefaultValues(const QList<double> &values);
    double DefaultValue(int i) const;
    // RawValues() holds the cached raw values.
    int RawValue(int i) const { return (i >= 0 && i < m_dimension) ? m_raw[size_t(i)] : 0; }
    void SetRawValue(int i, int v);
    // The element being converted (-1 when none), for conversion handlers.
    int ConvertingIndex() const { return m_converting; }

    bool GetElementValue(double *out, int index);
    [[nodiscard]] bool SetElementValue(double user, int index);
    // WriteValues / WriteValuesMasked: `values` holds ArrayDimension raw values.

protected:
    int elementCount() const override { return m_dimension; }
    bool readElements(ecu::EcuLink *link, uint32_t descriptor, int *status) override;
    bool writeElements(ecu::EcuLink *link, uint32_t descriptor, const int *values) override;
    int elementUserToRaw(int k, double user) override;
    QString fileElementKey(int k) const override;
    double fileElementUser(int k) override { return EcuToUserIndexed(m_raw[size_t(k)], k); }
    QString hexLine() const override;
    bool hexLoad(const QList<int> &fields) override;

private:
    // Writes element i alone.
    bool writeElement(ecu::EcuLink *link, uint32_t descriptor, int i, int value);

    int m_dimension = 1;
    int m_rowIndex = -1;
    int m_colIndex = -1;
    int m_converting = -1;
};
