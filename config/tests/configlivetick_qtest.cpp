// The configuration screen's live tick against the simulated ECU (offscreen,
// fake clock): the status bar's lights, names and gauge, the gas pressure's
// live column, the OBD readout, the flex-fuel value, the fault icon and the
// counter's wrap, the autocalibration status and the counts read in its
// phases, the sequence-acquisition poll, the lambda thresholds of a new probe
// kind, and the guards (hidden, nested).
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <array>
#include <functional>
#include <memory>

#include "ButtonImage.h"
#include "Clock.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "FakeScopeChart.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "KeyComboBox.h"
#include "LibraryLoader.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevLabel.h"
#include "SimulatedEcu.h"
#include "TabAutoTar.h"
#include "TabAutocalibrazione.h"
#include "TabCambio.h"
#include "TabEmissioni.h"
#include "TabFlexFuel.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"
#include "iodata.h"

namespace {

// Scripted boxes that can run code while a box is "open" (as a modal box's
// event loop would).
class TModalDialogs : public qev::ScriptedDialogs {
public:
    int messageBox(const QString &text, const QString &caption, qev::MsgIcon icon, int buttons) override
    {
        if (whileOpen)
            whileOpen();
        return ScriptedDialogs::messageBox(text, caption, icon, buttons);
    }
    std::function<void()> whileOpen;
};

}  // namespace

class ConfigLiveTickTest : public QObject, protected qevtest::FormConfigFixture<qevtest::TTestDataModule, TModalDialogs> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup();
    void extraInjectionMarkerAndLights();
    void pressureSensorNames();
    void gasPressureColumnKeepsTheFraction();
    void tankGauge();
    void obdReadoutAndConnectionType();
    void obdWithoutLink();
    void autocalPhaseHeldAndFailedRead();
    void autocalCountsReadInTheirPhases();
    void counterWrapsAfterTheFaultRead();
    void flexFuelNotAvailable();
    void sequencePollBoxWithoutNestedTick();
    void lambdaThresholds();
    void nothingWhileHidden();
    void lostLinkShowsAtOnceAndComesBack();
    void grabPagesWithLiveReadouts();

private:
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            m_form->TimerDatiTimer();
    }
    // Ticks up to (and including) the counter value `counter`.
    void tickTo(uint32_t counter)
    {
        while (m_form->State.LiveTickCounter != counter)
            tick();
    }
    void live(const QString &bytes)
    {
        QVERIFY2(m_ecu.setSwitch("packet_byte", bytes), qPrintable(m_ecu.errorString()));
    }
    void page(TConfigPage p)
    {
        m_form->SetActivePage(p);
        QVERIFY(m_form->ActivePage() == m_form->Page(p));
    }

    qevtest::FakeScopeChart m_chart;
};

void ConfigLiveTickTest::init()
{
    m_dialogs.boxes.clear();
    m_dialogs.whileOpen = nullptr;
    QVERIFY2(openDataModule(), qPrintable(m_ecu.errorString()));
    // Quiet status bytes: the engine's own state does not reach the tests.
    live(QStringLiteral("1:10:0,1:11:0,1:13:0"));
    openForm();
    m_form->TranslateForm();
    m_chart.ecuMarkers = 0;
    m_form->resize(1024, 745);
    m_form->show();
    QVERIFY(m_form->isVisible());
    m_form->TimerDati->stop();  // the tests tick by hand
}

void ConfigLiveTickTest::cleanup() { closeFormConfig(); }

