// The pages' shared handlers on the configuration screen, driven as a user
// drives them (mouse clicks, keys to the focused control) against the
// simulated ECU: the edit protocol, typed temperatures on the sensor curve,
// the range balloon, Enter on a check box, the page buttons and tabs with the
// TEMPERATURA guard, the fuel switch, the wheel, the grid edges and the chart
// markers.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest>
#include <memory>

#include "ButtonImage.h"
#include "ConfigS.h"
#include "FakeScopeChart.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "HeldTimers.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "PanelImage.h"
#include "PictureGestures.h"
#include "QevDrawGrid.h"
#include "SensorCurves.h"
#include "TabAutocalibrazione.h"
#include "TabCambio.h"
#include "TabEmissioni.h"
#include "TabIniezione.h"
#include "TabLambda.h"
#include "TabTemp.h"
#include "iodata.h"

using namespace qevtest;

class PageHandlersTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup();
    void editWritesAndShowsWhatTheEcuKept_data();
    void editWritesAndShowsWhatTheEcuKept();
    void restartOnlyWhileConnected_data();
    void restartOnlyWhileConnected();
    void editWithoutAnIdWritesNothing();
    void typedTemperatureIsTheSensorCurvesRaw_data();
    void typedTemperatureIsTheSensorCurvesRaw();
    void rangeBalloon_data();
    void rangeBalloon();
    void enterTogglesACheckBox();
    void pageButtonsAndTabs();
    void temperatureGuard();
    void fuelSwitch_data();
    void fuelSwitch();
    void fuelPictureTakesClicksAsAButton_data();
    void fuelPictureTakesClicksAsAButton();
    void wheelScrollsThePageNotAnUnfocusedList();
    void gridEdgeWalksOutOfTheGrid();
    void markerGuards_data();
    void markerGuards();
    void changeoverThresholdAsANewUser();
    void editWhileTheLinkIsLost_data();
    void editWhileTheLinkIsLost();

private:
    // Shows the screen at 1024 x 745, the active window.
    void showScreen();
    // Types `text` over the value of an edit of the active page: a click into
    // it, the whole text marked with the keys, the text, Enter.
    void typeInto(TNumericEdit *edit, const QString &text);
};

void PageHandlersTest::init()
{
    QLocale::setDefault(QLocale::c());
    m_dialogs.boxes.clear();
    m_dialogs.busyCount = 0;
    QVERIFY2(openDataModule(), qPrintable(m_ecu.errorString()));
    // The ECU changes over by engine speed (the threshold shows on CAMBIO).
    QVERIFY(m_dm->SetChangeoverMode(0));
    openForm();
    m_form->TranslateForm();
    showScreen();
}

void PageHandlersTest::showScreen()
{
    QVERIFY(showForm());
    QVERIFY(activateForm());
}

void PageHandlersTest::cleanup()
{
    m_clock.onAdvance = nullptr;
    closeScreen();
    QLocale::setDefault(QLocale::c());
}

void PageHandlersTest::typeInto(TNumericEdit *edit, const QString &text)
{
    QVERIFY(edit->isVisible());
    click(edit);
    QCOMPARE(QApplication::focusWidget(), edit);
    key(Qt::Key_Home);
    key(Qt::Key_End, Qt::ShiftModifier);
    type(text);
    key(Qt::Key_Return);
}

void PageHandlersTest::editWritesAndShowsWhatTheEcuKept_data()
{
    QTest::addColumn<int>("button");  // the page button's tag
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("refused");  // the ECU refuses writes of this serial code
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");  // empty: the old value
    QTest::newRow("above the range") << 0 << "EditGiriCambio" << "" << "5000" << 16 << -1 << "3000";
    QTest::newRow("to the step") << 0 << "EditGiriCambio" << "" << "1270" << 16 << -1 << "1250";
    QTest::newRow("element 1") << 6 << "EditLivEmulStabilizzato" << "" << "2.5" << 170 << 1 << "2.5";
    QTest::newRow("element 0") << 6 << "EditLivEmulCutoff" << "" << "1.2" << 170 << 0 << "1.2";
    QTest::newRow("refused write") << 0 << "EditGiriCambio" << "16" << "2000" << 16 << -1 << "";
}

