// A fake link object for the test suites: records every call it gets, answers
// reads from values the test puts in (or from a known fill pattern), refuses
// writes and commands on demand and reports scripted status words.
//
//   qevtest::RecordingLink link;             // connected, reads fill 10, 11, ...
//   link.reads[descriptor] = {1, 2, 3};      // this descriptor reads these values
//   link.refusedCodes.insert(56);            // writes of serial code 56 are refused
//   link.absentCodes.insert(171);            // reads of 171 answer "this ECU lacks it"
//   link.statuses = {8};                     // the next data call answers status 8
//   link.commands[38] = {true, 1, 0x02};     // command 38 answers one byte 0x02
//   ... link.calls (as text), link.writes, link.writesTo(code), link.sentCommands
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "NullEcuLink.h"

namespace qevtest {

class RecordingLink : public ecu::NullEcuLink {
public:
    enum class Op { Value, Indexed, Matrix, Array, Row, Address };
    struct Write {
        Op op;
        uint32_t descriptor;
        int a, b;                     // index / row and column / count; -1 when unused
        int32_t value;                // the value (first value of an array or row)
        std::vector<int32_t> values;  // every value written
    };
    struct Command {
        bool result = true;
        int32_t replyLength = 1;
        uint8_t reply = 0;
    };

    RecordingLink() { m_connected = true; }

    // What was asked, in order, as text: "WriteValue(0x64,5)".
    QStringList calls;
    std::vector<Write> writes;
    std::vector<std::pair<uint32_t, int>> readLog;  // descriptor, capacity
    std::vector<int> sentCommands;

    // Reads: `reads` first; any other descriptor gets fill + i in element i
    // when fillReads is set, else the read times out.
    std::map<uint32_t, std::vector<int32_t>> reads;
    bool fillReads = true;
    int fill = 10;
    bool readResult = true;
    std::set<int> absentCodes;  // reads and writes answer status 4
    // Writes: refused (status 2) for every call or for the listed codes.
    bool writeResult = true;
    std::set<int> refusedCodes;
    // A failed write drops the link: it reports itself disconnected from then on.
    bool dropOnFailedWrite = false;
    // Status words of the next data calls (then 0 / the call's own).
    std::deque<int> statuses;
    std::map<int, Command> commands;  // unlisted commands answer true, 1 byte 0
    std::vector<uint8_t> packet;      // bytes of ReadPacket

    void setConnected(bool c) { m_connected = c; }
    const ecu::NotifyTarget &notifyTarget() const { return m_notify; }

    std::vector<Write> writesTo(int code) const
    {
        std::vector<Write> out;
        for (const Write &w : writes)
            if (ecu::descCode(w.descriptor) == code)
                out.push_back(w);
        return out;
    }
    void clear()
    {
        calls.clear();
        writes.clear();
        readLog.clear();
        sentCommands.clear();
    }

    static QString hex(uint32_t d) { return QStringLiteral("0x") + QString::number(d, 16); }
    static QString list(const int32_t *v, int32_t n)
    {
        QStringList s;
        for (int i = 0; i < n; ++i)
            s << QString::number(v[i]);
        return QLatin1Char('[') + s.join(QLatin1Char(',')) + QLatin1Char(']');
    }

