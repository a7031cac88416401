// The hourglass for a scope: shown from construction, restored on every way
// out of the scope.
#pragma once

#include "Dialogs.h"

namespace qev {

class TBusyCursor {
public:
    explicit TBusyCursor(IDialogService &dialogs) : m_dialogs(dialogs) { m_dialogs.setBusyCursor(true); }
    ~TBusyCursor() { m_dialogs.setBusyCursor(false); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;

private:
    IDialogService &m_dialogs;
};

}  // namespace qev
