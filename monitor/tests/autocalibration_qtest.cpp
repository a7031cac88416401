// The live view's auto-calibration (mode 1) against the simulated ECU, whose
// standard calibration moves one phase every 2 s (offscreen, fake clock). The
// link passes through a recorder, so the tests see which ECU commands went
// out and can answer some themselves.
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "AutocalibrationRules.h"
#include "ButtonImage.h"
#include "Clock.h"
#include "DataModuleSimFixture.h"
#include "DiagnosiRules.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "ForwardingLink.h"
#include "Grab.h"
#include "HeldTimers.h"
#include "LibraryLoader.h"
#include "MeasureUnit.h"
#include "NumberFormat.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevPacketData.h"
#include "SimulatedEcu.h"
#include "Translator.h"
#include "WidgetDialogs.h"
#include "iodata.h"
#include "visualizza.h"

using autocal::csEnded;
using autocal::csIdle;
using autocal::csRunning;

class AutocalibrationTest : public QObject, protected qevtest::DataModuleSimFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void runToTheEnd();
    void stopByTheButton();
    void phase3HandsOnThePressure();
    void errorReplyAndUnansweredPoll();
    void lostLinkEndsTheRunAndTheValuesComeBack();
    void faultAbortAndCloseWhileRunning();
    void refusedStart();
    void advancedCalibration();
    void endWithoutTheCalibratedMapClaimsNothing_data();
    void endWithoutTheCalibratedMapClaimsNothing();

private:
    void open()
    {
        m_form = std::make_unique<TFormVisualizza>(*m_dm, 1, &m_dialogs);
        m_form->setWindowTitle(QStringLiteral("Auto-calibration"));
        m_form->OnClosed = [this] { m_commandsAtClose = int(m_link->sentCommands.size()); };
        m_form->OnOpenConfigAtAutocalibration = [this] { ++m_openConfig; };
        m_form->OnReducerPressure = [this](double bar) { m_pressures.append(bar); };
        m_form->show();
        m_form->Timer->stop();  // the tests tick by hand
        m_link->sentCommands.clear();
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            m_clock.advance(50);
            m_form->TimerTimer();
        }
    }
    // Ticks until the calibration no longer runs (at most `limit` ticks).
    void runWhileCalibrating(int limit = 1000)
    {
        for (int i = 0; i < limit && m_form->CalibrationState == csRunning; ++i)
            tick();
    }
    void clickStart() { QTest::mouseClick(m_form->ButtonAvvia, Qt::LeftButton, {}, m_form->ButtonAvvia->rect().center()); }
    int count(int command) const { return int(std::count(m_link->sentCommands.begin(), m_link->sentCommands.end(), command)); }
    QString text(int id) const { return m_dm->Translator()->GetString(id); }

    std::unique_ptr<TFormVisualizza> m_form;
    int m_commandsAtClose = -1;
    int m_openConfig = 0;
    QList<double> m_pressures;
};

void AutocalibrationTest::initTestCase()
{
    const QString why = prepareLiveEdition();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QLocale::setDefault(QLocale::c());
}

void AutocalibrationTest::init()
{
    m_commandsAtClose = -1;
    m_openConfig = 0;
    m_pressures.clear();
    m_dialogs.boxes.clear();
    // The data module talks to the simulated ECU through the recorder.
    const QString why =
        openDataModule({{3, 0}, {3, 1}, {4, 0}, {21, 0}, {52, 0}, {121, 0}, {194, 9}}, TLinkRoute::Forwarded);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    m_dm->SetPressureUnitUser(muBar);
    m_dm->SetTemperatureUnitUser(muCelsius);
    m_clock.advance(5000);  // the engine idles, on petrol
}

void AutocalibrationTest::cleanup()
{
    m_form.reset();
    closeDataModule();
}

