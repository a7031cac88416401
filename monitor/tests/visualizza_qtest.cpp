// The live view against the simulated ECU (offscreen, fake clock): a tick
// fills the labels; pressures in psi; one lambda bank and two; the OBD info
// blinking every sixth tick; the fault icon read on the 20th tick; the fuel
// switch by mouse and offline; the close that gives the link poll back; a
// lost link that shows no value as live and comes back by itself.
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "ButtonImage.h"
#include "CaptionFit.h"
#include "Clock.h"
#include "DataModuleSimFixture.h"
#include "DiagnosiRules.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "ActiveOpener.h"
#include "Grab.h"
#include "LibraryLoader.h"
#include "MeasureUnit.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevPacketData.h"
#include "QevRegistryData.h"
#include "ScaleControls.h"
#include "SimulatedEcu.h"
#include "Translator.h"
#include "iodata.h"
#include "visualizza.h"

class VisualizzaTest : public QObject, protected qevtest::DataModuleSimFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tickFillsTheLabels();
    void psiAndFahrenheit();
    void secondBank();
    void gasTemperatureOnlyWithoutAPump_data();
    void gasTemperatureOnlyWithoutAPump();
    void obdInfoBlinksAndFaultIcon();
    void fuelSwitch();
    void closeGivesThePollBack();
    void opensWithTheKeys();
    void lostLinkShowsNothingAvailableAndComesBack();
    void showsTheStoredZoom();

private:
    void open(int mode = 0)
    {
        m_form = std::make_unique<TFormVisualizza>(*m_dm, mode, &m_dialogs);
        m_form->OnClosed = [this] { ++m_closed; };
        m_form->show();
        m_form->Timer->stop();  // the tests tick by hand
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            m_clock.advance(50);
            m_form->TimerTimer();
        }
    }
    QString text(int id) const { return m_dm->Translator()->GetString(id); }

    std::unique_ptr<TFormVisualizza> m_form;
    int m_closed = 0;
};

