// The AUTOCALIBRAZIONE page against the simulated ECU with its adaptive
// calibration armed: the page button's place, the interpolation arrows and
// the zone overlay (F11), the three calibration commands, the copy.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QtTest>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "AutocalRules.h"
#include "ButtonImage.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "QevDrawGrid.h"
#include "QevRegistryData.h"
#include "TabAutocalibrazione.h"
#include "TabKCoefficienti.h"
#include "Windows1252.h"
#include "iodata.h"

using namespace qevtest;

class TabAutocalibrazioneTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup();
    void buttonStaysBelowTheLastPageButton_data();
    void buttonStaysBelowTheLastPageButton();
    void pagePanelsAtZoom150();
    void pageFitsItsAreaWithTheAdvancedCalibration();
    void buttonHiddenWhenNotArmedUnlessAsked();
    void arrowsAndOverlayAtTheGridsEdges();
    void overlayTellsEachZone();
    void commandsAnsweredByTheEcu();
    void forcedEndOfferedWhileTheEcuCalculates_data();
    void forcedEndOfferedWhileTheEcuCalculates();
    void commandsRefusedOrOffline();
    void copyGivesTheCounts();

private:
    // A new screen over the data module, shown at 1024 x 745.
    void openScreen();
    void reopenScreen();
    TTabAutocalibrazione *page() const { return m_form->TabAutocalibrazione; }
    void openPage();
    int lowestOtherButton() const;
    // The live tick up to its next read of the calibration's status (every
    // 40th tick).
    void statusTick();
    // The calibration's phase as the ECU reports it (packet 3, byte 6).
    int ecuPhase();

    int m_openedAutocalibration = 0;
};

void TabAutocalibrazioneTest::init()
{
    m_dialogs.boxes.clear();
    m_openedAutocalibration = 0;
    QVERIFY2(openDataModule(), qPrintable(m_ecu.errorString()));
    m_dm->SetRawValue(194, 9, 0x08);  // the ECU offers the advanced calibration
    // The breakpoints of the maps: rpm 800..5200, manifold pressure 0.20..1.05 bar.
    for (int c = 0; c < 12; ++c)
        m_dm->SetRawValue(61, c, 800 + 400 * c);
    for (int r = 0; r < 18; ++r)
        m_dm->SetRawValue(203, r, 200 + 50 * r);
    QVERIFY(m_ecu.setSwitch("advanced_calibration", "1"));
    openScreen();
}

void TabAutocalibrazioneTest::openScreen()
{
    openForm();
    m_form->OnOpenAutocalibration = [this] { ++m_openedAutocalibration; };
    m_form->TranslateForm();
    reopenScreen();
}

void TabAutocalibrazioneTest::reopenScreen()
{
    QVERIFY(showForm(QSize(m_form->ScaledDesignPixels(1024), m_form->ScaledDesignPixels(745))));
    QVERIFY(activateForm());
}

void TabAutocalibrazioneTest::cleanup() { closeScreen(); }

void TabAutocalibrazioneTest::openPage()
{
    QVERIFY(m_form->ButtonAutocalibrazione->isVisible());
    click(m_form->ButtonAutocalibrazione);
    QVERIFY(m_form->ActivePage() == page());
}

int TabAutocalibrazioneTest::lowestOtherButton() const
{
    int lowest = 0;
    for (TButtonImage *b : m_form->PageButtons())
        if (b != m_form->ButtonAutocalibrazione && !b->isHidden())
            lowest = std::max(lowest, b->y());
    return lowest;
}

void TabAutocalibrazioneTest::statusTick()
{
    do
        tick();
    while (m_form->State.LiveTickCounter == 0 || m_form->State.LiveTickCounter % 40 != 0);
}

int TabAutocalibrazioneTest::ecuPhase()
{
    std::array<uint8_t, 52> packet{};
    int32_t length = int32_t(packet.size());
    if (!m_ecu.link()->ReadPacket(3, packet.data(), &length) || length < 7)
        return -1;
    return packet[6];
}

void TabAutocalibrazioneTest::buttonStaysBelowTheLastPageButton_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("packed");
    // Ten other buttons leave no room below them: the column is packed.
    QTest::newRow("ten others") << 55 << 100 << true;
    QTest::newRow("ten others at 150 %") << 55 << 150 << true;
    // Model 93 hides LAMBDA: the button goes one step below the last.
    QTest::newRow("nine others") << 93 << 100 << false;
    QTest::newRow("nine others at 150 %") << 93 << 150 << false;
}

