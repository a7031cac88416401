/*
 * Holds the service data between opening and closing the dialog. The constructor reads the image
 * and either unlocks at once or waits for enterPin(); unlock() then copies the flags, hours and
 * note into working members, and edits are refused until it has run. Flag and counter changes go
 * to the image immediately, while hours, note and PIN stay in memory until close() writes them as
 * one block. The current panel also acts as a guard, since PIN entry and new-PIN confirmation work
 * only on their own panel.
 */
#include "ServiceState.h"

#include <algorithm>
#include <cmath>

#include "ParamAccessors.h"
#include "WriteRow.h"

namespace {

constexpr int kServiceBlock = 227;
constexpr int kServiceCounters = 237;

// Accepts ASCII 0 to 9 only, so digits of other scripts fail and the later toLatin1() loses
// nothing.
bool fourDigits(const QString &s)
{
    return s.size() == 4 && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Rounds to the nearest integer because a plain cast would truncate, turning 2.9999 into 2.
int counter(TParamAccessors &image, int index)
{
    return int(std::lround(image.GetParamElement(kServiceCounters, index)));
}

}  // namespace

ServiceState::ServiceState(TParamAccessors &image, bool pinRequired, std::function<void()> resetEcu)
    : m_image(image), m_pinRequired(pinRequired), m_resetEcu(std::move(resetEcu))
{
    m_storedPin = m_image.GetServicePin();
    m_countersAvailable = m_image.ReadServiceCounters();
    // With no PIN step, m_pinText must take over the stored digits; otherwise close() would write
    // back its initial "0000" and erase the PIN.
    if (!m_pinRequired) {
        // The edition has no PIN step: the stored PIN stays as it is.
        m_pinText = QString::fromLatin1(pinDigits(m_storedPin));
        unlock();
    } else if (m_storedPin == 0) {
        m_pinAccepted = true;
        unlock();
    }
}

int ServiceState::storedHours() const
{
    return m_image.GetServiceHours();
}

QByteArray ServiceState::storedNote() const
{
    return m_image.GetServiceText();
}

int ServiceState::servicesDone() const
{
    return counter(m_image, 0);
}

int ServiceState::emergencyStartsMade() const
{
    return counter(m_image, 1);
}

int ServiceState::emergencyStartsAllowed() const
{
    return counter(m_image, 2);
}

// The value's hexadecimal form is the PIN as typed: 0x0042 (66 decimal) gives "0042", padded so
// that leading zeros survive. close() reverses this by parsing in base 16.
QByteArray ServiceState::pinDigits(int pin)
{
    return QByteArray::number(pin & 0xFFFF, 16).toUpper().rightJustified(4, '0');
}

bool ServiceState::samePin(const QByteArray &a, const QByteArray &b)
{
    // The length check keeps the loop within both arrays. The loop then gathers the differences of
    // all four positions and has no early exit, so its duration doesn't reveal where the first
    // mismatch lies.
    if (a.size() != 4 || b.size() != 4)
        return false;
    unsigned diff = 0;
    for (int i = 0; i < 4; ++i)
        diff |= unsigned(uint8_t(a[i]) ^ uint8_t(b[i]));
    return diff == 0;
}

void ServiceState::unlock()
{
    m_unlocked = true;
    m_panel = Panel::Service;
    m_enableService = m_image.GetServiceFlag(0);
    m_disableGas = m_image.GetServiceFlag(1);
    m_hours = m_image.GetServiceHours();
    m_note = m_image.GetServiceText().left(NoteBytes);
}

ServiceState::PinEntry ServiceState::enterPin(const QString &text)
{
    // Partial text costs no try, so this can be called on each keystroke. Four characters that
    // aren't all digits, such as "12a4", do count as a failed try.
    if (m_panel != Panel::Pin || text.size() != 4)
        return PinEntry::Incomplete;
    ++m_pinTries;
    if (fourDigits(text) && samePin(text.toLatin1(), pinDigits(m_storedPin))) {
        m_pinAccepted = true;
        m_pinText = text;
        m_pinProtection = m_storedPin > 0;
        unlock();
        return PinEntry::Accepted;
    }
    if (m_pinTries >= MaxPinTries) {
        m_panel = Panel::Closed;
        return PinEntry::Closed;
    }
    return PinEntry::Rejected;
}

bool ServiceState::resetPin()
{
    if (!resetOffered())
        return false;
    // Sends the stored hours and note, not m_hours and m_note, so unsaved edits stay pending for
    // close(). The members change only after the write succeeds.
    if (!m_image.WriteServiceBlock(m_image.GetServiceHours(), 0, m_image.GetServiceText()))
        return false;
    m_storedPin = 0;
    m_pinText = QStringLiteral("0000");
    m_pinProtection = false;
    if (m_resetEcu)
        m_resetEcu();
    return true;
}

bool ServiceState::setEnableService(bool on)
{
    if (!m_unlocked || !m_image.SetServiceFlag(0, on))
        return false;
    m_enableService = on;
    m_serviceDataModified = true;
    // Switching the service off takes the dependent settings with it: the gas flag is written now,
    // the cleared PIN waits for close().
    if (!on) {
        bool ok = true;
        if (m_disableGas)
            ok = setDisableGas(false);
        setPinProtection(false);
        return ok;
    }
    return true;
}

bool ServiceState::setDisableGas(bool on)
{
    // The inhibit is the user's choice, whether or not the emergency-start
    // counters could be read; a refused write is the caller's to tell.
    if (!m_unlocked || !m_image.SetServiceFlag(1, on))
        return false;
    m_disableGas = on;
    return true;
}

void ServiceState::setPinProtection(bool on)
{
    if (!m_unlocked)
        return;
    // Turning protection on only opens the panel; m_pinProtection stays false until
    // confirmNewPin() succeeds, so cancelling needs no undo.
    if (on) {
        if (!m_pinProtection) {
            m_protectingWithNewPin = true;
            m_panel = Panel::NewPin;
        }
        return;
    }
    m_pinProtection = false;
    m_pinText = QStringLiteral("0000");
    m_serviceDataModified = true;
}

void ServiceState::modifyPin()
{
    if (m_panel == Panel::Service && modifyPinEnabled()) {
        m_protectingWithNewPin = false;
        m_panel = Panel::NewPin;
    }
}

ServiceState::NewPinEntry ServiceState::confirmNewPin(const QString &pin, const QString &pin2)
{
    if (m_panel != Panel::NewPin)
        return NewPinEntry::Invalid;
    // The two entries are compared before their format is checked, so "12" and "13" give Mismatch
    // while "12" twice gives Invalid. The panel stays open in both cases.
    if (pin != pin2)
        return NewPinEntry::Mismatch;
    if (!fourDigits(pin))
        return NewPinEntry::Invalid;
    m_pinText = pin;
    // Confirming "0000" is valid but means no PIN, so protection ends up off.
    m_pinProtection = pin != QLatin1String("0000");
    m_protectingWithNewPin = false;
    m_serviceDataModified = true;
    m_panel = Panel::Service;
    return NewPinEntry::Done;
}

void ServiceState::cancelNewPin()
{
    if (m_panel != Panel::NewPin)
        return;
    // Protection turned on but no PIN chosen: it stays off.
    m_protectingWithNewPin = false;
    m_panel = Panel::Service;
}

void ServiceState::setHours(int hours)
{
    if (!m_unlocked)
        return;
    m_hours = hours;
    m_serviceDataModified = true;
    m_serviceEdited = true;
}

void ServiceState::setNote(const QByteArray &note)
{
    if (!m_unlocked)
        return;
    m_note = note.left(NoteBytes);
    m_serviceDataModified = true;
    m_serviceEdited = true;
}

bool ServiceState::resetServicesDone()
{
    return m_unlocked && m_countersAvailable && m_image.SetParamElement(kServiceCounters, 0, 0) == 1;
}

bool ServiceState::setEmergencyStartsAllowed(int n)
{
    if (!m_unlocked || !m_countersAvailable)
        return false;
    // Out-of-range requests are clamped, not refused: 300 is written as 255 and -1 as 0.
    return m_image.SetParamElement(kServiceCounters, 2, std::clamp(n, 0, MaxEmergencyStarts)) == 1;
}

bool ServiceState::close()
{
    if (!m_unlocked || m_panel == Panel::Closed)
        return true;
    // Set before writing, so a second call returns true at the top and cannot count the same
    // service twice.
    m_panel = Panel::Closed;
    // The counter (or flag) and the service block are one row: the first
    // failure ends it, and the row tells it unless the caller does.
    TWriteRow writes(m_image);
    if (m_serviceEdited) {
        // The first edited interval only sets flag 2; a later one finds it set and raises the
        // counter, for example from 4 to 5.
        if (m_image.GetServiceFlag(2)) {
            // A counter the ECU lacks has nothing to count.
            if (m_countersAvailable)
                writes([&] { return m_image.SetParamElement(kServiceCounters, 0, servicesDone() + 1) == 1; });
        } else {
            writes([&] { return m_image.SetServiceFlag(2, true); });
        }
    }
    if (m_serviceDataModified) {
        bool parsed = false;
        // Base 16 restores the stored form: "1234" becomes 0x1234, which is 4660 decimal.
        int pin = m_pinText.toInt(&parsed, 16);
        if (!parsed || !fourDigits(m_pinText))
            pin = 0;
        writes([&] { return m_image.WriteServiceBlock(m_hours, pin, m_note); });
    }
    return writes.Taken();
}
