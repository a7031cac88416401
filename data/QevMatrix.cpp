#include "QevMatrix.h"

#include "WinMessages.h"

TQevMatrix::TQevMatrix(QObject *owner) : TQevSerialData(skMatrix, owner)
{
    setDescriptorBits(ecu::kDescArray, true);
    setDescriptorCount(1);
    AllocateValues();
}

TMatrixType TQevMatrix::Type() const
{
    if (m_cols > 1 && m_rows > 1)
        return mtMatrix;
    if (m_cols == 1 && m_rows == 1)
        return mtSingle;
    return mtVector;
}

void TQevMatrix::reshape(int cols, int rows)
{
    FreeValues();
    m_cols = cols;
    m_rows = rows;
    AllocateValues();
    // The element count of the descriptor: the columns, or the rows of a
    // one-column map.
    setDescriptorCount(Type() == mtVector && m_cols == 1 ? m_rows : m_cols);
    m_valid = false;
    Broadcast(qev::CM_MATRIXSIZECHANGED, m_cols, m_rows);
}

void TQevMatrix::SetColCount(int v)
{
    if (v > 0 && v <= 255 && v != m_cols)
        reshape(v, m_rows);
}

void TQevMatrix::SetRowCount(int v)
{
    if (v > 0 && v <= 255 && v != m_rows)
        reshape(m_cols, v);
}

void TQevMatrix::SetType(TMatrixType t)
{
    int cols = m_cols, rows = m_rows;
    switch (t) {
    case mtMatrix:
        if (cols <= 1)
            cols = 5;
        if (rows <= 1)
            rows = 4;
        break;
    case mtVector:
        if ((cols == 1 && rows == 1) || (cols > 1 && rows > 1)) {
            cols = 5;
            rows = 1;
        }
        break;
    case mtSingle:
        cols = rows = 1;
        break;
    }
    reshape(cols, rows);
}

void TQevMatrix::SetDefaultValues(int rows, int cols, const QList<double> &values)
{
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const qsizetype k = qsizetype(r) * cols + c;
            if (k < values.size() && inside(r, c))
                m_default[cell(r, c)] = values[k];
        }
    }
}

double TQevMatrix::DefaultValue(int row, int col) const
{
    return inside(row, col) ? m_default[cell(row, col)] : 0.0;
}

void TQevMatrix::SetRawValue(int row, int col, int v)
{
    if (inside(row, col))
        m_raw[cell(row, col)] = v;
}

void TQevMatrix::AllocateValues()
{
    m_raw.assign(size_t(count()), 0);
    m_default.assign(size_t(count()), 0.0);
    m_saved.clear();
}

void TQevMatrix::FreeValues()
{
    m_raw.clear();
    m_default.clear();
    m_saved.clear();
}

void TQevMatrix::RestoreRaw()
{
    if (m_saved.size() == m_raw.size())
        m_raw = m_saved;
    m_saved.clear();
}

bool TQevMatrix::ReadFromEcu()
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
        const uint32_t single = d & ~ecu::kDescArray;
        int *raw = m_raw.data();
        bool ok = true;
        // Loops stop after the first call whose status is not 0.
        auto step = [&](bool done) {
            ok = done && ok;
            *status = link->GetStatus();
            return *status == ecu::kStatusOk;
        };
        if (m_byAddress) {
            for (int k = 0; k < count(); ++k) {
                if (!step(link->ReadValueByAddress(d, m_address + k * DataLength(), &raw[k])))
                    break;
            }
        } else if (m_rows == 1 && m_cols == 1) {
            step(link->ReadValue(single, raw, 1));
        } else if (m_rows == 1 || (m_cols == 1 && m_loadVerticalSingle)) {
            // One row, or one column read with one call: the cells are the array.
            step(link->ReadValue(d, raw, count()));
        } else if (m_cols == 1) {
            for (int r = 0; r < m_rows; ++r) {
                if (!step(link->ReadIndexedValue(single, &raw[r], 1, r)))
                    break;
            }
        } else {
            for (int r = 0; r < m_rows; ++r) {
                if (!step(link->ReadIndexedValue(d, &raw[cell(r, 0)], m_cols, r)))
                    break;
            }
        }
        return ok;
    });
}

bool TQevMatrix::GetElementValue(double *out, int row, int col)
{
    if (!inside(row, col))
        return false;
    const int kept = m_raw[cell(row, col)];
    m_convRow = row;
    m_convCol = col;
    const bool ok = ReadFromEcu();
    if (!ok)
        m_raw[cell(row, col)] = kept;
    if (out)
        *out = EcuToUser(m_raw[cell(row, col)]);
    m_convRow = m_convCol = -1;
    return ok;
}

double TQevMatrix::GetElementUserValue(int row, int col)
{
    double v = 0;
    if (inside(row, col))
        GetElementValue(&v, row, col);
    return v;
}

