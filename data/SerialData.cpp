/*
 * Carries the shared life of a data item: its set-up, its bindings to other objects and its
 * exchange with the ECU. Several setters keep the packed descriptor in step with the properties,
 * because the link calls are handed that form. Callers supply the link calls as functions;
 * readThroughLink() and writeThroughLink() run them under the connection's lock and release it
 * before the result is announced. Changes spread through Broadcast(), which follows bound items
 * into their own links until it reaches controls.
 */
#include "SerialData.h"

#include <QVarLengthArray>
#include <cstring>

#include "Logging.h"
#include "QevNumber.h"
#include "QevPacketData.h"
#include "WinMessages.h"

TQevSerialData::TQevSerialData(TSerialDataKind kind, QObject *owner) : QObject(owner), m_kind(kind) {}

TQevSerialData::~TQevSerialData()
{
    // The coefficients hold a link back to this item, which has to go before the item does.
    for (auto &p : m_extCoeff) {
        if (p)
            p->RemoveLink(this);
    }
    m_tableEcu.clear();
    m_tableUser.clear();
    m_links.clear();
}

bool TQevSerialData::IsPacketData(const QObject *o)
{
    // The cast needs the complete packet class, which the header only names; hence the body is
    // here.
    return qobject_cast<const TQevPacketData *>(o) != nullptr;
}

void TQevSerialData::Loaded()
{
    // The set-up scope ends first, so the defaults are converted and afterLoading() runs on an
    // item that no longer counts as loading.
    m_loading = false;
    LoadDefault(false);
    afterLoading();
}

// ---- properties ----

void TQevSerialData::setDescriptorBits(uint32_t bits, bool on)
{
    if (on)
        m_descriptor |= bits;
    else
        m_descriptor &= ~bits;
}

void TQevSerialData::setDescriptorCount(int count)
{
    // The count field is eight bits wide: 255 is the largest count it can hold.
    m_descriptor = (m_descriptor & ~ecu::kDescCountMask) | ((uint32_t(count) & 0xFFu) << ecu::kDescCountShift);
}

void TQevSerialData::SetDataLength(int v)
{
    if (v != 1 && v != 2)
        return;
    FreeValues();
    m_dataLength = v;
    // A new length resets the mask to full width, so a partial mask must be set after the length.
    m_dataMask = widthMask();
    setDescriptorBits(ecu::kDescWord, v == 2);
    AllocateValues();
    m_valid = false;
}

void TQevSerialData::SetDataMask(int v)
{
    v &= widthMask();
    if (v == m_dataMask)
        return;
    // Zero is kept out of the shift loop, which would never end. The lowest set bit is moved to
    // bit 0, and a single run plus one then shares no bit with itself: 0x3C becomes 0x0F, and 0x0F
    // & 0x10 is 0; 0x14 becomes 5, and 5 & 6 is 4, so it is refused.
    if (v != 0) {
        unsigned run = unsigned(v);
        while ((run & 1u) == 0)
            run >>= 1;
        if ((run & (run + 1)) != 0)
            return;  // the set bits do not form one run
    }
    m_dataMask = v;
    AllocateValues();
    m_valid = false;
}

void TQevSerialData::SetSerialCode(int v)
{
    // Codes from 255 up travel as code - 255 with the extended flag; 510 and
    // above have no encoding.
    if (v < 0 || v >= 510)
        return;
    m_serialCode = v;
    const bool extended = v >= 255;
    // Code 254 is stored as it is, 255 becomes 0 with the flag and 300 becomes 45 with the flag.
    const uint32_t low = uint32_t(extended ? v - 255 : v);
    m_descriptor = (m_descriptor & ~(ecu::kDescCodeMask | ecu::kDescExtended)) | low;
    setDescriptorBits(ecu::kDescExtended, extended);
}

void TQevSerialData::SetSigned(bool v)
{
    m_signed = v;
    setDescriptorBits(ecu::kDescSigned, v);
}

void TQevSerialData::SetPrecision(double v)
{
    if (v >= 0)
        m_precision = v;
}

void TQevSerialData::SetValueMin(double v)
{
    // During set-up the limits may arrive in either order; afterwards a minimum above the maximum
    // is ignored.
    if (m_loading || v <= m_valueMax)
        m_valueMin = v;
}

void TQevSerialData::SetValueMax(double v)
{
    if (m_loading || v >= m_valueMin)
        m_valueMax = v;
}

TQevSerialData *TQevSerialData::ExtCoeff(int which) const
{
    return (which >= 0 && which < 4) ? m_extCoeff[which].data() : nullptr;
}

bool TQevSerialData::SetExtCoeff(int which, TQevSerialData *item)
{
    if (which < 0 || which >= 4)
        return false;
    auto *number = qobject_cast<TQevNumber *>(item);
    if (item && (!number || item == this))
        return false;
    if (m_extCoeff[which])
        m_extCoeff[which]->RemoveLink(this);
    m_extCoeff[which] = number;
    // The link makes the number pass its messages on to this item, whose own bound objects then
    // learn that a coefficient changed.
    if (number)
        number->AddLink(this);
    return true;
}

