// Roads through the configuration screen as an installer takes them, with the
// mouse and keys against the simulated ECU: the range balloon never takes a
// click or a key meant for a field; a reducer curve the ECU refuses is said
// with a real message box and not shown as done; the emissions breakpoints
// on an edition without the time rows; Ctrl+V after the map's popup saw an
// empty clipboard; the status bar's live values in the user's units.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <array>
#include <cmath>
#include <utility>

#include "ButtonImage.h"
#include "CentriCelle.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "NumericEdit.h"
#include "QevDrawGrid.h"
#include "QevLabel.h"
#include "RangeBalloon.h"
#include "RealMessageBoxes.h"
#include "TabCambio.h"
#include "TabKCoefficienti.h"
#include "Translator.h"
#include "iodata.h"

using namespace qevtest;

namespace {

// Marks the whole text of the focused edit and types `text` over it.
void typeOver(const QString &text)
{
    key(Qt::Key_Home);
    key(Qt::Key_End, Qt::ShiftModifier);
    type(text);
}

// A number in the locale's form.
QString number(double v, int decimals) { return QLocale().toString(v, 'f', decimals); }

}  // namespace

class PageRoadsTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup() { closeScreen(); }
    void balloonLetsTheClickThroughToTheNextField();
    void refusedReducerCurveIsSaidAndNotShownAsDone();
    void breakpointsWithoutTheEditionsTimeRows();
    void pasteAfterThePopupSawAnEmptyClipboard();
    void statusBarInTheUsersUnits();

private:
    RealMessageBoxes m_boxes;
    TPersonalisation m_edition;
};

void PageRoadsTest::init()
{
    QLocale::setDefault(QLocale::c());
    QVERIFY2(openDataModule(), qPrintable(m_ecu.errorString()));
    // The ECU changes over by engine speed (the threshold shows on CAMBIO).
    QVERIFY(m_dm->SetChangeoverMode(0));
    openForm();
    m_form->TranslateForm();
    QVERIFY(showForm());
    QVERIFY(activateForm());
    m_dm->SetTimerRefreshEnabled(false);
    m_dialogs.boxes.clear();
}

// CAMBIO: the threshold's balloon stands over the temperature field; a click
// where it stands reaches the field, so what is typed next leaves the
// threshold at 1800. A key in the field puts the balloon away.
void PageRoadsTest::balloonLetsTheClickThroughToTheNextField()
{
    click(m_form->ButtonCambio);
    TNumericEdit *rpm = m_form->TabCambio->EditGiriCambio;
    TNumericEdit *temp = m_form->TabCambio->EditTempRiduttore;
    QVERIFY(rpm->isVisible() && temp->isVisible());
    TRangeBalloon *balloon = m_form->BalloonHint;

    click(rpm);
    QVERIFY(balloon->isVisible());
    QCOMPARE(balloon->Field(), rpm);
    // Where the balloon stands over the temperature field.
    QVERIFY(!balloon->isWindow());
    const QRect over = QRect(balloon->mapTo(m_form.get(), QPoint(0, 0)), balloon->size()) &
                       QRect(temp->mapTo(m_form.get(), QPoint(0, 0)), temp->size());
    QVERIFY2(!over.isEmpty(), "the balloon does not cover the next field");
    const QPoint middle = over.center();
    qevtest::saveGrab(m_form.get(), QStringLiteral("pageroads_balloon.png"));
    // A key in the field: the balloon is gone at once.
    key(Qt::Key_End);
    QVERIFY(!balloon->isVisible());

    click(rpm);
    typeOver(QStringLiteral("1800"));
    key(Qt::Key_Return);
    // Within the two seconds, the balloon standing (the threshold entered
    // again): the mouse on the temperature field's middle.
    if (QApplication::focusWidget() == rpm)
        key(Qt::Key_Tab);
    click(rpm);
    QVERIFY(balloon->isVisible());
    // The click goes to the screen's window where the balloon stands, as the
    // window system hands it over.
    QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, Qt::NoModifier, middle);
    QCOMPARE(QApplication::focusWidget(), temp);
    QVERIFY(!balloon->isVisible() || balloon->Field() == temp);
    typeOver(QStringLiteral("40"));
    QCOMPARE(temp->text(), QStringLiteral("40"));
    key(Qt::Key_Return);
    QCOMPARE(m_dm->GetParamValue(15), 40.0);
    QCOMPARE(temp->text(), QStringLiteral("40"));
    QCOMPARE(m_dm->GetParamValue(16), 1800.0);
    QCOMPARE(rpm->text(), QStringLiteral("1800"));
}

