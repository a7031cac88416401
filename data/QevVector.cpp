/*
 * Reads and writes a run of ECU elements that is a plain vector or one row or column of a matrix,
 * and converts single elements to and from user units. The row and column indexes decide the form,
 * and readElements() and writeElements() choose the link call from it. A single-element write
 * passes the BeforeSetData event, the conversion and the range check before it reaches the link;
 * with a usable link, the new value enters the cache only once the ECU has accepted it.
 */
#include "QevVector.h"

TQevVector::TQevVector(QObject *owner) : TQevArrayData(skVector, owner)
{
    setDescriptorCount(m_dimension);
    AllocateValues();
}

void TQevVector::SetArrayDimension(int n)
{
    if (n <= 0 || n > 255 || n == m_dimension)
        return;
    // Storage is released under the old size and allocated under the new one, so m_dimension has
    // to change between the two calls.
    FreeValues();
    m_dimension = n;
    AllocateValues();
    setDescriptorCount(n);
    m_valid = false;
}

TVectorType TQevVector::Type() const
{
    // No type is stored: a column index of 0 or more wins, then a row index; -1 in both means a
    // plain vector.
    if (m_colIndex >= 0)
        return vtMatrixCol;
    return m_rowIndex < 0 ? vtSingle : vtMatrixRow;
}

void TQevVector::SetType(TVectorType t)
{
    switch (t) {
    case vtSingle:
        m_rowIndex = m_colIndex = -1;
        break;
    case vtMatrixRow:
        m_colIndex = -1;
        // An index already in use is kept, so setting the same type again does not jump back to
        // row 0.
        if (m_rowIndex < 0)
            m_rowIndex = 0;
        break;
    case vtMatrixCol:
        m_rowIndex = -1;
        if (m_colIndex < 0)
            m_colIndex = 0;
        break;
    }
}

void TQevVector::SetRowIndex(int v)
{
    if (v >= 0 && Type() == vtMatrixRow)
        m_rowIndex = v;
}

void TQevVector::SetColIndex(int v)
{
    if (v >= 0 && Type() == vtMatrixCol)
        m_colIndex = v;
}

void TQevVector::SetDefaultValues(const QList<double> &values)
{
    for (int i = 0; i < m_dimension && i < values.size(); ++i)
        m_default[size_t(i)] = values[i];
}

double TQevVector::DefaultValue(int i) const
{
    return (i >= 0 && i < m_dimension) ? m_default[size_t(i)] : 0.0;
}

void TQevVector::SetRawValue(int i, int v)
{
    if (i >= 0 && i < m_dimension)
        m_raw[size_t(i)] = v;
}

bool TQevVector::readElements(ecu::EcuLink *link, uint32_t d, int *status)
{
    int *raw = m_raw.data();
    bool ok = true;
    if (m_byAddress || Type() == vtMatrixCol) {
        // Element by element; stops after the first element whose status is not 0.
        for (int i = 0; i < m_dimension; ++i) {
            // The call stands before "&& ok" so that it still runs after an earlier false.
            if (m_byAddress)
                ok = link->ReadValueByAddress(d, elementAddress(i), &raw[i]) && ok;
            else
                ok = link->ReadMatrixValue(d, &raw[i], i, m_colIndex) && ok;
            *status = link->GetStatus();
            if (*status != ecu::kStatusOk)
                break;
        }
        return ok;
    }
    if (Type() == vtSingle)
        ok = link->ReadValue(d, raw, m_dimension);
    else
        ok = link->ReadIndexedValue(d & ~ecu::kDescArray, raw, m_dimension, m_rowIndex);
    *status = link->GetStatus();
    return ok;
}

bool TQevVector::GetElementValue(double *out, int index)
{
    if (index < 0 || index >= m_dimension) {
        if (out)
            *out = 0;
        return false;
    }
    const int kept = m_raw[size_t(index)];
    m_converting = index;
    const bool ok = ReadFromEcu();
    // A failed read may have overwritten the cache, so this element's earlier raw value is put
    // back and converted for the caller.
    if (!ok)
        m_raw[size_t(index)] = kept;
    if (out)
        *out = EcuToUserIndexed(m_raw[size_t(index)], index);
    m_converting = -1;
    return ok;
}

bool TQevVector::SetElementValue(double user, int i)
{
    if (ReadOnly() || i < 0 || i >= m_dimension)
        return false;
    double prev = 0;
    // The result is ignored: after a failed read the event still gets the cached value as prev.
    GetElementValue(&prev, i);
    if (!DoBeforeSetData(&user, prev, i, -1))
        return false;
    const int r = elementUserToRaw(i, user);
    if (!FitsElement(r))
        return refuseWrite();
    m_valid = false;
    TQevConnection *c = Connection();
    if (!linkReady(c)) {
        // Without a usable link the value goes into the cache alone; the error event is raised,
        // yet the caller gets true.
        m_raw[size_t(i)] = r;
        DoError(true);
        return true;
    }
    return writeThroughLink(
        c, [this, i, r](ecu::EcuLink *link, uint32_t d) { return writeElement(link, d, i, r); },
        [this, i, r] { m_raw[size_t(i)] = r; });
}

bool TQevVector::writeElements(ecu::EcuLink *link, uint32_t d, const int *values)
{
    const TVectorType type = Type();
    if (!m_byAddress && type != vtMatrixCol && !SingleElementAccess()) {
        if (type == vtMatrixRow)
            return link->WriteRow(d, values, m_dimension, m_rowIndex);
        return link->WriteArray(d, values, m_dimension);
    }
    // The first refusal ends the write.
    bool all = true;
    for (int i = 0; i < m_dimension && all; ++i)
        all = writeElement(link, d, i, values[i]);
    return all;
}

bool TQevVector::writeElement(ecu::EcuLink *link, uint32_t d, int i, int value)
{
    if (m_byAddress)
        return link->WriteValueByAddress(d, elementAddress(i), value);
    if (Type() == vtMatrixCol)
        return link->WriteMatrixValue(d, i, m_colIndex, value);
    if (Type() == vtMatrixRow)
        return link->WriteMatrixValue(d, m_rowIndex, i, value);
    return link->WriteIndexedValue(d, i, value);
}

int TQevVector::elementUserToRaw(int k, double user)
{
    // Set just for this conversion, so that a handler can ask ConvertingIndex() which element is
    // meant.
    m_converting = k;
    const int r = UserToEcuIndexed(user, k, &m_raw[size_t(k)]);
    m_converting = -1;
    return r;
}
