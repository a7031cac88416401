// The diagnosis screen against the simulated ECU (offscreen, fake clock),
// used as an installer uses it: the fault list and its refresh, the clearing
// button, the enable boxes by mouse and by Enter, the gas-injector cut-out by
// mouse, the operating times and their reset, the injection times, the fuel
// switch (a click each, a double click too), F12, the keep-alive and the close
// that gives the link poll back (Enter on "Esci" too).
#include <QApplication>
#include <QCheckBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "ButtonImage.h"
#include "Clock.h"
#include "DataModuleSimFixture.h"
#include "Diagnosi.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "ErrorBeep.h"
#include "ActiveOpener.h"
#include "Grab.h"
#include "HeldTimers.h"
#include "LibraryLoader.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "PictureGestures.h"
#include "QevConnection.h"
#include "RealMessageBoxes.h"
#include "ScopeChart.h"
#include "SimulatedEcu.h"
#include "Translator.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

class TMarkerChart : public IScopeChart {
public:
    bool IsChartVisible() const override { return true; }
    void RequestMarker() override { ++markers; }
    void RequestAutoMarker() override {}
    void RequestEcuMarker() override {}
    void StopRecording() override {}
    int markers = 0;
};

// The ECU's fault bytes (elements 0..4 of parameter 29).
constexpr int kFaultBytesCode = 29;

}  // namespace

class DiagnosiTest : public QObject, protected qevtest::DataModuleSimFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showWritesNothing();
    void faultListRefresh();
    void injectorCaptions();
    void clearing();
    void failedClearing_data();
    void failedClearing();
    void enableBoxes();
    void cutOutByMouse();
    void cutOutFailureIsToldOnce_data();
    void cutOutFailureIsToldOnce();
    void operatingTimes();
    void operatingTimesResetFindsTheLinkGone();
    void injectionTimesOffline();
    void fuelSwitch();
    void fuelPictureTakesClicksAsAButton_data();
    void fuelPictureTakesClicksAsAButton();
    void markerKeyAndKeepAlive();
    void closeGivesThePollBack();
    void exitByTabAndEnter();
    void opensWithTheKeys_data();
    void opensWithTheKeys();
    void faultListIsATabStopWhileItListsFaults();
    void linkGoneUnderTheScreen_data();
    void linkGoneUnderTheScreen();

private:
    void open(qev::IDialogService *dialogs = nullptr)
    {
        m_form = std::make_unique<TFormDiagnosi>(*m_dm, nullptr, dialogs ? dialogs : &m_dialogs);
        m_form->OnClosed = [this] { ++m_closed; };
        m_form->show();
        QVERIFY(m_form->IsActivated());
        // The tests tick by hand.
        m_form->Timer->stop();
        m_form->TimerTempi->stop();
    }
    QList<int> rows() const
    {
        QList<int> out;
        for (int i = 0; i < m_form->ListDiagnosi->topLevelItemCount(); ++i)
            out.append(m_form->ListDiagnosi->topLevelItem(i)->data(0, Qt::UserRole).toInt());
        return out;
    }
    QString text(int id) const { return m_dm->Translator()->GetString(id); }
    void setFaultByte(int i, int value) { QVERIFY(m_ecu.poke(kFaultBytesCode, i, value)); }
    void click(QWidget *w)
    {
        QVERIFY(w->isVisible());
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    std::unique_ptr<TFormDiagnosi> m_form;
    int m_beeps = 0;
    int m_closed = 0;
};

void DiagnosiTest::initTestCase()
{
    const QString why = prepareLiveEdition();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    qev::setErrorBeepHook([this] { ++m_beeps; });
}

void DiagnosiTest::init()
{
    m_dialogs.boxes.clear();
    m_beeps = 0;
    m_closed = 0;
    const QString why = openDataModule({{3, 0}, {3, 1}, {21, 0}, {52, 0}, {121, 0}});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    m_dm->SetDtcNotationEnabled(false);
}

