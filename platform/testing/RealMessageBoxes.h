// The program's real message boxes for a widget test: every box is a real
// QMessageBox, shown modally; its text is recorded, and once it is up it is
// answered as a person would, by `answer` (a click on the button of that
// standard button; none queued: Enter, its default button).
//
// The wait for the box is bounded: a box that is not up within `timeoutMs`,
// or that lacks the queued answer's button, is noted in `failures` and closed
// (as Escape would), so the test goes on and fails instead of hanging. The
// bound only ends a hang: a minute, however slowly a loaded machine builds
// the box (one without the answer's button fails at once).
//
//   qevtest::RealMessageBoxes boxes;
//   boxes.answers << QMessageBox::Yes;          // the first box: a click on Yes
//   ... the code under test shows boxes through `boxes` ...
//   boxes.texts                                  // what they said, in order
//   boxes.owners                                 // the windows they stood over
//   QVERIFY2(boxes.failures.isEmpty(), qPrintable(boxes.failures.join("; ")));
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "WidgetDialogs.h"

namespace qevtest {

class RealMessageBoxes : public qev::WidgetDialogs {
public:
    QStringList texts;
    QList<QPointer<QWidget>> owners;
    QList<QMessageBox::StandardButton> answers;
    QStringList failures;  // boxes not found, or without the queued answer
    int timeoutMs = 60000;
    // When set, a box is answered only once it holds for the box's text
    // (what is to run while the box is up has run: a screen's live tick).
    std::function<bool(const QString &)> answerWhen;

    int messageBoxWithDefault(const QString &text, const QString &caption, qev::MsgIcon icon, int buttons,
                              int defaultButton) override
    {
        texts << text;
        const QMessageBox::StandardButton answer = answers.isEmpty() ? QMessageBox::NoButton : answers.takeFirst();
        // A poll on the event loop that the box's exec runs, until the box
        // with this text is the active modal window.
        QTimer poll;
        poll.setInterval(5);
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *active = QApplication::activeModalWidget();
            auto *box = qobject_cast<QMessageBox *>(active);
            if (box && box->isVisible() && box->text() == text && (!answerWhen || answerWhen(text))) {
                poll.stop();
                owners << box->parentWidget();
                if (answer == QMessageBox::NoButton) {
                    QTest::keyClick(box, Qt::Key_Return);
                } else if (QAbstractButton *b = box->button(answer)) {
                    QTest::mouseClick(b, Qt::LeftButton);
                } else {
                    failures << QStringLiteral("the box \"%1\" has no button %2 to answer with")
                                    .arg(text, QString::fromLatin1(QMetaEnum::fromType<QMessageBox::StandardButtons>()
                                                                       .valueToKeys(answer)));
                    box->reject();
                }
                return;
            }
            if (clock.elapsed() <= timeoutMs)
                return;
            poll.stop();
            failures << QStringLiteral("the box \"%1\" was not up within %2 ms; the window up: %3")
                            .arg(text)
                            .arg(timeoutMs)
                            .arg(active ? QString::fromLatin1(active->metaObject()->className()) + QLatin1String(" \"") +
                                              active->windowTitle() + QLatin1Char('"')
                                        : QStringLiteral("none"));
            if (auto *dialog = qobject_cast<QDialog *>(active))
                dialog->reject();
        });
        poll.start();
        return qev::WidgetDialogs::messageBoxWithDefault(text, caption, icon, buttons, defaultButton);
    }
};

}  // namespace qevtest