// Start by mouse; the phases to the end: the ECU restarted, the calibrated K
// map read back (the simulated ECU raises every cell by 2), the note with the
// injector hint and the average; no stop command. Phase 12 runs once even
// when a tick or a click is delivered inside it.
void AutocalibrationTest::runToTheEnd()
{
    // The injector hint: element 4 < element 2 (injectors too small).
    for (const auto &[i, v] : {std::pair{2, 30}, {3, 10}, {4, 20}})
        QVERIFY(m_ecu.sim()->PokeValue(219, i, v));
    std::vector<int32_t> before;
    for (int i = 0; i < 14 * 12; ++i)
        before.push_back(m_ecu.peek(84, i));
    open();
    QVERIFY(m_form->ButtonAvvia->isVisible());
    QVERIFY(m_form->ImageAutotaratura->isVisible());
    QCOMPARE(m_form->ButtonAvvia->Caption(), text(702));
    clickStart();
    QCOMPARE(m_form->CalibrationState, int(csRunning));
    QVERIFY(m_form->PanelProgressBar->isVisible());
    QVERIFY(m_form->PanelMessage->isVisible());
    QVERIFY(!m_form->PanelFuel->isEnabled());
    QCOMPARE(m_form->ButtonAvvia->Caption(), text(703));

    // Half way: the phase text and its progress.
    m_clock.advance(6 * 2000 + 100);
    tick();
    QCOMPARE(m_form->LabelOperazione->text(), text(435));
    QCOMPARE(m_form->ProgressBar->value(), 46);
    qevtest::saveGrab(m_form.get(), QStringLiteral("autocalibration_running.png"));

    int nested = 0;
    m_link->onCommand = [&](int command) {
        if (command == autocal::kCmdResetEcu && nested++ == 0) {
            m_form->TimerTimer();  // a tick delivered inside the end sequence
            m_form->ButtonAvviaClick();
        }
    };
    runWhileCalibrating();
    QCOMPARE(m_form->CalibrationState, int(csEnded));
    QCOMPARE(m_link->sentCommands.front(), autocal::kCmdStartCalibration);
    QVERIFY(count(autocal::kCmdCalibrationStatus) > 10);
    QCOMPARE(count(autocal::kCmdResetEcu), 1);
    QCOMPARE(count(autocal::kCmdStopCalibration), 0);
    // The read-back took the calibrated map into the image.
    const int cols = m_dm->GetKMapColCount();
    QVERIFY(m_dm->GetKMapRowCount() > 0 && cols > 0);
    double sum = 0;
    for (int r = 0; r < m_dm->GetKMapRowCount(); ++r)
        for (int c = 0; c < cols; ++c) {
            QCOMPARE(m_dm->GetKMapCell(r, c), std::min(255, int(before[size_t(r * 12 + c)]) + 2));
            sum += m_dm->GetKMapCell(r, c);
        }
    QCOMPARE(m_form->ProgressBar->value(), 100);
    QVERIFY(!m_form->PanelProgressBar->isVisible());
    QVERIFY(m_form->PanelFuel->isEnabled());
    QCOMPARE(m_form->ButtonAvvia->Caption(), text(702));
    // The edition has feature bit 17: the closing text, the hint first in the note.
    QCOMPARE(m_form->LabelOperazione->text(), text(973));
    QVERIFY(m_form->LabelNota->isVisible());
    const QString time = diagnosi::FormatFixed(m_dm->GetInjectorTime(1) * 1.2, 15, 2);
    QCOMPARE(m_form->LabelNota->text(),
             text(970) + " (t.gas " + time + "ms)\n(Default = " +
                 qev::floatToStr(sum / (m_dm->GetKMapRowCount() * cols)) + ")");
    qevtest::saveGrab(m_form.get(), QStringLiteral("autocalibration_done.png"));

    // A new start after the end runs again.
    m_link->onCommand = nullptr;
    clickStart();
    QCOMPARE(m_form->CalibrationState, int(csRunning));
}

// The button stops a running calibration: command 21, the link back, idle.
void AutocalibrationTest::stopByTheButton()
{
    open();
    clickStart();
    tick(3);
    m_dm->SetModified();
    const qint64 slept = m_clock.sleptMs;
    clickStart();
    QCOMPARE(count(autocal::kCmdStopCalibration), 1);
    QVERIFY(m_clock.sleptMs - slept >= 3000);
    QCOMPARE(m_form->CalibrationState, int(csIdle));
    QVERIFY(!m_form->PanelProgressBar->isVisible());
    QVERIFY(!m_form->PanelMessage->isVisible());
    QCOMPARE(m_form->ButtonAvvia->Caption(), text(702));
    QVERIFY(m_form->PanelFuel->isEnabled());
    QVERIFY(!m_dm->IsModified());
    QVERIFY(m_ecu.link()->IsConnected());
    QVERIFY(!m_dialogs.busy());
    const int polls = count(autocal::kCmdCalibrationStatus);
    tick(5);
    QCOMPARE(count(autocal::kCmdCalibrationStatus), polls);  // no poll while idle
}