void PageHandlersTest::editWritesAndShowsWhatTheEcuKept()
{
    QFETCH(int, button);
    QFETCH(QString, edit);
    QFETCH(QString, refused);
    QFETCH(QString, typed);
    QFETCH(int, id);
    QFETCH(int, index);
    QFETCH(QString, shown);
    if (!refused.isEmpty())
        QVERIFY(m_ecu.setSwitch("refuse_write", refused.toLatin1().constData()));
    for (TButtonImage *b : m_form->PageButtons())
        if (b->property("Tag").toInt() == button) {
            b->setVisible(true);
            click(b);
        }
    auto *e = m_form->findChild<TNumericEdit *>(edit);
    QVERIFY(e && m_form->ActivePage()->isAncestorOf(e));
    const double other = index >= 0 ? m_dm->GetParamElement(id, 1 - index) : 0;
    const double before = index >= 0 ? m_dm->GetParamElement(id, index) : m_dm->GetParamValue(id);
    typeInto(e, typed);
    const double now = index >= 0 ? m_dm->GetParamElement(id, index) : m_dm->GetParamValue(id);
    if (shown.isEmpty()) {
        // The value the data module still holds.
        QCOMPARE(now, before);
        QCOMPARE(e->text(), QString::number(before));
    } else {
        QCOMPARE(e->text(), shown);
        QVERIFY(now != before);
    }
    if (index >= 0)
        QCOMPARE(m_dm->GetParamElement(id, 1 - index), other);
}

void PageHandlersTest::restartOnlyWhileConnected_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("typed");  // empty: Enter on the value shown
    QTest::addColumn<bool>("restart");
    // An unchanged value restarts all the same.
    QTest::newRow("current, unchanged") << "EditCorrente" << 56 << true << "" << true;
    QTest::newRow("impedance") << "EditImpedenzaIniettori" << 118 << true << "2" << true;
    QTest::newRow("impedance, unchanged") << "EditImpedenzaIniettori" << 118 << true << "" << true;
    // Offline the value goes to the configuration in memory, nothing restarts.
    QTest::newRow("impedance offline") << "EditImpedenzaIniettori" << 118 << false << "2" << false;
    QTest::newRow("current offline") << "EditCorrente" << 56 << false << "" << false;
    // Another edit of the page restarts nothing.
    QTest::newRow("peak current time") << "EditTempoMassimaCorrente" << 74 << true << "" << false;
}

void PageHandlersTest::restartOnlyWhileConnected()
{
    QFETCH(QString, edit);
    QFETCH(int, id);
    QFETCH(bool, connected);
    QFETCH(QString, typed);
    QFETCH(bool, restart);
    TTabIniezione *page = m_form->TabIniezione;
    m_form->SetActivePage(TConfigPage::Iniezione);  // reached by its tab (tested below)
    auto *e = page->findChild<TNumericEdit *>(edit);
    QVERIFY(e);
    QCOMPARE(e->DataCode(), id);
    if (!connected)
        m_dm->DisconnectByUser();
    // The page shows the current and the impedance by the ECU's
    // holding-current kind (its own show, still to come): Enter as the edit
    // hands it on.
    if (!typed.isEmpty())
        e->setText(typed);
    e->pressEnter();
    QCOMPARE(m_dialogs.busyCount, restart ? 1 : 0);
    if (!typed.isEmpty())
        QCOMPARE(m_dm->GetParamValue(id), typed.toDouble());
}

// An edit without a parameter id writes nothing.
void PageHandlersTest::editWithoutAnIdWritesNothing()
{
    const int calls = m_ecu.sim()->CallCount();
    m_form->TabLambda->EditRifLambda->setText(QStringLiteral("1"));
    m_form->TabLambda->EditRifLambda->pressEnter();
    QCOMPARE(m_ecu.sim()->CallCount(), calls);
    QCOMPARE(m_dialogs.busyCount, 0);
}

