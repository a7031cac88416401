// The link object as the connection component hands it out: every call goes
// on to the library's link object unchanged. A call that talks to the ECU
// (a read, a write, a command or a connection attempt) made while the link
// was up, that fails and leaves the link down, has found the link gone: the
// connection's owner hears of it through `onLost`, whoever made the call.
// A call made on a link that was already down reports nothing (the user ended
// it, or nobody had connected yet).
//
// A write made while the link is down goes on to the library, which keeps it
// as an offline write (the owner hears of it: `SetOnOfflineWrite`), unless the
// owner holds writes (`SetWriteHold`): a link lost behind the user's back is
// not offline editing, so such a write fails as one that no ECU answered
// (status kStatusTimeout), whether the link is down or up over an image that
// is not the ECU's. The owner hears of every write that fails
// (`SetOnWriteFailed`): held, refused, or the one that found the link gone,
// after `onLost`.
//
// The link object also keeps the token of the ECU it talks to (TEcuToken):
// which ECU, its identification block as read at every link-up (and at every
// read of that block), and which state of it, a count of the changes that
// ECU took or may have taken through this link: every write it took, every
// write cut by the link going down, every firmware write, and what the
// owner declares (NoteEcuChanged: a command whose reply says the ECU changed
// its own configuration). A refused write changes nothing. The token is
// unknown from the moment the link is down until the identification block
// is read again. A configuration image equals the ECU exactly when it
// records the link's token (and that token is known).
//
// Commands count as writes when they may change what the ECU holds
// (CommandChange, the one list of them): such a command is held as a write
// is, addressed as a write is, and moves the token as a write the image
// does not follow (the ECU changed by itself: the caller reads back what it
// changed). The calibration's start and status poll change the ECU only as
// their replies say (the caller declares it: NoteEcuChanged), or when the
// link goes down in the middle of one.
//
// Every write and every such command is addressed (SetAddressee): it is
// meant for one ECU, the identity that a reprogramming does not change
// (EcuAddressOf). While the link is up, a call whose address is not the ECU
// the link talks to, or one made before the link knows which ECU answers,
// fails without reaching the library: another ECU is on the cable. The link
// goes down then, as a link lost (onLost, then onWriteFailed), and the
// supervision's connect reads the ECU that answers. An empty address is the
// user's set-up of an ECU that no road has identified yet: any ECU.
//
// The link knows whether it is up from what its calls answered (a call
// that succeeded on a link up leaves it up) and from the last question of
// its owner (IsConnected, which always asks the library); it asks the
// library itself only after a call that failed or that could have brought
// the link up or down.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "EcuLink.h"

// Which ECU, whatever its firmware: the model (byte 0 of the identification
// block) and bytes 5.. (its serial number and the bytes that tell one unit
// from another). Bytes 1..4 (customer code, firmware version, sub-version)
// change with a reprogramming or the set-up of a new ECU. Empty: unknown.
using TEcuAddress = std::vector<int32_t>;
inline TEcuAddress EcuAddressOf(const std::vector<int32_t> &block)
{
    if (block.empty())
        return {};
    TEcuAddress address{block.front()};
    if (block.size() > 5)
        address.insert(address.end(), block.begin() + 5, block.end());
    return address;
}

// What a command does to what the ECU holds.
enum class TCommandChange {
    None,      // nothing: 4 (K-map size), 17 and 18 (a transfer's begin and
               // end, the restart), 21 (the calibration's stop), 38 (OBD
               // type), 39 (the injection-sequence acquisition)
    AsReplied, // as its reply says, or when cut by a loss: 19 and 20 (the
               // calibration's start and status poll)
    Changes,   // every other: 36 (the adaptive calibration's reset, restart
               // and end), and any command not listed
};
inline TCommandChange CommandChange(int32_t command)
{
    switch (command) {
    case 4:
    case 17:
    case 18:
    case 21:
    case 38:
    case 39:
        return TCommandChange::None;
    case 19:
    case 20:
        return TCommandChange::AsReplied;
    default:
        return TCommandChange::Changes;
    }
}

struct TEcuToken {
    std::vector<int32_t> ecu;  // the identification block; empty: not identified
    uint64_t state = 0;        // the changes counted so far
    bool Known() const { return !ecu.empty(); }
    TEcuAddress Address() const { return EcuAddressOf(ecu); }
    // The same ECU in the same state, both known.
    bool Matches(const TEcuToken &other) const { return Known() && ecu == other.ecu && state == other.state; }
};