    bool ReadValue(uint32_t d, int32_t *values, int32_t capacity) override
    {
        calls << QStringLiteral("ReadValue(%1,%2)").arg(hex(d)).arg(capacity);
        return read(d, values, capacity);
    }
    bool ReadIndexedValue(uint32_t d, int32_t *values, int32_t capacity, int32_t index) override
    {
        calls << QStringLiteral("ReadIndexedValue(%1,%2,%3)").arg(hex(d)).arg(capacity).arg(index);
        return read(d, values, capacity);
    }
    bool ReadMatrixValue(uint32_t d, int32_t *value, int32_t row, int32_t col) override
    {
        calls << QStringLiteral("ReadMatrixValue(%1,%2,%3)").arg(hex(d)).arg(row).arg(col);
        return read(d, value, 1);
    }
    bool ReadValueByAddress(uint32_t d, int32_t address, int32_t *value) override
    {
        calls << QStringLiteral("ReadValueByAddress(%1,%2)").arg(hex(d)).arg(address);
        return read(d, value, 1);
    }
    bool ReadPacket(int32_t packetNo, uint8_t *buffer, int32_t *length) override
    {
        calls << QStringLiteral("ReadPacket(%1,%2)").arg(hex(uint32_t(packetNo))).arg(*length);
        const int n = std::min<int>(int(packet.size()), *length);
        std::copy(packet.begin(), packet.begin() + n, buffer);
        *length = int32_t(packet.size());  // may claim more than fits: the reader must clamp
        return status(readResult);
    }
    bool WriteArray(uint32_t d, const int32_t *v, int32_t n) override
    {
        calls << QStringLiteral("WriteArray(%1,%2)").arg(hex(d), list(v, n));
        return write(Op::Array, d, n, -1, v, n);
    }
    bool WriteValue(uint32_t d, int32_t v) override
    {
        calls << QStringLiteral("WriteValue(%1,%2)").arg(hex(d)).arg(v);
        return write(Op::Value, d, -1, -1, &v, 1);
    }
    bool WriteIndexedValue(uint32_t d, int32_t i, int32_t v) override
    {
        calls << QStringLiteral("WriteIndexedValue(%1,%2,%3)").arg(hex(d)).arg(i).arg(v);
        return write(Op::Indexed, d, i, -1, &v, 1);
    }
    bool WriteMatrixValue(uint32_t d, int32_t r, int32_t c, int32_t v) override
    {
        calls << QStringLiteral("WriteMatrixValue(%1,%2,%3,%4)").arg(hex(d)).arg(r).arg(c).arg(v);
        return write(Op::Matrix, d, r, c, &v, 1);
    }
    bool WriteRow(uint32_t d, const int32_t *v, int32_t n, int32_t row) override
    {
        calls << QStringLiteral("WriteRow(%1,%2,%3)").arg(hex(d), list(v, n)).arg(row);
        return write(Op::Row, d, row, n, v, n);
    }
    bool WriteValueByAddress(uint32_t d, int32_t a, int32_t v) override
    {
        calls << QStringLiteral("WriteValueByAddress(%1,%2,%3)").arg(hex(d)).arg(a).arg(v);
        return write(Op::Address, d, a, -1, &v, 1);
    }
    ECU_NODISCARD bool SendCommand(int32_t command, uint8_t *data, int32_t *replyLength, int32_t dataLength,
                     int32_t capacity) override
    {
        calls << QStringLiteral("SendCommand(%1,%2)").arg(command).arg(dataLength);
        sentCommands.push_back(command);
        const auto it = commands.find(command);
        const Command c = it == commands.end() ? Command{} : it->second;
        if (replyLength)
            *replyLength = c.replyLength;
        if (c.replyLength > 0 && capacity > 0 && data)
            data[0] = c.reply;
        m_status = c.result ? ecu::kStatusOk : ecu::kStatusTimeout;
        return c.result;
    }

private:
    // A scripted status, when one is queued, overrides the call's own.
    bool status(bool ok)
    {
        m_status = ok ? ecu::kStatusOk : m_status;
        if (!statuses.empty()) {
            m_status = statuses.front();
            statuses.pop_front();
            ok = ok && m_status == ecu::kStatusOk;
        }
        return ok;
    }
    bool read(uint32_t d, int32_t *values, int32_t capacity)
    {
        readLog.push_back({d, capacity});
        if (absentCodes.count(ecu::descCode(d))) {
            m_status = ecu::kStatusAbsent;
            return status(false);
        }
        const auto it = reads.find(d);
        if (it != reads.end()) {
            for (size_t i = 0; i < it->second.size() && int32_t(i) < capacity; ++i)
                values[i] = it->second[i];
        } else if (fillReads) {
            for (int i = 0; i < capacity; ++i)
                values[i] = fill + i;
        } else {
            m_status = ecu::kStatusTimeout;
            return status(false);
        }
        if (!readResult)
            m_status = ecu::kStatusTimeout;
        return status(readResult);
    }
    bool write(Op op, uint32_t d, int a, int b, const int32_t *v, int32_t n)
    {
        writes.push_back({op, d, a, b, n > 0 ? v[0] : 0, std::vector<int32_t>(v, v + std::max(n, 0))});
        if (absentCodes.count(ecu::descCode(d))) {
            m_status = ecu::kStatusAbsent;
            return status(false);
        }
        const bool ok = writeResult && !refusedCodes.count(ecu::descCode(d));
        m_status = ok ? ecu::kStatusOk : ecu::kStatusRefused;
        const bool result = status(ok);
        if (!result && dropOnFailedWrite)
            m_connected = false;
        return result;
    }
};

}  // namespace qevtest
