// A link object for the data-item tests: records every data call with its
// arguments as text, fills reads with a known pattern and answers with
// scripted results and status words. Plus a control that records messages.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "NullEcuLink.h"
#include "QevConnection.h"
#include "WinMessages.h"

// Each override logs its text in `calls` first, so a call that fails is recorded too. It then ends
// in data() or write(), which set the status word and the result. Reads fill the caller's buffer
// before the result is settled, so even a failing read has changed it.
class RecordingLink : public ecu::NullEcuLink {
public:
    // Starts connected, so a test needs no Connect() step; setConnected(false) plays the offline
    // case.
    RecordingLink() { m_connected = true; }

    QStringList calls;
    int fill = 10;          // element i of a read gets fill + i
    bool readResult = true;
    bool writeResult = true;
    std::deque<int> statuses;  // status of the next data calls (then 0)
    std::vector<uint8_t> packet;  // bytes of ReadPacket

    void setConnected(bool c) { m_connected = c; }

    // Lower-case digits without padding: expected texts must say 0x10 or 0xa01 exactly.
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
        for (int i = 0; i < capacity; ++i)
            values[i] = fill + i;
        return data();
    }
    bool ReadIndexedValue(uint32_t d, int32_t *values, int32_t capacity, int32_t index) override
    {
        // The index goes into the text but not into the values. Every row reads back as fill, fill
        // + 1 and so on, so column 2 of any row gives 12 with the default fill.
        calls << QStringLiteral("ReadIndexedValue(%1,%2,%3)").arg(hex(d)).arg(capacity).arg(index);
        for (int i = 0; i < capacity; ++i)
            values[i] = fill + i;
        return data();
    }
    bool ReadMatrixValue(uint32_t d, int32_t *value, int32_t row, int32_t col) override
    {
        calls << QStringLiteral("ReadMatrixValue(%1,%2,%3)").arg(hex(d)).arg(row).arg(col);
        *value = fill;
        return data();
    }
    bool ReadValueByAddress(uint32_t d, int32_t address, int32_t *value) override
    {
        calls << QStringLiteral("ReadValueByAddress(%1,%2)").arg(hex(d)).arg(address);
        *value = fill;
        return data();
    }
    bool ReadPacket(int32_t packetNo, uint8_t *buffer, int32_t *length) override
    {
        // Logged before `*length` is overwritten below, so the text shows the capacity the caller
        // offered.
        calls << QStringLiteral("ReadPacket(%1,%2)").arg(hex(uint32_t(packetNo))).arg(*length);
        const int n = std::min<int>(int(packet.size()), *length);
        std::copy(packet.begin(), packet.begin() + n, buffer);
        *length = int32_t(packet.size());  // may claim more than fits: the item must clamp
        return data();
    }
    bool WriteArray(uint32_t d, const int32_t *v, int32_t n) override
    {
        calls << QStringLiteral("WriteArray(%1,%2)").arg(hex(d), list(v, n));
        return write();
    }
    bool WriteValue(uint32_t d, int32_t v) override
    {
        calls << QStringLiteral("WriteValue(%1,%2)").arg(hex(d)).arg(v);
        return write();
    }
    bool WriteIndexedValue(uint32_t d, int32_t i, int32_t v) override
    {
        calls << QStringLiteral("WriteIndexedValue(%1,%2,%3)").arg(hex(d)).arg(i).arg(v);
        return write();
    }
    bool WriteMatrixValue(uint32_t d, int32_t r, int32_t c, int32_t v) override
    {
        calls << QStringLiteral("WriteMatrixValue(%1,%2,%3,%4)").arg(hex(d)).arg(r).arg(c).arg(v);
        return write();
    }
    bool WriteRow(uint32_t d, const int32_t *v, int32_t n, int32_t row) override
    {
        calls << QStringLiteral("WriteRow(%1,%2,%3)").arg(hex(d), list(v, n)).arg(row);
        return write();
    }
    bool WriteValueByAddress(uint32_t d, int32_t a, int32_t v) override
    {
        calls << QStringLiteral("WriteValueByAddress(%1,%2,%3)").arg(hex(d)).arg(a).arg(v);
        return write();
    }

private:
    // Uses up one status per read call, even when readResult is false. A non-zero status fails the
    // read on its own: with {0, kStatusTimeout} the first read succeeds and the second fails.
    bool data()
    {
        m_status = 0;
        if (!statuses.empty()) {
            m_status = statuses.front();
            statuses.pop_front();
        }
        return readResult && m_status == 0;
    }
    // Takes nothing from `statuses`; writes are scripted by writeResult alone, so queued statuses
    // stay in line for the reads.
    bool write()
    {
        m_status = writeResult ? 0 : ecu::kStatusRefused;
        return writeResult;
    }
};

// Sent messages need an application object.
inline void ensureTestApp()
{
    // Static because QCoreApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    // Qt allows one application object at a time, so one that already exists is kept.
    if (!QCoreApplication::instance())
        static QCoreApplication app(argc, argv);
}

// A control: records the messages it receives.
class MessageRecorder : public QObject {
public:
    MessageRecorder() { ensureTestApp(); }
    struct Msg {
        uint32_t msg;
        intptr_t wParam, lParam;
    };
    std::vector<Msg> got;
    int count(uint32_t msg) const
    {
        int n = 0;
        for (const auto &m : got)
            n += m.msg == msg;
        return n;
    }
    bool event(QEvent *e) override
    {
        // The type check is what makes the cast below valid. Returning true marks the message as
        // handled; other events go on to QObject.
        if (e->type() == qev::TMessageEvent::eventType()) {
            auto *m = static_cast<qev::TMessageEvent *>(e);
            got.push_back({m->msg, m->wParam, m->lParam});
            return true;
        }
        return QObject::event(e);
    }
};

// A connection that holds a RecordingLink.
struct RecordingConnection {
    RecordingLink *link = new RecordingLink;
    TQevConnection conn;
    RecordingConnection()
    {
        // The connection gets the deleter along with the link, while `link` stays as a plain
        // pointer for scripting and reading the calls. The cast back makes delete run on the real
        // type.
        conn.AttachLink(link, [](ecu::EcuLink *l) { delete static_cast<RecordingLink *>(l); });
    }
};