void ConfigLiveTickTest::extraInjectionMarkerAndLights()
{
    QVERIFY(m_dm->AreLiveLedsEnabled());
    tick();
    QCOMPARE(m_chart.ecuMarkers, 0);
    // Extra injections held for many ticks: one marker, where they start.
    live(QStringLiteral("1:10:0,1:11:0x01,1:13:0"));
    tick(30);
    QCOMPARE(m_chart.ecuMarkers, 1);
    QVERIFY(m_form->LedExtraIniettateBenzinaVerde->isVisible());
    QVERIFY(!m_form->LedExtraIniettateBenzinaGrigio->isVisible());
    live(QStringLiteral("1:10:0,1:11:0,1:13:0"));
    tick();
    QVERIFY(!m_form->LedExtraIniettateBenzinaVerde->isVisible());
    QVERIFY(m_form->LedExtraIniettateBenzinaGrigio->isVisible());
    live(QStringLiteral("1:10:0,1:11:0x01,1:13:0"));
    tick(3);
    QCOMPARE(m_chart.ecuMarkers, 2);

    // Petrol contributions (bits 3 and 4 both: red) and the enrichment filter.
    const struct {
        int zona;
        bool red, yellow, grey, filter;
    } lights[] = {{0x18, true, false, false, false},
                  {0x10, false, true, false, false},
                  {0x01, false, false, true, true},
                  {0x00, false, false, true, false}};
    for (const auto &l : lights) {
        live(QStringLiteral("1:10:%1,1:11:0x01,1:13:0").arg(l.zona));
        tick();
        QCOMPARE(m_form->LedContributiBenzinaRosso->isVisible(), l.red);
        QCOMPARE(m_form->LedContributiBenzinaGiallo->isVisible(), l.yellow);
        QCOMPARE(m_form->LedContributiBenzinaGrigio->isVisible(), l.grey);
        QCOMPARE(m_form->LedFiltroArricchimentiVerde->isVisible(), l.filter);
        QCOMPARE(m_form->LedFiltroArricchimentiGrigio->isVisible(), !l.filter);
    }
    QCOMPARE(m_chart.ecuMarkers, 3);  // the filter's start
}

void ConfigLiveTickTest::pressureSensorNames()
{
    const bool personalised = m_pers.IsPersFeatureEnabled(m_pers.GetPersCodeMask1000());
    const struct {
        int offset, slope;
        QString text;
    } pairs[] = {{-108, 542, m_form->MessageText(517)},
                 {556, 2222, m_form->MessageText(596)},
                 {-444, 2222, m_form->MessageText(596)},
                 {0, 1000, m_form->MessageText(981)},
                 {125, 750, personalised ? QStringLiteral("Dardel Type 97") : QStringLiteral("BOSCH")},
                 {1, 2, m_form->MessageText(519)}};
    for (const auto &p : pairs) {
        QVERIFY(!p.text.isEmpty());
        m_dm->SetRawValue(120, 4, p.offset);
        m_dm->SetRawValue(120, 5, p.slope);
        tick();
        QCOMPARE(m_form->LabelPressSensor->text(), p.text);
    }
}

void ConfigLiveTickTest::tankGauge()
{
    QLabel *quarters[] = {m_form->ImageUnQuarto, m_form->ImageDueQuarti, m_form->ImageTreQuarti,
                          m_form->ImageQuattroQuarti};
    // Inverted level sensor, on gas, level 0: all four quarters, no reserve.
    m_dm->SetRawValue(36, 0, 0x80);
    for (int k = 0; k < 4; ++k)
        m_dm->SetRawValue(37, k, 200 - 40 * k);
    QVERIFY(m_dm->IsLevelSensorInverted());
    live(QStringLiteral("1:10:0,1:11:0x90,1:13:0"));
    tick();
    for (QLabel *q : quarters)
        QVERIFY(q->isVisible());
    QVERIFY(!m_form->ImageRiserva->isVisible());
    QCOMPARE(m_form->LabLivello->text(), QStringLiteral("0"));
    // Bit 7 clear: empty whatever the level.
    live(QStringLiteral("1:10:0,1:11:0x10,1:13:250"));
    tick();
    for (QLabel *q : quarters)
        QVERIFY(!q->isVisible());
    QVERIFY(!m_form->ImageRiserva->isVisible());
    QCOMPARE(m_form->LabLivello->text(), QStringLiteral("250"));
}

