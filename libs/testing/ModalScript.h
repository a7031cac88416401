// Drives the real modal windows that the code under test opens (message
// boxes, file dialogs), so a test never blocks on one. Steps run in order,
// each on the active modal window once it takes it (a step answers false to
// wait for another window). A poll runs every few milliseconds on a timer of
// its own, so it goes on inside the nested event loop that a step opens.
//
// The wait is bounded: a step not taken within `timeoutMs` (counted from the
// start, then from the step before), a window that shows after the last step,
// or the last step's window still open after `timeoutMs`, fails the script;
// the window is closed at once, and so is every modal window that shows after
// that while the script lives, so the code under test goes on and the test
// reports `why()` instead of hanging. The bound is a minute: it ends a hang,
// and the code under test may take seconds to reach a window on a loaded
// machine (a window that shows after the last step fails the script at once). Code that still opens
// windows `timeoutMs` after the failure (a question asked again whatever the
// answer) ends the test program with `why()`.
//
//   qevtest::ModalScript script;
//   script.then(qevtest::typeFileName("test"))     // the file dialog
//         .then(qevtest::pressKey<QMessageBox>(Qt::Key_Return));
//   script.start();
//   screen.ButtonSave->click();                     // opens the dialogs
//   QVERIFY2(script.finished(), qPrintable(script.why()));
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace qevtest {

class ModalScript {
public:
    using Step = std::function<bool(QWidget *)>;

    explicit ModalScript(int timeoutMs = 60000) : m_timeoutMs(timeoutMs), m_alive(std::make_shared<bool>(true)) {}
    ~ModalScript() { *m_alive = false; }
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    ModalScript &then(Step step)
    {
        m_steps.push_back(std::move(step));
        return *this;
    }
    void start()
    {
        m_clock.start();
        schedule();
    }
    bool finished() const { return m_done == int(m_steps.size()) && m_failure.isEmpty(); }
    int stepsDone() const { return m_done; }
    QString why() const
    {
        if (finished())
            return {};
        if (!m_failure.isEmpty())
            return m_failure;
        return QStringLiteral("modal step %1 of %2 not reached: no window of its kind was shown")
            .arg(m_done + 1)
            .arg(m_steps.size());
    }

    // A window as the failure names it: its class, title and text.
    static QString describe(QWidget *w)
    {
        QString text = QString::fromLatin1(w->metaObject()->className()) + QLatin1String(" \"") +
                       w->windowTitle() + QLatin1Char('"');
        if (auto *box = qobject_cast<QMessageBox *>(w))
            text += QLatin1String(": \"") + box->text() + QLatin1Char('"');
        return text;
    }

private:
    void schedule()
    {
        std::weak_ptr<bool> alive = m_alive;
        QTimer::singleShot(5, qApp, [this, alive] {
            if (alive.lock() && *alive.lock())
                poll();
        });
    }
    void fail(const QString &why)
    {
        if (!m_failure.isEmpty())
            return;
        m_failure = why;
        m_failedAt = m_clock.elapsed();
    }
    // Closes the window as Escape would; a window that stays is left to the
    // next poll.
    static void close(QWidget *w)
    {
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
        else
            w->close();
    }
    void poll()
    {
        // The next poll first: a step may open a nested event loop. Polls go
        // on as long as the script lives, to close what it did not expect.
        schedule();
        QWidget *w = QApplication::activeModalWidget();
        const bool late = m_clock.elapsed() - m_stepStart > m_timeoutMs;
        const int steps = int(m_steps.size());
        if (!m_failure.isEmpty()) {
            if (!w)
                return;
            if (m_clock.elapsed() - m_failedAt > m_timeoutMs)
                qFatal("%s; windows still open %d ms later, the last: %s", qPrintable(m_failure), m_timeoutMs,
                       qPrintable(describe(w)));
            close(w);
            return;
        }
        if (m_done >= steps) {
            if (!w || !w->isVisible())
                return;
            if (w != m_lastWindow)
                fail(QStringLiteral("a window shown after the last of %1 modal steps: %2").arg(steps).arg(describe(w)));
            else if (late)
                fail(QStringLiteral("the window of the last of %1 modal steps is still open after %2 ms: %3")
                         .arg(steps)
                         .arg(m_timeoutMs)
                         .arg(describe(w)));
            if (!m_failure.isEmpty())
                close(w);
            return;
        }
        if (late) {
            fail(QStringLiteral("modal step %1 of %2 not reached within %3 ms; %4")
                     .arg(m_done + 1)
                     .arg(steps)
                     .arg(m_timeoutMs)
                     .arg(w && w->isVisible() ? QLatin1String("the window up: ") + describe(w)
                                              : QStringLiteral("no window up")));
            if (w)
                close(w);
            return;
        }
        if (!w || !w->isVisible())
            return;
        // Taken before it runs: the step may open the next window and wait.
        const size_t step = size_t(m_done++);
        // The wait for the next step counts from here, also while this
        // step's nested window is up.
        const QPointer<QWidget> lastWindow = m_lastWindow;
        const qint64 stepStart = m_stepStart;
        m_lastWindow = w;
        m_stepStart = m_clock.elapsed();
        if (!m_steps[step](w)) {
            --m_done;
            m_lastWindow = lastWindow;
            m_stepStart = stepStart;
        }
    }

    std::vector<Step> m_steps;
    int m_done = 0;
    int m_timeoutMs;
    QString m_failure;
    QPointer<QWidget> m_lastWindow;
    QElapsedTimer m_clock;
    qint64 m_stepStart = 0;
    qint64 m_failedAt = 0;
    std::shared_ptr<bool> m_alive;
};

// A key on the active window of type W (a QMessageBox, a QFileDialog).
template <class W>
ModalScript::Step pressKey(Qt::Key key, QString *caption = nullptr)
{
    return [key, caption](QWidget *w) {
        auto *window = qobject_cast<W *>(w);
        if (!window)
            return false;
        if (caption)
            *caption = window->windowTitle() + QLatin1Char('|') +
                       (qobject_cast<QMessageBox *>(w) ? qobject_cast<QMessageBox *>(w)->text() : QString());
        // A button with the focus takes the key, as it does for the user;
        // otherwise the window.
        QWidget *focus = QApplication::focusWidget();
        const bool onButton = qobject_cast<QAbstractButton *>(focus) && window->isAncestorOf(focus);
        QTest::keyClick(onButton ? focus : window, key);
        return true;
    };
}

// A mouse click on a message box's button.
inline ModalScript::Step clickButton(QMessageBox::StandardButton which, QString *caption = nullptr)
{
    return [which, caption](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || !box->button(which))
            return false;
        if (caption)
            *caption = box->windowTitle() + QLatin1Char('|') + box->text();
        QTest::mouseClick(box->button(which), Qt::LeftButton);
        return true;
    };
}

// Types `name` over the file-name field of the file dialog and presses Enter,
// as the user does; the dialog's own field, so the dialog completes the name.
inline ModalScript::Step typeFileName(const QString &name)
{
    return [name](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog)
            return false;
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return false;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, name);
        // The name as typed: a completion that the list's pop-up may offer
        // (an existing file that starts with it) is not taken.
        if (edit->text() != name)
            edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    };
}

}  // namespace qevtest
