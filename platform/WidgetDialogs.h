// The dialog service of the running program: real message boxes and file dialogs.
#pragma once

#include <QLocale>

#include "Dialogs.h"

namespace qev {

// The language of the file dialogs (their dates' month and day names, the
// order of day, month and year): the program's, given with Qt's texts of
// that language; the default locale until then.
void SetDialogLocale(const QLocale &locale);

class WidgetDialogs : public IDialogService {
public:
    WidgetDialogs();
    int messageBox(const QString &text, const QString &caption, MsgIcon icon, int buttons = BtnOk) override;
    int messageBoxWithDefault(const QString &text, const QString &caption, MsgIcon icon, int buttons,
                              int defaultButton) override;
    QString openFileName(const QString &caption, const QString &folder, const QString &filter,
                         int filterIndex = 1) override;
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override;
    void setBusyCursor(bool busy) override;
    // Any modal window is up: a box, a file dialog, or one the program opened itself.
    bool boxUp() const override;

private:
    int m_busyDepth = 0;
};

}  // namespace qev