TBaseTransformation *TQevSerialData::CoeffTransformation(int which) const
{
    return (which >= 0 && which < 4) ? m_coeffTransformation[which].data() : nullptr;
}

void TQevSerialData::SetCoeffTransformation(int which, TBaseTransformation *t)
{
    if (which < 0 || which >= 4)
        return;
    m_coeffTransformation[which] = t;
    if (!m_loading)
        Refresh();
}

bool TQevSerialData::SetConversionTable(const QList<double> &ecuColumn, const QList<double> &userColumn)
{
    if (ecuColumn.size() != userColumn.size())
        return false;
    m_tableEcu = ecuColumn;
    m_tableUser = userColumn;
    auto strictlyMonotonic = [](const QList<double> &c) {
        // Equal neighbours clear both flags, so 0, 10, 10 fails. The two columns are tested apart
        // and may run in opposite directions.
        bool up = true, down = true;
        for (qsizetype i = 1; i < c.size(); ++i) {
            up = up && c[i] > c[i - 1];
            down = down && c[i] < c[i - 1];
        }
        return up || down;
    };
    m_tableInterpolable = m_tableEcu.size() >= 2 && strictlyMonotonic(m_tableEcu) && strictlyMonotonic(m_tableUser);
    if (!m_tableEcu.isEmpty() && !m_tableInterpolable)
        qCDebug(lcData) << objectName() << "conversion table is not strictly monotonic: no interpolation";
    return true;
}

void TQevSerialData::ClearConversionTable()
{
    SetConversionTable({}, {});
}

// ---- bound objects ----

int TQevSerialData::AddLink(QObject *object)
{
    if (!object)
        return -1;
    // Dropping destroyed objects first can shift the positions of later entries, so an index
    // returned earlier may no longer match.
    m_links.removeIf([](const QPointer<QObject> &p) { return p.isNull(); });
    for (qsizetype i = 0; i < m_links.size(); ++i) {
        if (m_links[i] == object)
            return int(i);
    }
    m_links.append(object);
    return int(m_links.size() - 1);
}

void TQevSerialData::RemoveLink(QObject *object)
{
    m_links.removeIf([object](const QPointer<QObject> &p) { return p.isNull() || p == object; });
}

int TQevSerialData::LinkCount() const
{
    int n = 0;
    for (const auto &p : m_links)
        n += p.isNull() ? 0 : 1;
    return n;
}

void TQevSerialData::Broadcast(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (!m_broadcast || m_broadcasting)
        return;
    m_broadcasting = true;
    const QList<QPointer<QObject>> links = m_links;  // a receiver may unbind while we deliver
    for (const auto &p : links) {
        QObject *o = p.data();
        if (!o)
            continue;
        if (auto *item = qobject_cast<TQevSerialData *>(o))
            item->Broadcast(msg, wParam, lParam);
        else
            qev::sendMessage(o, msg, wParam, lParam);
    }
    m_broadcasting = false;
}

// ---- events ----

void TQevSerialData::fireError(int code, bool writing)
{
    if (OnError)
        OnError(this, code, writing);
}

void TQevSerialData::DoError(bool writing)
{
    if (!OnError)
        return;
    // The code stays -1 when no link can be asked. The lock ends before the handler runs.
    int code = -1;
    TQevConnection *c = linkConnection();
    if (linkReady(c)) {
        TConnectionLock lock(c);
        code = c->Link()->GetStatus();
    }
    fireError(code, writing);
}

bool TQevSerialData::refuseWrite()
{
    qCDebug(lcData) << objectName() << "write refused: the value does not fit the item";
    fireError(ecu::kStatusRange, true);
    broadcastChanged();
    return false;
}

void TQevSerialData::broadcastChanged()
{
    Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(this), 0);
}

void TQevSerialData::writeFailed()
{
    ++m_failedWrites;
    DoError(true);
    broadcastChanged();
}

void TQevSerialData::DoGetData()
{
    if (OnGetData)
        OnGetData(this);
    broadcastChanged();
}

void TQevSerialData::DoSetData()
{
    if (OnSetData)
        OnSetData(this);
    broadcastChanged();
}

void TQevSerialData::DoBeforeGetData()
{
    if (BeforeGetData)
        BeforeGetData(this);
}

bool TQevSerialData::DoBeforeSetData(double *newValue, double prevValue, int row, int col)
{
    if (!BeforeSetData)
        return true;
    // The handler may replace the value through newValue or veto the write with abort; without a
    // handler every write passes.
    bool abort = false;
    BeforeSetData(this, newValue, prevValue, row, col, abort);
    return !abort;
}

