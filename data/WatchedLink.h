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
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "EcuLink.h"

struct TEcuToken {
    std::vector<int32_t> ecu;  // the identification block; empty: not identified
    uint64_t state = 0;        // the changes counted so far
    bool Known() const { return !ecu.empty(); }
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
    }
    ecu::EcuLink *Inner() const { return m; }
    void SetOnLost(std::function<void()> onLost) { m_onLost = std::move(onLost); }
    // While `hold` answers true, writes fail without reaching the library.
    // `hold` is asked first, before the library: it must be cheap.
    void SetWriteHold(std::function<bool()> hold) { m_hold = std::move(hold); }
    // Runs after every write that failed.
    void SetOnWriteFailed(std::function<void()> onFailed) { m_onWriteFailed = std::move(onFailed); }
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
    void Shutdown() override { m->Shutdown(); }
    void SetAppTitle(const char *utf8) override { m->SetAppTitle(utf8); }
    void SetMessageText(const char *utf8, int32_t index) override { m->SetMessageText(utf8, index); }
    void SetNotifyWindow(ecu::NotifyTarget target) override { m->SetNotifyWindow(target); }
    void BeginReconnect() override { m->BeginReconnect(); }
    void EndReconnect() override { m->EndReconnect(); }
    void ResetLink() override { m->ResetLink(); }
    void SetReplyTimeout(int32_t ms) override { m->SetReplyTimeout(ms); }
    bool ReadIdentification(ecu::EcuIdentification *record) override
    {
        return watch([&] { return m->ReadIdentification(record); });
    }
    bool Connect() override
    {
        return watch([&] { return m->Connect(); });
    }
    void Disconnect() override
    {
        m->Disconnect();
        afterCall(false, false);
    }
    bool SendCommand(int32_t command, uint8_t *data, int32_t *replyLength, int32_t dataLength,
                     int32_t capacity) override
    {
        return watch([&] { return m->SendCommand(command, data, replyLength, dataLength, capacity); });
    }
    bool ReadValue(uint32_t descriptor, int32_t *values, int32_t capacity) override
    {
        const bool ok = watch([&] { return m->ReadValue(descriptor, values, capacity); });
        if (ok && isIdentity(descriptor) && m->IsConnected())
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
        return watch([&] { return m->ReadBootIdentification(record); });
    }
    bool IsApplicationPresent() override { return m->IsApplicationPresent(); }
    bool IsConnected() override { return m->IsConnected(); }
    int32_t GetStatus() override { return m_held ? ecu::kStatusTimeout : m->GetStatus(); }
    bool IsWirelessDevicePresent() override { return m->IsWirelessDevicePresent(); }
    void ShowWirelessDeviceManager() override { m->ShowWirelessDeviceManager(); }
    // A firmware write changes the ECU whatever it answers.
    int32_t ReprogramFromFile(const char *fileName8bit, int32_t code, int32_t reserved1, int32_t reserved2) override
    {
        NoteEcuChanged();
        const int32_t result = m->ReprogramFromFile(fileName8bit, code, reserved1, reserved2);
        afterCall(false, false);
        return result;
    }
    int32_t ReprogramFromImage(const uint8_t *image, size_t imageSize, int32_t code, int32_t reserved1,
                               int32_t reserved2) override
    {
        NoteEcuChanged();
        const int32_t result = m->ReprogramFromImage(image, imageSize, code, reserved1, reserved2);
        afterCall(false, false);
        return result;
    }
    ecu::EcuSimulation *Simulation() override { return m->Simulation(); }

private:
    template <class Call> bool watch(Call call)
    {
        m_held = false;
        const bool wasUp = m->IsConnected();
        const bool ok = call();
        afterCall(wasUp, false);
        if (!ok && wasUp && m_onLost && !m->IsConnected())
            m_onLost();
        return ok;
    }

    // After every call: a link down forgets which ECU it talked to; a link
    // that came up reads which ECU answers.
    void afterCall(bool wasUp, bool changed, bool taken = false)
    {
        const TEcuToken before = m_token;
        if (changed)
            ++m_token.state;
        if (!m->IsConnected()) {
            m_token.ecu.clear();
        } else if (!wasUp) {
            m_token.ecu.clear();
            if (m_identity) {
                const int count = ecu::descCount(m_identity);
                std::vector<int32_t> block(size_t(count > 0 ? count : 1), 0);
                if (m->ReadValue(m_identity, block.data(), int32_t(block.size())) && m->IsConnected())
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

    // The hold is asked first; then one question to the library, whether
    // the link is up, tells a call that found it gone and an offline write.
    template <class Call> bool write(Call call)
    {
        if (m_hold && m_hold()) {
            m_held = true;
            if (m_onWriteFailed)
                m_onWriteFailed();
            return false;
        }
        m_held = false;
        const bool wasUp = m->IsConnected();
        const bool ok = call();
        // Taken, or cut by the link going down: the ECU may hold it.
        const bool up = m->IsConnected();
        afterCall(wasUp, wasUp && (ok || !up), wasUp && ok && up);
        if (!ok && wasUp && m_onLost && !m->IsConnected())
            m_onLost();
        if (!ok && m_onWriteFailed)
            m_onWriteFailed();
        if (ok && !wasUp && m_onOfflineWrite)
            m_onOfflineWrite();
        return ok;
    }

    ecu::EcuLink *m = nullptr;
    std::function<void()> m_onLost;
    std::function<bool()> m_hold;
    std::function<void()> m_onWriteFailed;
    std::function<void()> m_onOfflineWrite;
    std::function<void(const TEcuToken &, bool)> m_onTokenChanged;
    uint32_t m_identity = 0;
    TEcuToken m_token;
    bool m_held = false;  // the last call was a held write
};
