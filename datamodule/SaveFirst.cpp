#include "SaveFirst.h"

#include "Dialogs.h"
#include "WinMessages.h"
#include "iodata.h"

int AskSaveFirst(TStreamDati &dm, qev::IDialogService *dialogs, QObject *saver, const QString &text,
                 const QString &caption)
{
    if (!dm.IsModified() || !dialogs)
        return qev::BtnNo;
    const int answer =
        dialogs->messageBox(text, caption, qev::MsgIcon::Warning, qev::BtnYes | qev::BtnNo | qev::BtnCancel);
    if (answer == qev::BtnNo)
        return qev::BtnNo;
    if (answer != qev::BtnYes)
        return qev::BtnCancel;  // Cancel, Escape, the box closed
    qev::sendMessage(saver ? saver : dm.MainWindow(), qev::WM_MAIN_NOTIFY, 0, qev::NotifyRunSave);
    // The save clears the mark; one cancelled in its name dialog, or failed,
    // leaves it.
    return dm.IsModified() ? qev::BtnCancel : qev::BtnYes;
}