void VisualizzaTest::initTestCase()
{
    const QString why = prepareLiveEdition();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void VisualizzaTest::init()
{
    m_closed = 0;
    const QString why = openDataModule({{3, 0}, {3, 1}, {4, 0}, {21, 0}, {52, 0}, {121, 0}});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    m_dm->SetPressureUnitUser(muBar);
    m_dm->SetTemperatureUnitUser(muCelsius);
}

void VisualizzaTest::cleanup()
{
    m_form.reset();
    closeDataModule();
}

// A running engine: rpm, times, pressures, battery and thermometers are
// filled; the needle follows the rpm and is not redrawn while it stands.
void VisualizzaTest::tickFillsTheLabels()
{
    m_clock.advance(90000);
    open();
    QCOMPARE(m_dm->PollDescriptor(), 1u);
    QVERIFY(!m_dm->IsTimerIOEnabled());
    tick();
    QVERIFY(m_form->Rpm > 300);
    QCOMPARE(m_form->LabelGiri->text(), QString::number(m_form->Rpm));
    QCOMPARE(m_form->NeedleDraws, 1);
    QVERIFY(m_form->LabTIniez->text() != QStringLiteral("0"));
    QCOMPARE(m_form->LabTIniez->text(), diagnosi::FormatFixed(m_dm->TInj->GetUserValue(), 4, 2));
    QCOMPARE(m_form->LabMap->text(), diagnosi::FormatFixed(m_dm->ValoreMap->GetUserValue(), 3, 2));
    QVERIFY(m_form->LabTRid->text().endsWith(text(113)));
    // The thermometer column from its bottom, the label held at 110.
    const int bottom = m_form->ShapeTRid->geometry().bottom();
    m_form->ShowReducerTemperature(50);
    QCOMPARE(m_form->ShapeTRid->height(), m_form->FullThermometerHeight / 2);
    QCOMPARE(m_form->ShapeTRid->geometry().bottom(), bottom);
    QCOMPARE(m_form->LabTRid->text(), QStringLiteral("50") + text(113));
    m_form->ShowReducerTemperature(120);
    QCOMPARE(m_form->ShapeTRid->height(), m_form->FullThermometerHeight);
    QCOMPARE(m_form->LabTRid->text(), QStringLiteral("110") + text(113));
    m_form->ShowGasTemperature(-5);
    QCOMPARE(m_form->ShapeTGas->height(), 0);
    QVERIFY(m_form->ImageGasFuel->isVisible());
    // The same rpm, no repaint: the needle stays as drawn.
    m_ecu.sim()->SetEngineMode(ecu::kEngineIdle);
    tick(3);
    const int draws = m_form->NeedleDraws;
    m_form->RepaintFlag = false;
    const int rpm = m_form->Rpm;
    m_form->TimerTimer();
    if (m_form->Rpm == rpm)
        QCOMPARE(m_form->NeedleDraws, draws);
    m_form->FormPaint();
    m_form->TimerTimer();
    QVERIFY(m_form->NeedleDraws > draws);
    qevtest::saveGrab(m_form.get(), QStringLiteral("visualizza.png"));
}

// psi: both pressures converted (the manifold from its own item); Fahrenheit:
// the converted temperature with its suffix and the Fahrenheit pictures.
void VisualizzaTest::psiAndFahrenheit()
{
    m_dm->SetPressureUnitUser(muPsi);
    m_dm->SetTemperatureUnitUser(muFahrenheit);
    m_clock.advance(90000);
    open();
    tick();
    QCOMPARE(m_form->LabelUnitaPressione->text(), text(1032));
    QCOMPARE(m_form->LabPressione->text(),
             diagnosi::FormatFixed(ConvertMeasureUnit(muBar, muPsi, m_dm->ValorePressione->GetUserValue(), 0.001), 3, 2));
    QCOMPARE(m_form->LabMap->text(),
             diagnosi::FormatFixed(ConvertMeasureUnit(muBar, muPsi, m_dm->ValorePressioneColl->GetUserValue(), 0.001), 3,
                                   2));
    QVERIFY(m_form->LabTRid->text().endsWith(text(1031)));
    QVERIFY(m_form->ImageTRidFahrenheit->isVisible());
    QVERIFY(!m_form->ImageTRid->isVisible());
    qevtest::saveGrab(m_form.get(), QStringLiteral("visualizza_psi_fahrenheit.png"));
}

// One bank: the bank-2 labels hidden and bank 1 in their place; two banks:
// both shown, except the lambda-2 bar of models 50, 79 and 88.
void VisualizzaTest::secondBank()
{
    // The default ECU has one bank (bit 2 of Flag1 set).
    QVERIFY(!m_dm->HasSecondLambdaProbe());
    open();
    QVERIFY(!m_form->LabTIniez2->isVisible());
    QVERIFY(!m_form->ImageTInjGas->isVisible());
    QCOMPARE(m_form->LabTIniez->x(), m_form->LabTIniez2->x());
    m_form.reset();

    const struct {
        int model;
        bool lambda2;
    } cases[] = {{55, true}, {50, false}, {79, false}, {88, false}};
    QVERIFY(m_dm->SetRawValue(3, 0, m_ecu.peek(3, 0) & ~0x04));
    QVERIFY(m_dm->HasSecondLambdaProbe());
    for (const auto &c : cases) {
        QVERIFY(m_ecu.setSwitch("model", QString::number(c.model)));
        QVERIFY(m_dm->IdentifyEcu());
        open();
        QVERIFY(m_form->LabTIniez2->isVisible());
        QVERIFY(m_form->LabTIniezBenz2->isVisible());
        QCOMPARE(m_form->LabTIniez->x(), m_form->ImageTInjGas->x() + 2);
        QCOMPARE(m_form->ImageLambda2->isVisible(), c.lambda2);
        QCOMPARE(m_form->LabLambda2->isVisible(), c.lambda2);
        tick();
        QCOMPARE(m_form->LabTIniez2->text(), diagnosi::FormatFixed(m_dm->TInj2->GetUserValue(), 3, 2));
        m_form.reset();
    }
}

void VisualizzaTest::gasTemperatureOnlyWithoutAPump_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("fahrenheit");
    QTest::addColumn<bool>("pump");
    QTest::newRow("gas car, Celsius") << 55 << false << false;
    QTest::newRow("gas car, Fahrenheit") << 55 << true << false;
    QTest::newRow("liquid car with its pump, Celsius") << 99 << false << true;
    QTest::newRow("liquid car with its pump, Fahrenheit") << 99 << true << true;
}