class TWatchedLink final : public ecu::EcuLink {
public:
    TWatchedLink() = default;
    ~TWatchedLink() override = default;
    TWatchedLink(const TWatchedLink &) = delete;
    TWatchedLink &operator=(const TWatchedLink &) = delete;

    // Another link object: which ECU it talks to is not known yet.
    void SetInner(ecu::EcuLink *inner)
    {
        m = inner;
        m_token.ecu.clear();
        m_up.reset();
    }
    ecu::EcuLink *Inner() const { return m; }
    void SetOnLost(std::function<void()> onLost) { m_onLost = std::move(onLost); }
    // While `hold` answers true, writes fail without reaching the library.
    // `hold` is asked first, before the library: it must be cheap.
    void SetWriteHold(std::function<bool()> hold) { m_hold = std::move(hold); }
    // Runs after every write that failed.
    void SetOnWriteFailed(std::function<void()> onFailed) { m_onWriteFailed = std::move(onFailed); }
    // Answers the ECU a write or a changing command is meant for now (see
    // above); asked only while the link is up.
    void SetAddressee(std::function<TEcuAddress()> addressee) { m_addressee = std::move(addressee); }
    // Runs after every write that the library kept as an offline write.
    void SetOnOfflineWrite(std::function<void()> onOffline) { m_onOfflineWrite = std::move(onOffline); }
    // The identification block's descriptor (its element count is the
    // descriptor's): read at every link-up. 0: the token stays unknown.
    void SetIdentityDescriptor(uint32_t descriptor) { m_identity = descriptor; }
    const TEcuToken &Token() const { return m_token; }
    // Runs after every change of the token, with the token before it;
    // `writeTaken`: the change is a write the ECU took (and nothing else).
    void SetOnTokenChanged(std::function<void(const TEcuToken &before, bool writeTaken)> onChanged)
    {
        m_onTokenChanged = std::move(onChanged);
    }
    // The ECU changed what it holds by itself, at the program's request.
    void NoteEcuChanged()
    {
        const TEcuToken before = m_token;
        ++m_token.state;
        tokenChanged(before, false);
    }

