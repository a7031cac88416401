// Drives the real modal windows that the code under test opens (message
// boxes, file dialogs), so a test never blocks on one. Steps run in order,
// each on the active modal window once it takes it (a step answers false to
// wait for another window). A poll runs every few milliseconds on a timer of
// its own, so it goes on inside the nested event loop that a step opens.
// After `timeoutMs` the windows still open are closed and the script fails.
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

    explicit ModalScript(int timeoutMs = 10000) : m_timeoutMs(timeoutMs), m_alive(std::make_shared<bool>(true)) {}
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
    bool finished() const { return m_done == int(m_steps.size()) && !m_timedOut; }
    int stepsDone() const { return m_done; }
    QString why() const
    {
        if (finished())
            return {};
        return QStringLiteral("modal step %1 of %2 not reached%3")
            .arg(m_done + 1)
            .arg(m_steps.size())
            .arg(m_timedOut ? QStringLiteral(" (timed out)") : QString());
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
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (m_clock.elapsed() > m_timeoutMs) {
            // A window left open (a step not reached, or one that stayed after
            // the last step) would block the test: it fails instead.
            if (w)
                m_timedOut = true;
            while (QWidget *open = QApplication::activeModalWidget()) {
                if (auto *dialog = qobject_cast<QDialog *>(open))
                    dialog->reject();
                else
                    open->close();
                if (QApplication::activeModalWidget() == open)
                    break;
            }
            return;
        }
        // The next poll first: a step may open a nested event loop. Polls go
        // on after the last step, to close what it left open.
        schedule();
        if (m_done >= int(m_steps.size()) || !w || !w->isVisible())
            return;
        // Taken before it runs: the step may open the next window and wait.
        const size_t step = size_t(m_done++);
        if (!m_steps[step](w))
            --m_done;
    }

    std::vector<Step> m_steps;
    int m_done = 0;
    int m_timeoutMs;
    bool m_timedOut = false;
    QElapsedTimer m_clock;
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
