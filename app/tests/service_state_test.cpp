// The service-interval dialog's state against the simulated ECU: the PIN
// entry and its tries, the panels, the new PIN, the reset, what reaches the
// ECU when the dialog closes and when the ECU refuses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <vector>

#include "ParamAccessors.h"
#include "ServiceState.h"
#include "SimulatedEcuFixture.h"

namespace {

// QCoreApplication keeps references to argc and argv for its whole life, so they are static like
// the instance itself. The first call creates the application and later calls return the same one,
// since a process may hold only one.
QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "service_state_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

using Panel = ServiceState::Panel;
using Pin = ServiceState::PinEntry;

// Each test gets a fresh simulated ECU from the base fixture and fills it with store(). The dialog
// state under test works through `image`, while ecuBlock(), ecuNote() and ecu.peek() read the ECU
// directly, so a value changed in the image alone does not pass for one written to the ECU.
class Service : public qevtest::SimulatedEcuFixture {
protected:
    void SetUp() override
    {
        app();
        qevtest::SimulatedEcuFixture::SetUp();
    }

    // The ECU's service block: flags, hours, PIN and note; the image reads it.
    void store(int flags, int hours, int pin, const QByteArray &note = "OFFICINA",
               std::vector<int> counters = {3, 1, 5})
    {
        // The interval is kept in thirds of an hour, low byte first, and the PIN is split the same
        // way. 100 hours give 300 units, stored as 0x2C and 0x01; PIN 0x1234 is stored as 0x34 and
        // 0x12.
        const int units = hours * 3;
        const int32_t head[] = {flags, units & 0xFF, units >> 8, pin & 0xFF, pin >> 8};
        // Bytes 0 to 4 come from head and 5 to 24 hold the note, padded with zeros. Each goes to
        // both the ECU and the image, so the two agree when a ServiceState is made.
        for (int i = 0; i < 25; ++i) {
            const int32_t v = i < 5 ? head[i] : (i - 5 < note.size() ? uint8_t(note[i - 5]) : 0);
            ASSERT_TRUE(sim->PokeValue(227, i, v));
            image.SetRawValue(227, i, v);
        }
        // The counters go to the ECU only. In order they are the services done, the emergency
        // starts made and the emergency starts allowed.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(sim->PokeValue(237, i, counters[size_t(i)]));
    }
    std::vector<int32_t> ecuBlock()
    {
        std::vector<int32_t> v;
        for (int i = 0; i < 25; ++i)
            v.push_back(ecu.peek(227, i));
        return v;
    }
    QByteArray ecuNote()
    {
        QByteArray n;
        // The note ends at the first zero byte, but one of the full 20 characters has no
        // terminator, so the index limit is needed as well.
        for (int i = 5; i < 25 && ecu.peek(227, i); ++i)
            n.append(char(ecu.peek(227, i)));
        return n;
    }