    int32_t GetComPort() override { return m->GetComPort(); }
    void SetComPort(int32_t port) override { m->SetComPort(port); }
    void SetLinkOption1(int32_t value) override { m->SetLinkOption1(value); }
    void SetLinkOption2(int32_t value) override { m->SetLinkOption2(value); }
    void SetLinkOption3(int32_t value) override { m->SetLinkOption3(value); }
    void Shutdown() override {
        m->Shutdown();
        m_up.reset();
    }
    void SetAppTitle(const char *utf8) override { m->SetAppTitle(utf8); }
    void SetMessageText(const char *utf8, int32_t index) override { m->SetMessageText(utf8, index); }
    void SetNotifyWindow(ecu::NotifyTarget target) override { m->SetNotifyWindow(target); }
    void BeginReconnect() override {
        m->BeginReconnect();
        m_up.reset();
    }
    void EndReconnect() override {
        m->EndReconnect();
        m_up.reset();
    }
    void ResetLink() override {
        m->ResetLink();
        m_up.reset();
    }
    void SetReplyTimeout(int32_t ms) override { m->SetReplyTimeout(ms); }
    bool ReadIdentification(ecu::EcuIdentification *record) override
    {
        return watch([&] { return m->ReadIdentification(record); });
    }
    // A call that may bring the link up starts from the library's answer.
    bool Connect() override
    {
        m_up.reset();
        return watch([&] { return m->Connect(); });
    }
    void Disconnect() override
    {
        m->Disconnect();
        m_up = false;
        afterCall(false, false);
    }
    ECU_NODISCARD bool SendCommand(int32_t command, uint8_t *data, int32_t *replyLength, int32_t dataLength,
                     int32_t capacity) override
    {
        const auto send = [&] { return m->SendCommand(command, data, replyLength, dataLength, capacity); };
        switch (CommandChange(command)) {
        case TCommandChange::None:
            return watch(send, true);  // the restart takes the link down with it
        case TCommandChange::AsReplied:
            return write(send, TWriteKind::CommandAsReplied);
        case TCommandChange::Changes:
            break;
        }
        return write(send, TWriteKind::Command);
    }
    bool ReadValue(uint32_t descriptor, int32_t *values, int32_t capacity) override
    {
        const bool ok = watch([&] { return m->ReadValue(descriptor, values, capacity); });
        if (ok && isIdentity(descriptor) && up())
            identified(values, capacity);
        return ok;
    }
    bool ReadIndexedValue(uint32_t descriptor, int32_t *values, int32_t capacity, int32_t index) override
    {
        return watch([&] { return m->ReadIndexedValue(descriptor, values, capacity, index); });
    }
    bool ReadMatrixValue(uint32_t descriptor, int32_t *value, int32_t row, int32_t col) override
    {
        return watch([&] { return m->ReadMatrixValue(descriptor, value, row, col); });
    }
    bool ReadPacket(int32_t packet, uint8_t *data, int32_t *length) override
    {
        return watch([&] { return m->ReadPacket(packet, data, length); });
    }
    bool ReadValueByAddress(uint32_t descriptor, int32_t address, int32_t *value) override
    {
        return watch([&] { return m->ReadValueByAddress(descriptor, address, value); });
    }
    bool WriteArray(uint32_t descriptor, const int32_t *values, int32_t count) override
    {
        return write([&] { return m->WriteArray(descriptor, values, count); });
    }
    bool WriteValue(uint32_t descriptor, int32_t value) override
    {
        return write([&] { return m->WriteValue(descriptor, value); });
    }
    bool WriteIndexedValue(uint32_t descriptor, int32_t index, int32_t value) override
    {
        return write([&] { return m->WriteIndexedValue(descriptor, index, value); });
    }
    bool WriteMatrixValue(uint32_t descriptor, int32_t row, int32_t col, int32_t value) override
    {
        return write([&] { return m->WriteMatrixValue(descriptor, row, col, value); });
    }
    bool WriteRow(uint32_t descriptor, const int32_t *values, int32_t count, int32_t row) override
    {
        return write([&] { return m->WriteRow(descriptor, values, count, row); });
    }
    bool WriteValueByAddress(uint32_t descriptor, int32_t address, int32_t value) override
    {
        return write([&] { return m->WriteValueByAddress(descriptor, address, value); });
    }
    int8_t GetElementSize(uint32_t descriptor, int32_t which) override { return m->GetElementSize(descriptor, which); }
    bool ReadBootIdentification(ecu::BootIdentification *record) override
    {
        m_up.reset();
        return watch([&] { return m->ReadBootIdentification(record); });
    }
    bool IsApplicationPresent() override { return m->IsApplicationPresent(); }
    // Asked of the library: the answer is what the next call starts from.
    bool IsConnected() override
    {
        m_up = m->IsConnected();
        return *m_up;
    }
    int32_t GetStatus() override { return m_held ? ecu::kStatusTimeout : m->GetStatus(); }
    bool IsWirelessDevicePresent() override { return m->IsWirelessDevicePresent(); }
    void ShowWirelessDeviceManager() override { m->ShowWirelessDeviceManager(); }
    // A firmware write changes the ECU whatever it answers.
    // A firmware write changes the ECU whatever it answers. It is addressed
    // as a write is while the link is up (the boot loader of an ECU with no
    // application answers with the link down: the road that writes it has
    // identified it by its boot identification).
    int32_t ReprogramFromFile(const char *fileName8bit, int32_t code, int32_t reserved1, int32_t reserved2) override
    {
        if (up() && !addressedHere()) {
            misaddressed(false);
            return 1;  // as when no ECU answers
        }
        NoteEcuChanged();
        const int32_t result = m->ReprogramFromFile(fileName8bit, code, reserved1, reserved2);
        m_up.reset();
        afterCall(false, false);
        return result;
    }
    int32_t ReprogramFromImage(const uint8_t *image, size_t imageSize, int32_t code, int32_t reserved1,
                               int32_t reserved2) override
    {
        if (up() && !addressedHere()) {
            misaddressed(false);
            return 1;
        }
        NoteEcuChanged();
        const int32_t result = m->ReprogramFromImage(image, imageSize, code, reserved1, reserved2);
        m_up.reset();
        afterCall(false, false);
        return result;
    }
    // Whoever reaches the simulated ECU may change the link behind this
    // object's back: the link's state is asked again after it.
    ecu::EcuSimulation *Simulation() override
    {
        m_up.reset();
        return m->Simulation();
    }

private:
    enum class TWriteKind { Write, Command, CommandAsReplied };

    // Whether the link is up: what the calls answered, else the library.
    bool up()
    {
        if (!m_up)
            m_up = m->IsConnected();
        return *m_up;
    }
    // After a call: one that succeeded on a link up leaves it up; any other
    // asks the library.
    void answered(bool wasUp, bool ok)
    {
        if (ok && wasUp)
            m_up = true;
        else
            m_up = m->IsConnected();
    }

