// The service-interval dialog on the data module over the simulated ECU
// (offscreen): the panels as the user goes through them, the messages, the
// writes on close, and the main window's service picture opening it.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "ButtonImage.h"
#include "CaptionFitControls.h"
#include "Clock.h"
#include "DataModuleSimFixture.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "Grab.h"
#include "HeldTimers.h"
#include "LibraryLoader.h"
#include "Main.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "RealMessageBoxes.h"
#include "Service.h"
#include "SimulatedEcu.h"
#include "Startup.h"
#include "Translator.h"
#include "WriteRow.h"
#include "iodata.h"

class ServiceFormTest : public QObject, protected qevtest::DataModuleSimFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pinEntryUnlocks();
    void thirdWrongPinCloses();
    void newPinMismatchIsShown();
    void closeWritesTheEdits();
    void closeRowReachesTheEcu_data();
    void closeRowReachesTheEcu();
    void refusedWriteIsShown();
    void closeWithTheLinkLostIsToldOnce();
    void gasInhibitWithoutTheCounters();
    void mainWindowOpensTheDialog();
    void captionsFitInEveryLanguage();

private:
    // The ECU's service block (and the image's copy of it).
    void store(int flags, int hours, int pin);
    int ecuHours() { return (m_ecu.peek(227, 1) | m_ecu.peek(227, 2) << 8) / 3; }
    QByteArray ecuNote()
    {
        QByteArray note;
        for (int i = 5; i < 25 && m_ecu.peek(227, i) != 0; ++i)
            note += char(m_ecu.peek(227, i));
        return note;
    }
    static void typeInto(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }

};

void ServiceFormTest::initTestCase()
{
    const QString why = prepareLiveEdition();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void ServiceFormTest::init()
{
    m_dialogs = qev::ScriptedDialogs();
    const QString why = attachDataModule();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(TFormService::IsPinRequired(*m_dm));
}

void ServiceFormTest::cleanup()
{
    closeDataModule();
}

void ServiceFormTest::store(int flags, int hours, int pin)
{
    const QByteArray note("OFFICINA ROSSI");
    const int units = hours * 3;
    const int head[] = {flags, units & 0xFF, units >> 8, pin & 0xFF, pin >> 8};
    for (int i = 0; i < 25; ++i) {
        const int v = i < 5 ? head[i] : (i - 5 < note.size() ? note[i - 5] : 0);
        QVERIFY(m_ecu.poke(227, i, v));
        m_dm->SetRawValue(227, i, v);
    }
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_ecu.poke(237, i, i == 0 ? 4 : 2));
}

void ServiceFormTest::pinEntryUnlocks()
{
    store(0x03, 120, 0x1234);
    TFormService f(*m_dm);
    f.show();
    QVERIFY(f.PanelPin->isVisible());
    QVERIFY(f.PanelData->isVisible());
    QVERIFY(!f.PanelService->isVisible());
    QVERIFY(!f.ButtonResetPin->isVisible());  // never before the PIN
    QCOMPARE(f.LabelCurrHours->text(), QStringLiteral("120"));
    QCOMPARE(f.LabelCurrData->text(), QStringLiteral("OFFICINA ROSSI"));
    QCOMPARE(f.LabelNumTagliandiEffettuatiData->text(), QStringLiteral("4"));
    qevtest::saveGrab(&f, QStringLiteral("service_pin.png"));

    typeInto(f.EditInsPin, QStringLiteral("1234"));
    QCOMPARE(f.State().pinTries(), 1);
    QVERIFY(f.PanelService->isVisible());
    QVERIFY(!f.PanelPin->isVisible());
    QVERIFY(f.ButtonResetPin->isVisible());
    QVERIFY(f.CheckEnableService->isChecked());
    QVERIFY(f.CheckDisableGas->isChecked());
    QVERIFY(f.CheckServicePin->isChecked());
    QVERIFY(f.EditPartenzeEmergenza->isVisible());
    QCOMPARE(f.EditCurrHours->text(), QStringLiteral("120"));
    qevtest::saveGrab(&f, QStringLiteral("service_edit.png"));

    // The program's own change of the PIN box (protection off) is no entry.
    f.CheckServicePin->click();
    QCOMPARE(f.EditInsPin->text(), QStringLiteral("0000"));
    QCOMPARE(f.State().pinTries(), 1);
    QVERIFY(f.isVisible());
    f.reject();
    QVERIFY(m_dialogs.boxes.isEmpty());
}

