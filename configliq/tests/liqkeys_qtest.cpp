// The liquid-injection screen as a person uses it with the mouse and the
// keyboard, over the simulated liquid ECU (model 99, fake clock): the fuel
// switch on the status bar's pictures (a click each, a double click too),
// Escape from the focus a person has, the focus on the page from the opening,
// MODIFICA CALIBR's extra-injection cut after CAMBIO shows, the arrows
// leaving the map grids at their first and last rows, and Tab walking every
// page in the order the page shows.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

#include "ButtonImage.h"
#include "ConfigLiqInj.h"
#include "Grab.h"
#include "LiqScreenFixture.h"
#include "PictureGestures.h"
#include "QevConnection.h"
#include "QevDrawGrid.h"
#include "QevGrid.h"
#include "TabOrder.h"
#include "TabWalk.h"
#include "Translator.h"

using liq::TLiqPage;

class LiqKeysTest : public QObject, protected liqtest::LiqScreenFixture<> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup() { closeScreen(); }
    void fuelPicturesSwitchTheFuel_data();
    void fuelPicturesSwitchTheFuel();
    void fuelPictureTakesClicksAsAButton_data();
    void fuelPictureTakesClicksAsAButton();
    void opensWithTheFocusOnThePage();
    void petrolPictureOfflineCursor();
    void escapeClosesFromAnyFocus_data();
    void escapeClosesFromAnyFocus();
    void escapeWhileEditingTheSensorAsks();
    void arrowsLeaveTheMapGridsAtTheirEnds_data();
    void arrowsLeaveTheMapGridsAtTheirEnds();
    void cambioShowRefreshesTheExtraInjectionCut();
    void tabFollowsEveryPage();

private:
    QLabel *shownFuelPicture() const
    {
        return m_form->ImageGasFuel->isVisible() ? m_form->ImageGasFuel : m_form->ImagePetrolFuel;
    }
};

void LiqKeysTest::init()
{
    QEV_VERIFY_READY(openScreen());
    QCoreApplication::processEvents();
    m_dialogs.boxes.clear();
}

void LiqKeysTest::fuelPicturesSwitchTheFuel_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("on gas") << 0x10;
    QTest::newRow("on petrol") << 0x00;
}

// A click on the fuel picture shown: flag 5 from the fuel running, flag 4
// raised, flag 5 inverted, flag 4 down, half a second apart, with the status
// panel disabled meanwhile.
void LiqKeysTest::fuelPicturesSwitchTheFuel()
{
    QFETCH(int, status);
    m_form->TimerDatiTimer();
    m_form->TimerDati->stop();
    m_form->State.LiveFlagStatus1 = status;
    QLabel *picture = shownFuelPicture();
    QVERIFY(picture->isVisible());
    bool panelDisabled = false;
    const QList<TFuelSwitchWait> steps = recordFuelSwitch(
        m_form->PanelStato, [picture] { QTest::mouseClick(picture, Qt::LeftButton); }, &panelDisabled);
    verifyFuelSwitchOrder(steps, status != 0);
    if (QTest::currentTestFailed())
        return;
    for (const TFuelSwitchWait &s : steps)
        QCOMPARE(int(s.ms), 500);
    QVERIFY(panelDisabled);
    QVERIFY(m_form->PanelStato->isEnabled());
}

void LiqKeysTest::fuelPictureTakesClicksAsAButton_data()
{
    qevtest::addPictureGestureRows();
}

// The picture shown, through the screen's window: one switch per click, a
// double click too; none for a right click or a press released elsewhere.
void LiqKeysTest::fuelPictureTakesClicksAsAButton()
{
    QFETCH(QString, gesture);
    QFETCH(int, clicks);
    m_form->TimerDatiTimer();
    m_form->TimerDati->stop();
    m_form->State.LiveFlagStatus1 = 0x10;
    QLabel *picture = shownFuelPicture();
    bool panelDisabled = false;
    const QList<TFuelSwitchWait> steps = recordFuelSwitch(
        m_form->PanelStato, [picture, &gesture] { qevtest::pictureGesture(picture, gesture); }, &panelDisabled);
    QCOMPARE(int(steps.size()), 3 * clicks);
}