void DiagnosiTest::cleanup()
{
    m_form.reset();
    SetScopeChart(nullptr);
    closeDataModule();
}

// Showing and activating read the ECU and write nothing: the flags in the
// boxes are taken without their handlers.
void DiagnosiTest::showWritesNothing()
{
    QVERIFY(m_dm->SetGeneralFlag(11, true));
    m_dm->ClearModified();
    const int32_t flags = m_ecu.peek(3, 0), flags2 = m_ecu.peek(3, 1);
    open();
    QVERIFY(m_form->CheckDiagnosi->isChecked());
    QVERIFY(!m_dm->IsModified());
    QCOMPARE(m_ecu.peek(3, 0), flags);
    QCOMPARE(m_ecu.peek(3, 1), flags2);
    // The screen polls live packet 1 and holds the link timer.
    QCOMPARE(m_dm->PollDescriptor(), 1u);
    QVERIFY(!m_dm->IsTimerIOEnabled());
    QVERIFY(m_form->PanelAbilita->isVisible());
    QCOMPARE(m_form->ButtonAzzeraErrori->Caption(), text(234));
    qevtest::saveGrab(m_form.get(), QStringLiteral("diagnosi.png"));
}

// Rows come in on top as their bits set, go when they clear, and a bit
// without a text of its own names its byte and bit.
void DiagnosiTest::faultListRefresh()
{
    setFaultByte(0, 0x05);
    open();
    QCOMPARE(rows(), (QList<int>{2, 0}));
    QCOMPARE(m_form->FaultRow(2)->text(0), text(251));
    QCOMPARE(m_form->FaultRow(2)->text(1), text(240));

    setFaultByte(1, 0x01);
    m_form->RefreshDiagnosis();
    QCOMPARE(rows(), (QList<int>{8, 2, 0}));
    setFaultByte(0, 0x01);
    m_form->RefreshDiagnosis();
    QCOMPARE(rows(), (QList<int>{8, 0}));

    setFaultByte(3, 0x01);
    setFaultByte(4, 0x80);
    m_form->RefreshDiagnosis();
    QCOMPARE(rows(), (QList<int>{39, 24, 8, 0}));
    QCOMPARE(m_form->FaultRow(24)->text(0), text(1107).arg(3).arg(0));
}

// The injector rows name the injectors (remapped by cylinder count) and,
// with the DTC notation of the moment the screen opened, their codes.
void DiagnosiTest::injectorCaptions()
{
    m_dm->SetDtcNotationEnabled(true);
    setFaultByte(0, 0x03);
    QVERIFY(m_ecu.poke(32, 0, 0x05));
    QVERIFY(m_ecu.poke(33, 0, 0x08));
    open();
    QCOMPARE(m_form->FaultRow(0)->text(0), QStringLiteral("P0201 P0203 - ") + text(249) + QStringLiteral(" (1, 3)"));
    QCOMPARE(m_form->FaultRow(1)->text(0), text(250) + QStringLiteral(" (4)"));
    // The notation is taken once per opening.
    m_dm->SetDtcNotationEnabled(false);
    QVERIFY(m_ecu.poke(32, 0, 0));
    m_form->RefreshDiagnosis();
    QCOMPARE(m_form->FaultRow(0)->text(0), text(249));
    m_form.reset();
    open();
    QVERIFY(m_ecu.poke(32, 0, 0x01));
    m_form->RefreshDiagnosis();
    QCOMPARE(m_form->FaultRow(0)->text(0), text(249) + QStringLiteral(" (1)"));
}