void TQevSerialData::BroadcastStatus(int status)
{
    Broadcast(qev::CM_ECUSTATUS, reinterpret_cast<intptr_t>(this), status);
}

int TQevSerialData::ConvertToEcuCustom(double user)
{
    int v = 0;
    if (OnConvertToEcu)
        OnConvertToEcu(this, user, v);
    return v;
}

int TQevSerialData::ConvertToEcuIndexCustom(double user, int index, int current)
{
    // Starts from the current raw value, so without a handler the element stays unchanged, whereas
    // ConvertToEcuCustom() falls back to 0.
    int v = current;
    if (OnConvertToEcuIndex)
        OnConvertToEcuIndex(this, user, v, index);
    return v;
}

double TQevSerialData::ConvertToUserCustom(int raw)
{
    double v = 0;
    if (OnConvertToUser)
        OnConvertToUser(this, raw, v);
    return v;
}

double TQevSerialData::ConvertToUserIndexCustom(int raw, int index)
{
    double v = 0;
    if (OnConvertToUserIndex)
        OnConvertToUserIndex(this, raw, v, index);
    return v;
}

// ---- reads ----

bool TQevSerialData::Refresh()
{
    m_valid = false;
    return ReadFromEcu();
}

bool TQevSerialData::rereadQuietly()
{
    // The earlier setting is restored at the end, not simply true, as the caller may have switched
    // broadcasting off. Only messages are muted; event handlers still fire.
    const bool was = m_broadcast;
    m_broadcast = false;
    SaveRaw();
    const bool ok = Refresh();
    if (ok)
        DiscardRaw();
    else
        RestoreRaw();  // a failed read leaves the cache as it was
    m_broadcast = was;
    return ok;
}

int TQevSerialData::rawFromBytes(const uint8_t *p) const
{
    if (m_dataLength == 2) {
        // Little-endian: the bytes FE FF give 65534, or -2 when signed.
        const int v = p[0] | (p[1] << 8);
        return m_signed ? int(int16_t(uint16_t(v))) : v;
    }
    return m_signed ? int(int8_t(p[0])) : int(p[0]);
}

bool TQevSerialData::readThroughLink(TQevConnection *c, const ReadCalls &calls)
{
    DoBeforeGetData();
    bool ok = true;
    int status = ecu::kStatusOk;
    {
        TConnectionLock lock(c);
        ecu::EcuLink *link = c->Link();
        // With no ECU connected, ok and status keep their starting values, so the cached value is
        // announced and marked valid.
        if (link->IsConnected())  // else no ECU: the read counts as done
            ok = calls(link, m_descriptor, &status);
    }
    return finishRead(ok, status);
}

bool TQevSerialData::writeThroughLink(TQevConnection *c, const WriteCalls &calls, const std::function<void()> &store)
{
    bool ok;
    {
        TConnectionLock lock(c);
        ok = calls(c->Link(), m_descriptor);
    }
    if (ok) {
        // The old raw values are copied before store() replaces them. Writing 5 over a held 5 is a
        // success, but leaves m_lastWriteChanged false. The flag is settled before DoSetData(), so
        // its handlers can rely on it; a failed write does not touch it.
        QVarLengthArray<int, 32> before(fileElementCount());
        for (int k = 0; k < before.size(); ++k)
            before[k] = fileElementRaw(k);
        store();
        m_lastWriteChanged = false;
        for (int k = 0; k < before.size() && !m_lastWriteChanged; ++k)
            m_lastWriteChanged = fileElementRaw(k) != before[k];
        DoSetData();
    } else {
        writeFailed();
    }
    return ok;
}

bool TQevSerialData::finishRead(bool valid, int status)
{
    m_valid = valid;
    if (valid)
        DoGetData();
    else
        DoError(false);
    // An absent item that failed to read raises OnError and sends its status, yet ends up valid,
    // which saves asking the ECU for it again.
    if (status != ecu::kStatusOk) {
        BroadcastStatus(status);
        if (ecu::isAbsent(status))
            m_valid = true;  // this ECU lacks the item: the read counts as done
    }
    return m_valid;
}

bool TQevSerialData::FitsElement(int64_t raw) const
{
    // The sentinels lie far below -32768 and so fail in each case. A raw 200 fits an unsigned byte
    // but not a signed one.
    if (m_dataLength == 2)
        return m_signed ? (raw >= -32768 && raw <= 32767) : (raw >= 0 && raw <= 65535);
    return m_signed ? (raw >= -128 && raw <= 127) : (raw >= 0 && raw <= 255);
}

double TQevSerialData::GetUserValue()
{
    return EcuToUser(CachedRawValue());
}

int TQevSerialData::GetRoundedUserValue()
{
    // 2.6 becomes 3.1 and gives 3; -2.6 becomes -2.1 and gives -2.
    return truncToInt(GetUserValue() + 0.5);
}