// The ECU refuses the curve: Yes to the question, then the refusal in a real
// message box; the edit shows the curve's nominal pressure the ECU still
// holds, and the curve is the old one.
void PageRoadsTest::refusedReducerCurveIsSaidAndNotShownAsDone()
{
    closeScreen();
    QVERIFY2(openDataModule(), qPrintable(m_ecu.errorString()));
    m_form = std::make_unique<TFormConfig>(*m_dm, &m_boxes);
    m_form->TranslateForm();
    QVERIFY(showForm());
    QVERIFY(activateForm());
    m_dm->SetTimerRefreshEnabled(false);
    click(m_form->ButtonCambio);
    TNumericEdit *edit = m_form->TabCambio->EditRiduttore;
    QVERIFY(edit->isVisible());
    std::array<double, 15> curve{};
    for (int i = 0; i < 15; ++i)
        curve[size_t(i)] = m_dm->GetPressDiffRif(i);
    const QString shown = edit->text();
    const double nominal = edit->HeldValue();
    const double typed = nominal < 1.5 ? nominal + 0.3 : nominal - 0.3;

    QVERIFY2(m_ecu.setSwitch("refuse_write", "123,124"), qPrintable(m_ecu.errorString()));
    m_boxes.texts.clear();
    m_boxes.answers = {QMessageBox::Yes};
    click(edit);
    typeOver(number(typed, 2));
    key(Qt::Key_Return);
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    m_form->TimerDati->stop();

    QVERIFY2(m_boxes.failures.isEmpty(), qPrintable(m_boxes.failures.join(QLatin1String("; "))));
    QCOMPARE(m_boxes.texts.size(), 2);
    QCOMPARE(m_boxes.texts[1], m_form->MessageText(959));
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->HeldValue(), nominal);
    QCOMPARE(m_form->State.ShownReducerPressure, nominal);
    for (int i = 0; i < 15; ++i)
        QCOMPARE(m_dm->GetPressDiffRif(i), curve[size_t(i)]);
}

// An edition without the time rows: the dialog of the emissions breakpoints
// hides them, and its OK writes the engine speeds and pressures although the
// ECU's time rows (all 0) do not rise; the time rows stay as they were.
void PageRoadsTest::breakpointsWithoutTheEditionsTimeRows()
{
    closeScreen();
    QVERIFY(TEditionOverride::bind(m_pers, m_edition, {}, m_pers.GetSubCliCode(), {0x10000}));
    QVERIFY(!m_edition.HasPersFeature(0x10000));
    QVERIFY2(openScreen(&m_edition), qPrintable(m_ecu.errorString()));
    m_dm->SetTimerRefreshEnabled(false);
    for (int i = 0; i < 12; ++i)
        QVERIFY(m_dm->SetRifGiri(i, 1000 + 400 * i));
    for (int i = 0; i < 4; ++i) {
        QVERIFY(m_dm->SetEmissionMapRowMap(i, 0.5 + 0.5 * i));
        QVERIFY(m_dm->SetEmissionMapRowTime(i, 0));
        QCOMPARE(m_dm->GetEmissionMapRowTime(i), 0.0);
    }
    if (m_form->ButtonEmissioni->isVisible())
        click(m_form->ButtonEmissioni);
    else
        showPage(TConfigPage::Emissioni);
    m_form->TimerDati->stop();

    bool seen = false;
    QTimer::singleShot(0, [&] {
        // Run by the dialog's own loop: its keys once it is the active window
        // with the focus in it (the bound only ends a dialog that never takes it).
        QPointer<TFormCentriCelle> d = qobject_cast<TFormCentriCelle *>(QApplication::activeModalWidget());
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QVERIFY(QTest::qWaitFor([&] { return d && d->isAncestorOf(QApplication::focusWidget()); }, 60000));
        seen = true;
        QVERIFY(d->GroupRifTime->isHidden());
        QCOMPARE(QApplication::focusWidget(), d->EditRifGiri[0]);
        typeOver(QStringLiteral("900"));
        click(d->NumEditRifMap[0]);
        typeOver(QStringLiteral("0.4"));
        click(d->ButtonOk);
        if (d && d->isVisible())
            d->reject();
    });
    QevDrawGrid *g = m_form->findChild<QevDrawGrid *>(QStringLiteral("DrawGridEmissioni"));
    QVERIFY(g && g->isVisible());
    QTest::mouseDClick(g, Qt::LeftButton, {}, g->CellRect(3, 0).center());
    QVERIFY(seen);
    QVERIFY2(m_dialogs.boxes.isEmpty(), qPrintable(m_dialogs.boxes.value(0).text));
    QCOMPARE(m_dm->GetRifGiri(0), 900);
    QCOMPARE(m_dm->GetRifGiri(1), 1400);
    QVERIFY(std::abs(m_dm->GetEmissionMapRowMap(0) - 0.4) < 0.005);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(m_dm->GetEmissionMapRowTime(i), 0.0);
}