// "Azzera errori": every fault byte written to zero, the start counter reset,
// the list rebuilt, one beep, the ECU restarted (and reconnected).
void DiagnosiTest::clearing()
{
    setFaultByte(0, 0x10);
    setFaultByte(2, 0x02);
    QVERIFY(m_ecu.poke(78, 0, 7));
    open();
    QCOMPARE(rows(), (QList<int>{17, 4}));
    m_form->ButtonAzzeraErrori->setFocus();
    QTest::keyClick(m_form->ButtonAzzeraErrori, Qt::Key_Space);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(m_ecu.peek(kFaultBytesCode, i), 0);
    QCOMPARE(m_ecu.peek(78), 0);
    QVERIFY(rows().isEmpty());
    QCOMPARE(m_beeps, 1);
    QVERIFY(m_ecu.link()->IsConnected());
    QVERIFY(m_clock.sleptMs > 0);  // the restart's reconnection waited
}

// A clearing the ECU does not take whole (the link lost meanwhile, the fault
// bytes or the start counter refused) is told, restarts nothing, keeps the
// faults the ECU holds listed and leaves the configuration's "modified" mark
// as it was; an item the ECU lacks is no failure.
void DiagnosiTest::failedClearing_data()
{
    QTest::addColumn<QString>("profile");  // switches set after the screen opened, "key=value;..."
    QTest::addColumn<bool>("tickFirst");   // the injection times' tick runs before the click
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<bool>("told");
    QTest::addColumn<bool>("editedBefore");  // the configuration was modified before the click
    const QString down = QStringLiteral("link_down_ms=25000;lose_link_at=");
    QTest::newRow("link lost before") << down + "ReadPacket" << true << QList<int>{17, 4} << true << false;
    QTest::newRow("link lost at the second byte")
        << down + "WriteIndexedValue:2" << false << QList<int>{17} << true << false;
    QTest::newRow("fault bytes refused") << "refuse_write=29" << false << QList<int>{17, 4} << true << false;
    QTest::newRow("fault bytes refused, configuration edited before")
        << "refuse_write=29" << false << QList<int>{17, 4} << true << true;
    QTest::newRow("start counter refused") << "refuse_write=78" << false << QList<int>{} << true << false;
    QTest::newRow("start counter absent") << "absent=78" << false << QList<int>{} << false << false;
}

void DiagnosiTest::failedClearing()
{
    QFETCH(QString, profile);
    QFETCH(bool, tickFirst);
    QFETCH(QList<int>, after);
    QFETCH(bool, told);
    QFETCH(bool, editedBefore);
    setFaultByte(0, 0x10);
    setFaultByte(2, 0x02);
    QVERIFY(m_ecu.poke(78, 0, 7));
    open();
    QCOMPARE(rows(), (QList<int>{17, 4}));
    m_dm->ClearModified();
    if (editedBefore)
        m_dm->SetModified();
    for (const QString &sw : profile.split(QLatin1Char(';'))) {
        const QStringList kv = sw.split(QLatin1Char('='));
        QVERIFY(m_ecu.setSwitch(kv[0].toLatin1().constData(), kv[1].toLatin1().constData()));
    }
    if (tickFirst) {
        m_form->TimerTempiTimer();
        QVERIFY(!m_ecu.link()->IsConnected());
    }
    const qint64 slept = m_clock.sleptMs;
    click(m_form->ButtonAzzeraErrori);
    qevtest::deliverPending();  // anything told after the click
    QCOMPARE(rows(), after);
    QCOMPARE(m_dialogs.boxes.size(), told ? 1 : 0);
    if (!told)
        return;
    // Faults kept: their text; faults cleared, the start counter refused: the
    // refusal.
    QVERIFY(!text(1188).isEmpty());
    QCOMPARE(m_dialogs.boxes[0].text, after.isEmpty() ? WriteRefusedText(*m_dm) : text(1188));
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Error);
    QCOMPARE(m_dm->IsModified(), editedBefore);
    QCOMPARE(m_clock.sleptMs, slept);  // no restart and its reconnection
    QCOMPARE(m_ecu.peek(kFaultBytesCode, 0), after.contains(4) ? 0x10 : 0);
    QCOMPARE(m_ecu.peek(kFaultBytesCode, 2), after.contains(17) ? 0x02 : 0);
    QCOMPARE(m_ecu.peek(78), 7);
}