// The gas temperature's thermometer, column, caption and value are shown on
// a car without a fuel pump, in the user's unit's picture, and hidden on a
// pump car, whatever the unit.
void VisualizzaTest::gasTemperatureOnlyWithoutAPump()
{
    QFETCH(int, model);
    QFETCH(bool, fahrenheit);
    QFETCH(bool, pump);
    m_dm->SetTemperatureUnitUser(fahrenheit ? muFahrenheit : muCelsius);
    QVERIFY(m_ecu.setSwitch("model", QString::number(model)));
    QVERIFY(m_dm->IdentifyEcu());
    QCOMPARE(m_dm->GetEcuModelCode(), model);
    open();
    QCOMPARE(m_form->PumpLayout, pump);
    for (QWidget *w : {static_cast<QWidget *>(m_form->ShapeTGas), static_cast<QWidget *>(m_form->LabelTGas),
                       static_cast<QWidget *>(m_form->LabTGas)})
        QVERIFY2(w->isVisible() == !pump, qPrintable(w->objectName()));
    QCOMPARE(m_form->ImageTGas->isVisible(), !pump && !fahrenheit);
    QCOMPARE(m_form->ImageTGasFahrenheit->isVisible(), !pump && fahrenheit);
    // The reducer's thermometer is there on every car.
    QVERIFY(m_form->LabTRid->isVisible());
    QVERIFY(m_form->ImageTRid->isVisible() != fahrenheit);
}

// Packet 8 byte 10 = 1 (found, not ready): the info icon toggles on every
// sixth tick. A fault raised in the ECU shows its icon on the 20th tick only.
void VisualizzaTest::obdInfoBlinksAndFaultIcon()
{
    QVERIFY(m_ecu.setSwitch("packet_byte", "8:10:1"));
    open();
    QList<bool> shown;
    for (int i = 1; i <= 12; ++i) {
        tick();
        shown.append(m_form->ImageObdInfo->isVisible());
    }
    // Toggles at ticks 6 and 12.
    QCOMPARE(shown[4], shown[0]);
    QVERIFY(shown[5] != shown[4]);
    QCOMPARE(shown[10], shown[5]);
    QVERIFY(shown[11] != shown[10]);
    QVERIFY(!m_form->ImageObdOk->isVisible());

    QCOMPARE(m_form->TickCounter, 12);
    m_ecu.sim()->RaiseFault(0, 4);
    tick(7);
    QVERIFY(!m_form->ImageError->isVisible());
    tick();  // the 20th
    QVERIFY(m_form->ImageError->isVisible());
}

// The fuel picture switches by mouse; offline nothing is written and nothing waits.
void VisualizzaTest::fuelSwitch()
{
    m_clock.advance(90000);
    open();
    tick();
    QVERIFY(m_form->ImageGasFuel->isVisible());
    const qint64 slept = m_clock.sleptMs;
    QTest::mouseClick(m_form->ImageGasFuel, Qt::LeftButton, {}, m_form->ImageGasFuel->rect().center());
    QCOMPARE(m_clock.sleptMs - slept, 1500);
    QVERIFY(!((m_ecu.peek(3, 0) >> 12) & 1));  // flag 5: petrol
    m_clock.advance(3000);
    tick();
    QVERIFY(m_form->ImagePetrolFuel->isVisible());

    m_ecu.link()->Disconnect();
    m_dm->ClearModified();
    const int32_t flags = m_dm->RawValue(3, 0);
    const qint64 before = m_clock.sleptMs;
    QTest::mouseClick(m_form->ImagePetrolFuel, Qt::LeftButton, {}, m_form->ImagePetrolFuel->rect().center());
    QCOMPARE(m_clock.sleptMs, before);
    QCOMPARE(m_dm->RawValue(3, 0), flags);
    QVERIFY(!m_dm->IsModified());
}