// A temperature typed into a page's edit reaches the ECU as the reducer
// sensor's raw reading for it: on a point of the curve, that point's raw
// (never 0 inside the curve); the image holds the same and the edit shows
// the degrees typed.
void PageHandlersTest::typedTemperatureIsTheSensorCurvesRaw_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("degrees");
    QTest::newRow("hot start on gas, CAMBIO") << "ButtonCambio" << "EditTempGasCaldo" << 195 << 45;
    QTest::newRow("petrol interval, EMISSIONI") << "ButtonEmissioni" << "EditTempIntervallo" << 102 << 85;
    QTest::newRow("calibration, PARAM.TARATURA") << "ButtonTaratura" << "EditTempTaratura" << 144 << 35;
}

void PageHandlersTest::typedTemperatureIsTheSensorCurvesRaw()
{
    QFETCH(QString, button);
    QFETCH(QString, edit);
    QFETCH(int, id);
    QFETCH(int, degrees);
    // An ECU with the hot start on gas and its temperature.
    m_dm->SetCapabilityAvailable(true);
    QVERIFY(m_dm->SetRawValue(194, 6, m_dm->RawValue(194, 6) | 0x40));
    QVERIFY(m_dm->SetRawValue(194, 10, m_dm->RawValue(194, 10) | 0x20));
    auto *pageButton = m_form->findChild<TButtonImage *>(button);
    auto *field = m_form->findChild<TNumericEdit *>(edit);
    QVERIFY(pageButton && field);
    QVERIFY(pageButton->isVisible());
    click(pageButton);
    if (id == 195 && !m_form->TabCambio->CheckPartenzaGasCaldo->isChecked())
        click(m_form->TabCambio->CheckPartenzaGasCaldo);
    QVERIFY(field->isVisible());

    const TSensorCurve &curve = m_dm->ReducerCurve();
    QVERIFY(curve.Step() > 0);
    QCOMPARE((degrees - curve.First()) % curve.Step(), 0);
    const int expected = curve.Point((degrees - curve.First()) / curve.Step());
    QVERIFY2(expected > 0, "the reducer curve is built");
    typeInto(field, QString::number(degrees));
    QCOMPARE(m_ecu.peek(id), expected);
    QCOMPARE(m_dm->RawValue(id), expected);
    QCOMPARE(field->text(), QString::number(degrees));
    QCOMPARE(m_dialogs.boxes.size(), 0);
}

void PageHandlersTest::rangeBalloon_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("fahrenheit");
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("title");
    QTest::newRow("Celsius") << int(TConfigPage::Cambio) << "EditTempRiduttore" << false << false << "[-40 - 120]";
    QTest::newRow("Fahrenheit") << int(TConfigPage::Cambio) << "EditTempRiduttore" << true << false << "[-40 - 248]";
    QTest::newRow("comma locale") << int(TConfigPage::Emissioni) << "EditLambdaOffset" << false << true
                                  << "[0 - 0,6]";
    QTest::newRow("4.9 as stored") << int(TConfigPage::Emissioni) << "EditLivEmulAlto" << false << false
                                   << "[0 - 4.9]";
    QTest::newRow("as stored, unconverted") << int(TConfigPage::Autocalibrazione) << "EditHH" << true << false
                                            << "[1 - 15]";
}

void PageHandlersTest::rangeBalloon()
{
    QFETCH(int, page);
    QFETCH(QString, edit);
    QFETCH(bool, fahrenheit);
    QFETCH(bool, comma);
    QFETCH(QString, title);
    if (comma)
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    if (fahrenheit) {
        m_dm->SetTemperatureUnitUser(muFahrenheit);
        m_form->hide();
        showScreen();
    }
    m_form->SetActivePage(TConfigPage(page));
    auto *e = m_form->findChild<TNumericEdit *>(edit);
    QVERIFY(e);
    click(e);
    TRangeBalloon *b = m_form->BalloonHint;
    QVERIFY(b->isVisible());
    QCOMPARE(b->Title(), title);
    QCOMPARE(b->HideTimer()->interval(), 2000);
    QVERIFY(b->HideTimer()->isActive());
    // Leaving the edit hides it.
    key(Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != e);
    QVERIFY(!b->isVisible() || b->Field() != e);
}