void ConfigLiveTickTest::obdReadoutAndConnectionType()
{
    m_dm->SetRawValue(194, 10, 0xC0);  // the connection-type readout and the BAF panel
    QVERIFY(m_dm->HasObdConnectionTypeReadout() && m_dm->HasBafPanel());
    TTabAutoTar *autoTar = m_form->TabAutoTar;
    TTabKCoefficienti *mappa = m_form->TabKCoefficienti;
    page(TConfigPage::KCoefficienti);
    QVERIFY(m_ecu.setSwitch("obd_type", "2"));
    live(QStringLiteral("1:10:0,1:11:0,1:13:0,8:0:0x0E,8:1:0,8:2:0x04,8:4:136,8:5:120,8:8:140,8:10:3,"
                        "8:11:0xF6,8:12:0,8:13:90"));
    tick();
    QVERIFY(m_form->ImageObdOk->isVisible());
    QVERIFY(!m_form->ImageObdKo->isVisible() && !m_form->ImageObdError->isVisible());
    QVERIFY(!m_form->TabCambio->PanelBafTempObd->isHidden());
    QCOMPARE(m_form->TabCambio->TAriaObdBaf->text(), QStringLiteral("-10"));
    QCOMPARE(m_form->TabCambio->TMotoreObdBaf->text(), QStringLiteral("90"));
    QCOMPARE(mappa->LabCorrFast0->text(), QStringLiteral("6.3"));
    QCOMPARE(mappa->LabCorrSlow0->text(), QStringLiteral("-6.3"));
    QCOMPARE(m_form->TabEmissioni->LabOxigen0->text(), QStringLiteral("0.70"));
    QCOMPARE(mappa->LabCorrSlow1->text(), m_form->MessageText(118));
    QVERIFY(mappa->LabCorrSlow1->isHidden() && mappa->ImageCorrSlow0->isHidden());
    QCOMPARE(mappa->LabCorrSlow0->x(), mappa->LabCorrSlow1->x());  // one bank: in the second's place
    QVERIFY(mappa->LabelOpenLoop->isVisible() && mappa->LabelOpenLoop->isEnabled());

    // Type 2 is no type: "None", and the ECU is asked again on the next call.
    QVERIFY(autoTar->LabelCurrObdConnectionTypeResult->isVisibleTo(autoTar));
    QCOMPARE(autoTar->LabelCurrObdConnectionTypeResult->text(), autoTar->ComboTipoObd->itemText(8));
    QVERIFY(!m_dm->ObdLatch());
    QVERIFY(m_ecu.setSwitch("obd_type", "1"));
    tick();
    QCOMPARE(autoTar->LabelCurrObdConnectionTypeResult->text(),
             autoTar->ComboTipoObd->itemText(1) + QLatin1Char('/') + autoTar->ComboTipoObd->itemText(3));
    QVERIFY(m_dm->ObdLatch());
    // A recognised type is asked on every other call only.
    QVERIFY(m_ecu.setSwitch("obd_type", "5"));
    tick();
    QVERIFY(!m_dm->ObdLatch());
    QCOMPARE(autoTar->LabelCurrObdConnectionTypeResult->text(),
             autoTar->ComboTipoObd->itemText(1) + QLatin1Char('/') + autoTar->ComboTipoObd->itemText(3));
    tick();
    QCOMPARE(autoTar->LabelCurrObdConnectionTypeResult->text(), autoTar->ComboTipoObd->itemText(5));

    // Two banks, open loop disabled, the BAF temperatures not available.
    live(QStringLiteral("1:10:0,1:11:0,1:13:0,8:0:0x0E,8:1:0x04,8:2:0x05,8:7:128,8:10:3,8:12:0xFF"));
    tick();
    QVERIFY(!mappa->LabCorrSlow1->isHidden() && !mappa->ImageCorrSlow0->isHidden());
    QCOMPARE(mappa->LabCorrSlow1->text(), QStringLiteral("0.0"));
    QCOMPARE(mappa->LabCorrFast1->text(), m_form->MessageText(118));
    QCOMPARE(mappa->LabCorrSlow0->x(), mappa->ImageCorrSlow0->geometry().right() + 5);
    QVERIFY(mappa->LabelOpenLoop->isVisible() && !mappa->LabelOpenLoop->isEnabled());
    QCOMPARE(m_form->TabCambio->TAriaObdBaf->text(), m_form->MessageText(118));
    // OBD error state.
    live(QStringLiteral("1:10:0,1:11:0,1:13:0,8:10:7"));
    tick();
    QVERIFY(m_form->ImageObdError->isVisible());
    QVERIFY(!m_form->ImageObdOk->isVisible() && !m_form->ImageObdKo->isVisible());
    QVERIFY(m_form->TabCambio->PanelBafTempObd->isHidden());
    QVERIFY(!mappa->LabelOpenLoop->isVisible());
}