void VisualizzaTest::closeGivesThePollBack()
{
    open();
    m_form->Timer->start();
    QTest::mouseClick(m_form->ButtonExit, Qt::LeftButton, {}, m_form->ButtonExit->rect().center());
    QVERIFY(!m_form->isVisible());
    QVERIFY(!m_form->Timer->isActive());
    QCOMPARE(m_dm->PollDescriptor(), m_dm->IdentificationDescriptor());
    QVERIFY(m_dm->IsTimerIOEnabled());
    QCOMPARE(m_closed, 1);
    m_form->TimerTimer();  // a queued tick after the close does nothing
    QVERIFY(!m_form->Timer->isActive());
}

// Opened from a window that is disabled while it is open (as the main window
// does), the screen is the active window with the focus shown on its first
// control; Tab and Enter reach and press "Esci".
void VisualizzaTest::opensWithTheKeys()
{
    QWidget opener;
    QVERIFY(qevtest::showActiveOpener(opener));
    opener.setEnabled(false);
    open();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    auto *first = qobject_cast<TButtonImage *>(QApplication::focusWidget());
    QVERIFY(first && first->window() == m_form.get());
    QVERIFY(first->ShowsFocusFrame());
    for (int i = 0; i < 20 && QApplication::focusWidget() != m_form->ButtonExit; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->ButtonExit);
    QTest::keyClick(m_form->ButtonExit, Qt::Key_Return);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_closed, 1);
}

// The link lost: every live value is not available, the dial has no needle;
// once the ECU answers again the tick connects it and the values come back.
void VisualizzaTest::lostLinkShowsNothingAvailableAndComesBack()
{
    m_clock.advance(90000);
    open();
    tick();
    QVERIFY(m_form->ShapeLambda->width() > 0 || m_form->ShapeTRid->height() > 0);
    QVERIFY(m_ecu.setSwitch("link_down_ms", "4000"));
    QVERIFY(m_ecu.setSwitch("lose_link_at", "ReadPacket"));
    tick();
    QVERIFY(!m_ecu.link()->IsConnected());
    const QString notAvailable = text(118);
    for (QLabel *l : {m_form->LabelGiri, m_form->LabTIniez, m_form->LabTIniezBenz, m_form->LabPressione,
                      m_form->LabMap, m_form->LabVBatt, m_form->LabTRid, m_form->LabTGas, m_form->LabLambda,
                      m_form->LabCorrSlow0})
        QCOMPARE(l->text(), notAvailable);
    QCOMPARE(m_form->ShapeLambda->width(), 0);
    QCOMPARE(m_form->ShapeTRid->height(), 0);
    QVERIFY(m_form->ImageObdKo->isVisible());
    const int draws = m_form->NeedleDraws;
    tick(20);
    QCOMPARE(m_form->LabelGiri->text(), notAvailable);
    QCOMPARE(m_form->NeedleDraws, draws);

    m_clock.advance(4000);  // the ECU answers again
    tick();
    QVERIFY(m_ecu.link()->IsConnected());
    QVERIFY(m_form->Rpm > 300);
    QCOMPARE(m_form->LabelGiri->text(), QString::number(m_form->Rpm));
    QVERIFY(m_form->LabTRid->text().endsWith(text(113)));
    QCOMPARE(m_form->NeedleDraws, draws + 1);
    QVERIFY(m_dialogs.boxes.isEmpty());
}

// A stored zoom: the window shows it, its place in the work area taken at
// that zoom, every control within the window as large as the main window.
void VisualizzaTest::showsTheStoredZoom()
{
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), 85);
    open();
    QCOMPARE(ShownZoom(m_form.get()), 85);
    m_form->setWindowState(Qt::WindowNoState);  // the offscreen screen is smaller than the design
    m_form->resize(1024 * 85 / 100, 745 * 85 / 100);
    QCOMPARE(m_form->PanelData->geometry().right(), (642 + 353) * 85 / 100 - 1);
    const QStringList outside = qevtest::controlsOutside(m_form.get(), m_form->rect());
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), 100);
}

QTEST_MAIN(VisualizzaTest)
#include "visualizza_qtest.moc"