    // `askAfter`: the call may take the link down even when it succeeds.
    template <class Call> bool watch(Call call, bool askAfter = false)
    {
        m_held = false;
        const bool wasUp = up();
        const bool ok = call();
        answered(wasUp && !askAfter, ok);
        afterCall(wasUp, false);
        if (!ok && wasUp && m_onLost && !*m_up)
            m_onLost();
        return ok;
    }

    // A write or a changing command may go on to the ECU the link talks to.
    bool addressedHere() const
    {
        if (!m_addressee)
            return true;
        const TEcuAddress address = m_addressee();
        return address.empty() || (m_token.Known() && m_token.Address() == address);
    }

    // Another ECU is on the cable: the call fails unsent and the link goes
    // down, lost.
    void misaddressed(bool tellFailure)
    {
        m_held = true;
        m->Disconnect();
        m_up = false;
        afterCall(true, false);
        if (m_onLost)
            m_onLost();
        if (tellFailure && m_onWriteFailed)
            m_onWriteFailed();
    }

    // After every call: a link down forgets which ECU it talked to; a link
    // that came up reads which ECU answers.
    void afterCall(bool wasUp, bool changed, bool taken = false)
    {
        const TEcuToken before = m_token;
        if (changed)
            ++m_token.state;
        if (!up()) {
            m_token.ecu.clear();
        } else if (!wasUp) {
            m_token.ecu.clear();
            if (m_identity) {
                const int count = ecu::descCount(m_identity);
                std::vector<int32_t> block(size_t(count > 0 ? count : 1), 0);
                const bool read = m->ReadValue(m_identity, block.data(), int32_t(block.size()));
                answered(true, read);
                if (read && *m_up)
                    m_token.ecu = std::move(block);
            }
        }
        if (before.ecu != m_token.ecu || before.state != m_token.state)
            tokenChanged(before, taken && before.ecu == m_token.ecu);
    }

    // A whole read of the identification block, whatever its other flags.
    bool isIdentity(uint32_t d) const
    {
        return m_identity && (d & ecu::kDescArray) && ecu::descCode(d) == ecu::descCode(m_identity) &&
               ecu::descCount(d) == ecu::descCount(m_identity);
    }

    void identified(const int32_t *values, int32_t capacity)
    {
        const int count = ecu::descCount(m_identity);
        if (count < 1 || count > capacity)
            return;
        std::vector<int32_t> block(values, values + count);
        if (block == m_token.ecu)
            return;
        const TEcuToken before = m_token;
        m_token.ecu = std::move(block);
        tokenChanged(before, false);
    }

    void tokenChanged(const TEcuToken &before, bool writeTaken)
    {
        if (m_onTokenChanged)
            m_onTokenChanged(before, writeTaken);
    }

    // The hold is asked first, then the address; what the call answered
    // tells a call that found the link gone and an offline write.
    template <class Call> bool write(Call call, TWriteKind kind = TWriteKind::Write)
    {
        const bool tellFailure = kind == TWriteKind::Write;
        if (m_hold && m_hold()) {
            m_held = true;
            if (tellFailure && m_onWriteFailed)
                m_onWriteFailed();
            return false;
        }
        m_held = false;
        const bool wasUp = up();
        if (wasUp && !addressedHere()) {
            misaddressed(tellFailure);
            return false;
        }
        const bool command = kind != TWriteKind::Write;
        const bool ok = call();
        // A command may take the link down with it (the restart): asked.
        answered(wasUp && !command, ok);
        // Taken, or cut by the link going down: the ECU may hold it. A
        // command the image does not mirror moves the token all the same.
        const bool cut = wasUp && !ok && !*m_up;
        const bool taken = wasUp && ok;
        const bool changed = cut || (taken && kind != TWriteKind::CommandAsReplied);
        afterCall(wasUp, changed, taken && !command);
        if (cut && m_onLost)
            m_onLost();
        // A command's failure is its caller's to tell.
        if (!ok && !command && m_onWriteFailed)
            m_onWriteFailed();
        if (ok && !wasUp && !command && m_onOfflineWrite)
            m_onOfflineWrite();
        return ok;
    }

    ecu::EcuLink *m = nullptr;
    std::function<void()> m_onLost;
    std::function<bool()> m_hold;
    std::function<void()> m_onWriteFailed;
    std::function<void()> m_onOfflineWrite;
    std::function<void(const TEcuToken &, bool)> m_onTokenChanged;
    std::function<TEcuAddress()> m_addressee;
    uint32_t m_identity = 0;
    TEcuToken m_token;
    std::optional<bool> m_up;     // the link up, as the calls answered; unknown: ask
    bool m_held = false;  // the last call was a held or misaddressed write
};