void ConfigLiveTickTest::obdWithoutLink()
{
    page(TConfigPage::KCoefficienti);
    live(QStringLiteral("1:10:0,1:11:0,1:13:0,8:0:0x0E,8:2:0x04,8:5:140,8:10:3"));
    tick();
    QVERIFY(m_form->ImageObdOk->isVisible());
    QVERIFY(m_form->TabKCoefficienti->LabelOpenLoop->isVisible());
    // A failed read with the link up: nothing available, never the last packet.
    QVERIFY(m_ecu.setSwitch("fail_packet", "8:1"));
    tick();
    QCOMPARE(m_form->ObdStatusPacket.length, 0);
    QCOMPARE(m_form->TabKCoefficienti->LabCorrSlow0->text(), m_form->MessageText(118));
    QVERIFY(!m_form->TabKCoefficienti->LabelOpenLoop->isVisible());
    tick();  // the next read delivers again
    QCOMPARE(m_form->TabKCoefficienti->LabCorrSlow0->text(), QStringLiteral("9.4"));
    m_dm->DisconnectByUser();
    tick();
    // Nothing available, the "no OBD" icon alone.
    QVERIFY(m_form->ImageObdKo->isVisible());
    QVERIFY(!m_form->ImageObdOk->isVisible() && !m_form->ImageObdInfo->isVisible());
    QCOMPARE(m_form->TabKCoefficienti->LabCorrSlow0->text(), m_form->MessageText(118));
    QVERIFY(!m_form->TabKCoefficienti->LabelOpenLoop->isVisible());
    QCOMPARE(m_form->ObdStatusPacket.length, 0);
}

// A lost link shows at once (no frozen live value, one message); when the
// ECU answers again the supervision connects by itself once the screen closes.
void ConfigLiveTickTest::lostLinkShowsAtOnceAndComesBack()
{
    tick();
    const QString notAvailable = m_form->RtLabelGiri->FixedText();
    QVERIFY(m_form->RtLabelGiri->text() != notAvailable);
    QVERIFY(m_ecu.setSwitch("link_down_ms", "5000"));
    QVERIFY(m_ecu.setSwitch("lose_link_at", "ReadPacket"));
    m_dialogs.boxes.clear();
    tick();
    QVERIFY(!m_ecu.link()->IsConnected());
    QCOMPARE(m_form->RtLabelGiri->text(), notAvailable);
    QCOMPARE(m_form->RtLabelLambda->text(), m_form->RtLabelLambda->FixedText());
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Error);
    tick(3);
    QCOMPARE(m_dialogs.boxes.size(), 1);  // said once

    m_clock.advance(6000);  // the ECU answers again
    QVERIFY(m_form->close());
    m_dm->TimerIOTimer();
    QVERIFY(m_ecu.link()->IsConnected());

    // Disconnected by the user: the supervision leaves it so.
    m_dm->SetUserOffline(true);
    m_ecu.link()->Disconnect();
    m_dm->TimerIOTimer();
    QVERIFY(!m_ecu.link()->IsConnected());
}

// The gas pressure of the live packet keeps its fraction of a bar on the
// CORREZIONI page: 1.6 bar stands in the column of the breakpoint 1.5 (the
// axis in steps of 0.25 bar from 0.5), not in that of 2.
void ConfigLiveTickTest::gasPressureColumnKeepsTheFraction()
{
    for (int i = 0; i < 15; ++i)
        QVERIFY(m_dm->SetPressDiffRif(i, 0.5 + 0.25 * i));
    m_form->ComputePressDiffCellLimits();
    page(TConfigPage::Correzioni);
    live(QStringLiteral("1:10:0,1:11:0,1:13:0,1:14:0x40,1:15:0x06"));  // 1600 mbar
    tick();
    QCOMPARE(m_dm->ValorePressione->GetUserValue(), 1.6);
    QCOMPARE(m_form->OperatingPointCells.PressDiffCol.live, 4);
}

