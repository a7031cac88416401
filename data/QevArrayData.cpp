/*
 * Reads and writes an array item as a whole, with m_valid telling whether the raw values in m_raw
 * can answer a read without the link. Masked writes, WriteCurrent and written defaults all end in
 * WriteValues, which holds the range check, the offline case and the link call.
 */
#include "QevArrayData.h"

TQevArrayData::TQevArrayData(TSerialDataKind kind, QObject *owner) : TQevSerialData(kind, owner)
{
    setDescriptorBits(ecu::kDescArray, true);
}

void TQevArrayData::AllocateValues()
{
    // Later loops index both vectors up to elementCount(), so a changed count needs a new
    // allocation first.
    m_raw.assign(size_t(elementCount()), 0);
    m_default.assign(size_t(elementCount()), 0.0);
    m_saved.clear();
}

void TQevArrayData::FreeValues()
{
    m_raw.clear();
    m_default.clear();
    m_saved.clear();
}

void TQevArrayData::RestoreRaw()
{
    // Without a saved copy of the same size m_raw stays as it is: after AllocateValues for 8
    // elements the saved size is 0, not 8.
    if (m_saved.size() == m_raw.size())
        m_raw = m_saved;
    m_saved.clear();
}

bool TQevArrayData::ReadFromEcu()
{
    if (m_valid)
        return true;
    TQevConnection *c = Connection();
    if (!linkReady(c)) {
        if (c)
            DoError(false);
        m_valid = false;
        return false;
    }
    return readThroughLink(
        c, [this](ecu::EcuLink *link, uint32_t d, int *status) { return readElements(link, d, status); });
}

bool TQevArrayData::allFit(const int *values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!FitsElement(values[i]))
            return refuseWrite();
    }
    return true;
}

bool TQevArrayData::WriteValues(const int *source)
{
    const int n = elementCount();
    if (!source || !allFit(source, n))
        return false;
    // A copy: the caller may hand in the item's own storage.
    const std::vector<int> copy(source, source + n);
    const int *values = copy.data();
    TQevConnection *c = Connection();
    if (!linkReady(c)) {
        // The values are cached but not marked valid, so the next ReadFromEcu turns to the link
        // again, although the caller gets true.
        m_valid = false;
        m_raw = copy;
        DoError(true);
        return true;
    }
    double zero = 0;
    if (!DoBeforeSetData(&zero, 0, -1, -1))
        return false;
    const bool ok = writeThroughLink(
        c, [this, values](ecu::EcuLink *link, uint32_t d) { return writeElements(link, d, values); },
        [this, &copy] {
            m_raw = copy;
            m_valid = true;
        });
    m_valid = ok;
    return ok;
}

bool TQevArrayData::WriteValuesMasked(const int *values)
{
    if (ReadOnly() || !values)
        return false;
    if (IsFullMask())
        return WriteValues(values);
    const int n = elementCount();
    // The re-read has to come before the merge, which takes the bits outside the mask from m_raw.
    if (!allFit(values, n) || !rereadQuietly())
        return false;
    std::vector<int> merged(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        merged[size_t(k)] = mergeMasked(m_raw[size_t(k)], values[k]);
    return WriteValues(merged.data());
}

bool TQevArrayData::WriteCurrent() { return WriteValues(m_raw.data()); }

bool TQevArrayData::LoadDefault(bool write)
{
    const int n = elementCount();
    std::vector<int> raw(static_cast<size_t>(n));
    // All defaults are converted and checked before anything is stored, so one misfit leaves the
    // whole cache unchanged.
    for (int k = 0; k < n; ++k)
        raw[size_t(k)] = elementUserToRaw(k, m_default[size_t(k)]);
    if (!allFit(raw.data(), n))
        return false;
    bool ok = true;
    if (write)
        ok = WriteValues(raw.data());
    else
        m_raw = raw;
    if (ok)
        broadcastChanged();
    return ok;
}
