/*
 * Keeps one ECU value as a cached raw number, reading it over the link only while the cache is not
 * valid. An address, or else the row and column indices, selects the link call for both
 * directions. User values are converted and end in WriteRaw, the one place that sends; masked
 * writes first re-read the value and merge into it. WriteRaw clears the valid flag before sending
 * and sets it again only on success, so a failed write leads to a fresh read.
 */
#include "QevNumber.h"

#include <cstring>

TQevNumber::TQevNumber(QObject *owner) : TQevSerialData(skNumber, owner)
{
    AllocateValues();
}

TNumberType TQevNumber::Type() const
{
    // The row is tested first because a column means nothing without one; the setters below keep
    // that combination from arising.
    if (m_rowIndex < 0)
        return ntSingle;
    return m_colIndex < 0 ? ntVectorElement : ntMatrixElement;
}

void TQevNumber::SetType(TNumberType t)
{
    // Indices already set survive where the new type uses them; missing ones start at 0.
    switch (t) {
    case ntSingle:
        m_rowIndex = m_colIndex = -1;
        break;
    case ntVectorElement:
        m_colIndex = -1;
        if (m_rowIndex < 0)
            m_rowIndex = 0;
        break;
    case ntMatrixElement:
        if (m_rowIndex < 0)
            m_rowIndex = 0;
        if (m_colIndex < 0)
            m_colIndex = 0;
        break;
    }
}

void TQevNumber::SetRowIndex(int v)
{
    if (v < 0)
        m_rowIndex = m_colIndex = -1;
    else
        m_rowIndex = v;
}

void TQevNumber::SetColIndex(int v)
{
    // A column given while there is no row is dropped, so the row index has to be set first.
    if (v < 0)
        m_colIndex = -1;
    else if (m_rowIndex >= 0)
        m_colIndex = v;
}

void TQevNumber::AllocateValues()
{
    m_raw = 0;
    m_saved = 0;
    m_defaultValue = 0;
}

bool TQevNumber::ReadFromEcu()
{
    if (m_valid)
        return true;
    TQevConnection *c = Connection();
    if (!linkReady(c))
        return true;  // nothing to read from: the cached value stands
    return readThroughLink(c, [this](ecu::EcuLink *link, uint32_t d, int *status) {
        bool ok;
        // Access by address takes precedence over the indices.
        if (m_byAddress)
            ok = link->ReadValueByAddress(d, m_address, &m_raw);
        else if (Type() == ntSingle)
            ok = link->ReadValue(d, &m_raw, 1);
        else if (Type() == ntVectorElement)
            ok = link->ReadIndexedValue(d, &m_raw, 1, m_rowIndex);
        else
            ok = link->ReadMatrixValue(d, &m_raw, m_rowIndex, m_colIndex);
        *status = link->GetStatus();
        return ok;
    });
}

bool TQevNumber::ReadUserValue(double *out)
{
    // The link call writes straight into m_raw, so the old value must be put aside before the read
    // to be restorable after a failure.
    SaveRaw();
    const bool ok = ReadFromEcu();
    if (!ok)
        RestoreRaw();
    else
        DiscardRaw();
    if (out)
        *out = EcuToUser(m_raw);
    return ok;
}

double TQevNumber::GetValue()
{
    double v = 0;
    ReadUserValue(&v);
    return v;
}

int TQevNumber::GetIntValue()
{
    const double v = GetValue();
    // Rounds halves away from zero, as int() cuts off the fraction: 2.5 becomes 3.0 and gives 3,
    // -2.5 becomes -3.0 and gives -3.
    const double r = v < 0 ? v - 0.5 : v + 0.5;
    // The limits apply before truncation, so -2147483648.5 still passes and gives the smallest
    // int. The negated test also catches NaN, which fails both comparisons; such values return 0.
    if (!(r > -2147483649.0 && r < 2147483648.0))
        return 0;
    return int(r);
}

bool TQevNumber::SetValue(double user)
{
    if (ReadOnly()) {
        // A refused write still sends the change broadcast, though the value is the same.
        broadcastChanged();
        return false;
    }
    const double prev = GetValue();
    if (!DoBeforeSetData(&user, prev, -1, -1))
        return false;
    return WriteRaw(UserToEcu(user, &m_raw));
}

bool TQevNumber::WriteRaw(int r)
{
    // Checked before m_valid is cleared, so a value out of range does not cost the cache its
    // validity here.
    if (!FitsElement(r))
        return refuseWrite();
    m_valid = false;
    TQevConnection *c = Connection();
    // Without a ready link the value is only cached, yet the result is true. m_valid is left
    // false, so the next read over a ready link replaces it.
    if (!linkReady(c)) {
        m_raw = r;
        DoError(true);
        return true;
    }
    const bool ok = writeThroughLink(
        c,
        [this, r](ecu::EcuLink *link, uint32_t d) {
            if (m_byAddress)
                return link->WriteValueByAddress(d, m_address, r);
            if (Type() == ntSingle)
                return link->WriteValue(d, r);
            if (Type() == ntVectorElement)
                return link->WriteIndexedValue(d, m_rowIndex, r);
            return link->WriteMatrixValue(d, m_rowIndex, m_colIndex, r);
        },
        [this, r] {
            m_raw = r;
            m_valid = true;
        });
    m_valid = ok;
    return ok;
}

bool TQevNumber::WriteRawMasked(int r)
{
    if (ReadOnly())
        return false;
    // A placeholder: only the hook's answer counts here, and the raw value is not taken from it.
    double zero = 0;
    if (!DoBeforeSetData(&zero, 0, -1, -1))
        return false;
    // With a partial mask the merge changes r, so r is checked here first; with a full mask it
    // reaches WriteRaw unchanged and is checked there.
    if (!IsFullMask() && !FitsElement(r))
        return refuseWrite();
    return writeMerged(r);
}

bool TQevNumber::WriteCurrent()
{
    double zero = 0;
    if (!DoBeforeSetData(&zero, 0, -1, -1))
        return false;
    return writeMerged(m_raw);
}

bool TQevNumber::writeMerged(int r)
{
    if (!IsFullMask()) {
        // The re-read overwrites m_raw. r is a copy, so the value that WriteCurrent passed in is
        // still there to be merged.
        if (!rereadQuietly())
            return false;
        r = mergeMasked(m_raw, r);
    }
    return WriteRaw(r);
}

void TQevNumber::SetRawFromBuffer(const uint8_t *buffer, int capacity)
{
    if (!buffer || capacity < 4)
        return;
    // Copies four bytes in the machine's own byte order, whatever DataLength() is.
    std::memcpy(&m_raw, buffer, sizeof m_raw);
    m_valid = true;
}

void TQevNumber::SetFromPacketBuffer(const uint8_t *buffer, int capacity)
{
    if (!buffer || capacity < DataLength())
        return;
    // The value and its valid flag are set between the two hooks, so DoGetData already finds the
    // new value.
    DoBeforeGetData();
    m_raw = rawFromBytes(buffer);
    m_valid = true;
    DoGetData();
}

bool TQevNumber::LoadDefault(bool write)
{
    const int r = UserToEcu(m_defaultValue, &m_raw);
    if (!FitsElement(r))
        return refuseWrite();
    // Without write only the cache takes the default and m_valid is left alone; if it was false,
    // the next read over a ready link replaces the default.
    bool ok = true;
    if (write)
        ok = WriteRaw(r);
    else
        m_raw = r;
    if (ok)
        broadcastChanged();
    return ok;
}