// Phase 3 with the ECU's pressure compensation: the measured reducer pressure
// goes to the configuration screens; without it, nothing goes.
void AutocalibrationTest::phase3HandsOnThePressure()
{
    open();
    clickStart();
    m_link->replies[autocal::kCmdCalibrationStatus] = {3, 0, 0, 0x05, 0xDC};
    tick();
    QVERIFY(m_pressures.isEmpty());  // the ECU lacks the compensation
    QCOMPARE(m_form->LabelOperazione->text(), text(435));

    QVERIFY(m_dm->SetRawValue(194, 9, m_dm->RawValue(194, 9) | 0x40));
    QVERIFY(m_dm->HasAutoGasPressureCompensation());
    tick();
    QVERIFY(m_pressures.isEmpty());  // general flag 23 (second pair) clear
    QVERIFY(m_dm->SetGeneralFlag2(23, true));
    tick();
    QCOMPARE(m_pressures, QList<double>{1.5});
    m_link->replies[autocal::kCmdCalibrationStatus] = {3, 0, 0, 0, 0};
    tick();
    QCOMPARE(m_pressures.size(), 1);  // no pressure, nothing handed on
}

// An error reply lists its reasons and leaves the window idle without a stop;
// an unanswered poll ends with the communication text, the stop and the link
// dropped, the window still open.
void AutocalibrationTest::errorReplyAndUnansweredPoll()
{
    QVERIFY(m_ecu.setSwitch("calibration_error", "0x05"));
    open();
    clickStart();
    runWhileCalibrating();
    QCOMPARE(m_form->CalibrationState, int(csIdle));
    QCOMPARE(m_form->LabelOperazione->text(), text(439) + "\n" + text(440) + "\n" + text(443));
    QCOMPARE(count(autocal::kCmdStopCalibration), 0);
    QVERIFY(!m_form->PanelProgressBar->isVisible());
    QCOMPARE(m_form->ButtonAvvia->Caption(), text(702));
    QVERIFY(m_form->PanelFuel->isEnabled());

    QVERIFY(m_ecu.setSwitch("calibration_error", "0"));
    clickStart();
    QCOMPARE(m_form->CalibrationState, int(csRunning));
    tick(2);
    QVERIFY(m_ecu.setSwitch("lose_link_at", "SendCommand"));
    tick();
    QCOMPARE(m_form->CalibrationState, int(csEnded));
    QCOMPARE(m_form->LabelOperazione->text(), text(439) + "\n" + text(431));
    QCOMPARE(m_link->sentCommands.back(), autocal::kCmdStopCalibration);
    QVERIFY(!m_ecu.link()->IsConnected());
    QVERIFY(m_form->isVisible());
    QVERIFY(m_form->PanelFuel->isEnabled());

    // A short reply is no reply: its request bytes never read as errors.
    QVERIFY(m_ecu.setSwitch("lose_link_at", ""));
    QVERIFY(m_ecu.setSwitch("link_down_ms", "0"));
    QVERIFY(m_ecu.link()->Connect());
    clickStart();
    m_link->replies[autocal::kCmdCalibrationStatus] = {6, 0};
    tick();
    QCOMPARE(m_form->LabelOperazione->text(), text(439) + "\n" + text(431));
}

// A fault read on the 20th tick aborts the calibration; closing the window
// during a calibration stops it before the window goes.
// The link lost during a run: the values are not available, the run ends
// with the communication text; the ECU back, the values go on by themselves.
void AutocalibrationTest::lostLinkEndsTheRunAndTheValuesComeBack()
{
    open();
    clickStart();
    QCOMPARE(m_form->CalibrationState, int(csRunning));
    tick(2);
    QVERIFY(m_ecu.setSwitch("link_down_ms", "4000"));
    QVERIFY(m_ecu.setSwitch("lose_link_at", "ReadPacket"));
    tick();
    QVERIFY(!m_ecu.link()->IsConnected());
    QCOMPARE(m_form->LabelGiri->text(), text(118));
    QCOMPARE(m_form->LabTIniez->text(), text(118));
    QCOMPARE(m_form->CalibrationState, int(csEnded));
    QCOMPARE(m_form->LabelOperazione->text(), text(439) + "\n" + text(431));

    m_clock.advance(4000);
    tick();
    QVERIFY(m_ecu.link()->IsConnected());
    QCOMPARE(m_form->LabelGiri->text(), QString::number(m_form->Rpm));
    QCOMPARE(m_form->CalibrationState, int(csEnded));  // a run is not taken up again
}