void ServiceFormTest::thirdWrongPinCloses()
{
    store(0x01, 50, 0x4321);
    const QList<int> before = {m_ecu.peek(227, 0), m_ecu.peek(227, 3)};
    TFormService f(*m_dm);
    f.show();
    typeInto(f.EditInsPin, QStringLiteral("1111"));
    typeInto(f.EditInsPin, QStringLiteral("2222"));
    QVERIFY(f.isVisible());
    QVERIFY(f.PanelPin->isVisible());
    typeInto(f.EditInsPin, QStringLiteral("3333"));
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QCOMPARE((QList<int>{m_ecu.peek(227, 0), m_ecu.peek(227, 3)}), before);
}

void ServiceFormTest::newPinMismatchIsShown()
{
    store(0x01, 50, 0);
    TFormService f(*m_dm);
    f.show();
    QVERIFY(f.PanelService->isVisible());  // no PIN stored
    f.CheckServicePin->click();
    QVERIFY(f.PanelNewPin->isVisible());
    QVERIFY(!f.ButtonExit->isVisible());
    QVERIFY(f.EditPin->text().isEmpty());  // no PIN is suggested
    typeInto(f.EditPin, QStringLiteral("1357"));
    QCOMPARE(f.focusWidget(), f.EditPin2);
    typeInto(f.EditPin2, QStringLiteral("1358"));
    qevtest::saveGrab(&f, QStringLiteral("service_newpin.png"));
    f.ButtonNewPin->click();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, f.PinMismatchText);
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Error);
    QVERIFY(!f.PinMismatchText.isEmpty());
    QVERIFY(f.PanelNewPin->isVisible());

    // Escape gives up: the protection stays off.
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(f.PanelService->isVisible());
    QVERIFY(!f.CheckServicePin->isChecked());
    QVERIFY(f.isVisible());
}

void ServiceFormTest::closeWritesTheEdits()
{
    store(0x01, 50, 0);
    TFormService f(*m_dm);
    f.show();
    typeInto(f.EditCurrHours, QStringLiteral("25000"));
    typeInto(f.MemoData, QStringLiteral("NEW NOTE"));
    f.CheckServicePin->click();
    typeInto(f.EditPin, QStringLiteral("1234"));
    typeInto(f.EditPin2, QStringLiteral("1234"));
    f.ButtonNewPin->click();
    QVERIFY(f.CheckServicePin->isChecked());
    QVERIFY(f.ButtonModifyPin->isEnabled());
    f.ButtonExit->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(ecuHours(), 20000);
    QCOMPARE(m_ecu.peek(227, 3) | m_ecu.peek(227, 4) << 8, 0x1234);
    QCOMPARE(m_ecu.peek(227, 5), int('N'));
    QCOMPARE(m_ecu.peek(227, 0), 0x05);  // the first setting recorded
    QVERIFY(m_dialogs.boxes.isEmpty());
}

void ServiceFormTest::closeRowReachesTheEcu_data()
{
    QTest::addColumn<int>("flags");        // the ECU's service flags before (0x04: a service recorded)
    QTest::addColumn<bool>("escape");      // closed with Escape, else with the exit button
    QTest::addColumn<QString>("refused");  // refuse_write
    QTest::addColumn<int>("counter");      // the ECU's services done after the close (4 before)
    QTest::addColumn<int>("flagsAfter");
    QTest::addColumn<bool>("blockWritten");
    QTest::newRow("exit, the first setting recorded") << 0x01 << false << "" << 4 << 0x05 << true;
    QTest::newRow("Escape, a service counted") << 0x05 << true << "" << 5 << 0x05 << true;
    QTest::newRow("the first setting refused") << 0x01 << false << "227" << 4 << 0x01 << false;
    QTest::newRow("the counter refused") << 0x05 << true << "237" << 4 << 0x05 << false;
    QTest::newRow("the block refused after the counter") << 0x05 << false << "227" << 5 << 0x05 << false;
}

