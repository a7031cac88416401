// The one question asked before a road replaces the configuration in memory
// (a load of a file or of a default, a read of the ECU, a reset, the
// write-back of a reprogramming): a modified configuration is offered for
// saving first, and a Cancel anywhere in that save stops the road.
#pragma once

#include <QString>

class QObject;
class TStreamDati;
namespace qev {
class IDialogService;
}

// Nothing modified (IsModified): qev::BtnNo at once, nothing asked.
// Otherwise `text` is asked with `caption`, the warning icon and Yes, No,
// Cancel:
//   No      qev::BtnNo: the road goes on, and replaces the edits;
//   Cancel  qev::BtnCancel: the road stops;
//   Yes     the main window `saver` (null: the data module's) is sent
//           WM_MAIN_NOTIFY NotifyRunSave and saves through its name
//           dialog. qev::BtnYes once the configuration is saved; a save
//           cancelled in its name dialog, or failed, leaves it modified, and
//           the answer is qev::BtnCancel: the road stops, nothing unsaved is
//           dropped.
// Without a dialog service (no user to ask): qev::BtnNo.
[[nodiscard]] int AskSaveFirst(TStreamDati &dm, qev::IDialogService *dialogs, QObject *saver, const QString &text,
                               const QString &caption);