// Each showing places the button below the others, never below itself, and
// inside the column: the installer can reach it.
void TabAutocalibrazioneTest::buttonStaysBelowTheLastPageButton()
{
    QFETCH(int, model);
    QFETCH(int, zoom);
    QFETCH(bool, packed);
    if (model != 55 || zoom != 100) {
        m_form.reset();
        m_dm->setModel(model);
        m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), zoom);
        openScreen();
        m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), 100);
    }
    TButtonImage *b = m_form->ButtonAutocalibrazione;
    QVERIFY(!b->isHidden());
    const int top = b->y();
    if (!packed)
        QCOMPARE(top, lowestOtherButton() + m_form->ScaledDesignPixels(61));
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            QVERIFY(m_form->close());
            reopenScreen();
        }
        QVERIFY(!b->isHidden());
        QCOMPARE(b->y(), top);
        QVERIFY(b->y() > lowestOtherButton());
        std::vector<QRect> shown;
        for (TButtonImage *other : m_form->PageButtons())
            if (!other->isHidden())
                shown.push_back(other->geometry());
        std::sort(shown.begin(), shown.end(), [](const QRect &x, const QRect &y) { return x.y() < y.y(); });
        for (size_t k = 0; k + 1 < shown.size(); ++k)
            QVERIFY2(shown[k].bottom() < shown[k + 1].top(), "page buttons overlap");
        QVERIFY(shown.back().bottom() < m_form->PanelButton->height());
    }
    if (model == 55 && zoom == 100)
        qevtest::saveGrab(m_form.get(), QStringLiteral("autocal_button.png"));
    openPage();
}

void TabAutocalibrazioneTest::pagePanelsAtZoom150()
{
    m_form.reset();
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), 150);
    openScreen();
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), 100);
    QCOMPARE(m_form->ScaledDesignPixels(61), 92);
    openPage();
    QCOMPARE(page()->PanelMenuAutocalibrazione->size(), QSize(720, 104));  // 480 x 69
    QCOMPARE(page()->PanelAutocalMain->y(), 111);                           // 74
}

// With the advanced calibration the panels move down under the larger menu:
// the page still fits the area below the tab row, with no scroll bar.
void TabAutocalibrazioneTest::pageFitsItsAreaWithTheAdvancedCalibration()
{
    openPage();
    const QSize area = m_form->PageScrollBox->viewport()->size();
    QStringList beyond;
    for (QWidget *w : page()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(page()) && (w->geometry().bottom() >= area.height() || w->geometry().right() >= area.width()))
            beyond << QStringLiteral("%1 reaches %2, %3").arg(w->objectName()).arg(w->geometry().right() + 1).arg(
                          w->geometry().bottom() + 1);
    // Nor is the page left at its height from before its panels moved.
    if (m_form->PageControl->height() > area.height())
        beyond << QStringLiteral("the page is %1 high").arg(m_form->PageControl->height());
    QVERIFY2(beyond.isEmpty(), qPrintable(QStringLiteral("area %1 x %2: ").arg(area.width()).arg(area.height()) +
                                          beyond.join(QStringLiteral("; "))));
}

void TabAutocalibrazioneTest::buttonHiddenWhenNotArmedUnlessAsked()
{
    QVERIFY(m_form->close());
    m_ecu.sim()->PokeValue(217, 0, 0);  // disarmed in the ECU
    reopenScreen();
    QVERIFY(m_form->ButtonAutocalibrazione->isHidden());
    // Asked by the main window to open at the calibration (the ECU answers):
    // the button shows, its page opens, the request is used up.
    QVERIFY(m_form->close());
    m_form->TabKCoefficienti->CheckColor->setChecked(true);
    m_form->OpenAtAutocalibration = true;
    reopenScreen();
    QVERIFY(m_form->ActivePage() == page());
    QVERIFY(m_form->ButtonAutocalibrazione->isVisible());
    QVERIFY(m_form->ButtonAutocalibrazione->Selected());
    QVERIFY(!m_form->OpenAtAutocalibration);
    QVERIFY(!m_form->TabKCoefficienti->CheckColor->isChecked());
}