// The hours and the note typed, the dialog closed as the user closes it: the
// row of the close brings the ECU the typed hours and the whole note, with
// the service recorded; a refused write of the row is told once in a real
// box, nothing after it is written, and the dialog opened again shows what
// the ECU holds.
void ServiceFormTest::closeRowReachesTheEcu()
{
    QFETCH(int, flags);
    QFETCH(bool, escape);
    QFETCH(QString, refused);
    QFETCH(int, counter);
    QFETCH(int, flagsAfter);
    QFETCH(bool, blockWritten);
    store(flags, 50, 0);
    qevtest::RealMessageBoxes boxes;
    m_dm->SetDialogs(&boxes);
    {
        TFormService f(*m_dm);
        f.show();
        QVERIFY(f.PanelService->isVisible());
        typeInto(f.EditCurrHours, QStringLiteral("300"));
        typeInto(f.MemoData, QStringLiteral("GARAGE VERDI SRL"));
        QVERIFY(m_ecu.setSwitch("refuse_write", refused));
        // Escape from the note's field (in the hours' field it first undoes
        // their typing, as in every numeric field).
        if (escape)
            QTest::keyClick(f.MemoData, Qt::Key_Escape);
        else
            QTest::mouseClick(f.ButtonExit, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(m_ecu.setSwitch("refuse_write", ""));
        QVERIFY(!f.isVisible());
    }
    QVERIFY2(boxes.failures.isEmpty(), qPrintable(boxes.failures.join(QStringLiteral("; "))));
    QCOMPARE(boxes.texts, refused.isEmpty() ? QStringList() : QStringList{WriteRefusedText(*m_dm)});
    QCOMPARE(m_ecu.peek(227, 0), flagsAfter);
    QCOMPARE(m_ecu.peek(237, 0), counter);
    QCOMPARE(ecuHours(), blockWritten ? 300 : 50);
    QCOMPARE(ecuNote(), blockWritten ? QByteArray("GARAGE VERDI SRL") : QByteArray("OFFICINA ROSSI"));
    for (int i = 0; i < 25; ++i)
        QCOMPARE(m_dm->RawValue(227, i), m_ecu.peek(227, i));
    QCOMPARE(m_dm->RawValue(237, 0), m_ecu.peek(237, 0));

    TFormService again(*m_dm);
    again.show();
    QCOMPARE(again.EditCurrHours->text(), QString::number(ecuHours()));
    QCOMPARE(again.MemoData->text(), QString::fromLatin1(ecuNote()));
    again.reject();
    m_dm->SetDialogs(&m_dialogs);
    QCOMPARE(boxes.texts.size(), refused.isEmpty() ? 0 : 1);
}

void ServiceFormTest::refusedWriteIsShown()
{
    store(0x01, 50, 0);
    QVERIFY(m_ecu.setSwitch("refuse_write", "227"));
    TFormService f(*m_dm);
    f.show();
    f.CheckDisableGas->click();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QVERIFY(!f.CheckDisableGas->isChecked());  // shows what the ECU holds
    typeInto(f.EditCurrHours, QStringLiteral("300"));
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QCOMPARE(m_dialogs.boxes.size(), 2);
    QCOMPARE(m_dialogs.boxes[1].icon, qev::MsgIcon::Error);
    QCOMPARE(m_dialogs.boxes[1].caption, f.windowTitle());
    QCOMPARE(ecuHours(), 50);
}

// The close's first write finds the link gone: the real box says once that
// the ECU does not answer (never that it refused), and nothing after that
// write is sent.
void ServiceFormTest::closeWithTheLinkLostIsToldOnce()
{
    store(0x01, 50, 0);
    QVERIFY(m_dm->ConnectLink());
    QVERIFY(m_ecu.setSwitch("link_down_ms", "3000"));
    QVERIFY(m_ecu.setSwitch("lose_link_at", "WriteIndexedValue"));
    qevtest::RealMessageBoxes boxes;
    m_dm->SetDialogs(&boxes);
    TFormService f(*m_dm);
    f.show();
    typeInto(f.EditCurrHours, QStringLiteral("300"));
    QTest::keyClick(&f, Qt::Key_Escape);
    qevtest::deliverPending();  // anything told after the event
    m_dm->SetDialogs(&m_dialogs);
    QVERIFY2(boxes.failures.isEmpty(), qPrintable(boxes.failures.join(QStringLiteral("; "))));
    QCOMPARE(boxes.texts, QStringList{m_dm->LinkLostText()});
    QVERIFY(!f.isVisible());
    QVERIFY(m_dm->LinkLost());
    QCOMPARE(m_ecu.peek(227, 0), 0x01);
    QCOMPARE(ecuHours(), 50);
}

// An ECU without the emergency-start counters: ticking "disable gas" sets
// the flag and the box stays ticked; nothing is refused, nothing is shown.
void ServiceFormTest::gasInhibitWithoutTheCounters()
{
    store(0x01, 50, 0);
    QVERIFY(m_ecu.setSwitch("absent", "237"));
    TFormService f(*m_dm);
    f.show();
    f.CheckDisableGas->click();
    QVERIFY(f.CheckDisableGas->isChecked());
    QCOMPARE(m_ecu.peek(227, 0) & 0x02, 0x02);
    QVERIFY(m_dialogs.boxes.isEmpty());
    f.CheckDisableGas->click();
    QVERIFY(!f.CheckDisableGas->isChecked());
    QCOMPARE(m_ecu.peek(227, 0) & 0x02, 0);
    QVERIFY(m_dialogs.boxes.isEmpty());
    QVERIFY(m_ecu.setSwitch("absent", ""));
}

void ServiceFormTest::mainWindowOpensTheDialog()
{
    m_ecu.release();
    m_dm.reset();
    TStartupOptions o;
    o.Dialogs = &m_dialogs;
    o.Clock = &m_clock;
    o.RunMessageLoop = false;
    o.QuietFirstShow = true;
    TStartup startup(o);
    QCOMPARE(startup.Run(), TStartup::ExitOk);
    QVERIFY(m_ecu.attach(startup.StreamDati()->QevConnection()->Link()));
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TFormService *>(QApplication::activeModalWidget());
        opened = form != nullptr;
        if (form)
            form->ButtonExit->click();
    });
    startup.FormMain()->ImageServiceClick();
    QVERIFY(opened);
    m_ecu.release();
}