void ConfigLiveTickTest::autocalPhaseHeldAndFailedRead()
{
    TTabAutocalibrazione *a = m_form->TabAutocalibrazione;
    page(TConfigPage::Autocalibrazione);
    live(QStringLiteral("1:10:0,1:11:0,1:13:0,3:0:7,3:6:5"));
    tickTo(40);
    QCOMPARE(m_form->AutocalPhase, 5);
    QCOMPARE(m_form->AutocalStatus[0], 7);
    QCOMPARE(a->PanelStatoAutocalibrazione->Caption(), m_form->MessageText(876));
    QVERIFY(!a->PanelMappaKAutocal->isHidden());
    QVERIFY(a->PanelPetrolMap->isHidden() && a->PanelParamAutocal->isHidden());
    QVERIFY(a->ButtonAdAutocalEnd->isEnabled());
    QVERIFY(a->ButtonAutocalOverlay->isHidden());

    // Held at 5: the K-map rows are read again every 40th tick, the text is
    // not set again.
    a->PanelStatoAutocalibrazione->SetCaption(QStringLiteral("kept"));
    const int32_t before = m_dm->RawValue(84, 0);
    QVERIFY(m_ecu.poke(84, 0, (before + 9) & 0xFF));
    tickTo(79);
    QCOMPARE(m_dm->RawValue(84, 0), before);
    tick();
    QCOMPARE(m_dm->RawValue(84, 0), (before + 9) & 0xFF);
    QCOMPARE(a->PanelStatoAutocalibrazione->Caption(), QStringLiteral("kept"));

    // A failed read is no stale phase: it counts as no link (phase 0).
    QVERIFY(m_ecu.setSwitch("fail_packet", "3:1"));
    tickTo(40);
    QCOMPARE(m_form->AutocalPhase, 0);
    QCOMPARE(m_form->AutocalStatusPacket.length, 0);
    QCOMPARE(m_form->AutocalStatus[0], 7);  // the counts of the last good read stay
    QCOMPARE(a->PanelStatoAutocalibrazione->Caption(), m_form->MessageText(874));
    QVERIFY(!a->ButtonAutocalOverlay->isHidden());
    QVERIFY(!a->ButtonAdAutocalEnd->isEnabled());
    tickTo(80);
    QCOMPARE(m_form->AutocalPhase, 5);
    QCOMPARE(a->PanelStatoAutocalibrazione->Caption(), m_form->MessageText(876));
}

// The adaptive calibration as the simulated ECU runs it (armed, then 10 s a
// phase on its clock) with AUTOCALIBRAZIONE open: the counts (234) are read
// from the ECU on the status ticks of the K-map phases 4-6 alone; before the
// calibration, while it acquires (1-3) and once it has ended (7) the image
// keeps the counts it has.
void ConfigLiveTickTest::autocalCountsReadInTheirPhases()
{
    page(TConfigPage::Autocalibrazione);
    constexpr int kCounts = 12;
    QVERIFY(m_ecu.has(234, kCounts - 1));
    for (int phase = 0; phase <= 7; ++phase) {
        if (phase == 1)
            QVERIFY(m_ecu.setSwitch("advanced_calibration", "1"));
        else if (phase > 1)
            m_clock.advance(10000);
        if (phase == 1)
            m_clock.advance(5000);  // the middle of each phase
        // Twice in each phase: on its first status tick and on one that
        // finds it held.
        for (int pass = 0; pass < 2; ++pass) {
            std::array<int32_t, kCounts> image{};
            for (int i = 0; i < kCounts; ++i) {
                image[size_t(i)] = m_dm->RawValue(234, i);
                QVERIFY(m_ecu.poke(234, i, (image[size_t(i)] + 1 + i) & 0xFF));
            }
            // The next status tick (every 40th).
            tick();
            tickTo(m_form->State.LiveTickCounter < 40 ? 40 : 80);
            QCOMPARE(m_form->AutocalPhase, phase);
            const bool read = phase >= 4 && phase <= 6;
            for (int i = 0; i < kCounts; ++i)
                QVERIFY2(m_dm->RawValue(234, i) == (read ? m_ecu.peek(234, i) : image[size_t(i)]),
                         qPrintable(QStringLiteral("phase %1, pass %2, count %3: %4, the ECU %5, before %6")
                                        .arg(phase)
                                        .arg(pass)
                                        .arg(i)
                                        .arg(m_dm->RawValue(234, i))
                                        .arg(m_ecu.peek(234, i))
                                        .arg(image[size_t(i)])));
        }
    }
}

void ConfigLiveTickTest::counterWrapsAfterTheFaultRead()
{
    tickTo(99);
    QVERIFY(!m_form->ImageError->isVisible());
    m_ecu.sim()->RaiseFault(1, 2);
    tick();
    QVERIFY(m_form->ImageError->isVisible());  // the 100th tick read the faults
    QCOMPARE(m_form->State.LiveTickCounter, 0u);
    tick();
    QCOMPARE(m_form->State.LiveTickCounter, 1u);
}