// An rpm threshold above every breakpoint and a pressure threshold of 0.
void TabAutocalibrazioneTest::arrowsAndOverlayAtTheGridsEdges()
{
    int highest = 0;
    for (int c = 0; c < 12; ++c)
        highest = std::max(highest, m_dm->GetRifGiriK(c));
    QCOMPARE(m_dm->SetParamElement(218, 1, highest + 10), 1);
    QCOMPARE(m_dm->SetParamElement(218, 2, 0), 1);
    openPage();
    TTabAutocalibrazione *a = page();
    QevDrawGrid *g = a->DrawGridPetrolNum;
    QCOMPARE(m_form->InterpolationColumn, 13);
    QCOMPARE(m_form->InterpolationRows[0], 1);
    const int w = g->ClientWidth() / 13, h = g->ClientHeight() / 19;
    const int half = a->FrecciaVert->width() / 2;
    const int cellsLeft = g->x() + g->contentsRect().x(), cellsTop = g->y() + g->contentsRect().y();
    QCOMPARE(a->FrecciaVert->x() + half, cellsLeft + w * 13);  // the grid's right edge
    QCOMPARE(a->FrecciaVert->y() + a->FrecciaVert->height(), g->y());
    QCOMPARE(a->FrecciaOrizzSx1->y() + half, cellsTop + h);  // row 1
    QCOMPARE(a->FrecciaOrizzDx1->x(), g->x() + g->width());
    QCOMPARE(a->FrecciaOrizzSx1->x() + a->FrecciaOrizzSx1->width(), g->x());

    // F11 shows the overlay: nothing right of column 13, no zone above row 1.
    QTest::keyClick(m_form.get(), Qt::Key_F11);
    QVERIFY(a->PanelOverOut[0]->isVisible());
    for (int zone : {1, 3, 5}) {
        QCOMPARE(a->PanelOverOut[size_t(zone)]->width(), 0);
        QCOMPARE(a->PanelOverIn[size_t(zone)]->width(), 0);
    }
    for (int zone : {0, 1}) {
        QCOMPARE(a->PanelOverOut[size_t(zone)]->height(), 0);
        QCOMPARE(a->PanelOverIn[size_t(zone)]->height(), 0);
    }
    QCOMPARE(a->PanelOverOut[4]->geometry().left(), cellsLeft + w);
    QCOMPARE(a->PanelOverOut[4]->width(), w * 12);
    QTest::keyClick(m_form.get(), Qt::Key_F11);
    QVERIFY(a->PanelOverOut[0]->isHidden());

    // A new threshold typed in the page's field moves the arrow.
    const int rpm = m_dm->GetRifGiriK(5);
    a->EditSogliaGiriPerInterpolS->setFocus();
    a->EditSogliaGiriPerInterpolS->selectAll();
    type(QString::number(rpm));
    key(Qt::Key_Return);
    QCOMPARE(int(m_dm->GetParamElement(218, 1)), rpm);
    QCOMPARE(m_form->InterpolationColumn, 6);
    QCOMPARE(a->FrecciaVert->x() + half, cellsLeft + w * 6);
}

void TabAutocalibrazioneTest::overlayTellsEachZone()
{
    QCOMPARE(m_dm->SetParamElement(233, 0, 10), 1);
    QCOMPARE(m_dm->SetParamElement(233, 1, 10), 1);
    QCOMPARE(m_dm->SetParamElement(218, 1, 2400), 1);  // column 5
    QCOMPARE(m_dm->SetParamElement(218, 2, 400), 1);   // rows 5 and 13
    openPage();
    TTabAutocalibrazione *a = page();
    m_form->AutocalStatus = {3, 12, 0, 0, 0, 0};
    click(a->ButtonAutocalOverlay);
    QCOMPARE(m_form->InterpolationColumn, 5);
    QCOMPARE(m_form->InterpolationRows, (std::array<int, 2>{5, 13}));
    QCOMPARE(a->LabelOverlay[0]->text(), QStringLiteral("3/10"));
    QCOMPARE(a->PanelOverIn[0]->Color(), pagekit::colour(0xCCCCCC));
    QCOMPARE(a->LabelOverlay[1]->text(), QStringLiteral("OK"));
    QCOMPARE(a->PanelOverIn[1]->Color(), pagekit::colour(m_form->InterfaceColour));
    qevtest::saveGrab(m_form.get(), QStringLiteral("autocal_overlay.png"));
    // The overlay stays as it is until the next toggle; the second button
    // toggles it too.
    click(a->ButtonAdAutoCalOverlay);
    QVERIFY(a->PanelOverOut[0]->isHidden());
    // Offline no zone is complete.
    m_dm->QevConnection()->Link()->Disconnect();
    QTest::keyClick(m_form.get(), Qt::Key_F11);
    QCOMPARE(a->LabelOverlay[1]->text(), QStringLiteral("12/10"));
    QCOMPARE(a->PanelOverIn[1]->Color(), pagekit::colour(0xCCCCCC));
}

