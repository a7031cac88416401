// The real message boxes: the window they stand over, and the keys given
// back to the window and the field that had them once they close.
#include <QApplication>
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

QTEST_MAIN(WidgetDialogsTest)
#include "widgetdialogs_qtest.moc"
