// Window messages of the program, kept with their numbers.
//
// A posted message is queued and delivered later by the event loop; a sent
// message is a direct call that returns before the sender goes on. Receivers
// handle `TMessageEvent` in their event() override.
#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>

namespace qev {

constexpr uint32_t WM_APP = 0x8000;
constexpr uint32_t WM_MAIN_NOTIFY = WM_APP + 400;        // 0x8190, kind in LParam
constexpr uint32_t WM_TRANSFER_PROGRESS = WM_APP + 401;  // 0x8191, WParam percent
constexpr uint32_t CM_DATACHANGED = 0x8173;              // WParam the item
constexpr uint32_t CM_MATRIXSIZECHANGED = 0x8175;        // WParam columns, LParam rows
constexpr uint32_t CM_PACKETARRIVED = 0x8178;            // WParam the packet buffer
constexpr uint32_t CM_ECUSTATUS = 0x8179;                // WParam the item, LParam status word

// Kinds of WM_MAIN_NOTIFY (LParam).
enum MainNotifyKind : int {
    NotifyLinkLost = 0,
    NotifyLinkUp = 1,
    NotifyConfigName = 2,
    NotifyRunConnect = 3,
    NotifyRunSave = 4,
    NotifyFuelChanged = 6,
    NotifyEcuStatus = 7,
    NotifyErrorBytes = 9,
    NotifyLinkLostOrReplaced = 10,
    NotifyLiveDataRead = 11,
    NotifyLiquidChart = 12,
};

class TMessageEvent : public QEvent {
public:
    TMessageEvent(uint32_t msg, intptr_t wParam, intptr_t lParam);
    static QEvent::Type eventType();

    uint32_t msg;
    intptr_t wParam;
    intptr_t lParam;
    intptr_t result = 0;  // a receiver of a sent message may answer here
};

// Queued delivery (PostMessage). A null target is ignored.
void postMessage(QObject *target, uint32_t msg, intptr_t wParam, intptr_t lParam);
// Direct delivery (SendMessage / Perform); returns the receiver's result.
intptr_t sendMessage(QObject *target, uint32_t msg, intptr_t wParam, intptr_t lParam);

}  // namespace qev