bool TQevMatrix::SetElementValue(double user, int row, int col)
{
    if (ReadOnly() || !inside(row, col))
        return false;
    double prev = 0;
    GetElementValue(&prev, row, col);
    if (!DoBeforeSetData(&user, prev, row, col))
        return false;
    m_convRow = row;
    m_convCol = col;
    const int v = UserToEcu(user, &m_raw[cell(row, col)]);
    m_convRow = m_convCol = -1;
    if (!FitsElement(v))
        return refuseWrite();
    TQevConnection *c = Connection();
    if (!c) {
        m_raw[cell(row, col)] = v;
        return true;
    }
    if (!c->EnsureLoaded() || !c->Link()) {
        DoError(true);
        return false;
    }
    const size_t k = cell(row, col);
    return writeThroughLink(
        c,
        [this, row, col, v](ecu::EcuLink *link, uint32_t d) {
            if (m_byAddress)
                return link->WriteValueByAddress(d, m_address + int(cell(row, col)) * DataLength(), v);
            if (m_rows > 1 && m_cols > 1)
                return link->WriteMatrixValue(d, row, col, v);
            if (m_rows == 1 && m_cols == 1)
                return link->WriteValue(d, v);
            return link->WriteIndexedValue(d, m_cols == 1 ? row : col, v);
        },
        [this, k, v] { m_raw[k] = v; });
}

bool TQevMatrix::WriteValues(const int *cells)
{
    if (!cells || !allFit(cells, count()))
        return false;
    TQevConnection *c = Connection();
    if (!c || !c->EnsureLoaded() || !c->Link()) {
        m_valid = false;
        m_raw.assign(cells, cells + count());
        DoError(true);
        return true;
    }
    double zero = 0;
    if (!DoBeforeSetData(&zero, 0, -1, -1))
        return false;
    const bool ok = writeThroughLink(
        c,
        [this, cells](ecu::EcuLink *link, uint32_t d) {
            bool all = true;  // every call is made
            auto each = [&](bool done) { all = done && all; };
            if (m_byAddress) {
                for (int k = 0; k < count(); ++k)
                    each(link->WriteValueByAddress(d, m_address + k * DataLength(), cells[k]));
            } else if (m_rows == 1 && m_cols == 1) {
                each(link->WriteValue(d, cells[0]));
            } else if (m_cols == 1 || m_rows == 1) {
                // A one-column map's cells are its column; a one-row map's its row.
                if (m_singleElementAccess) {
                    for (int i = 0; i < count(); ++i)
                        each(link->WriteIndexedValue(d, i, cells[i]));
                } else {
                    each(link->WriteArray(d, cells, count()));
                }
            } else if (m_singleElementAccess) {
                for (int r = 0; r < m_rows; ++r)
                    for (int col = 0; col < m_cols; ++col)
                        each(link->WriteMatrixValue(d, r, col, cells[cell(r, col)]));
            } else {
                for (int r = 0; r < m_rows; ++r)
                    each(link->WriteRow(d, cells + cell(r, 0), m_cols, r));
            }
            return all;
        },
        [this, cells] {
            m_raw.assign(cells, cells + count());
            m_valid = true;
        });
    m_valid = ok;
    return ok;
}

bool TQevMatrix::WriteValuesMasked(const int *cells)
{
    if (ReadOnly() || !cells)
        return false;
    if (IsFullMask())
        return WriteValues(cells);
    if (!allFit(cells, count()) || !rereadQuietly())
        return false;
    std::vector<int> merged(static_cast<size_t>(count()));
    for (int k = 0; k < count(); ++k)
        merged[size_t(k)] = (m_raw[size_t(k)] & ~DataMask()) | (cells[k] & DataMask());
    return WriteValues(merged.data());
}

bool TQevMatrix::WriteCurrent()
{
    const std::vector<int> current = m_raw;
    return WriteValues(current.data());
}

bool TQevMatrix::LoadDefault(bool write)
{
    std::vector<int> raw(static_cast<size_t>(count()));
    for (int k = 0; k < count(); ++k) {
        m_convRow = k / m_cols;
        m_convCol = k % m_cols;
        raw[size_t(k)] = UserToEcu(m_default[size_t(k)], &m_raw[size_t(k)]);
    }
    m_convRow = m_convCol = -1;
    if (!allFit(raw.data(), count()))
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

int TQevMatrix::fileElementUserToRaw(int k, double user)
{
    m_convRow = k / m_cols;
    m_convCol = k % m_cols;
    const int r = UserToEcu(user, &m_raw[size_t(k)]);
    m_convRow = m_convCol = -1;
    return r;
}

void TQevMatrix::arraySetCached(const QList<int> &raw)
{
    for (int k = 0; k < count() && k < raw.size(); ++k)
        m_raw[size_t(k)] = raw[k];
}

bool TQevMatrix::arrayWriteMasked(const QList<int> &raw)
{
    if (raw.size() != count())
        return false;
    return WriteValuesMasked(raw.constData());
}