// The enable box writes the default set of the edition when the user ticks
// it (mouse or Enter), and zeros when it is cleared.
void DiagnosiTest::enableBoxes()
{
    QVERIFY(m_dm->SetGeneralFlag(11, false));
    open();
    QVERIFY(!m_form->CheckDiagnosi->isChecked());
    QTest::mouseClick(m_form->CheckDiagnosi, Qt::LeftButton, {}, QPoint(8, m_form->CheckDiagnosi->height() / 2));
    QVERIFY(m_form->CheckDiagnosi->isChecked());
    QVERIFY(m_dm->GetGeneralFlag(11));
    const bool wide = m_pers.IsPersFeatureEnabled(m_pers.GetPersCodeMask10000());
    QVERIFY2(wide, "the default edition has the feature of mask 0x10000");
    QCOMPARE(m_dm->GetDiagnosisByte(0, 2), 249);
    QCOMPARE(m_dm->GetDiagnosisByte(1, 2), 25);
    QCOMPARE(m_dm->GetDiagnosisAction(0, 0), 255);
    QCOMPARE(m_dm->GetDiagnosisAction(0, 1), 16);
    QCOMPARE(m_dm->GetDiagnosisAction(1, 1), 0);

    m_form->CheckDiagnosi->setFocus();
    QTest::keyClick(m_form->CheckDiagnosi, Qt::Key_Return);
    QVERIFY(!m_form->CheckDiagnosi->isChecked());
    QVERIFY(!m_dm->GetGeneralFlag(11));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(m_dm->GetDiagnosisByte(i, 2), 0);
    QCOMPARE(m_dm->GetDiagnosisAction(0, 0), 0);
    QCOMPARE(m_dm->GetDiagnosisAction(0, 1), 0);
}

// OFF on C sets bit 2 of parameter 172 and keeps the others; the indicators
// follow the ECU; the gas injection time of C drops to zero while it is out.
void DiagnosiTest::cutOutByMouse()
{
    QVERIFY(m_ecu.poke(172, 0, 0x01));
    setFaultByte(0, 0x11);
    QVERIFY(m_ecu.poke(32, 0, 0x02));
    m_clock.advance(90000);  // warm, running on gas
    open();
    QVERIFY(m_form->PanelEsclusione->isVisible());
    auto &c = m_form->GasRows[2];
    QVERIFY(c.ImageOn->isVisible());
    QVERIFY(m_form->GasRows[0].ImageOff->isVisible());
    m_form->TimerTempiTimer();
    QVERIFY(c.LabelTime->text() != QStringLiteral("0,00") && c.LabelTime->text() != QStringLiteral("0.00"));

    click(c.ImageWhiteOff);
    QCOMPARE(m_ecu.peek(172), 0x05);
    QVERIFY(c.ImageOff->isVisible());
    QVERIFY(!c.ImageOn->isVisible());
    QCOMPARE(m_beeps, 1);
    m_clock.advance(200);
    m_form->TimerTempiTimer();
    QVERIFY(c.LabelTime->text() == QStringLiteral("0,00") || c.LabelTime->text() == QStringLiteral("0.00"));
    qevtest::saveGrab(m_form.get(), QStringLiteral("diagnosi_cutout.png"));

    click(c.ImageWhiteOn);
    QCOMPARE(m_ecu.peek(172), 0x01);
    QVERIFY(c.ImageOn->isVisible());
    m_clock.advance(200);
    m_form->TimerTempiTimer();
    QVERIFY(c.LabelTime->text() != QStringLiteral("0,00") && c.LabelTime->text() != QStringLiteral("0.00"));
    QVERIFY(m_form->TimerTempi->isActive());

    // Positions of a four-cylinder ECU: A-D shown, E-L hidden in both panels.
    QVERIFY(m_form->PetrolRows[3].LabelInj->isVisible());
    QVERIFY(!m_form->PetrolRows[4].LabelInj->isVisible());
    QVERIFY(!m_form->GasRows[9].ImageWhiteOn->isVisible());
}

