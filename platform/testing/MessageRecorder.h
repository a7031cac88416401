// A window for the test suites: records every window message it receives,
// sent (delivered at once) or posted (delivered by the event loop, or by
// deliverPosted()). It makes the application object that sent messages need.
//
//   qevtest::MessageRecorder window;
//   ... code under test sends or posts to &window ...
//   window.count(qev::WM_TRANSFER_PROGRESS); window.notifyKinds(); window.got
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <functional>
#include <utility>
#include <vector>

#include "WinMessages.h"

namespace qevtest {

// The application object that sent and posted messages need (a core one, when
// the test has made none of its own).
inline void ensureTestApp()
{
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        static QCoreApplication app(argc, argv);
}

class MessageRecorder : public QObject {
public:
    struct Msg {
        uint32_t msg;
        intptr_t wParam, lParam;
    };

    MessageRecorder() { ensureTestApp(); }

    std::vector<Msg> got;
    // Called for each message as it arrives (a packet buffer, say, lives only then).
    std::function<void(const Msg &)> onMessage;

    void clear() { got.clear(); }
    void deliverPosted() { QCoreApplication::sendPostedEvents(this); }

    int count(uint32_t msg) const
    {
        int n = 0;
        for (const Msg &m : got)
            n += m.msg == msg;
        return n;
    }
    // WM_MAIN_NOTIFY messages of this kind (LParam).
    int countNotify(intptr_t kind) const
    {
        int n = 0;
        for (const Msg &m : got)
            n += m.msg == qev::WM_MAIN_NOTIFY && m.lParam == kind;
        return n;
    }
    // The messages of one number, in order.
    std::vector<Msg> of(uint32_t msg) const
    {
        std::vector<Msg> out;
        for (const Msg &m : got)
            if (m.msg == msg)
                out.push_back(m);
        return out;
    }
    // The WM_MAIN_NOTIFY (kind, WParam) pairs received, posted ones delivered
    // first; then everything recorded is forgotten.
    std::vector<std::pair<intptr_t, intptr_t>> takeNotify()
    {
        deliverPosted();
        std::vector<std::pair<intptr_t, intptr_t>> kinds;
        for (const Msg &m : got)
            if (m.msg == qev::WM_MAIN_NOTIFY)
                kinds.emplace_back(m.lParam, m.wParam);
        got.clear();
        return kinds;
    }

    bool event(QEvent *e) override
    {
        if (e->type() != qev::TMessageEvent::eventType())
            return QObject::event(e);
        const auto *m = static_cast<qev::TMessageEvent *>(e);
        got.push_back({m->msg, m->wParam, m->lParam});
        if (onMessage)
            onMessage(got.back());
        return true;
    }
};

}  // namespace qevtest
