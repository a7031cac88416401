#include <QLabel>
#include <QProgressBar>
#include <QtTest>
#include <memory>

#include "Attesa.h"
#include "CaptionFit.h"
#include "Clock.h"
#include "Grab.h"
#include "LibraryLoader.h"
#include "Translator.h"
#include "WinMessages.h"

class AttesaTest : public QObject {
    Q_OBJECT
private slots:
    void progress_data();
    void progress();
    void disablesEveryWindowWhileItExists();
    void messagesFitInEveryLanguage();
};

void AttesaTest::progress_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("wParam");
    QTest::addColumn<int>("lParam");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("half");  // the bar after SetProgress(50, true)
    QTest::newRow("zero") << 100 << 0 << 100 << 0 << 0 << 0 << "0% KB" << 50;
    QTest::newRow("half") << 100 << 0 << 100 << 50 << 0 << 50 << "50% KB" << 50;
    QTest::newRow("stage of a 300 range") << 300 << 65 << 235 << 50 << 0 << 150 << "50% KB" << 150;
    QTest::newRow("past the total stops at 100") << 100 << 0 << 100 << 130 << 0 << 100 << "100% KB" << 50;
    QTest::newRow("relative step ignores the range") << 300 << 65 << 235 << 5 << 1 << 15 << "5% KB" << 150;
}

void AttesaTest::progress()
{
    QFETCH(int, max);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, wParam);
    QFETCH(int, lParam);
    QFETCH(int, bar);
    QFETCH(QString, label);
    qev::FakeClock clock;
    TFormAttesa dlg(nullptr, &clock);
    dlg.ProgressBar->setMaximum(max);
    if (lParam)
        dlg.ProgressBar->setValue(10);
    dlg.ProgressFrom = low;
    dlg.ProgressTo = high;
    dlg.ProgressSuffix = "KB";
    qev::sendMessage(&dlg, qev::WM_TRANSFER_PROGRESS, wParam, lParam);
    QCOMPARE(dlg.ProgressBar->value(), bar);
    QCOMPARE(dlg.LabelCompleted->text(), label);

    // SetProgress: mapped into the range, or a relative step.
    dlg.ProgressBar->setValue(0);
    QFETCH(int, half);
    dlg.SetProgress(50, true);
    QCOMPARE(dlg.ProgressBar->value(), half);
    dlg.SetProgress(3, false);
    QCOMPARE(dlg.ProgressBar->value(), half + 3);
}

void AttesaTest::disablesEveryWindowWhileItExists()
{
    QWidget main;
    main.show();
    QWidget other;
    other.setEnabled(false);  // disabled before (a main window behind an open screen): disabled afterwards too
    QWidget screen;
    screen.show();
    std::unique_ptr<QWidget> later;
    {
        TFormAttesa dlg(&main);
        QVERIFY(!main.isEnabled());
        QVERIFY(!screen.isEnabled());
        // A window made while it is up (a message box) is left alone.
        later = std::make_unique<QWidget>();
        later->setEnabled(false);
        QCOMPARE(dlg.size(), QSize(580, 160));
        // The dialog itself reads clearly: its text and bar are not greyed.
        dlg.Label->setText(QStringLiteral("Lettura configurazione"));
        dlg.show();
        QVERIFY(dlg.isEnabled());
        QVERIFY(dlg.Label->isEnabled() && dlg.ProgressBar->isEnabled());
        QVERIFY(dlg.Label->palette().currentColorGroup() != QPalette::Disabled);
        dlg.ProgressBar->setValue(40);
        qevtest::saveGrab(&dlg, QStringLiteral("wait_dialog.png"));
        // A key the user presses does not end the wait.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
    }
    QVERIFY(main.isEnabled());
    QVERIFY(screen.isEnabled());
    QVERIFY(!other.isEnabled());
    QVERIFY(!later->isEnabled());

    // Two waits in a row, the second inside the first: each gives back what
    // it found.
    {
        TFormAttesa outer(&main);
        {
            TFormAttesa inner(&main);
            QVERIFY(!main.isEnabled() && !outer.isEnabled());
        }
        QVERIFY(!main.isEnabled());
        QVERIFY(outer.isEnabled());
    }
    QVERIFY(main.isEnabled() && screen.isEnabled() && !other.isEnabled());
}

// Every message the program shows in the dialog, in every language of the
// language library: all its lines inside the message label, the percentage
// with its suffix inside its own.
void AttesaTest::messagesFitInEveryLanguage()
{
    qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
    TTranslator tr;
    tr.SetDllName(QStringLiteral("Languages.dll"));
    const bool loaded = tr.LoadLanguageLibrary();
    qev::LibraryLoader::setSearchFolder(QString());
    QVERIFY2(loaded, qPrintable(tr.ErrorString()));
    QVERIFY(tr.LanguageCount() >= 2);
    qev::FakeClock clock;
    TFormAttesa dlg(nullptr, &clock);
    QStringList faults;
    for (int language = 0; language < tr.LanguageCount(); ++language) {
        tr.SetLanguage(language);
        // Connecting, reconnecting (with its mark), writing, saving,
        // reprogramming, reprogrammed.
        for (const QString &message : {tr.GetString(67), tr.GetString(45), QString(QLatin1Char('!') + tr.GetString(45)),
                                       tr.GetString(46), tr.GetString(47), tr.GetString(59), tr.GetString(378)}) {
            QVERIFY(!message.isEmpty());
            dlg.Label->setText(message);
            dlg.ProgressSuffix = QLatin1Char(' ') + tr.GetString(52) + QLatin1Char(' ');
            dlg.SetProgress(100, true);
            for (const QString &f : qevtest::captionFaults(&dlg))
                faults << QStringLiteral("[%1] %2").arg(tr.GetLanguageName(language), f);
        }
        dlg.Label->setText(tr.GetString(59));
        qevtest::saveGrab(&dlg, QStringLiteral("wait_dialog_%1.png").arg(language));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(AttesaTest)
#include "attesa_qtest.moc"