void DiagnosiTest::cutOutFailureIsToldOnce_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("linkLost");
    QTest::newRow("the write refused") << QByteArray("refuse_write") << QByteArray("172") << false;
    // The read of the mask before the write loses the link: nothing written.
    QTest::newRow("the mask not read") << QByteArray("lose_link_at") << QByteArray("ReadValue") << true;
}

// OFF on C while the ECU refuses the cut-out, or the link goes at the read of
// the mask: the click is told once in a real message box, and the ECU's
// cut-outs stay as they were.
void DiagnosiTest::cutOutFailureIsToldOnce()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, linkLost);
    QVERIFY(m_ecu.poke(172, 0, 0x01));
    m_clock.advance(90000);  // warm, running on gas
    m_dm->LoadMessageTexts();
    qevtest::RealMessageBoxes boxes;
    m_dm->SetDialogs(&boxes);
    open(&boxes);
    auto &c = m_form->GasRows[2];
    QVERIFY(c.ImageOn->isVisible());
    QVERIFY(m_ecu.setSwitch("link_down_ms", "60000"));
    QVERIFY(m_ecu.setSwitch(key.constData(), value.constData()));
    click(c.ImageWhiteOff);
    qevtest::deliverPending();  // anything told after the click
    m_dm->SetDialogs(&m_dialogs);
    QVERIFY2(boxes.failures.isEmpty(), qPrintable(boxes.failures.join(QStringLiteral("; "))));
    QCOMPARE(boxes.texts, QStringList{linkLost ? m_dm->LinkLostText() : WriteRefusedText(*m_dm)});
    QCOMPARE(m_dm->LinkLost(), linkLost);
    QCOMPARE(m_ecu.peek(172), 0x01);
}

// h:mm from the ECU's counters; a missing counter hides the panel; the reset
// asks first and No writes nothing.
void DiagnosiTest::operatingTimes()
{
    QVERIFY(m_ecu.poke(59, 0, 6));  // 120 minutes of gas
    QVERIFY(m_ecu.poke(60, 0, 3));  // 60 minutes of petrol
    open();
    QVERIFY(m_form->PanelTempi->isVisible());
    QVERIFY(m_form->ButtonAzzeraTempi->isVisible());
    QVERIFY(m_form->LabelTGas->text().startsWith(QLatin1String("2:")));
    QVERIFY(m_form->LabelTBenz->text().startsWith(QLatin1String("1:")));

    m_dialogs.queueAnswer(qev::BtnNo);
    click(m_form->ButtonAzzeraTempi);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, text(241));
    QCOMPARE(m_ecu.peek(59), 6);
    m_dialogs.queueAnswer(qev::BtnYes);
    click(m_form->ButtonAzzeraTempi);
    QCOMPARE(m_ecu.peek(59), 0);
    QCOMPARE(m_ecu.peek(60), 0);
    QCOMPARE(m_form->LabelTGas->text(), QStringLiteral("0:00"));

    // 0xFFFF from a connected ECU, or the counter absent: no panel.
    m_form.reset();
    QVERIFY(m_ecu.poke(60, 0, 0xFFFF));
    open();
    QVERIFY(!m_form->PanelTempi->isVisible());
    QVERIFY(!m_form->ButtonAzzeraTempi->isVisible());
    m_form.reset();
    QVERIFY(m_ecu.poke(60, 0, 0));
    QVERIFY(m_ecu.setSwitch("absent", "60"));
    open();
    QVERIFY(!m_form->PanelTempi->isVisible());
}

