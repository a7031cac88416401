// A link object that hands every call on to another one (the simulated ECU's)
// and records the commands sent through it, so a test can check which ECU
// commands a screen sent and in what order while the real library answers.
// Every data call and command is also kept as text in `calls`, in order:
// "ReadIndexedValue(0x10000008,2)", "WriteRow(0x1234,3)", "ReadPacket(1)",
// "SendCommand(17)".
//
//   qevtest::ForwardingLink fwd(ecu.link());
//   dm.QevConnection()->AttachLink(&fwd, nullptr);
//   ... fwd.sentCommands == {19, 20, 20, ..., 18}
//   ... fwd.sentData[i]: the bytes that went with command i (before the reply)
//   fwd.onCommand = [&](int command) { ... };   // runs before each command
//   fwd.replies[20] = {3, 0, 0, 0x05, 0xDC};     // command 20 answered by the test
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "EcuLink.h"

namespace qevtest {

// One call that a ForwardingLink recorded, read back from its text.
struct RecordedCall {
    QString op;     // "WriteValue", "SendCommand", ...
    int code = -1;  // the serial code of a data call, the command of SendCommand
    bool write() const { return op.startsWith(QLatin1String("Write")); }
};

inline RecordedCall parseRecordedCall(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^(\\w+)\\((?:0x([0-9a-f]+)|(\\d+))"));
    const QRegularExpressionMatch m = shape.match(text);
    RecordedCall call;
    call.op = m.captured(1);
    if (!m.captured(2).isEmpty())
        call.code = ecu::descCode(m.captured(2).toUInt(nullptr, 16));
    else if (!m.captured(3).isEmpty())
        call.code = m.captured(3).toInt();
    return call;
}

class ForwardingLink : public ecu::EcuLink {
public:
    explicit ForwardingLink(ecu::EcuLink *inner) : m(inner) {}
    ~ForwardingLink() override = default;

    std::vector<int> sentCommands;
    std::vector<std::vector<uint8_t>> sentData;
    std::vector<bool> commandTaken;  // what command i answered (the test's replies: true)
    std::function<void(int)> onCommand;
    QStringList calls;
    // Every call that reached the library through this link, whatever it
    // was (a data call, a command, IsConnected, GetStatus, ...).
    int libraryCalls = 0;
    // Runs after each data call or command is recorded.
    std::function<void(const QString &)> onCall;
    // The recorded calls of one operation ("WriteRow").
    QStringList callsOf(const QString &op) const
    {
        QStringList out;
        for (const QString &c : calls)
            if (c.startsWith(op + QLatin1Char('(')))
                out.append(c);
        return out;
    }
    // Commands the test answers itself (the ECU does not see them).
    std::map<int, std::vector<uint8_t>> replies;

    int32_t GetComPort() override { return m->GetComPort(); }
    void SetComPort(int32_t port) override { m->SetComPort(port); }
    void SetLinkOption1(int32_t v) override { m->SetLinkOption1(v); }
    void SetLinkOption2(int32_t v) override { m->SetLinkOption2(v); }
    void SetLinkOption3(int32_t v) override { m->SetLinkOption3(v); }
    void Shutdown() override { m->Shutdown(); }
    void SetAppTitle(const char *t) override { m->SetAppTitle(t); }
    void SetMessageText(const char *t, int32_t i) override { m->SetMessageText(t, i); }
    void SetNotifyWindow(ecu::NotifyTarget target) override { m->SetNotifyWindow(target); }
    void BeginReconnect() override { m->BeginReconnect(); }
    void EndReconnect() override { m->EndReconnect(); }
    void ResetLink() override { m->ResetLink(); }
    void SetReplyTimeout(int32_t ms) override { m->SetReplyTimeout(ms); }
    bool ReadIdentification(ecu::EcuIdentification *r) override { ++libraryCalls; return m->ReadIdentification(r); }
    bool Connect() override { ++libraryCalls; return m->Connect(); }
    void Disconnect() override { ++libraryCalls; m->Disconnect(); }
    ECU_NODISCARD bool SendCommand(int32_t command, uint8_t *data, int32_t *replyLength, int32_t dataLength,
                     int32_t capacity) override
    {
        sentCommands.push_back(command);
        sentData.emplace_back(data, data + (data && dataLength > 0 ? dataLength : 0));
        record(QStringLiteral("SendCommand(%1)").arg(command));
        if (onCommand)
            onCommand(command);
        if (const auto it = replies.find(command); it != replies.end()) {
            const int32_t n = std::min<int32_t>(int32_t(it->second.size()), capacity);
            if (n > 0 && data)
                std::memcpy(data, it->second.data(), size_t(n));
            if (replyLength)
                *replyLength = n;
            commandTaken.push_back(true);
            return true;
        }
        const bool taken = m->SendCommand(command, data, replyLength, dataLength, capacity);
        commandTaken.push_back(taken);
        return taken;
    }
    bool ReadValue(uint32_t d, int32_t *v, int32_t c) override
    {
        record(call("ReadValue", d));
        return m->ReadValue(d, v, c);
    }
    bool ReadIndexedValue(uint32_t d, int32_t *v, int32_t c, int32_t i) override
    {
        record(call("ReadIndexedValue", d, i));
        return m->ReadIndexedValue(d, v, c, i);
    }
    bool ReadMatrixValue(uint32_t d, int32_t *v, int32_t r, int32_t c) override
    {
        record(call("ReadMatrixValue", d, r, c));
        return m->ReadMatrixValue(d, v, r, c);
    }
    bool ReadPacket(int32_t p, uint8_t *data, int32_t *length) override
    {
        record(QStringLiteral("ReadPacket(%1)").arg(p));
        return m->ReadPacket(p, data, length);
    }
    bool ReadValueByAddress(uint32_t d, int32_t a, int32_t *v) override
    {
        record(call("ReadValueByAddress", d, a));
        return m->ReadValueByAddress(d, a, v);
    }
    bool WriteArray(uint32_t d, const int32_t *v, int32_t n) override
    {
        record(call("WriteArray", d));
        return m->WriteArray(d, v, n);
    }
    bool WriteValue(uint32_t d, int32_t v) override
    {
        record(call("WriteValue", d));
        return m->WriteValue(d, v);
    }
    bool WriteIndexedValue(uint32_t d, int32_t i, int32_t v) override
    {
        record(call("WriteIndexedValue", d, i));
        return m->WriteIndexedValue(d, i, v);
    }
    bool WriteMatrixValue(uint32_t d, int32_t r, int32_t c, int32_t v) override
    {
        record(call("WriteMatrixValue", d, r, c));
        return m->WriteMatrixValue(d, r, c, v);
    }
    bool WriteRow(uint32_t d, const int32_t *v, int32_t n, int32_t r) override
    {
        record(call("WriteRow", d, r));
        return m->WriteRow(d, v, n, r);
    }
    bool WriteValueByAddress(uint32_t d, int32_t a, int32_t v) override
    {
        record(call("WriteValueByAddress", d, a));
        return m->WriteValueByAddress(d, a, v);
    }
    int8_t GetElementSize(uint32_t d, int32_t w) override { ++libraryCalls; return m->GetElementSize(d, w); }
    bool ReadBootIdentification(ecu::BootIdentification *r) override { ++libraryCalls; return m->ReadBootIdentification(r); }
    bool IsApplicationPresent() override { ++libraryCalls; return m->IsApplicationPresent(); }
    bool IsConnected() override { ++libraryCalls; return m->IsConnected(); }
    int32_t GetStatus() override { ++libraryCalls; return m->GetStatus(); }
    bool IsWirelessDevicePresent() override { return m->IsWirelessDevicePresent(); }
    void ShowWirelessDeviceManager() override { m->ShowWirelessDeviceManager(); }
    int32_t ReprogramFromFile(const char *f, int32_t c, int32_t r1, int32_t r2) override
    {
        return m->ReprogramFromFile(f, c, r1, r2);
    }
    int32_t ReprogramFromImage(const uint8_t *image, size_t size, int32_t c, int32_t r1, int32_t r2) override
    {
        return m->ReprogramFromImage(image, size, c, r1, r2);
    }
    ecu::EcuSimulation *Simulation() override { return m->Simulation(); }

private:
    static QString call(const char *op, uint32_t d, int a = -1, int b = -1)
    {
        QString s = QLatin1String(op) + QStringLiteral("(0x") + QString::number(d, 16);
        if (a >= 0)
            s += QLatin1Char(',') + QString::number(a);
        if (b >= 0)
            s += QLatin1Char(',') + QString::number(b);
        return s + QLatin1Char(')');
    }
    void record(const QString &c)
    {
        ++libraryCalls;
        calls.append(c);
        if (onCall)
            onCall(c);
    }

    ecu::EcuLink *m;
};

}  // namespace qevtest