void AutocalibrationTest::faultAbortAndCloseWhileRunning()
{
    open();
    clickStart();
    tick(5);
    m_ecu.sim()->RaiseFault(0, 4);
    tick(20 - m_form->TickCounter - 1);
    QCOMPARE(m_form->CalibrationState, int(csRunning));
    tick();  // the 20th
    QCOMPARE(m_form->CalibrationState, int(csEnded));
    QCOMPARE(m_form->LabelOperazione->text(), text(600));
    QCOMPARE(count(autocal::kCmdStopCalibration), 1);
    QCOMPARE(m_form->ProgressBar->value(), 0);
    QVERIFY(!m_form->PanelProgressBar->isVisible());
    QVERIFY(m_form->PanelFuel->isEnabled());
    m_form.reset();

    m_ecu.sim()->ResetSimulation();
    QVERIFY(m_ecu.link()->Connect());
    m_clock.advance(5000);
    open();
    clickStart();
    tick(2);
    m_form->close();
    QVERIFY(m_commandsAtClose > 0);
    QCOMPARE(m_link->sentCommands[size_t(m_commandsAtClose - 1)], autocal::kCmdStopCalibration);
    QCOMPARE(m_dm->PollDescriptor(), m_dm->IdentificationDescriptor());
}

// The ECU refuses the start (engine off): the error box, still idle.
void AutocalibrationTest::refusedStart()
{
    m_ecu.sim()->SetEngineMode(ecu::kEngineOff);
    m_clock.advance(1000);
    open();
    clickStart();
    QCOMPARE(m_form->CalibrationState, int(csIdle));
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, text(430));
    QCOMPARE(m_dialogs.boxes[0].caption, m_form->windowTitle());
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Error);
    QVERIFY(!m_form->PanelProgressBar->isVisible());
}

// The advanced calibration: refused offline and on gas; armed, it opens the
// configuration screen once the click has returned; the armed state shows
// on the buttons, and pressing again ends it (command 36 accepted or not).
void AutocalibrationTest::advancedCalibration()
{
    open();
    QVERIFY(m_form->PanelCalibrazioneAvanzata->isVisible());
    QTest::mouseClick(m_form->CheckCalibrazioneAvanzata, Qt::LeftButton, {},
                      QPoint(8, m_form->CheckCalibrazioneAvanzata->height() / 2));
    QVERIFY(m_form->CheckCalibrazioneAvanzata->isChecked());
    QVERIFY(!m_form->ButtonExit->isEnabled());

    // Offline.
    m_ecu.link()->Disconnect();
    clickStart();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes.last().text, text(430));
    QVERIFY(m_ecu.link()->Connect());

    // On gas: refused, parameter 217 untouched.
    m_clock.advance(90000);
    tick();
    QVERIFY(m_dm->FlagStatus1->GetRoundedUserValue() & 0x10);
    const int32_t state = m_ecu.peek(217, 0);
    clickStart();
    QCOMPARE(m_dialogs.boxes.last().text, text(974));
    QCOMPARE(m_dialogs.boxes.last().icon, qev::MsgIcon::Error);
    QCOMPARE(m_ecu.peek(217, 0), state);
    QCOMPARE(m_openConfig, 0);

    // On petrol: armed, and the configuration screen opens after the click.
    m_ecu.sim()->SetEngineMode(ecu::kEngineIdle);
    QVERIFY(m_ecu.setSwitch("packet_byte", "1:11:0"));
    tick();
    QVERIFY(!(m_dm->FlagStatus1->GetRoundedUserValue() & 0x10));
    // The ECU refuses to arm it: the window's own message, once.
    QVERIFY(m_ecu.setSwitch("refuse_write", "217"));
    const int shown = m_dialogs.boxes.size();
    clickStart();
    qevtest::deliverPending();  // nothing told again after the click
    QCOMPARE(m_dialogs.boxes.size(), shown + 1);
    QCOMPARE(m_dialogs.boxes.last().text, text(430));
    QCOMPARE(m_ecu.peek(217, 0), state);
    QCOMPARE(m_openConfig, 0);
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    clickStart();
    QVERIFY(m_ecu.peek(217, 0) & 1);
    QCOMPARE(m_openConfig, 0);  // not inside the click
    QTRY_COMPARE(m_openConfig, 1);

    // Armed: the next window shows it and its button ends it.
    m_form.reset();
    open();
    QCOMPARE(m_form->ButtonAvvia->Caption(), text(703));
    QVERIFY(m_form->CheckCalibrazioneAvanzata->isChecked());
    QVERIFY(!m_form->CheckCalibrazioneAvanzata->isEnabled());
    QVERIFY(m_form->ButtonAvvia->Selected());
    QVERIFY(!m_form->ButtonExit->isEnabled());
    qevtest::saveGrab(m_form.get(), QStringLiteral("autocalibration_armed.png"));
    m_link->replies[36] = {0};  // refused
    clickStart();
    QCOMPARE(m_dialogs.boxes.last().text, text(959));
    QCOMPARE(m_dialogs.boxes.last().icon, qev::MsgIcon::Information);
    QVERIFY(m_form->CheckCalibrazioneAvanzata->isChecked());
    QVERIFY(!m_form->ButtonExit->isEnabled());
    m_link->replies.erase(36);
    clickStart();
    QCOMPARE(m_dialogs.boxes.last().text, text(960));
    QVERIFY(!(m_ecu.peek(217, 0) & 1));
    QVERIFY(!m_form->CheckCalibrazioneAvanzata->isChecked());
    QVERIFY(m_form->CheckCalibrazioneAvanzata->isEnabled());
    QVERIFY(!m_form->ButtonAvvia->Selected());
    QCOMPARE(m_form->ButtonAvvia->Caption(), text(702));
    QVERIFY(m_form->ButtonExit->isEnabled());
    QCOMPARE(m_openConfig, 1);
}

