#include "QevVector.h"

#include "WinMessages.h"

TQevVector::TQevVector(QObject *owner) : TQevSerialData(skVector, owner)
{
    setDescriptorBits(ecu::kDescArray, true);
    setDescriptorCount(m_dimension);
    AllocateValues();
}

void TQevVector::SetArrayDimension(int n)
{
    if (n <= 0 || n > 255 || n == m_dimension)
        return;
    FreeValues();
    m_dimension = n;
    AllocateValues();
    setDescriptorCount(n);
    m_valid = false;
}

TVectorType TQevVector::Type() const
{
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

void TQevVector::AllocateValues()
{
    m_raw.assign(size_t(m_dimension), 0);
    m_default.assign(size_t(m_dimension), 0.0);
    m_saved.clear();
}

void TQevVector::FreeValues()
{
    m_raw.clear();
    m_default.clear();
    m_saved.clear();
}

void TQevVector::RestoreRaw()
{
    if (m_saved.size() == m_raw.size())
        m_raw = m_saved;
    m_saved.clear();
}

bool TQevVector::ReadFromEcu()
{
    if (m_valid)
        return true;
    TQevConnection *c = Connection();
    if (!c || !c->EnsureLoaded() || !c->Link()) {
        if (c)
            DoError(false);
        m_valid = false;
        return false;
    }
    return readThroughLink(c, [this](ecu::EcuLink *link, uint32_t d, int *status) {
        int *raw = m_raw.data();
        bool ok = true;
        if (m_byAddress || Type() == vtMatrixCol) {
            // Element by element; stops after the first element whose status is not 0.
            for (int i = 0; i < m_dimension; ++i) {
                if (m_byAddress)
                    ok = link->ReadValueByAddress(d, m_address + i * DataLength(), &raw[i]) && ok;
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
    });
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
    GetElementValue(&prev, i);
    if (!DoBeforeSetData(&user, prev, i, -1))
        return false;
    m_converting = i;
    const int r = UserToEcuIndexed(user, i, &m_raw[size_t(i)]);
    m_converting = -1;
    if (!FitsElement(r))
        return refuseWrite();
    m_valid = false;
    TQevConnection *c = Connection();
    if (!c || !c->EnsureLoaded() || !c->Link()) {
        m_raw[size_t(i)] = r;
        DoError(true);
        return true;
    }
    return writeThroughLink(
        c,
        [this, i, r](ecu::EcuLink *link, uint32_t d) {
            if (m_byAddress)
                return link->WriteValueByAddress(d, m_address + i * DataLength(), r);
            if (Type() == vtSingle)
                return link->WriteIndexedValue(d, i, r);
            if (Type() == vtMatrixCol)
                return link->WriteMatrixValue(d, i, m_colIndex, r);
            return link->WriteMatrixValue(d, m_rowIndex, i, r);
        },
        [this, i, r] { m_raw[size_t(i)] = r; });
}

bool TQevVector::WriteValues(const int *values)
{
    if (!values || !allFit(values, m_dimension))
        return false;
    TQevConnection *c = Connection();
    if (!c || !c->EnsureLoaded() || !c->Link()) {
        m_valid = false;
        m_raw.assign(values, values + m_dimension);
        DoError(true);
        return true;
    }
    double zero = 0;
    if (!DoBeforeSetData(&zero, 0, -1, -1))
        return false;
    const bool ok = writeThroughLink(
        c,
        [this, values](ecu::EcuLink *link, uint32_t d) {
            const TVectorType type = Type();
            if (!m_byAddress && type != vtMatrixCol && !m_singleElementAccess) {
                if (type == vtMatrixRow)
                    return link->WriteRow(d, values, m_dimension, m_rowIndex);
                return link->WriteArray(d, values, m_dimension);
            }
            bool all = true;  // every element is written
            for (int i = 0; i < m_dimension; ++i) {
                bool done;
                if (m_byAddress)
                    done = link->WriteValueByAddress(d, m_address + i * DataLength(), values[i]);
                else if (type == vtMatrixCol)
                    done = link->WriteMatrixValue(d, i, m_colIndex, values[i]);
                else if (type == vtMatrixRow)
                    done = link->WriteMatrixValue(d, m_rowIndex, i, values[i]);
                else
                    done = link->WriteIndexedValue(d, i, values[i]);
                all = done && all;
            }
            return all;
        },
        [this, values] {
            m_raw.assign(values, values + m_dimension);
            m_valid = true;
        });
    m_valid = ok;
    return ok;
}

bool TQevVector::WriteValuesMasked(const int *values)
{
    if (ReadOnly() || !values)
        return false;
    if (IsFullMask())
        return WriteValues(values);
    if (!allFit(values, m_dimension) || !rereadQuietly())
        return false;
    std::vector<int> merged(static_cast<size_t>(m_dimension));
    for (int i = 0; i < m_dimension; ++i)
        merged[size_t(i)] = (m_raw[size_t(i)] & ~DataMask()) | (values[i] & DataMask());
    return WriteValues(merged.data());
}

bool TQevVector::WriteCurrent()
{
    const std::vector<int> current = m_raw;
    return WriteValues(current.data());
}

bool TQevVector::LoadDefault(bool write)
{
    std::vector<int> raw(static_cast<size_t>(m_dimension));
    for (int i = 0; i < m_dimension; ++i) {
        m_converting = i;
        raw[size_t(i)] = UserToEcuIndexed(m_default[size_t(i)], i, &m_raw[size_t(i)]);
        m_converting = -1;
    }
    if (!allFit(raw.data(), m_dimension))
        return false;
    bool ok = true;
    if (write)
        ok = WriteValues(raw.data());
    else
        m_raw = raw;
    if (ok)
        Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(this), 0);
    return ok;
}

int TQevVector::fileElementUserToRaw(int k, double user)
{
    m_converting = k;
    const int r = UserToEcuIndexed(user, k, &m_raw[size_t(k)]);
    m_converting = -1;
    return r;
}

void TQevVector::arraySetCached(const QList<int> &raw)
{
    for (int i = 0; i < m_dimension && i < raw.size(); ++i)
        m_raw[size_t(i)] = raw[i];
}

bool TQevVector::arrayWriteMasked(const QList<int> &raw)
{
    if (raw.size() != m_dimension)
        return false;
    return WriteValuesMasked(raw.constData());
}