// The screen opens with the focus on its page's first field: the keys work
// from the start, Tab and typing alike.
void LiqKeysTest::opensWithTheFocusOnThePage()
{
    QWidget *first = QApplication::focusWidget();
    QVERIFY(first);
    QVERIFY(m_form->ActivePage());
    QVERIFY(m_form->ActivePage()->isAncestorOf(first));
    QCOMPARE(first, qev::TabOrderByLayout(m_form->ActivePage()).first());
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != first);
    QVERIFY(m_form->isAncestorOf(QApplication::focusWidget()));
    qevtest::saveGrab(m_form.get(), QStringLiteral("liqkeys_opening_focus.png"));
}

// Offline the petrol picture shows the forbidden cursor and a click does
// nothing; the cursor goes when the mouse leaves.
void LiqKeysTest::petrolPictureOfflineCursor()
{
    m_dm->QevConnection()->Link()->Disconnect();
    QLabel *petrol = m_form->ImagePetrolFuel;
    petrol->show();
    QTest::mouseMove(m_form.get(), QPoint(2, 2));
    QTest::mouseMove(petrol);
    QTRY_VERIFY(petrol->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(petrol->cursor().shape(), Qt::ForbiddenCursor);
    const qint64 before = m_clock.nowMs();
    QTest::mouseClick(petrol, Qt::LeftButton);
    QCOMPARE(m_clock.nowMs(), before);
    QTest::mouseMove(m_form.get(), QPoint(2, 2));
    QTRY_VERIFY(!petrol->testAttribute(Qt::WA_SetCursor));
}

void LiqKeysTest::escapeClosesFromAnyFocus_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::newRow("CAMBIO delay grid") << "ButtonCambio" << "DrawGridRitardoCambio";
    QTest::newRow("CAMBIO notes") << "ButtonCambio" << "MemoNoteConfig";
    QTest::newRow("MAPPA pressure factors") << "ButtonMappa" << "DrawGridInjPressureFactor";
    QTest::newRow("CORREZIONI cold cranking") << "ButtonCorrezioni" << "GridColdCrankingFuelFactor";
    QTest::newRow("CORREZIONI general factor") << "ButtonCorrezioni" << "DrawGridInjGeneralFactor";
    QTest::newRow("LAMBDA edit") << "ButtonLambda" << "EditCorrBancata2";
}

// The control clicked, then Escape: the screen closes (and restores the
// poll) whatever had the focus.
void LiqKeysTest::escapeClosesFromAnyFocus()
{
    QFETCH(QString, page);
    QFETCH(QString, control);
    int closed = 0;
    m_form->OnClosed = [&closed] { ++closed; };
    QTest::mouseClick(m_form->findChild<TButtonImage *>(page), Qt::LeftButton);
    m_form->TimerDati->stop();
    QWidget *w = m_form->findChild<QWidget *>(control);
    QVERIFY(w);
    if (!w->isVisible())
        QSKIP("the control is not shown for this ECU");
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, qMin(w->height() / 2, 30)));
    QCOMPARE(QApplication::focusWidget(), w);
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(closed, 1);
    QVERIFY(m_dm->IsTimerIOEnabled());
}

// Editing the temperature sensor, the curve focused: Escape asks text 300;
// No keeps the screen and the editing, Yes closes.
void LiqKeysTest::escapeWhileEditingTheSensorAsks()
{
    QTest::mouseClick(m_form->ButtonSensori, Qt::LeftButton);
    m_form->TimerDati->stop();
    liq::TTabSensore *s = m_form->TabSensore;
    QTest::mouseClick(s->ButtonNuoviParametri, Qt::LeftButton);
    QVERIFY(m_form->State.TempSensorEditing);
    QTest::mouseClick(s->ButtonAccettaParametriTemp, Qt::LeftButton);
    QVERIFY(s->DrawGridTemp->isEnabled());
    QTest::mouseClick(s->DrawGridTemp, Qt::LeftButton, Qt::NoModifier,
                      QPoint(s->DrawGridTemp->width() / 2, s->DrawGridTemp->height() / 3));
    QCOMPARE(QApplication::focusWidget(), s->DrawGridTemp);
    m_dialogs.boxes.clear();
    m_dialogs.queueAnswer(qev::BtnNo);
    QTest::keyClick(s->DrawGridTemp, Qt::Key_Escape);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_dm->Translator()->GetString(300));
    QVERIFY(m_form->isVisible());
    QVERIFY(m_form->State.TempSensorEditing);
    m_dialogs.queueAnswer(qev::BtnYes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(m_dialogs.boxes.size(), 2);
    QVERIFY(!m_form->isVisible());
}

