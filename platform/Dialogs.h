// Message boxes and file dialogs go through this service, so that core code
// never opens a modal window itself and tests answer from a script.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qev {

enum class MsgIcon { None, Information, Warning, Error, Question };

// Buttons (combinable) and answers.
enum MsgButton : int { BtnOk = 1, BtnCancel = 2, BtnYes = 4, BtnNo = 8, BtnAbort = 16, BtnRetry = 32, BtnIgnore = 64 };

class IDialogService {
public:
    virtual ~IDialogService() = default;
    // Returns the button pressed (one of MsgButton).
    virtual int messageBox(const QString &text, const QString &caption, MsgIcon icon, int buttons = BtnOk) = 0;
    // As messageBox, with the button that Enter presses (one of `buttons`).
    virtual int messageBoxWithDefault(const QString &text, const QString &caption, MsgIcon icon, int buttons,
                                      int defaultButton)
    {
        (void)defaultButton;
        return messageBox(text, caption, icon, buttons);
    }
    // Empty result: cancelled. `filter` lists description and pattern pairs,
    // either as "Text|*.a;*.b|Other|*.c" or as "Text (*.a *.b);;Other (*.c)";
    // `filterIndex` (from 1) names the pair shown first (one beyond the list:
    // the first).
    virtual QString openFileName(const QString &caption, const QString &folder, const QString &filter,
                                 int filterIndex = 1) = 0;
    virtual QString saveFileName(const QString &caption, const QString &folder, const QString &filter) = 0;
    // The hourglass cursor.
    virtual void setBusyCursor(bool busy) = 0;
};

// A dialog service for tests: records every box, answers from a script.
class ScriptedDialogs : public IDialogService {
public:
    struct Box {
        QString text;
        QString caption;
        MsgIcon icon;
        int buttons;
        int defaultButton = 0;  // the button Enter presses (0: none named)
    };

    // Answers are consumed in order; when none is left, a box answers as Enter
    // would: with its default button, else its most affirmative one (Ok, then
    // Yes, then the lowest one).
    void queueAnswer(int button) { m_answers.append(button); }
    void queueFileName(const QString &name) { m_fileNames.append(name); }

    int messageBox(const QString &text, const QString &caption, MsgIcon icon, int buttons = BtnOk) override;
    int messageBoxWithDefault(const QString &text, const QString &caption, MsgIcon icon, int buttons,
                              int defaultButton) override;
    QString openFileName(const QString &caption, const QString &folder, const QString &filter,
                         int filterIndex = 1) override;
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override;
    void setBusyCursor(bool busy) override { m_busy = busy; }

    QList<Box> boxes;
    QStringList fileDialogs;  // captions of the file dialogs shown
    QString lastFilter;       // the filter and filter index of the last one
    int lastFilterIndex = 0;
    bool busy() const { return m_busy; }

private:
    QList<int> m_answers;
    QStringList m_fileNames;
    bool m_busy = false;
};

// The name filters of a dialog filter in either form (see openFileName), as
// the widget dialogs take them: "Text (*.a *.b)".
QStringList nameFilters(const QString &filter);

}  // namespace qev
