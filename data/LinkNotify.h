// How the communication library reaches the program's windows: its
// notifications (link lost or up, transfer progress) arrive as the window
// messages of WinMessages.h.
#pragma once

#include <QObject>

#include "EcuLink.h"
#include "WinMessages.h"

namespace qev {

static_assert(WM_MAIN_NOTIFY == ecu::kMsgMainNotify && WM_TRANSFER_PROGRESS == ecu::kMsgTransferProgress);

// The notification target handed to the communication library for `window`.
// The owner clears it (SetNotifyWindow with a null window) before `window` dies.
ecu::NotifyTarget notifyTargetFor(QObject *window);

}  // namespace qev