void LiqKeysTest::arrowsLeaveTheMapGridsAtTheirEnds_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("grid");
    QTest::newRow("MAPPA pressure factors") << "ButtonMappa" << "DrawGridInjPressureFactor";
    QTest::newRow("CORREZIONI general factor") << "ButtonCorrezioni" << "DrawGridInjGeneralFactor";
    QTest::newRow("CORREZIONI battery offset") << "ButtonCorrezioni" << "DrawGridOffsetVBatt";
    QTest::newRow("CORREZIONI cold cranking") << "ButtonCorrezioni" << "GridColdCrankingFuelFactor";
    QTest::newRow("POMPA LPI pump PWM") << "ButtonPompaLpi" << "DrawGridControlloPwmPompa";
    QTest::newRow("CAMBIO delay") << "ButtonCambio" << "DrawGridRitardoCambio";
}

// A map grid clicked on a cell of its last row: Shift+Down keeps the focus in
// the grid, Down takes it to the control Tab takes it to. On its first data
// row, Up takes it to the control Shift+Tab takes it to.
void LiqKeysTest::arrowsLeaveTheMapGridsAtTheirEnds()
{
    QFETCH(QString, page);
    QFETCH(QString, grid);
    TButtonImage *button = m_form->findChild<TButtonImage *>(page);
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    m_form->TimerDati->stop();
    auto *g = m_form->findChild<TQevGrid *>(grid);
    QVERIFY(g && g->isVisible() && g->isEnabled());
    const int first = g->FixedRows(), last = g->RowCount() - 1, col = g->FixedCols();
    QVERIFY(last >= first);  // a one-row grid: its first data row is its last
    const auto clickRow = [&](int row) {
        QTest::mouseClick(g, Qt::LeftButton, Qt::NoModifier, g->CellRect(col, row).center());
        QCOMPARE(QApplication::focusWidget(), g);
        QCOMPARE(g->Row(), row);
    };
    // Where Tab and Shift+Tab take the focus from the grid.
    clickRow(last);
    QTest::keyClick(g, Qt::Key_Tab);
    QWidget *after = QApplication::focusWidget();
    QVERIFY(after && after != g);
    clickRow(first);
    QTest::keyClick(g, Qt::Key_Backtab, Qt::ShiftModifier);
    QWidget *before = QApplication::focusWidget();
    QVERIFY(before && before != g);

    clickRow(last);
    QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), g);
    clickRow(last);
    QTest::keyClick(g, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), after);
    clickRow(first);
    QTest::keyClick(g, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), before);
}

// The cut's state changed behind the screen (as a default load or an ECU
// reset leaves it): CAMBIO's show sets MODIFICA CALIBR's box to it, writing
// nothing.
void LiqKeysTest::cambioShowRefreshesTheExtraInjectionCut()
{
    QCheckBox *cut = m_form->TabAutoTar->CheckTagliaExtraIniettate;
    for (const bool on : {true, false}) {
        QVERIFY(m_dm->SetGeneralFlag2(0, on));
        m_dm->ClearModified();
        QTest::mouseClick(m_form->ButtonCambio, Qt::LeftButton);
        QTest::mouseClick(m_form->ButtonModifica, Qt::LeftButton);
        m_form->TimerDati->stop();
        QCOMPARE(cut->isChecked(), on);
        QCOMPARE(m_dm->GetGeneralFlag2(0), on);
        QVERIFY(!m_dm->IsModified());
    }
}

// Every page that a page button opens: Tab meets its controls top to bottom
// and left to right, each once.
void LiqKeysTest::tabFollowsEveryPage()
{
    int pages = 0;
    for (TButtonImage *b : m_form->PageButtons()) {
        if (!b || !b->isVisible() || !b->isEnabled())
            continue;
        QTest::mouseClick(b, Qt::LeftButton);
        m_form->TimerDati->stop();
        QWidget *page = m_form->ActivePage();
        QVERIFY(page);
        const QString why = qevtest::checkTabWalk(page);
        QVERIFY2(why.isEmpty(), qPrintable(page->objectName() + QStringLiteral(": ") + why));
        ++pages;
    }
    QVERIFY(pages >= 7);
}

QTEST_MAIN(LiqKeysTest)
#include "liqkeys_qtest.moc"
