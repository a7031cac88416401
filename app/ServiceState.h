// What the service-interval dialog (TFormService) knows and does, without
// its widgets: the PIN entry, the read-only view, the editing of the service
// block and counters, the new-PIN step, and the writes when the dialog closes.
//
// The service block lives in parameter 227 of the data module's image (flags,
// hours left, PIN, installer note), the counters in parameter 237 (services
// done, emergency gas starts made and allowed).
//
// Rules kept here:
// - Opening writes nothing to the ECU. The flags are written only when the
//   user changes them; the block and the counters on close or by the user's
//   reset and count buttons.
// - Only the user's own PIN entries count as tries: three per opening; the
//   third failed entry closes the dialog, a right one unlocks it.
// - The PIN is compared as its four hexadecimal digits, the way the ECU
//   stores it, in constant time. No PIN is built in: turning the protection
//   on asks the user for a new PIN and its confirmation.
// - Clearing the PIN (reset) is offered only once the stored PIN was
//   accepted, or when none is stored; it never unlocks the dialog by itself.
// - A write the ECU refuses is reported (false, with the state unchanged).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class TParamAccessors;

class ServiceState {
public:
    enum class Panel { Pin, Service, NewPin, Closed };
    enum class PinEntry { Incomplete, Accepted, Rejected, Closed };
    enum class NewPinEntry { Done, Mismatch, Invalid };

    static constexpr int MaxPinTries = 3;
    static constexpr int NoteBytes = 20;
    static constexpr int MaxHours = 20000;
    static constexpr int MaxEmergencyStarts = 255;

    // `image`: the data module's image (outlives the state). `pinRequired`:
    // the edition asks for the PIN before the data can be changed.
    // `resetEcu`: restarts the ECU and reconnects (after the PIN is cleared).
    // Reads the service data; writes nothing.
    ServiceState(TParamAccessors &image, bool pinRequired, std::function<void()> resetEcu = {});

    Panel panel() const { return m_panel; }
    bool pinRequired() const { return m_pinRequired; }
    bool unlocked() const { return m_unlocked; }
    int pinTries() const { return m_pinTries; }
    bool resetOffered() const { return m_unlocked && (m_pinAccepted || m_storedPin == 0); }

    // ---- read-only view (what the ECU holds)
    int storedHours() const;
    QByteArray storedNote() const;
    bool countersAvailable() const { return m_countersAvailable; }
    int servicesDone() const;
    int emergencyStartsMade() const;
    int emergencyStartsAllowed() const;

    // ---- PIN entry: the PIN box's text as the user typed it
    PinEntry enterPin(const QString &text);
    // Clears the PIN in the ECU (hours and note as stored), then restarts the
    // ECU. False when not offered or when the ECU refused the block.
    bool resetPin();

    // ---- editing
    bool enableService() const { return m_enableService; }
    bool disableGas() const { return m_disableGas; }
    bool pinProtection() const { return m_pinProtection; }
    const QString &pinText() const { return m_pinText; }
    int hours() const { return m_hours; }
    const QByteArray &note() const { return m_note; }
    // The emergency-start controls show.
    bool emergencyVisible() const { return m_disableGas && m_countersAvailable; }
    bool modifyPinEnabled() const { return m_enableService && m_pinProtection; }
    bool serviceDataModified() const { return m_serviceDataModified; }
    bool serviceEdited() const { return m_serviceEdited; }

    // The flags are written at once; false: the ECU refused, nothing changed.
    // Clearing the management also clears the gas inhibit and the PIN. The
    // gas inhibit follows the user whether or not the counters could be read.
    bool setEnableService(bool on);
    bool setDisableGas(bool on);
    // On: opens the new-PIN panel (the protection holds once a PIN is
    // confirmed); off: the PIN becomes "0000".
    void setPinProtection(bool on);
    void modifyPin();
    NewPinEntry confirmNewPin(const QString &pin, const QString &pin2);
    void cancelNewPin();
    void setHours(int hours);
    // The note is kept to its 20 bytes.
    void setNote(const QByteArray &note);
    bool resetServicesDone();
    bool setEmergencyStartsAllowed(int n);
    // The dialog shows: the edits so far do not count as edits of the interval.
    void formShown() { m_serviceEdited = false; }

    // Writes what the user changed: an edited interval sets flag bit 2 the
    // first time and counts a service done afterwards; a modified block is
    // written whole. False when the ECU refused a write (all are tried).
    bool close();

    // The four hexadecimal digits of a PIN value, upper case.
    static QByteArray pinDigits(int pin);
    // Four characters, compared in constant time.
    static bool samePin(const QByteArray &a, const QByteArray &b);

private:
    void unlock();

    TParamAccessors &m_image;
    bool m_pinRequired;
    std::function<void()> m_resetEcu;
    Panel m_panel = Panel::Pin;
    bool m_unlocked = false;
    bool m_pinAccepted = false;
    int m_pinTries = 0;
    int m_storedPin = 0;
    bool m_countersAvailable = false;

    bool m_enableService = false;
    bool m_disableGas = false;
    bool m_pinProtection = false;
    bool m_protectingWithNewPin = false;  // the new-PIN panel was opened by turning the protection on
    QString m_pinText = QStringLiteral("0000");
    int m_hours = 0;
    QByteArray m_note;
    bool m_serviceDataModified = false;
    bool m_serviceEdited = false;
};