// Every caption of the dialog fits in every language: each panel on its own
// (they take turns in the same place), the dialog with all its buttons.
void ServiceFormTest::captionsFitInEveryLanguage()
{
    store(0x03, 120, 0x1234);
    TTranslator *tr = m_dm->Translator();
    QVERIFY(tr->LanguageCount() >= 2);
    QStringList faults;
    for (int language = 0; language < tr->LanguageCount(); ++language) {
        tr->SetLanguage(language);
        const QString name = tr->GetLanguageName(language);
        TFormService f(*m_dm);
        f.ButtonResetPin->show();
        f.ButtonAzzeraNumeroTagliandiEffettuati->show();
        auto check = [&faults, &name](QWidget *root) {
            for (const QString &fault : qevtest::controlCaptionFaults(root))
                faults << QStringLiteral("[%1] %2").arg(name, fault);
        };
        check(&f);
        for (TPanelImage *p : {f.PanelPin, f.PanelData, f.PanelService, f.PanelNewPin}) {
            check(p);
            // As the dialog shows them: the PIN row with the data view, or one panel.
            const bool pin = p == f.PanelPin || p == f.PanelData;
            f.PanelPin->setVisible(pin);
            f.PanelData->setVisible(pin);
            f.PanelService->setVisible(p == f.PanelService);
            f.PanelNewPin->setVisible(p == f.PanelNewPin);
            qevtest::saveGrab(&f, QStringLiteral("service_%1_%2.png").arg(p->objectName(), name));
        }
    }
    faults.removeDuplicates();
    for (const QString &f : faults)
        qWarning("%s", qPrintable(f));
    QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) +
                                          QStringLiteral(" captions cut or under a field (listed above)")));
}

QTEST_MAIN(ServiceFormTest)
#include "service_form_qtest.moc"
