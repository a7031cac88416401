// The real message boxes: the window they stand over, and the keys given
// back to the window and the field that had them once they close.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>

#include "ActiveOpener.h"
#include "RealMessageBoxes.h"

class WidgetDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void keysGoBackAfterTwoBoxesInARow_data();
    void keysGoBackAfterTwoBoxesInARow();
    void boxStandsOverTheScreensDialogWithTheKeys();
};

void WidgetDialogsTest::keysGoBackAfterTwoBoxesInARow_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("the asking screen named") << true;
    QTest::newRow("none named: the window with the keys") << false;
}

// Enter in a screen's field asks a question, and the answer Yes brings a
// refusal box (right after the first box, no window has the keys). Both
// stand over the screen; once the second closes, the screen has the keys
// again, on its field, and what is typed next goes there.
void WidgetDialogsTest::keysGoBackAfterTwoBoxesInARow()
{
    QFETCH(bool, named);
    QWidget screen;
    auto *field = new QLineEdit(&screen);
    field->setGeometry(10, 10, 100, 25);
    (new QLineEdit(&screen))->setGeometry(10, 50, 100, 25);
    QVERIFY(qevtest::showActiveOpener(screen));
    field->setFocus();
    QCOMPARE(QApplication::focusWidget(), field);

    qevtest::RealMessageBoxes boxes;
    qev::OwnedDialogs screenDialogs(boxes, &screen);
    qev::IDialogService &dialogs = named ? static_cast<qev::IDialogService &>(screenDialogs) : boxes;
    boxes.answers << QMessageBox::Yes;
    connect(field, &QLineEdit::returnPressed, &screen, [&] {
        if (dialogs.messageBox(QStringLiteral("Continuare?"), QString(), qev::MsgIcon::Question,
                               qev::BtnYes | qev::BtnNo) == qev::BtnYes)
            dialogs.messageBox(QStringLiteral("La centralina non ha accettato il comando."), QString(),
                               qev::MsgIcon::Error);
    });
    QTest::keyClick(screen.windowHandle(), Qt::Key_Return);
    QCOMPARE(boxes.texts.size(), 2);
    QCOMPARE(boxes.owners, (QList<QPointer<QWidget>>{&screen, &screen}));
    QVERIFY(!boxes.owner());  // the asking screen is named for its boxes only

    QTRY_COMPARE(QApplication::activeWindow(), &screen);
    QCOMPARE(QApplication::focusWidget(), field);
    field->clear();
    for (const char key : {'1', '2'})
        QTest::keyClick(screen.windowHandle(), key);
    QCOMPARE(field->text(), QStringLiteral("12"));
}

// A dialog the screen opened has the keys; Enter in its field brings a box
// asked through the screen's dialogs. The box stands over the dialog, not
// over the screen behind it, and the dialog has the keys again after it.
void WidgetDialogsTest::boxStandsOverTheScreensDialogWithTheKeys()
{
    QWidget screen;
    QVERIFY(qevtest::showActiveOpener(screen));
    QDialog dialog(&screen);
    dialog.setGeometry(40, 40, 200, 100);
    auto *field = new QLineEdit(&dialog);
    field->setGeometry(10, 10, 100, 25);
    dialog.setModal(true);  // as the screen's dialogs are
    dialog.show();
    dialog.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    field->setFocus();
    QCOMPARE(QApplication::focusWidget(), field);

    qevtest::RealMessageBoxes boxes;
    qev::OwnedDialogs screenDialogs(boxes, &screen);
    connect(field, &QLineEdit::returnPressed, &dialog, [&] {
        screenDialogs.messageBox(QStringLiteral("Valore fuori dai limiti."), QString(), qev::MsgIcon::Error);
    });
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
    QVERIFY2(boxes.failures.isEmpty(), qPrintable(boxes.failures.join(QStringLiteral("; "))));
    QCOMPARE(boxes.owners, (QList<QPointer<QWidget>>{&dialog}));
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    QCOMPARE(QApplication::focusWidget(), field);
}

QTEST_MAIN(WidgetDialogsTest)
#include "widgetdialogs_qtest.moc"