void TabAutocalibrazioneTest::commandsAnsweredByTheEcu()
{
    openPage();
    TTabAutocalibrazione *a = page();
    QVERIFY(a->PanelPulsantiAdAutocal->isVisible());
    const QString caption = qev::fromWindows1252(m_dm->Personalisation().GetAppName());
    // Restart: the tables are read again (a value changed in the ECU shows).
    m_ecu.sim()->PokeValue(217, 1, 7);
    click(a->ButtonAdAutocalRestart);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes.last().text, m_form->MessageText(960));
    QCOMPARE(m_dialogs.boxes.last().caption, caption);
    QCOMPARE(int(m_dm->GetParamElement(217, 1)), 7);
    QVERIFY(m_form->ActivePage() == a);
    // Reset: the main window's auto-calibration takes over.
    click(a->ButtonAdAutocalReset);
    QCOMPARE(m_dialogs.boxes.size(), 2);
    QCOMPARE(m_dialogs.boxes.last().text, m_form->MessageText(960));
    QCOMPARE(m_openedAutocalibration, 1);
}

// "Forza fine" as the installer meets it: the ECU acquires (phases 1-3,
// the button disabled), then calculates the K map (4-6): the live tick
// enables the button, a click on it ends the calibration in the ECU (phase
// 7, finished), the page button goes and MAPPA opens.
void TabAutocalibrazioneTest::forcedEndOfferedWhileTheEcuCalculates_data()
{
    QTest::addColumn<int>("phase");
    QTest::newRow("first phase of the calculation") << 4;
    QTest::newRow("last phase of the calculation") << 6;
}

void TabAutocalibrazioneTest::forcedEndOfferedWhileTheEcuCalculates()
{
    QFETCH(int, phase);
    openPage();
    TTabAutocalibrazione *a = page();
    statusTick();
    QCOMPARE(m_form->AutocalPhase, 1);
    QCOMPARE(a->PanelStatoAutocalibrazione->Caption(), m_form->MessageText(875));
    QVERIFY(!a->ButtonAdAutocalEnd->isEnabled());
    m_clock.advance((phase - 1) * 10000 + 5000);  // 10 s a phase
    statusTick();
    QCOMPARE(m_form->AutocalPhase, phase);
    QCOMPARE(a->PanelStatoAutocalibrazione->Caption(), m_form->MessageText(876));
    QVERIFY(a->ButtonAdAutocalEnd->isVisible());
    QVERIFY(a->ButtonAdAutocalEnd->isEnabled());
    click(a->ButtonAdAutocalEnd);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes.last().text, m_form->MessageText(960));
    QCOMPARE(ecuPhase(), 7);
    QVERIFY(m_form->ButtonAutocalibrazione->isHidden());
    QVERIFY(m_form->ActivePage() == m_form->Page(TConfigPage::KCoefficienti));
    QVERIFY(m_form->ButtonMappa->Selected());
}

void TabAutocalibrazioneTest::commandsRefusedOrOffline()
{
    openPage();
    TTabAutocalibrazione *a = page();
    // The calculation offers the end; then the ECU resets the calibration by
    // itself: nothing to end, the ECU refuses.
    m_clock.advance(35000);
    statusTick();
    QVERIFY(a->ButtonAdAutocalEnd->isEnabled());
    uint8_t op[1] = {1};
    int32_t len = 1;
    QVERIFY(m_dm->QevConnection()->Link()->SendCommand(36, op, &len, 1, 1));
    m_ecu.sim()->PokeValue(217, 1, 9);
    click(a->ButtonAdAutocalEnd);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes.last().text, m_form->MessageText(959));
    QCOMPARE(m_dialogs.boxes.last().caption, qev::fromWindows1252(m_dm->Personalisation().GetAppName()));
    QVERIFY(m_form->ActivePage() == a);
    QVERIFY(!m_form->ButtonAutocalibrazione->isHidden());
    QVERIFY(int(m_dm->GetParamElement(217, 1)) != 9);  // nothing read again
    // Offline every command answers 959 and does nothing else.
    m_dm->QevConnection()->Link()->Disconnect();
    for (TButtonImage *b : {a->ButtonAdAutocalRestart, a->ButtonAdAutocalEnd, a->ButtonAdAutocalReset}) {
        const int before = m_dialogs.boxes.size();
        click(b);
        QCOMPARE(m_dialogs.boxes.size(), before + 1);
        QCOMPARE(m_dialogs.boxes.last().text, m_form->MessageText(959));
    }
    QVERIFY(m_form->ActivePage() == a);
    QCOMPARE(m_openedAutocalibration, 0);
}

void TabAutocalibrazioneTest::copyGivesTheCounts()
{
    openPage();
    m_form->MenuCopiaMappaAutocal->trigger();
    const QString text = QApplication::clipboard()->text();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 18);
    for (int r = 0; r < 18; ++r) {
        const QStringList fields = lines[r].split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 12);
        for (int c = 0; c < 12; ++c)
            QCOMPARE(fields[c], QString::number(m_dm->GetPetrolAcqCount(r, c)));
    }
}

QTEST_MAIN(TabAutocalibrazioneTest)
#include "tabautocalibrazione_qtest.moc"
