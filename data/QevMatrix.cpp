/*
 * Holds a map of raw ECU cells in one flat, row-by-row buffer and transfers it over the link,
 * whole, by row or cell by cell. The shape decides most of the rest: the buffer index, the
 * descriptor's element count and the link call that carries the data. readElements and
 * writeElements handle whole-map transfers, while SetElementValue converts one user value, checks
 * it and sends that cell alone. The position being converted sits in two shared members, which go
 * back to -1 after each conversion.
 */
#include "QevMatrix.h"

#include "WinMessages.h"

TQevMatrix::TQevMatrix(QObject *owner) : TQevArrayData(skMatrix, owner)
{
    setDescriptorCount(1);
    AllocateValues();
}

TMatrixType TQevMatrix::Type() const
{
    // Derived from the shape and not stored: 5 x 4 is a matrix, 5 x 1 and 1 x 5 are vectors, 1 x 1
    // is a single.
    if (m_cols > 1 && m_rows > 1)
        return mtMatrix;
    if (m_cols == 1 && m_rows == 1)
        return mtSingle;
    return mtVector;
}

void TQevMatrix::reshape(int cols, int rows)
{
    // The order matters: elementCount() is computed from m_cols and m_rows, so freeing sees the
    // old shape and allocating the new one.
    FreeValues();
    m_cols = cols;
    m_rows = rows;
    AllocateValues();
    // The element count of the descriptor: the columns, or the rows of a
    // one-column map.
    setDescriptorCount(Type() == mtVector && m_cols == 1 ? m_rows : m_cols);
    // Nothing has been read in the new shape yet. The message goes out last, when shape, buffers
    // and descriptor already agree.
    m_valid = false;
    Broadcast(qev::CM_MATRIXSIZECHANGED, m_cols, m_rows);
}

void TQevMatrix::SetColCount(int v)
{
    // An unchanged count must not reach reshape, which would clear the cells. Values out of range
    // are ignored without notice.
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
    // Dimensions that already suit the new type are kept: 1 column x 8 rows turned into a matrix
    // becomes 5 x 8. Unlike the count setters, this reshapes, and so clears, even when the shape
    // stays the same.
    int cols = m_cols, rows = m_rows;
    switch (t) {
    case mtMatrix:
        if (cols <= 1)
            cols = 5;
        if (rows <= 1)
            rows = 4;
        break;
    case mtVector:
        // A vector of either direction is left as it is; only a single or a full matrix becomes
        // one row of 5.
        if ((cols == 1 && rows == 1) || (cols > 1 && rows > 1)) {
            cols = 5;
            rows = 1;
        }
        break;
    case mtSingle:
        cols = rows = 1;
        break;
    }
    // The descriptor's element count follows the new shape here too: a count
    // left at the old shape would make the link read and write the wrong
    // number of cells.
    reshape(cols, rows);
}