void PageHandlersTest::enterTogglesACheckBox()
{
    QCheckBox *box = m_form->TabCambio->CheckValvetronik;
    box->setEnabled(true);  // as for an ECU that offers the option
    int clicks = 0;
    connect(box, &QCheckBox::clicked, this, [&clicks] { ++clicks; });
    click(box, QPoint(8, box->height() / 2));  // the mouse on the box: toggled, the focus on it
    QCOMPARE(QApplication::focusWidget(), box);
    const bool after = box->isChecked();
    key(Qt::Key_Return);
    QCOMPARE(box->isChecked(), !after);
    QCOMPARE(clicks, 2);
}

void PageHandlersTest::pageButtonsAndTabs()
{
    // The layout shows the tabs of PRESSIONE, FILTRO and INIETTORI (FLEX FUEL
    // when the ECU has it) above the pages.
    QVERIFY(m_form->PageTabBar->isVisible());
    QStringList tabs;
    for (QAbstractButton *b : m_form->PageTabButtons())
        tabs << b->objectName();
    QStringList expected = {"PageTabTabPressione", "PageTabTabFiltroBenzina", "PageTabTabIniezione"};
    if (m_dm->FlexFuelPresent())
        expected.insert(1, QStringLiteral("PageTabTabFlexFuel"));
    QCOMPARE(tabs, expected);
    QVERIFY(m_form->PageScrollBox->geometry().top() >= m_form->PageTabBar->geometry().bottom());
    QVERIFY(m_form->ButtonCambio->Selected());
    // A tab opens its page; no page button is selected then.
    QAbstractButton *injectors = m_form->PageTabBar->findChild<QAbstractButton *>("PageTabTabIniezione");
    click(injectors);
    QVERIFY(m_form->ActivePage() == m_form->Page(TConfigPage::Iniezione));
    QVERIFY(injectors->isChecked());
    for (TButtonImage *b : m_form->PageButtons())
        QVERIFY(!b->Selected());
    qevtest::saveGrab(m_form.get(), QStringLiteral("pagehandlers_tab_iniettori.png"));
    // A page button opens its page and alone is selected; the tab is released.
    click(m_form->ButtonMappa);
    QVERIFY(m_form->ActivePage() == m_form->Page(TConfigPage::KCoefficienti));
    QVERIFY(!injectors->isChecked());
    int selected = 0;
    for (TButtonImage *b : m_form->PageButtons())
        selected += b->Selected() ? 1 : 0;
    QCOMPARE(selected, 1);
    QVERIFY(m_form->ButtonMappa->Selected());
}

void PageHandlersTest::temperatureGuard()
{
    m_form->SetActivePage(TConfigPage::Temp);
    m_form->State.TempSensorEditing = true;
    // No: page, buttons and the editing stay.
    m_dialogs.queueAnswer(qev::BtnNo);
    click(m_form->ButtonLambda);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(300));
    QCOMPARE(m_dialogs.boxes[0].buttons, qev::BtnYes | qev::BtnNo);
    QVERIFY(m_form->ActivePage() == m_form->Page(TConfigPage::Temp));
    QVERIFY(m_form->State.TempSensorEditing);
    QVERIFY(!m_form->ButtonLambda->Selected());
    // The same for a tab.
    m_dialogs.queueAnswer(qev::BtnNo);
    click(m_form->PageTabBar->findChild<QAbstractButton *>("PageTabTabPressione"));
    QVERIFY(m_form->ActivePage() == m_form->Page(TConfigPage::Temp));
    // Yes: the editing closes first, then the page opens.
    m_dialogs.queueAnswer(qev::BtnYes);
    click(m_form->ButtonLambda);
    QVERIFY(!m_form->State.TempSensorEditing);
    QVERIFY(m_form->ActivePage() == m_form->Page(TConfigPage::Lambda));
    QVERIFY(m_form->ButtonLambda->Selected());
    // Elsewhere no question.
    m_form->State.TempSensorEditing = true;
    click(m_form->ButtonCambio);
    QCOMPARE(m_dialogs.boxes.size(), 3);
}