void ConfigLiveTickTest::flexFuelNotAvailable()
{
    page(TConfigPage::FlexFuel);
    QLabel *flex = m_form->TabFlexFuel->LabFlexFuel;
    QVERIFY(m_ecu.poke(183, 0, 0xFB));
    tick();
    QCOMPARE(flex->text(), QStringLiteral("-5"));
    QVERIFY(m_ecu.setSwitch("absent", "183"));  // status 4: this ECU has no flex fuel
    tick();
    QCOMPARE(flex->text(), m_form->MessageText(118));
    QVERIFY(m_ecu.setSwitch("absent", ""));
    tick();
    QCOMPARE(flex->text(), QStringLiteral("-5"));
    QVERIFY(m_ecu.setSwitch("lose_link_at", "ReadValue"));  // a failed read
    tick();
    QCOMPARE(flex->text(), m_form->MessageText(118));
}

void ConfigLiveTickTest::sequencePollBoxWithoutNestedTick()
{
    page(TConfigPage::Cambio);
    TTabCambio *c = m_form->TabCambio;
    // An acquisition the ECU has started.
    m_clock.advance(5000);
    ecu::EcuLink *link = m_ecu.link();
    uint8_t start[5] = {0, 0xE8, 0x03, 0, 0};
    int32_t replyLength = 3;
    QVERIFY(link->SendCommand(39, start, &replyLength, 5, 5));
    m_form->SequenceAcquisitionActive = true;
    c->LabelStatoAcquisizioneSequenzaIniezione->show();
    c->ButtonSequenceAcquisition->setText(QStringLiteral("running"));
    tick();
    QVERIFY(m_form->SequenceAcquisitionActive);  // not finished yet: polled again
    QVERIFY(m_dialogs.boxes.isEmpty());

    m_clock.advance(3000);
    uint32_t nestedFrom = 0, nestedTo = 0;
    m_dialogs.whileOpen = [&] {
        nestedFrom = m_form->State.LiveTickCounter;
        m_form->TimerDatiTimer();  // what a modal box's event loop could run
        nestedTo = m_form->State.LiveTickCounter;
    };
    tick();
    QCOMPARE(nestedTo, nestedFrom);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(1012));
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Information);
    QVERIFY(!m_form->SequenceAcquisitionActive);
    QVERIFY(c->LabelStatoAcquisizioneSequenzaIniezione->isHidden());
    QCOMPARE(c->ButtonSequenceAcquisition->text(), m_form->MessageText(1006));
    QCOMPARE(c->ButtonSequenceAcquisition->property("Tag").toInt(), 0);
    QVERIFY(m_form->TimerDati->isActive());  // on again after the box

    // A failed acquisition: its error text.
    m_dialogs.whileOpen = nullptr;
    QVERIFY(m_ecu.setSwitch("sequence_result", "0x08"));
    QVERIFY(link->SendCommand(39, start, &replyLength, 5, 5));
    m_form->SequenceAcquisitionActive = true;
    m_clock.advance(3000);
    tick();
    QCOMPARE(m_dialogs.boxes.size(), 2);
    QCOMPARE(m_dialogs.boxes[1].text, m_form->MessageText(1014));
    QCOMPARE(m_dialogs.boxes[1].icon, qev::MsgIcon::Error);
}