void TQevMatrix::SetDefaultValues(int rows, int cols, const QList<double> &values)
{
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The source index uses the width of the given block, the target the width of the map.
            // With a block 2 wide and a map 3 wide, values[2] is row 1, column 0 and lands in cell
            // 3. A short list leaves the remaining defaults untouched.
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

bool TQevMatrix::readElements(ecu::EcuLink *link, uint32_t d, int *status)
{
    // The descriptor without its array flag, for the calls below that fetch one value each.
    const uint32_t single = d & ~ecu::kDescArray;
    int *raw = m_raw.data();
    bool ok = true;
    // Loops stop after the first call whose status is not 0.
    auto step = [&](bool done) {
        // Once a call has failed, ok stays false, even if the status is still good and the loop
        // goes on to later cells.
        ok = done && ok;
        *status = link->GetStatus();
        return *status == ecu::kStatusOk;
    };
    if (m_byAddress) {
        for (int k = 0; k < elementCount(); ++k) {
            if (!step(link->ReadValueByAddress(d, elementAddress(k), &raw[k])))
                break;
        }
    } else if (m_rows == 1 && m_cols == 1) {
        step(link->ReadValue(single, raw, 1));
    } else if (m_rows == 1 || (m_cols == 1 && m_loadVerticalSingle)) {
        // One row, or one column read with one call: the cells are the array.
        step(link->ReadValue(d, raw, elementCount()));
    } else if (m_cols == 1) {
        for (int r = 0; r < m_rows; ++r) {
            if (!step(link->ReadIndexedValue(single, &raw[r], 1, r)))
                break;
        }
    } else {
        // Each call fills one row in place; with 5 columns, row 2 starts at raw[10].
        for (int r = 0; r < m_rows; ++r) {
            if (!step(link->ReadIndexedValue(d, &raw[cell(r, 0)], m_cols, r)))
                break;
        }
    }
    return ok;
}

bool TQevMatrix::GetElementValue(double *out, int row, int col)
{
    if (!inside(row, col))
        return false;
    // Kept so that after a failed read the caller still gets this cell's earlier value, along with
    // the false result.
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
    // A position outside the map gives 0. A failed read is not reported here; the converted cached
    // cell is returned.
    if (inside(row, col))
        GetElementValue(&v, row, col);
    return v;
}

bool TQevMatrix::SetElementValue(double user, int row, int col)
{
    if (ReadOnly() || !inside(row, col))
        return false;
    // The read's result is not checked, as prev then holds the cached value. user is passed by
    // address and converted only afterwards, so a change made by DoBeforeSetData is what gets
    // written.
    double prev = 0;
    GetElementValue(&prev, row, col);
    if (!DoBeforeSetData(&user, prev, row, col))
        return false;
    const size_t k = cell(row, col);
    const int v = elementUserToRaw(int(k), user);
    if (!FitsElement(v))
        return refuseWrite();
    // With no connection at all the cell is just cached and the call succeeds; with a connection
    // whose link is not ready it fails and the cell stays as it was.
    TQevConnection *c = Connection();
    if (!c) {
        m_raw[k] = v;
        return true;
    }
    if (!linkReady(c)) {
        DoError(true);
        return false;
    }
    return writeThroughLink(
        c, [this, k, v](ecu::EcuLink *link, uint32_t d) { return writeCell(link, d, int(k), v); },
        [this, k, v] { m_raw[k] = v; });
}

bool TQevMatrix::writeElements(ecu::EcuLink *link, uint32_t d, const int *cells)
{
    // Row by row or cell by cell; the first refusal ends the write.
    bool all = true;
    // A 1 x 1 map also takes the cell loop below, where writeCell picks the plain WriteValue.
    if (!m_byAddress && !SingleElementAccess() && Type() != mtSingle) {
        // A one-column map's cells are its column; a one-row map's its row.
        if (Type() == mtVector)
            return link->WriteArray(d, cells, elementCount());
        for (int r = 0; r < m_rows && all; ++r)
            all = link->WriteRow(d, cells + cell(r, 0), m_cols, r);
        return all;
    }
    for (int k = 0; k < elementCount() && all; ++k)
        all = writeCell(link, d, k, cells[k]);
    return all;
}

bool TQevMatrix::writeCell(ecu::EcuLink *link, uint32_t d, int k, int value)
{
    // The inverse of cell(): with 5 columns, k = 7 is row 1, column 2.
    const int row = k / m_cols, col = k % m_cols;
    if (m_byAddress)
        return link->WriteValueByAddress(d, elementAddress(k), value);
    if (m_rows > 1 && m_cols > 1)
        return link->WriteMatrixValue(d, row, col, value);
    if (m_rows == 1 && m_cols == 1)
        return link->WriteValue(d, value);
    // Only vectors get here, and one of their two indices is always 0, so the other one is sent.
    return link->WriteIndexedValue(d, m_cols == 1 ? row : col, value);
}

int TQevMatrix::elementUserToRaw(int k, double user)
{
    m_convRow = k / m_cols;
    m_convCol = k % m_cols;
    const int r = UserToEcu(user, &m_raw[size_t(k)]);
    m_convRow = m_convCol = -1;
    return r;
}