void PageHandlersTest::fuelSwitch_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("status");
    QTest::addColumn<QList<int>>("waits");
    QTest::newRow("model 93 on gas") << 93 << true << 0x10 << QList<int>{300, 150, 100};
    QTest::newRow("model 55 on petrol") << 55 << true << 0x00 << QList<int>{500, 500, 500};
    QTest::newRow("bit 3 counts as gas") << 55 << true << 0x08 << QList<int>{500, 500, 500};
    QTest::newRow("offline") << 55 << false << 0x10 << QList<int>{};
}

void PageHandlersTest::fuelSwitch()
{
    QFETCH(int, model);
    QFETCH(bool, connected);
    QFETCH(int, status);
    QFETCH(QList<int>, waits);
    m_dm->setModel(model);
    m_form->State.LiveFlagStatus1 = status;
    if (!connected)
        m_dm->QevConnection()->Link()->Disconnect();
    bool panelDisabled = false;
    const QList<TFuelSwitchWait> steps =
        recordFuelSwitch(m_form->PanelStato, [this] { click(m_form->ImageGasFuel); }, &panelDisabled);
    QCOMPARE(int(steps.size()), int(waits.size()));
    if (waits.isEmpty())
        return;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(int(steps[i].ms), waits[i]);
    verifyFuelSwitchOrder(steps, (status & 0x18) != 0);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(panelDisabled);
    QVERIFY(m_form->PanelStato->isEnabled());
    QCOMPARE(m_dialogs.busyCount, 1);
    QVERIFY(!m_dialogs.busy());
}

void PageHandlersTest::fuelPictureTakesClicksAsAButton_data()
{
    qevtest::addPictureGestureRows();
}

// The picture shown, through the screen's window: one switch per click, a
// double click too; none for a right click or a press released elsewhere.
void PageHandlersTest::fuelPictureTakesClicksAsAButton()
{
    QFETCH(QString, gesture);
    QFETCH(int, clicks);
    m_form->State.LiveFlagStatus1 = 0x10;
    m_form->TimerDatiTimer();
    m_form->TimerDati->stop();
    QLabel *picture = m_form->ImageGasFuel->isVisible() ? m_form->ImageGasFuel : m_form->ImagePetrolFuel;
    QVERIFY(picture->isVisible());
    bool panelDisabled = false;
    const QList<TFuelSwitchWait> steps = recordFuelSwitch(
        m_form->PanelStato, [picture, &gesture] { qevtest::pictureGesture(picture, gesture); }, &panelDisabled);
    QCOMPARE(int(steps.size()), 3 * clicks);
}

void PageHandlersTest::wheelScrollsThePageNotAnUnfocusedList()
{
    QScrollBar *bar = m_form->PageScrollBox->verticalScrollBar();
    // A page whose controls reach below the area scrolls.
    QWidget *low = new QWidget(m_form->TabCambio);
    low->setGeometry(0, m_form->PageScrollBox->height() + 100, 10, 10);
    low->show();
    m_form->UpdatePageTabs();
    QVERIFY(bar->maximum() > 0);
    TKeyComboBox *combo = m_form->TabCambio->ComboCambio;
    // The focus in a field, not in a list (the screen opens with it on the
    // page's first list).
    click(m_form->TabCambio->EditGiriCambio);
    QCOMPARE(QApplication::focusWidget(), m_form->TabCambio->EditGiriCambio);
    const int index = combo->currentIndex();
    QWheelEvent down(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &down);
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(bar->value(), std::min(120, bar->maximum()));
    QWheelEvent up(QPointF(5, 5), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_form->TabCambio, &up);
    QCOMPARE(bar->value(), 0);
    // A focused list takes the wheel itself.
    combo->setFocus(Qt::TabFocusReason);
    QWheelEvent again(QPointF(5, 5), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &again);
    QCOMPARE(bar->value(), 0);
    delete low;
    m_form->UpdatePageTabs();
}