    TParamCodeTables codes;
    // Members are built in the order they are declared, so `codes` has to stand before `image`,
    // which takes it.
    TParamAccessors image{&connection, codes};
    int resets = 0;
    // Stands in for the ECU restart and only counts its calls, so a test can tell whether a reset
    // was asked for.
    std::function<void()> resetEcu = [this] { ++resets; };
};

// The PIN entry, one row per road through it.
TEST_F(Service, PinEntry)
{
    // `tries` counts complete four-digit entries, the right one included: two wrong and then the
    // right one give 3 and still unlock. `protection` is true only after a PIN was accepted, so it
    // stays false where the PIN step is skipped although 0x1234 is stored.
    const struct {
        const char *name;
        int storedPin;
        bool pinRequired;
        std::vector<const char *> entries;
        Panel panel;
        int tries;
        bool protection;
    } cases[] = {
        {"no PIN stored: straight to editing", 0, true, {}, Panel::Service, 0, false},
        {"no PIN step in this edition", 0x1234, false, {}, Panel::Service, 0, false},
        {"stored PIN asked", 0x1234, true, {}, Panel::Pin, 0, false},
        {"short entries are not tries", 0x1234, true, {"1", "12", "123"}, Panel::Pin, 0, false},
        {"right PIN", 0x1234, true, {"1234"}, Panel::Service, 1, true},
        {"wrong three times closes", 0x1234, true, {"1111", "2222", "3333"}, Panel::Closed, 3, false},
        {"right after two wrong unlocks and stays", 0x1234, true, {"1111", "2222", "1234"}, Panel::Service, 3, true},
        {"the hexadecimal digits as the ECU keeps them", 0x0042, true, {"0042"}, Panel::Service, 1, true},
        {"a decimal reading is no match", 0x0042, true, {"0066"}, Panel::Pin, 1, false},
    };
    for (const auto &c : cases) {
        // Stored again for each row, so no row depends on what the one before it left.
        store(0x01, 100, c.storedPin);
        const std::vector<int32_t> before = ecuBlock();
        ServiceState s(image, c.pinRequired, resetEcu);
        for (const char *e : c.entries)
            s.enterPin(QString::fromLatin1(e));
        EXPECT_EQ(s.panel(), c.panel) << c.name;
        EXPECT_EQ(s.pinTries(), c.tries) << c.name;
        EXPECT_EQ(s.pinProtection(), c.protection) << c.name;
        EXPECT_EQ(s.unlocked(), c.panel == Panel::Service) << c.name;
        // Opening and entering the PIN write nothing, and a closed dialog
        // writes nothing either.
        EXPECT_TRUE(s.close()) << c.name;
        EXPECT_EQ(ecuBlock(), before) << c.name;
    }
}

TEST_F(Service, EntriesAfterTheThirdAreIgnored)
{
    store(0, 10, 0x1234);
    ServiceState s(image, true, resetEcu);
    for (const char *e : {"0000", "9999", "5555"})
        s.enterPin(QString::fromLatin1(e));
    // The right PIN comes too late here: once three wrong tries have closed the panel, an entry is
    // no longer compared.
    EXPECT_EQ(s.enterPin(QStringLiteral("1234")), Pin::Incomplete);
    EXPECT_EQ(s.panel(), Panel::Closed);
}

TEST_F(Service, OpeningWritesNothingWhateverTheCounters)
{
    // The gas inhibit stays as the ECU holds it, also when the counters
    // cannot be read.
    setSwitch("absent", "237");
    store(0x03, 100, 0);
    const std::vector<int32_t> before = ecuBlock();
    ServiceState s(image, true, resetEcu);
    EXPECT_FALSE(s.countersAvailable());
    EXPECT_TRUE(s.disableGas());
    EXPECT_FALSE(s.emergencyVisible());
    EXPECT_TRUE(s.close());
    EXPECT_EQ(ecuBlock(), before);
    EXPECT_EQ(ecu.peek(227, 0), 0x03);
}

TEST_F(Service, GasInhibitDoesNotDependOnTheCounters)
{
    // Without the emergency-start counters, ticking the inhibit writes it set
    // and the box shows it set; only the counters' row stays hidden.
    setSwitch("absent", "237");
    store(0x01, 100, 0);
    ServiceState s(image, true, resetEcu);
    ASSERT_FALSE(s.countersAvailable());
    // The inhibit is written by the call itself; the ECU is checked below without a close().
    EXPECT_TRUE(s.setDisableGas(true));
    EXPECT_TRUE(s.disableGas());
    EXPECT_EQ(ecu.peek(227, 0) & 0x02, 0x02);
    EXPECT_FALSE(s.emergencyVisible());
    EXPECT_TRUE(s.setDisableGas(false));
    EXPECT_EQ(ecu.peek(227, 0) & 0x02, 0);
}

TEST_F(Service, ResetOnlyOnceThePinWasAccepted)
{
    store(0x01, 100, 0x4321);
    // Two states are opened on the same stored PIN: the locked one must leave the PIN and the ECU
    // alone, the unlocked one may clear it.
    ServiceState locked(image, true, resetEcu);
    EXPECT_FALSE(locked.resetOffered());
    EXPECT_FALSE(locked.resetPin());
    EXPECT_EQ(locked.panel(), Panel::Pin);
    EXPECT_EQ(ecu.peek(227, 3), 0x21);
    EXPECT_EQ(resets, 0);

    ServiceState opened(image, true, resetEcu);
    ASSERT_EQ(opened.enterPin(QStringLiteral("4321")), Pin::Accepted);
    EXPECT_TRUE(opened.resetOffered());
    EXPECT_TRUE(opened.resetPin());
    // Only the two PIN bytes are cleared; the note next to them in the same block has to survive.
    EXPECT_EQ(ecu.peek(227, 3), 0);
    EXPECT_EQ(ecu.peek(227, 4), 0);
    EXPECT_EQ(ecuNote(), QByteArray("OFFICINA"));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(opened.pinText(), QStringLiteral("0000"));

    // No PIN stored: offered at once.
    ServiceState none(image, true, resetEcu);
    EXPECT_TRUE(none.resetOffered());
}

TEST_F(Service, NewPin)
{
    store(0x01, 100, 0);
    ServiceState s(image, true, resetEcu);
    // Turning the protection on asks for the PIN; no PIN is made up.
    s.setPinProtection(true);
    EXPECT_EQ(s.panel(), Panel::NewPin);
    EXPECT_FALSE(s.pinProtection());
    EXPECT_EQ(s.confirmNewPin(QStringLiteral("1234"), QStringLiteral("1243")), ServiceState::NewPinEntry::Mismatch);
    EXPECT_EQ(s.panel(), Panel::NewPin);
    // The two entries agree, so the length alone makes this one invalid.
    EXPECT_EQ(s.confirmNewPin(QStringLiteral("12"), QStringLiteral("12")), ServiceState::NewPinEntry::Invalid);
    s.cancelNewPin();
    EXPECT_EQ(s.panel(), Panel::Service);
    EXPECT_FALSE(s.pinProtection());
    EXPECT_FALSE(s.serviceDataModified());

    s.setPinProtection(true);
    EXPECT_EQ(s.confirmNewPin(QStringLiteral("2580"), QStringLiteral("2580")), ServiceState::NewPinEntry::Done);
    EXPECT_TRUE(s.pinProtection());
    EXPECT_TRUE(s.modifyPinEnabled());
    s.modifyPin();
    EXPECT_EQ(s.panel(), Panel::NewPin);
    s.cancelNewPin();
    // Cancelling a change keeps the PIN confirmed before it, and that one is written on close.
    EXPECT_EQ(s.pinText(), QStringLiteral("2580"));
    EXPECT_TRUE(s.close());
    // The digits are kept as hexadecimal: "2580" becomes 0x2580, low byte 0x80 and high byte 0x25.
    EXPECT_EQ(ecu.peek(227, 3), 0x80);
    EXPECT_EQ(ecu.peek(227, 4), 0x25);
}

// Three dialogs in a row on one ECU and one image, each finding what the one before it wrote. The
// blocks must keep their order, since the flags and the service counter build up through them.
TEST_F(Service, WritesOnClose)
{
    store(0x01, 100, 0);
    {
        ServiceState s(image, true, resetEcu);
        s.formShown();
        s.setHours(25000);
        s.setNote("A NOTE OF MORE THAN TWENTY BYTES");
        s.setPinProtection(true);
        s.confirmNewPin(QStringLiteral("1234"), QStringLiteral("1234"));
        EXPECT_TRUE(s.close());
    }
    // The shift binds tighter than the OR, so this is low byte plus high byte times 256. 20000
    // hours make 60000 units, which fit the two bytes; the 75000 of 25000 hours would not.
    EXPECT_EQ(ecu.peek(227, 1) | ecu.peek(227, 2) << 8, 20000 * 3);  // hours clamped
    EXPECT_EQ(ecu.peek(227, 3) | ecu.peek(227, 4) << 8, 0x1234);
    // Cut at 20 bytes, the last of them the space after THAN.
    EXPECT_EQ(ecuNote(), QByteArray("A NOTE OF MORE THAN "));
    // The first edit of the interval records the setting, no service counted.
    EXPECT_EQ(ecu.peek(227, 0), 0x05);
    EXPECT_EQ(ecu.peek(237, 0), 3);

    {
        ServiceState s(image, true, resetEcu);
        ASSERT_EQ(s.enterPin(QStringLiteral("1234")), Pin::Accepted);
        s.formShown();
        s.setHours(300);
        EXPECT_TRUE(s.close());
    }
    // A later edit counts a service done; the PIN stays.
    EXPECT_EQ(ecu.peek(237, 0), 4);
    EXPECT_EQ(ecu.peek(227, 1) | ecu.peek(227, 2) << 8, 900);
    EXPECT_EQ(ecu.peek(227, 3) | ecu.peek(227, 4) << 8, 0x1234);

    {
        // Clearing the management clears the gas inhibit and the PIN.
        ServiceState s(image, true, resetEcu);
        s.enterPin(QStringLiteral("1234"));
        ASSERT_TRUE(s.setDisableGas(true));
        EXPECT_EQ(ecu.peek(227, 0) & 0x02, 0x02);  // at once
        ASSERT_TRUE(s.setEnableService(false));
        EXPECT_FALSE(s.disableGas());
        EXPECT_FALSE(s.pinProtection());
        EXPECT_TRUE(s.close());
    }
    // The flags were 0x05, then 0x07 with the inhibit. Switching the management off clears 0x01
    // and 0x02 and leaves 0x04, the mark that an interval was once set.
    EXPECT_EQ(ecu.peek(227, 0), 0x04);
    EXPECT_EQ(ecu.peek(227, 3) | ecu.peek(227, 4) << 8, 0);
    EXPECT_EQ(ecu.peek(237, 0), 4);  // no edit of the interval this time
}

TEST_F(Service, CountersFromTheButtons)
{
    store(0x03, 100, 0, "X", {7, 2, 5});
    ServiceState s(image, true, resetEcu);
    EXPECT_EQ(s.servicesDone(), 7);
    EXPECT_EQ(s.emergencyStartsMade(), 2);
    EXPECT_TRUE(s.emergencyVisible());
    // The buttons write their counter at once, without waiting for close().
    EXPECT_TRUE(s.setEmergencyStartsAllowed(9));
    EXPECT_EQ(ecu.peek(237, 2), 9);
    EXPECT_TRUE(s.resetServicesDone());
    EXPECT_EQ(ecu.peek(237, 0), 0);
    EXPECT_EQ(s.servicesDone(), 0);
}

TEST_F(Service, RefusedWritesAreReported)
{
    store(0x01, 100, 0);
    // Set after store(), so the ECU already holds known values to compare with when it refuses
    // both blocks.
    setSwitch("refuse_write", "227,237");
    ServiceState s(image, true, resetEcu);
    EXPECT_FALSE(s.setDisableGas(true));
    // After a refusal the state goes on showing what the ECU holds, not what was asked for.
    EXPECT_FALSE(s.disableGas());
    EXPECT_FALSE(s.setEnableService(false));
    EXPECT_TRUE(s.enableService());
    EXPECT_FALSE(s.resetServicesDone());
    EXPECT_FALSE(s.resetPin());
    // The restart is asked for only after the cleared PIN has been written, so a refused write
    // must not reach it.
    EXPECT_EQ(resets, 0);
    s.setHours(50);
    // The new hours wait for the close, so the refusal shows up here and not in setHours().
    EXPECT_FALSE(s.close());
    EXPECT_EQ(ecu.peek(227, 1) | ecu.peek(227, 2) << 8, 300);
    // The image must not run ahead of the ECU: both still hold 100 hours, 300 units, after the
    // refused 50.
    EXPECT_EQ(image.GetServiceHours(), 100);
}

}  // namespace
