// A link object that answers every call with "done" and does nothing: a base
// for the fakes of the test suites, which override what they watch.
#pragma once

#include "EcuLink.h"

namespace ecu {

// Keeps a port, a notify target, a connected flag and a status word, and answers the other calls
// with constants. Connect and Disconnect flip the flag that IsConnected reports, but no read,
// write or command looks at it, so these succeed before Connect too. The fields are protected so
// that a derived fake such as RecordingLink can script them directly.
class NullEcuLink : public EcuLink {
public:
    ~NullEcuLink() override = default;
    int32_t GetComPort() override { return m_port; }
    void SetComPort(int32_t port) override { m_port = port; }
    void SetLinkOption1(int32_t) override {}
    void SetLinkOption2(int32_t) override {}
    void SetLinkOption3(int32_t) override {}
    void Shutdown() override {}
    void SetAppTitle(const char *) override {}
    void SetMessageText(const char *, int32_t) override {}
    void SetNotifyWindow(NotifyTarget target) override { m_notify = target; }
    void BeginReconnect() override {}
    void EndReconnect() override {}
    void ResetLink() override {}
    void SetReplyTimeout(int32_t) override {}
    bool ReadIdentification(EcuIdentification *) override { return true; }
    // Returns the value of the assignment, so connecting cannot fail here.
    bool Connect() override { return m_connected = true; }
    void Disconnect() override { m_connected = false; }
    ECU_NODISCARD bool SendCommand(int32_t, uint8_t *, int32_t *replyLength, int32_t, int32_t) override
    {
        // The length pointer may be null. Zero tells the caller that no reply bytes came, as the
        // data buffer is left untouched.
        if (replyLength)
            *replyLength = 0;
        return true;
    }
    // Success without a value: the output keeps what the caller put there, so it must be
    // initialised before the call. The other value reads do the same.
    bool ReadValue(uint32_t, int32_t *, int32_t) override { return true; }
    bool ReadIndexedValue(uint32_t, int32_t *, int32_t, int32_t) override { return true; }
    bool ReadMatrixValue(uint32_t, int32_t *, int32_t, int32_t) override { return true; }
    bool ReadPacket(int32_t, uint8_t *, int32_t *length) override
    {
        // Overwrites whatever the caller passed in, so a capacity held in the same variable must
        // be set again before the next call.
        if (length)
            *length = 0;
        return true;
    }
    bool ReadValueByAddress(uint32_t, int32_t, int32_t *) override { return true; }
    bool WriteArray(uint32_t, const int32_t *, int32_t) override { return true; }
    bool WriteValue(uint32_t, int32_t) override { return true; }
    bool WriteIndexedValue(uint32_t, int32_t, int32_t) override { return true; }
    bool WriteMatrixValue(uint32_t, int32_t, int32_t, int32_t) override { return true; }
    bool WriteRow(uint32_t, const int32_t *, int32_t, int32_t) override { return true; }
    bool WriteValueByAddress(uint32_t, int32_t, int32_t) override { return true; }
    int8_t GetElementSize(uint32_t, int32_t) override { return 1; }
    bool ReadBootIdentification(BootIdentification *) override { return true; }
    bool IsApplicationPresent() override { return true; }
    bool IsConnected() override { return m_connected; }
    int32_t GetStatus() override { return m_status; }
    bool IsWirelessDevicePresent() override { return false; }
    void ShowWirelessDeviceManager() override {}
    int32_t ReprogramFromFile(const char *, int32_t, int32_t, int32_t) override { return 0; }
    int32_t ReprogramFromImage(const uint8_t *, size_t, int32_t, int32_t, int32_t) override { return 0; }
    EcuSimulation *Simulation() override { return nullptr; }

protected:
    int32_t m_port = 0;
    // No method here changes it, so GetStatus answers 0 until a derived class assigns it.
    int32_t m_status = 0;
    bool m_connected = false;
    NotifyTarget m_notify;
};

}  // namespace ecu