void PageHandlersTest::gridEdgeWalksOutOfTheGrid()
{
    click(m_form->ButtonEmissioni);
    QevDrawGrid *grid = m_form->TabEmissioni->DrawGridEmissioni;
    grid->setFocus(Qt::MouseFocusReason);
    // The first data row: Shift+Up stays in the grid, Up leaves it.
    QCOMPARE(grid->Row(), grid->FixedRows());
    key(Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), grid);
    key(Qt::Key_Up);
    QVERIFY(QApplication::focusWidget() != grid);
    QCOMPARE(QApplication::focusWidget()->parentWidget(), grid->parentWidget());

    // A grid alone in its panel keeps the focus.
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *alone = new QevDrawGrid(panel);
    alone->SetColCount(3);
    alone->SetRowCount(3);
    alone->SetFixedRows(1);
    new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    alone->setFocus();
    QVERIFY(!pagehandlers::GridEdgeKey(alone, Qt::Key_Up, Qt::NoModifier));
    QCOMPARE(QApplication::focusWidget(), alone);
}

void PageHandlersTest::markerGuards_data()
{
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("scope");
    QTest::addColumn<bool>("autoMarker");
    QTest::addColumn<int>("autoRequests");
    QTest::addColumn<int>("ecuRequests");
    QTest::newRow("all on") << true << true << true << true << 1 << 1;
    QTest::newRow("auto marker off") << true << true << true << false << 0 << 1;
    QTest::newRow("window hidden") << true << false << true << true << 0 << 0;
    QTest::newRow("chart not offered") << true << true << false << true << 0 << 0;
    QTest::newRow("no window") << false << true << true << true << 0 << 0;
}

void PageHandlersTest::markerGuards()
{
    QFETCH(bool, window);
    QFETCH(bool, visible);
    QFETCH(bool, scope);
    QFETCH(bool, autoMarker);
    QFETCH(int, autoRequests);
    QFETCH(int, ecuRequests);
    m_dm->scopeOff = !scope;
    m_dm->SetScopeAutoMarkerEnabled(autoMarker);
    std::unique_ptr<qevtest::FakeScopeChart> chart;
    if (window) {
        chart = std::make_unique<qevtest::FakeScopeChart>();
        chart->visible = visible;
    }
    m_form->NotifyScopeAutoEvent();
    m_form->NotifyScopeEcuEvent();
    key(Qt::Key_F12);  // the chart applies its own guards to a manual marker
    if (chart) {
        QCOMPARE(chart->autoMarkers, autoRequests);
        QCOMPARE(chart->ecuMarkers, ecuRequests);
        QCOMPARE(chart->manual, 1);
    }
}