QTEST_MAIN(AutocalibrationTest)
// Phase 12 without the ECU coming back, or without the calibrated map read
// back: the user is told (the connect's coded message in a real message box,
// or the transfer's own), the window claims no finished calibration and no
// map, and the configuration stays marked modified.
void AutocalibrationTest::endWithoutTheCalibratedMapClaimsNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("reconnects");
    QTest::newRow("the ECU does not come back") << "restart_ms" << "600000" << false;
    QTest::newRow("the map is not read back") << "lose_link_at" << "ReadIndexedValue:2" << true;
}

void AutocalibrationTest::endWithoutTheCalibratedMapClaimsNothing()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, reconnects);
    qev::WidgetDialogs real;
    m_form = std::make_unique<TFormVisualizza>(*m_dm, 1, &real);
    m_form->setWindowTitle(QStringLiteral("Auto-calibration"));
    m_form->show();
    m_form->Timer->stop();
    m_dm->SetModified();
    m_dialogs.queueAnswer(qev::BtnNo);  // the transfer's retry question: no
    m_link->onCommand = [&](int command) {
        if (command == autocal::kCmdResetEcu)
            QVERIFY(m_ecu.setSwitch(key.toLatin1().constData(), value));
    };
    QStringList shown;
    QTimer answer;  // the real box gets Return, as a user would press it
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    answer.start();
    clickStart();
    runWhileCalibrating();
    answer.stop();
    m_link->onCommand = nullptr;

    QCOMPARE(m_form->CalibrationState, int(csEnded));
    QVERIFY(m_form->LabelOperazione->text() != text(438));
    QVERIFY(m_form->LabelOperazione->text() != text(973));
    QVERIFY(!m_form->LabelNota->isVisible());
    QVERIFY(m_form->ProgressBar->value() != 100);
    QVERIFY(m_dm->IsModified());
    if (reconnects) {
        QCOMPARE(shown.size(), 0);
        QCOMPARE(m_dialogs.boxes.size(), 1);  // the transfer said why
        QCOMPARE(m_dialogs.boxes[0].text, m_dm->MessErrInitLoadSave + ' ' + m_dm->MessRetray);
    } else {
        QCOMPARE(shown, QStringList{text(31) + "\n" + text(33) + "\n(ERR.CODE: C01)"});
        QCOMPARE(m_dialogs.boxes.size(), 0);
    }
    QVERIFY(m_form->PanelFuel->isEnabled());
    QCOMPARE(m_form->ButtonAvvia->Caption(), text(702));
}

#include "autocalibration_qtest.moc"