void ConfigLiveTickTest::lambdaThresholds()
{
    TNumericEdit *edits[] = {m_form->TabLambda->EditRifLambda,      m_form->TabLambda->EditRifSupFredda,
                             m_form->TabLambda->EditRifInfFredda,   m_form->TabLambda->EditRifSupCalda,
                             m_form->TabLambda->EditRifInfCalda,    m_form->TabEmissioni->EditLambdaOffset,
                             m_form->TabEmissioni->EditLivEmulAlto, m_form->TabEmissioni->EditLivEmulBasso};
    const int params[] = {5, 8, 9, 10, 11, 176, 71, 72};
    const QColor window = QApplication::palette(edits[0]).color(QPalette::Base);
    const QColor grey(0xE3, 0xE3, 0xE3);  // cl3DLight
    auto greyAll = [&] {
        for (TNumericEdit *e : edits) {
            QPalette pal = e->palette();
            pal.setColor(QPalette::Base, grey);
            e->setPalette(pal);
            e->SetValue(0);
        }
    };

    QVERIFY(m_dm->SetRawValue(4, 0, TParamAccessors::LambdaTypeCodes[0]));  // 0 - 1 V
    QVERIFY(m_ecu.poke(4, 0, TParamAccessors::LambdaTypeCodes[0]));
    // A write the ECU refuses: tried again on the next ticks, then given up
    // with the edits still greyed.
    QVERIFY(m_ecu.setSwitch("refuse_write", "5"));
    greyAll();
    m_form->State.LambdaThresholdsPending = true;
    m_form->State.LambdaThresholdsTicks = 0;
    tick();
    QVERIFY(m_form->State.LambdaThresholdsPending);
    QCOMPARE(edits[0]->palette().color(QPalette::Base), grey);
    tick(18);
    QVERIFY(m_form->State.LambdaThresholdsPending);
    tick();
    QVERIFY(!m_form->State.LambdaThresholdsPending);
    QCOMPARE(m_form->State.LambdaThresholdsTicks, 20);
    QCOMPARE(edits[0]->palette().color(QPalette::Base), grey);

    // Accepted: window colour, the parameters shown, the flag cleared.
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    greyAll();
    m_form->State.LambdaThresholdsPending = true;
    m_form->State.LambdaThresholdsTicks = 0;
    tick();
    QVERIFY(!m_form->State.LambdaThresholdsPending);
    QCOMPARE(m_form->State.LambdaThresholdsTicks, 1);
    for (size_t i = 0; i < std::size(edits); ++i) {
        QCOMPARE(edits[i]->palette().color(QPalette::Base), window);
        // As the edit shows it: to its precision (at most 0.02).
        QVERIFY2(qAbs(edits[i]->GetValue() - m_dm->GetParamValue(params[i])) <= 0.021,
                 qPrintable(edits[i]->objectName()));
    }
    QVERIFY(edits[0]->GetValue() > 0);
}

void ConfigLiveTickTest::nothingWhileHidden()
{
    tick(3);
    QCOMPARE(m_form->State.LiveTickCounter, 3u);
    m_form->TimerDati->start();
    m_form->hide();
    m_form->TimerDati->start();  // as if still on
    tick();
    QCOMPARE(m_form->State.LiveTickCounter, 3u);
    QVERIFY(!m_form->TimerDati->isActive());
}

// The pages with the readouts the tick drives, as they look while shown
// (saved for a look when QEV_GRAB_DIR names a folder: livetick_*.png).
void ConfigLiveTickTest::grabPagesWithLiveReadouts()
{
    m_dm->SetRawValue(194, 10, 0xC0);
    live(QStringLiteral("1:10:0,1:11:0,1:13:0,8:0:0x0E,8:1:0x0E,8:2:0x04,8:4:136,8:5:120,8:6:130,8:7:100,"
                        "8:8:140,8:9:130,8:10:3,8:11:0xF6,8:12:0,8:13:90"));
    page(TConfigPage::KCoefficienti);
    tick();
    QVERIFY(m_form->TabKCoefficienti->LabelOpenLoop->isVisible());
    qevtest::saveGrab(m_form.get(), QStringLiteral("livetick_mappa.png"));
    page(TConfigPage::Cambio);
    TTabCambio *c = m_form->TabCambio;
    c->PanelBaf->show();
    c->PanelSequenceAcquisition->show();
    c->LabelStatusInjAcq->show();
    c->LabelStatoAcquisizioneSequenzaIniezione->setText(m_form->MessageText(1009));
    c->LabelStatoAcquisizioneSequenzaIniezione->show();
    tick();
    QVERIFY(c->TAriaObdBaf->isVisible());
    qevtest::saveGrab(m_form.get(), QStringLiteral("livetick_cambio.png"));
    page(TConfigPage::Emissioni);
    tick();
    QVERIFY(m_form->TabEmissioni->LabOxigen1->isVisible());
    qevtest::saveGrab(m_form.get(), QStringLiteral("livetick_emissioni.png"));
    live(QStringLiteral("1:10:0,1:11:0,1:13:0,8:0:0x0E,8:1:0,8:8:140,8:12:0"));  // one bank
    tick();
    QVERIFY(!m_form->TabEmissioni->LabOxigen1->isVisible());
    qevtest::saveGrab(m_form.get(), QStringLiteral("livetick_emissioni_onebank.png"));
}

QTEST_MAIN(ConfigLiveTickTest)
#include "configlivetick_qtest.moc"
