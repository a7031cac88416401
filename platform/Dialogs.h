// Message boxes and file dialogs go through this service, so that core code
// never opens a modal window itself and tests answer from a script.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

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
    // A box or a file dialog asked through this service is up now (the
    // link supervision waits while one is).
    virtual bool boxUp() const { return false; }

    // The window that asks the boxes and file dialogs (nullptr: none known).
    // They open over it, or over a window of its own that has the keys; with
    // none known, over the window that last had the keys. When one closes,
    // the keys go back to the window and the control that had them.
    QObject *owner() const { return m_owner; }
    void setOwner(QObject *window) { m_owner = window; }

private:
    QPointer<QObject> m_owner;
};

// Names the asking window for a scope; the one named before comes back after.
class TDialogOwner {
public:
    TDialogOwner(IDialogService &dialogs, QObject *window) : m_dialogs(dialogs), m_before(dialogs.owner())
    {
        m_dialogs.setOwner(window);
    }
    ~TDialogOwner() { m_dialogs.setOwner(m_before); }
    TDialogOwner(const TDialogOwner &) = delete;
    TDialogOwner &operator=(const TDialogOwner &) = delete;

private:
    IDialogService &m_dialogs;
    QPointer<QObject> m_before;
};

// A window's view of a dialog service: every box and file dialog asked
// through it names that window as the one that asks.
class OwnedDialogs : public IDialogService {
public:
    OwnedDialogs(IDialogService &service, QObject *window) : m_service(service), m_window(window) {}

    int messageBox(const QString &text, const QString &caption, MsgIcon icon, int buttons = BtnOk) override
    {
        TDialogOwner owner(m_service, m_window);
        return m_service.messageBox(text, caption, icon, buttons);
    }
    int messageBoxWithDefault(const QString &text, const QString &caption, MsgIcon icon, int buttons,
                              int defaultButton) override
    {
        TDialogOwner owner(m_service, m_window);
        return m_service.messageBoxWithDefault(text, caption, icon, buttons, defaultButton);
    }
    QString openFileName(const QString &caption, const QString &folder, const QString &filter,
                         int filterIndex = 1) override
    {
        TDialogOwner owner(m_service, m_window);
        return m_service.openFileName(caption, folder, filter, filterIndex);
    }
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override
    {
        TDialogOwner owner(m_service, m_window);
        return m_service.saveFileName(caption, folder, filter);
    }
    void setBusyCursor(bool busy) override { m_service.setBusyCursor(busy); }
    bool boxUp() const override { return m_service.boxUp(); }

private:
    IDialogService &m_service;
    QObject *m_window;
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
    bool boxUp() const override { return m_boxUp > 0; }
    // Runs while each box is up, before it is answered (a tick that comes
    // while a person reads the box).
    std::function<void(const Box &)> whileUp;

    QList<Box> boxes;
    QStringList fileDialogs;  // captions of the file dialogs shown
    QString lastFilter;       // the filter and filter index of the last one
    int lastFilterIndex = 0;
    bool busy() const { return m_busy; }

private:
    QList<int> m_answers;
    QStringList m_fileNames;
    bool m_busy = false;
    int m_boxUp = 0;
};

// The name filters of a dialog filter in either form (see openFileName), as
// the widget dialogs take them: "Text (*.a *.b)".
QStringList nameFilters(const QString &filter);

}  // namespace qev