// MAPPA: the popup opened with an empty clipboard greys Paste; after Escape,
// Ctrl+C on a block and Ctrl+V elsewhere paste it.
void PageRoadsTest::pasteAfterThePopupSawAnEmptyClipboard()
{
    QVERIFY(m_dm->SetKMapSize(12, 12));
    click(m_form->ButtonMappa);
    m_form->TimerDati->stop();
    QevDrawGrid *g = m_form->TabKCoefficienti->DrawGridK;
    QVERIFY(m_dm->SetKMapCell(0, 0, 50));
    QVERIFY(m_dm->SetKMapCell(0, 1, 60));
    QVERIFY(m_dm->SetKMapCell(3, 0, 10));
    QVERIFY(m_dm->SetKMapCell(3, 1, 10));
    auto centre = [g](int c, int r) { return g->CellRect(c, r).center(); };
    QApplication::clipboard()->clear();

    QTest::mouseClick(g, Qt::LeftButton, {}, centre(1, 1));
    // The right button through the window, as the window system delivers it
    // (the context menu comes from there).
    QTest::mouseClick(m_form->windowHandle(), Qt::RightButton, {}, g->mapTo(m_form.get(), centre(1, 1)));
    QMenu *popup = m_form->PopupMenuGrid;
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(!m_form->MenuIncolla->isEnabled());
    QTest::keyClick(popup, Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());

    if (QApplication::activeWindow() != m_form.get())
        QVERIFY(activateForm());
    QTest::mouseClick(g, Qt::LeftButton, {}, centre(1, 1));
    QTest::keyClick(g, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(!QApplication::clipboard()->text().isEmpty());
    QTest::mouseClick(g, Qt::LeftButton, {}, centre(1, 4));
    QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
    m_form->TimerDati->stop();
    QCOMPARE(m_dm->GetKMapCell(3, 0), 50);
    QCOMPARE(m_dm->GetKMapCell(3, 1), 60);
}

// °F and psi chosen: the temperatures and pressures of the status bar in
// them, with their units, from a known live packet.
void PageRoadsTest::statusBarInTheUsersUnits()
{
    m_dm->SetTemperatureUnitUser(muFahrenheit);
    m_dm->SetPressureUnitUser(muPsi);
    m_form->hide();
    QVERIFY(showForm());
    QVERIFY(activateForm());
    setLiveRaw(m_dm->ValorePressione, 1210);
    setLiveRaw(m_dm->ValorePressioneColl, 330);
    setLiveRaw(m_dm->TempRid, 70);
    setLiveRaw(m_dm->TempGas, 30);
    const QString psi = m_dm->Translator()->GetString(1032);
    const QString fahrenheit = m_dm->Translator()->GetString(1031);
    QCOMPARE(m_form->RtLabelPress->text(), QStringLiteral("17.55 ") + psi);
    QCOMPARE(m_form->RtLabelPressColl->text(), QStringLiteral("4.79 ") + psi);
    for (auto [label, item] : {std::pair{m_form->RtLabelTempRid, m_dm->TempRid},
                               std::pair{m_form->RtLabelTempGas, m_dm->TempGas}}) {
        const double celsius = item->GetUserValue();
        const QString expected = QString::number(std::lround(celsius * 1.8 + 32)) + QLatin1Char(' ') + fahrenheit;
        QCOMPARE(label->text(), expected);
    }
    qevtest::saveGrab(m_form.get(), QStringLiteral("pageroads_statusbar_psi.png"));

    // Back to °C and bar: the same packet in them.
    m_dm->SetTemperatureUnitUser(muCelsius);
    m_dm->SetPressureUnitUser(muBar);
    m_form->hide();
    QVERIFY(showForm());
    QCOMPARE(m_form->RtLabelPress->text(), QStringLiteral("1.21 ") + m_dm->Translator()->GetString(115));
    QVERIFY(m_form->RtLabelTempRid->text().endsWith(m_dm->Translator()->GetString(113)));
}

QTEST_MAIN(PageRoadsTest)
#include "pageroads_qtest.moc"
