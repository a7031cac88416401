// The progress of the data module reaching the wait dialog through the
// application's top-level windows (offscreen).
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "Attesa.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "iodata.h"

class IodataProgressTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void barFollowsTheTransfer_data();
    void barFollowsTheTransfer();

private:
    // A member, because QTemporaryDir deletes its folder when destroyed and the folder has to last
    // through all the rows.
    QTemporaryDir m_settings;
    TPersonalisation m_pers;
};

void IodataProgressTest::initTestCase()
{
    // An empty answer means success; otherwise the text becomes the failure message.
    const QString why = qevtest::prepareEdition(m_settings, m_pers);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void IodataProgressTest::cleanupTestCase() { qev::LibraryLoader::setSearchFolder(QString()); }

// The bar should stand at low + (high - low) x percent / 100, where percent is the 20 bytes moved
// over the row's total.
void IodataProgressTest::barFollowsTheTransfer_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("total");  // the 20-byte identification block is moved
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("label");
    QTest::newRow("half") << 100 << 0 << 100 << 40 << 50 << "50% KB";
    // 20 of 40 bytes is 50%, so the bar stands at 65 + 170 / 2 = 150.
    QTest::newRow("stage of a 300 range") << 300 << 65 << 235 << 40 << 150 << "50% KB";
    // 20 of 10 bytes would be 200%; both the bar and the label stop at 100.
    QTest::newRow("past the grand total") << 100 << 0 << 100 << 10 << 100 << "100% KB";
}

void IodataProgressTest::barFollowsTheTransfer()
{
    QFETCH(int, max);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, total);
    QFETCH(int, bar);
    QFETCH(QString, label);

    qev::FakeClock clock;
    qev::ScriptedDialogs dialogs;
    QWidget main;
    main.show();
    TStreamDati dm(m_pers, &clock, &dialogs, &main);
    // The windows are listed anew at each call, so the dialog created further down is found
    // although it does not exist yet.
    dm.SetFormListProvider([] {
        QList<QObject *> forms;
        for (QWidget *w : QApplication::topLevelWidgets())
            forms.append(w);
        return forms;
    });
    {
        // The dialog lives in its own block: it disables the main window while it exists, and
        // leaving the block must enable it again.
        TFormAttesa dlg(&main, &clock);
        dlg.ProgressBar->setMaximum(max);
        dlg.ProgressFrom = low;
        dlg.ProgressTo = high;
        dlg.ProgressSuffix = QStringLiteral("KB");
        QVERIFY(!main.isEnabled());

        dm.SetRunningTotal(0);
        // 0% must put the bar at the start of its stage, 65 in the second row, not at zero.
        dm.SendProgressToForms(0);
        QCOMPARE(dlg.ProgressBar->value(), low);
        // The progress is sent, not posted, so the bar can be read at once without running the
        // event loop.
        dm.AddTransferProgress(dm.IdentificationDescriptor(), total, true);
        QCOMPARE(dlg.ProgressBar->value(), bar);
        QCOMPARE(dlg.LabelCompleted->text(), label);
    }
    QVERIFY(main.isEnabled());
}

// Supplies the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is declared in a source file.
QTEST_MAIN(IodataProgressTest)
#include "iodata_qtest.moc"