// "Azzera tempi", Yes, and the first write finds the link gone: told once,
// as a link that does not answer; nothing is written and the times show what
// the ECU holds. The screen's own timers bring the link back once the ECU
// answers, and the injector panels show its values again.
void DiagnosiTest::operatingTimesResetFindsTheLinkGone()
{
    QVERIFY(m_ecu.poke(59, 0, 6));  // 120 minutes of gas
    QVERIFY(m_ecu.poke(172, 0, 0x01));
    QVERIFY(m_dm->ConnectLink());
    qevtest::RealMessageBoxes boxes;
    boxes.answers << QMessageBox::Yes;
    m_dm->SetDialogs(&boxes);
    open(&boxes);
    QVERIFY(m_form->PetrolRows[0].ImageOk->isVisible());
    QVERIFY(m_ecu.setSwitch("link_down_ms", "3000"));
    QVERIFY(m_ecu.setSwitch("lose_link_at", "WriteValue"));
    click(m_form->ButtonAzzeraTempi);
    qevtest::deliverPending();  // anything told after the click
    QVERIFY2(boxes.failures.isEmpty(), qPrintable(boxes.failures.join(QStringLiteral("; "))));
    QCOMPARE(boxes.texts, (QStringList{text(241), m_dm->LinkLostText()}));
    QVERIFY(m_dm->LinkLost());
    QCOMPARE(m_ecu.peek(59), 6);
    QVERIFY(m_form->LabelTGas->text().startsWith(QLatin1String("2:")));

    // The ECU answers again; the screen's timers run as they do on their own
    // (the bounds only end a screen whose timers never bring it back).
    m_clock.advance(3000);
    m_form->Timer->setInterval(20);
    m_form->Timer->start();
    QTRY_VERIFY_WITH_TIMEOUT(m_dm->LinkState() == TStreamDati::TLinkState::Connected, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(m_form->PetrolRows[0].ImageOk->isVisible(), 60000);
    QVERIFY(m_form->GasRows[1].ImageOn->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_form->GasRows[0].LabelTime->isVisible(), 60000);
    QCOMPARE(boxes.texts.size(), 2);
    m_dm->SetDialogs(&m_dialogs);
}

// Offline: "0,00" under every present position, the indicators hidden, and
// the injection-time timer reads once and stays still.
void DiagnosiTest::injectionTimesOffline()
{
    open();
    m_dm->DisconnectByUser();
    m_form->RefreshDiagnosis();
    m_form->TimerTempi->start();
    m_form->TimerTempiTimer();
    QVERIFY(!m_form->TimerTempi->isActive());
    const QString zero = diagnosi::InjectionTimeText(0xFFFF, 2560);
    for (int n = 0; n < 4; ++n) {
        QCOMPARE(m_form->GasRows[size_t(n)].LabelTime->text(), zero);
        QVERIFY(m_form->GasRows[size_t(n)].LabelTime->isVisible());
        QVERIFY(!m_form->GasRows[size_t(n)].ImageOn->isVisible());
        QVERIFY(!m_form->PetrolRows[size_t(n)].ImageOk->isVisible());
    }
    QVERIFY(!m_form->GasRows[4].LabelTime->isVisible());
    // The keep-alive does nothing without a connection.
    m_form->TimerTimer();
    QVERIFY(!m_form->TimerTempi->isActive());
}

// The fuel picture switches between gas and petrol (flags 5 and 4 with their
// waits); offline it does nothing and the petrol picture shows "no entry".
void DiagnosiTest::fuelSwitch()
{
    m_clock.advance(90000);
    open();
    QVERIFY(m_form->ImageGasFuel2->isVisible());
    const qint64 slept = m_clock.sleptMs;
    click(m_form->ImageGasFuel2);
    QCOMPARE(m_clock.sleptMs - slept, 1500);
    QVERIFY(!m_dialogs.busy());
    QVERIFY(m_form->PanelFuel->isEnabled());
    // Flag 5 now asks for petrol; the ECU follows within its changeover.
    QVERIFY(!((m_ecu.peek(3, 0) >> 12) & 1));
    QVERIFY(!((m_ecu.peek(3, 0) >> 11) & 1));
    m_clock.advance(3000);
    m_form->RefreshDiagnosis();
    QVERIFY(m_form->ImagePetrolFuel2->isVisible());
    click(m_form->ImagePetrolFuel2);
    QVERIFY((m_ecu.peek(3, 0) >> 12) & 1);

    m_ecu.link()->Disconnect();
    const qint64 before = m_clock.sleptMs;
    const int32_t flags = m_ecu.peek(3, 0);
    m_form->ImagePetrolFuel2->show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_form->ImagePetrolFuel2, &enter);
    QCOMPARE(m_form->ImagePetrolFuel2->cursor().shape(), Qt::ForbiddenCursor);
    click(m_form->ImagePetrolFuel2);
    QCOMPARE(m_clock.sleptMs, before);
    QCOMPARE(m_ecu.peek(3, 0), flags);
}