// On CAMBIO, 5000 typed in the changeover threshold shows 3000 after Enter
// and after reopening the screen, the balloon reads [400 - 3000], and the
// status bar's fuel picture switches the engine between gas and petrol.
void PageHandlersTest::changeoverThresholdAsANewUser()
{
    click(m_form->ButtonCambio);
    TNumericEdit *edit = m_form->TabCambio->EditGiriCambio;
    click(edit);
    QCOMPARE(m_form->BalloonHint->Title(), QStringLiteral("[400 - 3000]"));
    qevtest::saveGrab(m_form.get(), QStringLiteral("pagehandlers_cambio_balloon.png"));
    key(Qt::Key_Home);
    key(Qt::Key_End, Qt::ShiftModifier);
    type(QStringLiteral("5000"));
    key(Qt::Key_Return);
    QCOMPARE(edit->text(), QStringLiteral("3000"));
    m_form->close();
    QVERIFY(!m_form->isVisible());
    showScreen();
    QCOMPARE(edit->text(), QStringLiteral("3000"));

    // The engine runs on petrol until the gas picture is clicked.
    auto liveStatus = [this] {
        m_clock.advance(50);
        m_form->TimerDatiTimer();
        return m_form->State.LiveFlagStatus1;
    };
    m_ecu.sim()->SetEngineMode(2);  // idle
    m_clock.advance(10000);
    const bool gasBefore = (liveStatus() & 0x10) != 0;
    click(m_form->ImageGasFuel);
    m_clock.advance(3000);
    QCOMPARE((liveStatus() & 0x10) != 0, !gasBefore);
    qevtest::saveGrab(m_form.get(), QStringLiteral("pagehandlers_fuel_switched.png"));
    click(m_form->ImagePetrolFuel);
    m_clock.advance(3000);
    QCOMPARE((liveStatus() & 0x10) != 0, gasBefore);
}

// A link lost behind the user's back: the threshold typed meanwhile is
// refused and told, the field shows again what the image and the ECU hold,
// and they still agree once the ECU answers again.
// An edit while the link is lost is told once, as a link that does not
// answer (never also as a write the ECU refused), and changes nothing.
void PageHandlersTest::editWhileTheLinkIsLost_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("id");  // a parameter the edit writes
    QTest::addColumn<int>("elements");
    // The curve's setters mark the configuration modified before they write.
    QTest::addColumn<bool>("unmodified");
    QTest::newRow("a single write") << "ButtonCambio" << "EditGiriCambio" << "2000" << 16 << 1 << true;
    QTest::newRow("a row of writes") << "ButtonSensori" << "EditBassaPressione" << "0.6" << 124 << 11 << false;
}

void PageHandlersTest::editWhileTheLinkIsLost()
{
    QFETCH(QString, button);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(int, id);
    QFETCH(int, elements);
    QFETCH(bool, unmodified);
    const auto image = [&] {
        QList<int32_t> raw;
        for (int i = 0; i < elements; ++i)
            raw << m_dm->RawValue(id, i);
        return raw;
    };
    auto *pageButton = m_form->findChild<QWidget *>(button);
    auto *field = m_form->findChild<TNumericEdit *>(edit);
    QVERIFY(pageButton && field);
    // The car's whole configuration, as the connect reads it.
    QVERIFY(qevtest::readConfiguration(*m_dm));
    click(m_form->ButtonCambio);
    m_dm->ClearModified();
    QVERIFY(m_ecu.setSwitch("link_down_ms", "4000"));
    QVERIFY(m_ecu.setSwitch("lose_link_at", "ReadPacket"));
    m_form->TimerDatiTimer();  // the live read finds the link gone and says so
    QVERIFY(!m_ecu.link()->IsConnected());
    QCOMPARE(m_dialogs.boxes.size(), 1);
    m_dialogs.boxes.clear();
    click(pageButton);
    const QString shown = field->text();
    const QList<int32_t> held = image();
    typeInto(field, typed);
    QTRY_COMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_dm->LinkLostText());
    qevtest::deliverPending();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(field->text(), shown);
    QCOMPARE(image(), held);
    if (unmodified)
        QVERIFY(!m_dm->IsModified());

    m_clock.advance(4000);  // the ECU answers again
    QVERIFY(m_form->close());
    m_dm->TimerIOTimer();
    QVERIFY(m_ecu.link()->IsConnected());
    int32_t raw = -1;
    QVERIFY(m_ecu.link()->ReadValue(m_dm->ParamDescriptor(16, TDescShape::Scalar), &raw, 1));
    QCOMPARE(raw, m_dm->RawValue(16));
    showScreen();
    QCOMPARE(field->text(), shown);
}

QTEST_MAIN(PageHandlersTest)
#include "pagehandlers_qtest.moc"
