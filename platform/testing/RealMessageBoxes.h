// The program's real message boxes for a widget test: every box is a real
// QMessageBox, shown modally; its text is recorded, and once it is up it is
// answered as a person would, by `answer` (a click on the button of that
// standard button; none queued: Enter, its default button).
//
//   qevtest::RealMessageBoxes boxes;
//   boxes.answers << QMessageBox::Yes;          // the first box: a click on Yes
//   ... the code under test shows boxes through `boxes` ...
//   boxes.texts                                  // what they said, in order
//   boxes.owners                                 // the windows they stood over
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include "WidgetDialogs.h"

namespace qevtest {

class RealMessageBoxes : public qev::WidgetDialogs {
public:
    QStringList texts;
    QList<QPointer<QWidget>> owners;
    QList<QMessageBox::StandardButton> answers;

    int messageBoxWithDefault(const QString &text, const QString &caption, qev::MsgIcon icon, int buttons,
                              int defaultButton) override
    {
        texts << text;
        const QMessageBox::StandardButton answer = answers.isEmpty() ? QMessageBox::NoButton : answers.takeFirst();
        QTimer::singleShot(0, [this, answer] {
            QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            owners << box->parentWidget();
            if (QAbstractButton *b = answer != QMessageBox::NoButton ? box->button(answer) : nullptr)
                QTest::mouseClick(b, Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Return);
        });
        return qev::WidgetDialogs::messageBoxWithDefault(text, caption, icon, buttons, defaultButton);
    }
};

}  // namespace qevtest