void DiagnosiTest::fuelPictureTakesClicksAsAButton_data()
{
    qevtest::addPictureGestureRows();
}

// The picture through the screen's window: one switch (its waits) per click,
// a double click too; none for a right click or a press released elsewhere.
void DiagnosiTest::fuelPictureTakesClicksAsAButton()
{
    QFETCH(QString, gesture);
    QFETCH(int, clicks);
    m_clock.advance(90000);
    open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QVERIFY(m_form->ImageGasFuel2->isVisible());
    const qint64 slept = m_clock.sleptMs;
    qevtest::pictureGesture(m_form->ImageGasFuel2, gesture);
    QCOMPARE(m_clock.sleptMs - slept, 1500 * clicks);
}

// F12 reaches the chart when there is one; the keep-alive's refresh restarts
// the injection times that a failed read had stopped.
void DiagnosiTest::markerKeyAndKeepAlive()
{
    open();
    QApplication::setActiveWindow(m_form.get());
    QTest::keyClick(m_form.get(), Qt::Key_F12);  // no chart: nothing
    TMarkerChart chart;
    SetScopeChart(&chart);
    m_form->ButtonExit->setFocus();
    QTest::keyClick(m_form->ButtonExit, Qt::Key_F12);
    QCOMPARE(chart.markers, 1);

    QVERIFY(!m_form->TimerTempi->isActive());
    setFaultByte(0, 0x40);
    m_form->TimerTimer();
    QVERIFY(m_form->TimerTempi->isActive());
    QVERIFY(m_form->Timer->isActive());
    QCOMPARE(rows(), (QList<int>{6}));
}

void DiagnosiTest::closeGivesThePollBack()
{
    open();
    m_form->Timer->start();
    click(m_form->ButtonExit);
    QVERIFY(!m_form->isVisible());
    QVERIFY(!m_form->Timer->isActive());
    QVERIFY(!m_form->TimerTempi->isActive());
    QCOMPARE(m_dm->PollDescriptor(), m_dm->IdentificationDescriptor());
    QVERIFY(m_dm->IsTimerIOEnabled());
    QCOMPARE(m_closed, 1);
    // A tick that was already queued does nothing after the close.
    m_form->TimerTempiTimer();
    QVERIFY(!m_form->TimerTempi->isActive());
}

// Tab to "Esci" from the screen's opening focus, then Enter: the screen
// closes, as with a click.
void DiagnosiTest::exitByTabAndEnter()
{
    open();
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    for (int i = 0; i < 50 && QApplication::focusWidget() != m_form->ButtonExit; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_form.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->ButtonExit);
    QVERIFY(m_form->ButtonExit->ShowsFocusFrame());
    QTest::keyClick(m_form->ButtonExit, Qt::Key_Return);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_closed, 1);
}

// Opened from a window that is disabled while it is open (as the main window
// does), the screen is the active window with the focus on its first
// control; an empty fault list is not that control.
void DiagnosiTest::opensWithTheKeys_data()
{
    QTest::addColumn<int>("faults");
    QTest::addColumn<QString>("first");
    QTest::newRow("no faults") << 0 << QStringLiteral("ButtonAzzeraErrori");
    QTest::newRow("a fault") << 0x01 << QStringLiteral("ListDiagnosi");
}

void DiagnosiTest::opensWithTheKeys()
{
    QFETCH(int, faults);
    QFETCH(QString, first);
    setFaultByte(0, faults);
    QWidget opener;
    QVERIFY(qevtest::showActiveOpener(opener));
    opener.setEnabled(false);
    open();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), first);
    // The keys work there: Escape closes the screen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
}

// Every Tab stop shows the focus: the fault list takes Tab only while it
// lists faults, then with its current row marked; a list that empties under
// the focus passes the focus on.
void DiagnosiTest::faultListIsATabStopWhileItListsFaults()
{
    open();
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    const auto tabStops = [] {
        QList<QWidget *> stops;
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (stops.contains(QApplication::focusWidget()))
                break;
            stops.append(QApplication::focusWidget());
        }
        return stops;
    };
    QVERIFY(QApplication::focusWidget());
    QVERIFY(!tabStops().contains(m_form->ListDiagnosi));

    setFaultByte(0, 0x01);
    m_form->RefreshDiagnosis();
    QVERIFY(tabStops().contains(m_form->ListDiagnosi));
    while (QApplication::focusWidget() != m_form->ListDiagnosi)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(m_form->ListDiagnosi->currentItem());

    setFaultByte(0, 0);
    m_form->RefreshDiagnosis();
    QCOMPARE(m_form->ListDiagnosi->topLevelItemCount(), 0);
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget() != m_form->ListDiagnosi);
    QVERIFY(!tabStops().contains(m_form->ListDiagnosi));
}

// The link gone under the screen: the injector indicators stop saying
// "read correctly" (or ON) at the tick that finds it gone. A link lost under
// the screen's own reads is connected again when the screen closes, once the
// ECU answers; one that was ended stays down.
void DiagnosiTest::linkGoneUnderTheScreen_data()
{
    QTest::addColumn<bool>("lost");
    QTest::newRow("lost under the injection times' read") << true;
    QTest::newRow("ended, seen by the keep-alive") << false;
}

void DiagnosiTest::linkGoneUnderTheScreen()
{
    QFETCH(bool, lost);
    QVERIFY(m_ecu.poke(172, 0, 0x01));
    open();
    QVERIFY(m_form->PetrolRows[0].ImageOk->isVisible());
    QVERIFY(m_form->GasRows[1].ImageOn->isVisible());
    if (lost) {
        QVERIFY(m_ecu.setSwitch("link_down_ms", "5000"));
        QVERIFY(m_ecu.setSwitch("lose_link_at", "ReadPacket"));
        m_form->TimerTempi->start();
        m_form->TimerTempiTimer();
        QVERIFY(!m_form->TimerTempi->isActive());
    } else {
        m_dm->DisconnectByUser();
        m_form->TimerTimer();
    }
    QVERIFY(!m_ecu.link()->IsConnected());
    for (int n = 0; n < 4; ++n) {
        QVERIFY(!m_form->PetrolRows[size_t(n)].ImageOk->isVisible());
        QVERIFY(!m_form->PetrolRows[size_t(n)].ImageKo->isVisible());
        QVERIFY(!m_form->GasRows[size_t(n)].ImageOn->isVisible());
        QVERIFY(!m_form->GasRows[size_t(n)].ImageOff->isVisible());
    }
    m_form->TimerTimer();
    QVERIFY(!m_ecu.link()->IsConnected());
    m_clock.advance(5000);
    click(m_form->ButtonExit);
    QCOMPARE(m_ecu.link()->IsConnected(), lost);
}

QTEST_MAIN(DiagnosiTest)
#include "diagnosi_qtest.moc"
