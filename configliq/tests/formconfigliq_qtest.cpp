// The liquid-injection screen's frame (offscreen, over the real data module
// and the default edition, or editions with bound feature answers): its
// components and bindings, the page buttons as a person clicks them, Escape,
// the visibility by ECU and edition, the lists at showing, the translation,
// and the edit protocol where it differs from the vehicle screen's.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include "ButtonImage.h"
#include "CaptionFitControls.h"
#include "CaptionLanguage.h"
#include "Clock.h"
#include "EditBindings.h"
#include "ComponentResizer.h"
#include "ConfigLiqInj.h"
#include "Dialogs.h"
#include "Grab.h"
#include "GridReference.h"
#include "KeyComboBox.h"
#include "LiqScreenFixture.h"
#include "LiqBindings.h"
#include "LiqLists.h"
#include "ModMappa.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "Personalisation.h"
#include "QevCheckBox.h"
#include "QevConnection.h"
#include "QevGrid.h"
#include "QevLabel.h"
#include "Shape.h"
#include "SimulatedEcu.h"
#include "TabPompaLpi.h"
#include "Translator.h"
#include "ValueEditEx.h"
#include "iodata.h"

using liq::TLiqPage;

namespace {

// The items of a list's objects.
QList<int> comboObjects(const QComboBox *c)
{
    // An item without user data would come out as 0 here, since toInt() on an invalid QVariant
    // gives 0. The order of the list is kept, so a comparison with the result checks the order of
    // the entries as well as their values.
    QList<int> o;
    for (int i = 0; i < c->count(); ++i)
        o << c->itemData(i).toInt();
    return o;
}

}  // namespace

// The fixture supplies the members used but not declared here, among them m_form, m_dm, m_bound,
// m_dialogs and m_clock. QObject has to stay the first base, because moc requires it of a class
// with several bases. Each private slot is a test, except the set-up slots and the _data slots
// that fill the table of the test of the same name.
class FormConfigLiqTest : public QObject, protected liqtest::LiqScreenFixture<> {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void namedComponents();
    void editBindings_data();
    void editBindings();
    void pageButtonsOpenTheirPages();
    void escapeClosesAndRestoresThePoll();
    void pumpPageIsBound();
    void enterWritesOnlyBoundEdits();
    void visibility_data();
    void visibility();
    void hiddenTabsShowAsARow();
    void cylinderListAtShowAndTranslation_data();
    void cylinderListAtShowAndTranslation();
    void injectorButtonOfItsEdition();
    void translation();
    void captionsFitInEveryLanguage();
    void captionsChangeWithTheLanguage_data();
    void captionsChangeWithTheLanguage();
    void sensorEditingAsksBeforeLeaving();
    void wheelScrollsThePumpPage();

private:
    // A data module over an edition with the features of `masks` and the
    // edition code, and a screen over it.
    void openEdition(const QList<uint32_t> &masks, int code, int model = 99);
};

// Qt Test runs this once, ahead of the first init(), so the edition prepared here serves the
// screens that the tests open.
void FormConfigLiqTest::initTestCase()
{
    QEV_VERIFY_READY(prepareEdition());
}

// Runs before each test function and again before each data row, so a row never starts on the
// screen that the row before it changed.
void FormConfigLiqTest::init()
{
    makeScreen();
}

// Runs even after a failed check, which returns from the test at once. A test that stops before
// its own f.close() still has its screen taken down here.
void FormConfigLiqTest::cleanup()
{
    closeScreen();
}

void FormConfigLiqTest::openEdition(const QList<uint32_t> &masks, int code, int model)
{
    // init() has already made a screen over the default edition; it has to go before another
    // edition is bound and a second screen is made over it.
    closeScreen();
    QVERIFY(bindEdition(masks, code));
    // The screen gets the address of m_bound and not the default edition, so the edition must be
    // bound before this call and stay in place while the screen lives.
    makeScreen(model, &m_bound);
}

void FormConfigLiqTest::namedComponents()
{
    TFormConfigLiqInj &f = *m_form;
    QCOMPARE(f.size(), QSize(TFormConfigLiqInj::DesignClientWidth, TFormConfigLiqInj::DesignClientHeight));
    // findChild looks through the whole object tree by objectName and takes QObject, so it reaches
    // the actions, the timer and the dialog as well as the widgets. Renaming a component's
    // objectName breaks this test even where the C++ member keeps its name.
    for (const char *name : {"PageControl",
                             "PanelButton",
                             "PanelBarra",
                             "TimerDati",
                             "BalloonHint",
                             "PopupMappa",
                             "ActionAddMarker",
                             "ActionOverlayPanels",
                             "CellChangeDialog",
                             "PanelStato",
                             "PanelTps",
                             "PaneLambda",
                             "PanelTemp",
                             "PanelArr",
                             "ShapeReal0",
                             "ShapeReal4",
                             "LabCutoff",
                             "ImageGasFuel",
                             "ImageQuattroQuarti",
                             "LedFiltroExtraIniettateVerde",
                             "RtLabelGiri",
                             "RtLabelLambda2",
                             "LabelPressSensor",
                             "ImageObdOk",
                             "LabelStatusObd",
                             "DrawGridInjPressureFactor",
                             "DrawGridRitardoCambio",
                             "DrawGridInjGeneralFactor",
                             "DrawGridOffsetVBatt",
                             "GridColdCrankingFuelFactor",
                             "DrawGridTest",
                             "DrawGridTemp",
                             "DrawGridFiltro",
                             "DrawGridSgancio"})
        QVERIFY2(f.findChild<QObject *>(QString::fromLatin1(name)), name);
    QCOMPARE(f.ActionAddMarker->shortcut(), QKeySequence(Qt::Key_F12));
    QCOMPARE(f.ActionOverlayPanels->shortcut(), QKeySequence(Qt::Key_F11));
    QCOMPARE(f.TimerDati->interval(), 50);
    // The poll must not run on a screen that is merely built: the timer starts with show(), as the
    // Escape test checks.
    QVERIFY(!f.TimerDati->isActive());
    QCOMPARE(f.PageControl->count(), liq::kLiqPageCount);
    for (int i = 0; i < liq::kLiqPageCount; ++i) {
        liq::TLiqPageBase *page = f.Page(TLiqPage(i));
        QVERIFY(page && page->ScrollBox());
        QVERIFY2(page->ScrollBox()->objectName().startsWith(QStringLiteral("ScrollBox")),
                 qPrintable(page->objectName()));
        // No page has its tab before the screen is shown; the choice by ECU and edition comes
        // later and is checked in visibility().
        QVERIFY2(!page->TabVisible(), qPrintable(page->objectName()));
    }
    QCOMPARE(int(f.PageButtons().size()), 9);
    for (TButtonImage *b : f.PageButtons())
        QVERIFY(b->property("Tag").isValid());
    QVERIFY(f.ButtonIniettori->isHidden());
    // CAMBIO's button is already marked although no page is active yet; showing the form then
    // opens that page, as pageButtonsOpenTheirPages() checks.
    QVERIFY(f.ButtonCambio->Selected());
    QVERIFY(!f.ActivePage());
    // The pressure-factor map on its items; the reducer limits as a pair.
    TQevGrid *map = f.TabKCoefficienti->DrawGridInjPressureFactor;
    QCOMPARE(map->ColCount(), 18);  // 17 x 17 values and the references
    QCOMPARE(map->RowCount(), 18);
    QCOMPARE(map->Data(), m_dm->CoeffInjPressure);
    // The six map grids' resizers as designed (border 8, every kind, grid 10).
    for (TQevGrid *g : f.MapGrids()) {
        TResizer *r = g->Resizer();
        QVERIFY2(r, qPrintable(g->objectName()));
        QCOMPARE(r->ResizingBorder(), 8);
        // The modes are bit flags joined with OR, and the comparison is exact, so an extra mode
        // fails it just as a missing one does.
        QCOMPARE(r->ResizingMode(), raVertical | raHorizontal | raCorner | raMove);
        QCOMPARE(r->GridDimension(), 10);
        QVERIFY(r->FixDblClick());
    }
    QCOMPARE(f.TabCambio->EditRiduttore->MinValue(), 0.6);
    QCOMPARE(f.TabCambio->EditRiduttore->MaxValue(), 9.0);
}

void FormConfigLiqTest::editBindings_data()
{
    using P = liq::TLiqPage;
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");  // the element, -1 for a scalar
    // Two edits may share a parameter. Code 74 is split into elements 0 and 1, and code 155 into
    // 0, 1 and 2 over two pages, while code 156 is one scalar edited from both Iniezione and
    // AutoTar. The 17 names are all different, which the count check in editBindings() relies on.
    const struct {
        const char *name;
        P page;
        int code, index;
    } rows[] = {
        {"EditCorrBancata2", P::Lambda, 158, -1},
        {"EditTInjBenzMaxPerCambio", P::Iniezione, 146, -1},
        {"EditTempoMassimaCorrente", P::Iniezione, 74, 0},
        {"EditTempoInterSpegnimento", P::Iniezione, 74, 1},
        {"EditParamInj", P::Iniezione, 79, -1},
        {"EditCorrenteCutoff", P::Iniezione, 73, -1},
        {"EditImpedenzaIniettori", P::Iniezione, 118, -1},
        {"EditValPercHoldingCurrent", P::Iniezione, 119, -1},
        {"EditSafeDelay", P::Iniezione, 142, -1},
        {"EditCorrente", P::Iniezione, 56, -1},
        {"EditIniezioneContinua", P::Iniezione, 54, -1},
        {"EditTempoBenzExtra", P::Correzioni, 155, 0},
        {"EditTempoGasExtra", P::Correzioni, 155, 1},
        {"EditAperturaExtra", P::Iniezione, 155, 2},
        {"EditTMaxExtraInjBenz", P::Iniezione, 156, -1},
        {"EditRiconoscimentoExtrainiettate", P::AutoTar, 156, -1},
        {"EditCodeIniettore", P::Cambio, 148, 1},
    };
    // The edit's name is also the tag of its row, so a failure report says which edit it was.
    for (const auto &r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << int(r.page) << r.code << r.index;
}

// Each bound edit edits its parameter and element (as the ECU's parameter
// list names them, written here apart from the screen's table), with the
// vehicle screen's ranges; the table binds no other edit.
void FormConfigLiqTest::editBindings()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    QFETCH(int, code);
    QFETCH(int, index);
    // The edit is looked up on the page the row names, so an edit that has moved to another page
    // is not accepted by its name alone.
    TNumericEdit *e = m_form->Page(liq::TLiqPage(page))->NumericEdit(name);
    QVERIFY(e);
    QCOMPARE(e->DataCode(), code);
    QCOMPARE(e->DataIndex(), index);
    const QByteArray latin = name.toLatin1();
    const liq::TLiqEditBinding *b = nullptr;
    // QByteArray against const char * compares the characters and not the pointers. If the table
    // has no such name, b stays null and the check after the loop stops the row before b is read.
    for (const liq::TLiqEditBinding &entry : liq::LiqEditBindings())
        if (latin == entry.name)
            b = &entry;
    QVERIFY(b);
    QCOMPARE(int(b->page), page);
    // Entries marked designBound are left out of this comparison; the others must exist in the
    // shared table, from which their precision and limits are expected.
    if (!b->designBound) {
        const TBoundEdit *v = FindBoundEdit(b->name);
        QVERIFY(v);
        QCOMPARE(e->Precision(), v->precision);
        QCOMPARE(e->MinValue(), v->minValue);
        QCOMPARE(e->MaxValue(), v->maxValue);
    }
    // Each of the 17 rows finds its own entry, so a table of exactly 17 entries has no room for a
    // further binding. Adding a binding means adding a row above and raising this number.
    QCOMPARE(int(liq::LiqEditBindings().size()), 17);
    // An unbound edit has code -1 but still a key handler, so Enter in it is handled without a
    // parameter to write to. enterWritesOnlyBoundEdits() tries this on one of them.
    for (const char *unbound : liq::LiqUnboundSharedEdits()) {
        TNumericEdit *u = m_form->FindNumericEdit(QString::fromLatin1(unbound));
        QVERIFY2(u, unbound);
        QCOMPARE(u->DataCode(), -1);
        QVERIFY2(bool(u->OnKeyPress), unbound);
    }
}

void FormConfigLiqTest::pageButtonsOpenTheirPages()
{
    TFormConfigLiqInj &f = *m_form;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.ActivePage(), f.Page(TLiqPage::Cambio));  // opens on CAMBIO
    // CAMBIO comes last because it is the page the form opens on. Clicked first, it would pass
    // even if its button did nothing.
    const struct {
        TButtonImage *button;
        TLiqPage page;
    } rows[] = {{f.ButtonLambda, TLiqPage::Lambda},       {f.ButtonSensori, TLiqPage::Sensore},
                {f.ButtonMappa, TLiqPage::KCoefficienti}, {f.ButtonBenzina, TLiqPage::Benzina},
                {f.ButtonModifica, TLiqPage::AutoTar},    {f.ButtonCorrezioni, TLiqPage::Correzioni},
                {f.ButtonPompaLpi, TLiqPage::PompaLpi},   {f.ButtonCambio, TLiqPage::Cambio}};
    for (const auto &r : rows) {
        QTest::mouseClick(r.button, Qt::LeftButton);
        QCOMPARE(f.ActivePage(), f.Page(r.page));
        QVERIFY(r.button->Selected());
    }
    // A maximised or full-screen window does not keep a size given by resize(), so that state is
    // cleared first. The same pair of calls comes back in the other tests that need a fixed size.
    f.setWindowState(Qt::WindowNoState);
    f.resize(1024, 745);
    // Pictures are saved only when a grab folder is set; an ordinary run skips this second round
    // of clicks. The page's objectName goes into the file name, so each page gets its own picture.
    if (!qevtest::grabFolder().isEmpty())
        for (const auto &r : rows) {
            QTest::mouseClick(r.button, Qt::LeftButton);
            qevtest::saveGrab(&f, QStringLiteral("formconfigliq_%1.png").arg(f.ActivePage()->objectName()));
        }
    f.close();
}

void FormConfigLiqTest::escapeClosesAndRestoresThePoll()
{
    TFormConfigLiqInj &f = *m_form;
    // Counting the calls, where a flag would do for one, also shows that a single Escape reports
    // the closing once and not twice.
    int closed = 0;
    f.OnClosed = [&closed] { ++closed; };
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // While the screen is open its own TimerDati runs and the data module's IO timer is off;
    // closing must swap them back. The checks on both sides of the key press cover the two halves
    // of that exchange.
    QVERIFY(f.TimerDati->isActive());
    QVERIFY(!m_dm->IsTimerIOEnabled());
    QVERIFY(!m_dm->IsModified());  // showing writes nothing
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QVERIFY(!f.TimerDati->isActive());
    QVERIFY(m_dm->IsTimerIOEnabled());
    QCOMPARE(closed, 1);
    QVERIFY(!m_dm->IsModified());
}

void FormConfigLiqTest::pumpPageIsBound()
{
    liq::TTabPompaLpi *p = m_form->TabPompaLpi;
    QCOMPARE(p->EditPeriodoTOnPompaBenz->Value(), m_dm->PetrolPumpTimeOn);
    QCOMPARE(p->EditPeriodoTOffPompaBenz->Value(), m_dm->PetrolPumpTimeOff);
    QCOMPARE(p->EditTempoAccensionePompa->Value(), m_dm->TempoAccensionePompa);
    QCOMPARE(p->EditInitPwmAccPompa->Value(), m_dm->InitPwmAccPompa);
    QCOMPARE(p->EditPwmAccPompa->Value(), m_dm->GradinoPwmAccPompa);
    QCOMPARE(p->EditGradinoTempAccPompa->Value(), m_dm->GradinoTempoAccPompa);
    // The check box is compared with a whole flags item, and the condition ccMaskedBit checked
    // next is what makes it stand for part of that item and not for its full value.
    QCOMPARE(p->CheckReleStaccoPompaBenz->Value(), m_dm->GeneralFlagsZerpa0);
    QCOMPARE(p->CheckReleStaccoPompaBenz->Condition(), ccMaskedBit);
    QCOMPARE(p->DrawGridControlloPwmPompa->ColCount(), 9);
    QCOMPARE(p->DrawGridControlloPwmPompa->RowCount(), 2);
}

// Enter in a bound edit writes its element; EditRiccoForzato carries no id
// here (the vehicle screen's writes parameter 70).
void FormConfigLiqTest::enterWritesOnlyBoundEdits()
{
    // The texts typed below use a decimal point, so the default locale must not be one that
    // expects a comma. The setting is for the whole process and stays in force for the tests that
    // run after this one.
    QLocale::setDefault(QLocale::c());
    qevtest::SimulatedEcu ecu;
    QVERIFY2(ecu.attach(m_dm->QevConnection()->Link()), qPrintable(ecu.errorString()));
    // The simulated ECU shares the fixture's clock, so both sides of the link measure time by the
    // same source.
    ecu.useClock(&m_clock);
    TFormConfigLiqInj &f = *m_form;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.setWindowState(Qt::WindowNoState);
    f.resize(1024, 745);
    // QApplication::focusWidget() is null while no window of the application is active, and the
    // typing helper below compares against it.
    QApplication::setActiveWindow(&f);
    QTest::mouseClick(f.ButtonCorrezioni, Qt::LeftButton);
    // The click gives the edit the focus. Home followed by Shift+End selects the whole text, so
    // the typed characters replace the old value and are not added to it, and Return then triggers
    // the write.
    const auto typeInto = [](TNumericEdit *e, const QString &text) {
        QTest::mouseClick(e, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), e);
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClick(e, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    };
    // By the binding table this edit is parameter 155, element 1, which is why the value is read
    // back from that element. The page with the edit was opened first, because a mouse click needs
    // a visible target.
    TNumericEdit *gasExtra = f.TabCorrezioni->EditTempoGasExtra;
    typeInto(gasExtra, QStringLiteral("1.24"));
    QVERIFY(qAbs(m_dm->GetParamElement(155, 1) - 1.24) < 0.01);  // as the ECU stores it
    QVERIFY(m_dm->IsModified());

    // Cleared so that the IsModified() check at the end speaks for the unbound edit alone and not
    // for the write just made.
    m_dm->ClearModified();
    const int32_t before = m_dm->RawValue(70);
    // The Test page has neither a page button nor a tab, so it is opened by a direct call and not
    // by a click.
    f.SetActivePage(TLiqPage::Test);
    typeInto(f.FindNumericEdit(QStringLiteral("EditRiccoForzato")), QStringLiteral("0.5"));
    QCOMPARE(m_dm->RawValue(70), before);
    QVERIFY(!m_dm->IsModified());
    f.close();
    // The form closes first, which stops its timer; then the simulator, a local object, lets go of
    // the link before it goes out of scope.
    ecu.release();
}

void FormConfigLiqTest::visibility_data()
{
    QTest::addColumn<QList<uint32_t>>("features");
    QTest::addColumn<bool>("monofuel");
    QTest::addColumn<bool>("flexFuel");
    // Each later row differs from this one in a single column, so a failing row points at one
    // condition. An empty feature list adds nothing to what the edition already has.
    QTest::newRow("default") << QList<uint32_t>{} << false << true;
    QTest::newRow("monofuel") << QList<uint32_t>{} << true << true;
    QTest::newRow("no flex fuel") << QList<uint32_t>{} << false << false;
    QTest::newRow("pressure feature") << QList<uint32_t>{0x10000} << false << true;
    QTest::newRow("petrol offsets") << QList<uint32_t>{0x8000} << false << true;
    QTest::newRow("chart edition: no live lights") << QList<uint32_t>{0x80} << false << true;
}

void FormConfigLiqTest::visibility()
{
    QFETCH(QList<uint32_t>, features);
    QFETCH(bool, monofuel);
    QFETCH(bool, flexFuel);
    // This replaces the screen made by init(), so the flag and the availability below must be set
    // after it, and before show(), which decides what is visible.
    openEdition(features, 0);
    QVERIFY(m_dm->SetGeneralFlag(0, monofuel));  // an offline edit
    m_dm->SetParamAvailable(181, flexFuel);
    TFormConfigLiqInj &f = *m_form;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The edition's answers (the default edition's own features included).
    const auto has = [this](uint32_t mask) { return m_bound.IsPersFeatureEnabled(m_bound.persCode(mask)); };
    // Note the reversed sense of the last one: with mask 0x80 present has() gives true, leds
    // becomes false, and the lights are expected to be hidden.
    const bool pressure = has(0x10000), petrol = has(0x8000), leds = !has(0x80);
    // The expected values come from the same edition the screen asks. Without this check a feature
    // that failed to bind would change both sides alike, and its row would pass without testing
    // anything.
    for (uint32_t mask : features)
        QVERIFY(has(mask));
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for
    // anything on a page that is not the current one, so it could not be used for these pages.
    QCOMPARE(f.TabIniezione->EditTInjBenzMaxPerCambio->isHidden(), monofuel);
    QCOMPARE(f.TabIniezione->LabelTInjBenzMaxPerCambio->isHidden(), monofuel);
    QCOMPARE(f.TabFlexFuel->TabVisible(), flexFuel);
    QVERIFY(f.TabPressione->TabVisible());
    QVERIFY(f.TabFiltroBenzina->TabVisible());
    QVERIFY(!f.TabTest->TabVisible());
    // Hidden must be the opposite of the feature. With 0x10000 present pressure is true, so
    // isHidden() has to be false for each control; without it, true.
    for (QWidget *w : f.TabPressione->FeatureControls())
        QVERIFY2(w->isHidden() != pressure, qPrintable(w->objectName()));
    QCOMPARE(f.TabCorrezioni->EditTempoMortoBenz->isHidden(), !petrol);
    QCOMPARE(f.TabCorrezioni->EditTempoBenzExtra->isHidden(), !petrol);
    // The gas offset and its panel must stay in every row: the petrol feature takes away the
    // petrol edits only.
    QVERIFY(!f.TabCorrezioni->EditTempoMortoGas->isHidden());
    QVERIFY(!f.TabCorrezioni->PanelOffset->isHidden());
    for (QWidget *w : f.TabIniezione->DriveControls)
        QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
    QVERIFY(!f.TabFiltroBenzina->DrawGridSgancio->isHidden());
    QCOMPARE(f.ShapeReal4->isHidden(), !leds);
    QCOMPARE(f.LedContributiBenzinaGrigio->isHidden(), !leds);
    QVERIFY(f.TabCambio->EditNameIniettore->isHidden());
    QVERIFY(f.TabCambio->EditNameIniettore->isReadOnly());
    QVERIFY(!f.TabCambio->MemoNoteConfig->isHidden());
    f.close();
}

// The pages without a page button are reached by the tab row: PRESSIONE,
// FILTRO and FLEX FUEL; clicking a tab opens its page.
void FormConfigLiqTest::hiddenTabsShowAsARow()
{
    TFormConfigLiqInj &f = *m_form;
    // Parameter 181 brings in the FLEX FUEL tab and has to be available before show(); without it
    // the row of tabs would be one short of the list expected below.
    m_dm->SetParamAvailable(181, true);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(!f.PageTabBar->isHidden());
    QStringList tabs;
    for (QPushButton *b : f.PageTabBar->findChildren<QPushButton *>())
        tabs << b->objectName();
    // findChildren gives the buttons in the order of the object tree, which need not be that of
    // the names, so they are sorted before the comparison. A button's name is "PageTab" followed
    // by its page's objectName, which gives the doubled "Tab".
    tabs.sort();
    QCOMPARE(tabs, (QStringList{QStringLiteral("PageTabTabFiltroBenzina"), QStringLiteral("PageTabTabFlexFuel"),
                                QStringLiteral("PageTabTabPressione")}));
    auto *filter = f.PageTabBar->findChild<QPushButton *>(QStringLiteral("PageTabTabFiltroBenzina"));
    QTest::mouseClick(filter, Qt::LeftButton);
    QCOMPARE(f.ActivePage(), f.Page(TLiqPage::FiltroBenzina));
    QVERIFY(filter->isChecked());
    // A page opened from the tab row belongs to no page button, so the button of the page just
    // left must lose its mark.
    QVERIFY(!f.ButtonCambio->Selected());
    // bottom() is the last row of pixels inside the area, y + height - 1. An area ending at 699
    // above a bar at 700 therefore passes, and one pixel of overlap fails.
    QVERIFY(f.PageControl->geometry().bottom() < f.PanelBarra->y());
    f.close();
}

void FormConfigLiqTest::cylinderListAtShowAndTranslation_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("subVersion");
    QTest::addColumn<QList<int>>("shown");
    // For model 99 the list at showing depends on the sub-version: 0 leaves only 3 and 4, and 1
    // gives the five entries of the next row.
    QTest::newRow("99 sub-version 0") << 99 << 0 << QList<int>{3, 4};
    QTest::newRow("99 sub-version 1") << 99 << 1 << QList<int>{3, 4, 5, 6, 8};
    QTest::newRow("53") << 53 << 0 << QList<int>{3, 4, 5, 6, 8, 10};
    QTest::newRow("94") << 94 << 0 << QList<int>{3, 4, 5, 6, 8};
}

void FormConfigLiqTest::cylinderListAtShowAndTranslation()
{
    QFETCH(int, model);
    QFETCH(int, subVersion);
    QFETCH(QList<int>, shown);
    m_dm->setModel(model);
    // The sub-version is read from element 0 of parameter 21. It is set before both the
    // translation and the showing, since each of them fills the list anew.
    m_dm->SetRawValue(21, 0, subVersion);
    m_form->TranslateForm();
    // The translation lists every extended entry for model 99.
    if (model == 99)
        QCOMPARE(comboObjects(m_form->TabCambio->ComboCilindri), (QList<int>{3, 4, 5, 6, 8}));
    m_form->show();
    // Showing must refill what the translation left. In the row for sub-version 0 the list goes
    // from {3, 4, 5, 6, 8} to {3, 4}, so dropping the refill at showing would fail here.
    QCOMPARE(comboObjects(m_form->TabCambio->ComboCilindri), shown);
    m_form->close();
}

// The edition with feature 0x800000 and code 35 has INIETTORI's button.
void FormConfigLiqTest::injectorButtonOfItsEdition()
{
    openEdition({0x800000}, 35, 55);
    TFormConfigLiqInj &f = *m_form;
    QVERIFY(!f.ButtonIniettori->isHidden());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTest::mouseClick(f.ButtonIniettori, Qt::LeftButton);
    QCOMPARE(f.ActivePage(), f.Page(TLiqPage::Iniezione));
    f.close();
    // Same feature and same model as above, with only the code changed from 35 to 17, so the
    // missing button is due to the code alone.
    openEdition({0x800000}, 17, 55);
    QVERIFY(m_form->ButtonIniettori->isHidden());
}

void FormConfigLiqTest::translation()
{
    TTranslator *tr = m_dm->Translator();
    // Checked first because the expected texts below come from this same translator.
    QVERIFY(tr->IsLoaded());
    m_form->TranslateForm();
    // The misses are joined into the failure message, so one run names all that found no
    // translation.
    QVERIFY2(m_form->TranslationMisses().isEmpty(), qPrintable(m_form->TranslationMisses().join(',')));
    // Text 300 is the question asked before leaving unfinished sensor editing;
    // sensorEditingAsksBeforeLeaving() expects the same text in the dialog.
    QCOMPARE(m_form->UnitText(TFormConfigLiqInj::SlotPageChangeQuestion), tr->GetString(300));
    QCOMPARE(m_form->UnitText(8), tr->GetString(118));
    QVERIFY(m_form->UnitText(27).isEmpty());
    QCOMPARE(m_form->BreakpointOrderMessage, tr->GetString(1078));
    QCOMPARE(m_form->ButtonPompaLpi->Caption(), tr->GetString(1052));
    // This caption is compared with a literal and not with a translator text, so it must read the
    // same in whichever language is set.
    QCOMPARE(m_form->TabFlexFuel->Caption(), QStringLiteral("FLEX FUEL"));
    // The status bar's labels show "not available" in the language.
    QCOMPARE(m_form->RtLabelGiri->FixedText(), tr->GetString(118));
    // The grids' dialog texts carry their keys.
    TQevGrid *map = m_form->TabKCoefficienti->DrawGridInjPressureFactor;
    // The dialog texts go to a grid as lines of the form key=text. The grid itself takes seven,
    // while its row and column references take six each.
    QCOMPARE(map->MsgStrings().size(), 7);
    QCOMPARE(map->MsgStrings().first(), QStringLiteral("Caption=") + tr->GetString(224));
    const QStringList refs = map->RowReferences()->MsgStrings();
    QCOMPARE(refs.size(), 6);
    // The order counts, as line i is compared with key i. The equals sign is part of the
    // comparison, so a longer key that merely begins alike does not pass.
    const char *keys[] = {"Caption", "ButtonOk", "ButtonCancel", "RefLabel", "RefTitle", "SortError"};
    for (int i = 0; i < 6; ++i)
        QVERIFY2(refs[i].startsWith(QString::fromLatin1(keys[i]) + QLatin1Char('=')), qPrintable(refs[i]));
    QCOMPARE(map->ColReferences()->MsgStrings(), refs);
    // Lists: ignition with its fourth entry, injectors from the catalogue.
    QComboBox *ignition = m_form->TabCambio->ComboAccensione;
    QCOMPARE(ignition->count(), 4);
    // The fourth entry has no text of its own: it is text 136 with " 2" added.
    QCOMPARE(ignition->itemText(3), tr->GetString(136) + QStringLiteral(" 2"));
    QCOMPARE(m_form->TabCambio->ComboTipoIniettore->count(), int(configlists::InjectorCatalogueNames(m_pers).size()));
}

// In every language and both unit sets nothing is cut: captions, edits with
// their values at either limit, and the cells of every grid. With
// QEV_GRAB_DIR every page is saved for a look.
void FormConfigLiqTest::captionsFitInEveryLanguage()
{
    TTranslator *tr = m_dm->Translator();
    QVERIFY(tr->LanguageCount() >= 2);
    m_form->show();
    m_form->setWindowState(Qt::WindowNoState);
    m_form->resize(1024, 745);
    const bool grab = !qevtest::grabFolder().isEmpty();
    // Faults are gathered and not checked one by one, so a single run lists every cut caption over
    // all languages, units and pages.
    QStringList faults;
    const struct {
        TEnumMeasureUnit pressure, temperature;
        const char *name;
    } units[] = {{muBar, muCelsius, "bar"}, {muPsi, muFahrenheit, "psi"}};
    for (const auto &u : units) {
        m_dm->SetPressureUnitUser(u.pressure);
        m_dm->SetTemperatureUnitUser(u.temperature);
        for (int language = 0; language < tr->LanguageCount(); ++language) {
            // Changing the translator's language does not by itself change the form;
            // TranslateForm() has to follow. The units are then applied, so that the form is
            // measured with both in place.
            tr->SetLanguage(language);
            m_form->TranslateForm();
            m_form->ApplyMeasureUnits();
            const QString where = QStringLiteral("%1 %2").arg(tr->GetLanguageName(language), QLatin1String(u.name));
            for (TButtonImage *b : m_form->PageButtons())
                if (const QString f = qevtest::controlCutCaptionText(b); !f.isEmpty())
                    faults << QStringLiteral("%1 [%2]: %3").arg(b->objectName(), where, f);
            // The casts give both panels the common type QWidget *, which the braced list needs in
            // order to be deduced.
            for (QWidget *w : {static_cast<QWidget *>(m_form->PanelBarra),
                               static_cast<QWidget *>(m_form->CellChangeDialog)})
                for (const QString &f : qevtest::controlCaptionFaults(w))
                    faults << QStringLiteral("%1 [%2]: %3").arg(w->objectName(), where, f);
            for (int i = 0; i < liq::kLiqPageCount; ++i) {
                // Each page as its show handler fills it.
                m_form->SetActivePage(TLiqPage(i));
                QWidget *content = m_form->Page(TLiqPage(i))->Content();
                for (const QString &f : qevtest::controlCaptionFaults(content))
                    faults << QStringLiteral("%1 [%2]: %3").arg(content->objectName(), where, f);
                // The page fits its area: nothing to scroll to, no panel past
                // its edge.
                QScrollArea *box = m_form->Page(TLiqPage(i))->ScrollBox();
                // A maximum above 0 means that the content is taller than the visible area at the
                // window size set above.
                if (box->verticalScrollBar()->maximum() > 0)
                    faults << QStringLiteral("%1 [%2]: scrolls by %3 pixels")
                                  .arg(content->objectName(), where)
                                  .arg(box->verticalScrollBar()->maximum());
                const QSize area = box->viewport()->size();
                // Only direct children are taken, since their geometry is in the content's own
                // coordinates and can be compared with the area. bottom() is the last pixel
                // inside: in an area 600 high, a panel ending at 599 passes and one ending at 600
                // is a fault, reported as reaching 601.
                for (QWidget *w : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                    if (w->isVisibleTo(content) &&
                        (w->geometry().bottom() >= area.height() || w->geometry().right() >= area.width()))
                        faults << QStringLiteral("%1 [%2]: %3 reaches %4, %5 past the page area %6 x %7")
                                      .arg(content->objectName(), where, w->objectName())
                                      .arg(w->geometry().right() + 1)
                                      .arg(w->geometry().bottom() + 1)
                                      .arg(area.width())
                                      .arg(area.height());
                // Page, language and unit set are all in the file name, so no picture overwrites
                // another.
                if (grab)
                    qevtest::saveGrab(m_form.get(), QStringLiteral("liq_%1_%2_%3.png")
                                                        .arg(m_form->Page(TLiqPage(i))->objectName())
                                                        .arg(language)
                                                        .arg(QLatin1String(u.name)));
            }
        }
    }
    // Units and language are put back before the verdict, because a failing QVERIFY2 returns at
    // once and would skip anything after it.
    m_dm->SetPressureUnitUser(muBar);
    m_dm->SetTemperatureUnitUser(muCelsius);
    tr->SetLanguage(0);
    m_form->close();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// With English chosen, no caption on any page still reads as in Italian, but
// for the captions kept in every language, which read exactly their text in
// both languages (by component, a grid's drawn text as "grid: text"). Shown
// captions, then every component's (other ECU models and editions show them).
void FormConfigLiqTest::captionsChangeWithTheLanguage_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::newRow("shown captions") << false;
    QTest::newRow("every component") << true;
}

void FormConfigLiqTest::captionsChangeWithTheLanguage()
{
    QFETCH(bool, hidden);
    // The key is the component, or the grid with its drawn text, and the value is the exact text
    // expected in both languages. A listed caption that later gets a translation fails the test
    // until its line is removed.
    const QMap<QString, QString> kept = {
        {"ButtonMinLevel", "MIN level"},
        {"ButtonMaxLevel", "MAX level"},
        {"ButtonFindLevel", "FIND"},
        {"ButtonObdTool", "OBD Scan tool"},
        {"CheckRetroazioneInCorrente", "Retroazione in corrente"},
        {"ButtonFlexFuel", "Flex fuel calibration"},
        {"ButtonResetFlexFuel", "Reset"},
        {"StaticFlexFuel", "FLEX FUEL DISABLED"},  // flex fuel is off in the simulated ECU
        {"LabelOpenLoop", "OPEN LOOP"},
        {"DrawGridFiltro: bar/rpm", "bar/rpm"},
        {"DrawGridSgancio: Options", "Options"},
        {"DrawGridTest: BYTE", "BYTE"},
        {"DrawGridTest: WORD", "WORD"},
        {"DrawGridTest: TIME", "TIME"},
    };
    TTranslator *tr = m_dm->Translator();
    // The language numbers 0 and 1 are used directly below, so their meaning is pinned here first.
    QCOMPARE(tr->GetLanguageName(0), QStringLiteral("Italiano"));
    QCOMPARE(tr->GetLanguageName(1), QStringLiteral("English"));
    // Some texts are the same word in both languages. They are collected from the translator and
    // handed to the comparison, so that a correct caption which happens to match is not reported.
    const QSet<QString> alike = qevtest::alikeTexts(*tr, 0, 1);
    // Switches the language, translates the form and gathers the captions of all pages into one
    // map. Each page is made active before it is read, since its show handler fills part of it. A
    // key met again replaces the earlier entry.
    auto captions = [this, tr, hidden](int language) {
        tr->SetLanguage(language);
        m_form->TranslateForm();
        QMap<QString, QString> all;
        for (int i = 0; i < liq::kLiqPageCount; ++i) {
            m_form->SetActivePage(TLiqPage(i));
            const QMap<QString, QString> shown =
                qevtest::shownCaptions(m_form->Page(TLiqPage(i))->Content(), hidden);
            for (auto it = shown.cbegin(); it != shown.cend(); ++it)
                all.insert(it.key(), it.value());
        }
        return all;
    };
    const QMap<QString, QString> italian = captions(0), english = captions(1);
    // The language is set back as soon as both maps are filled, before the checks that may end the
    // test early.
    tr->SetLanguage(0);
    // Guards against an empty pass: if the gathering found nothing, there would be no caption
    // alike in both languages and the test would succeed.
    QVERIFY(italian.size() > 50);
    QStringList same = qevtest::sameInBothLanguages(italian, english, qevtest::keysOf(kept), alike);
    same += qevtest::keptCaptionFaults(kept, {italian, english});
    // Each fault is printed on its own, as the final message carries only their number.
    for (const QString &s : same)
        qWarning("%s", qPrintable(s));
    QVERIFY2(same.isEmpty(), qPrintable(QString::number(same.size()) + QStringLiteral(" captions still Italian (listed above)")));
}

// With the sensor parameters open on SENSORI, leaving the page or closing
// asks text 300; No keeps the page, the screen and the editing.
void FormConfigLiqTest::sensorEditingAsksBeforeLeaving()
{
    TFormConfigLiqInj &f = *m_form;
    // The question's text reaches the form through the translation, so this comes before the first
    // click that asks it.
    f.TranslateForm();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTest::mouseClick(f.ButtonSensori, Qt::LeftButton);
    // The editing state is set directly, without going through the page's own controls; the
    // question depends on this flag.
    f.State.TempSensorEditing = true;
    // The answer must be queued before the click, because the dialog is asked and answered while
    // the click is being handled.
    m_dialogs.queueAnswer(qev::BtnNo);
    QTest::mouseClick(f.ButtonLambda, Qt::LeftButton);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_dm->Translator()->GetString(300));
    QCOMPARE(f.ActivePage(), f.Page(TLiqPage::Sensore));
    QVERIFY(f.State.TempSensorEditing);
    m_dialogs.queueAnswer(qev::BtnNo);
    QTest::keyClick(&f, Qt::Key_Escape);
    // The list of boxes grows through the test: one after the page button, two after Escape, and
    // still two at the end, which shows that leaving with the flag off asks nothing.
    QCOMPARE(m_dialogs.boxes.size(), 2);
    QVERIFY(f.isVisible());
    QVERIFY(f.State.TempSensorEditing);
    // Elsewhere nothing is asked.
    f.State.TempSensorEditing = false;
    QTest::mouseClick(f.ButtonLambda, Qt::LeftButton);
    QCOMPARE(f.ActivePage(), f.Page(TLiqPage::Lambda));
    QCOMPARE(m_dialogs.boxes.size(), 2);
    f.close();
}

void FormConfigLiqTest::wheelScrollsThePumpPage()
{
    TFormConfigLiqInj &f = *m_form;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.setWindowState(Qt::WindowNoState);
    f.resize(1015, 500);  // the page no longer fits
    QTest::mouseClick(f.ButtonPompaLpi, Qt::LeftButton);
    QScrollBar *bar = f.TabPompaLpi->ScrollBox()->verticalScrollBar();
    // Makes sure there is something to scroll; otherwise the bar could not move and the last check
    // would blame the wheel.
    QVERIFY(bar->maximum() > 0);
    // The wheel over the relay panel, as the mouse gives it.
    QWidget *over = f.TabPompaLpi->PanelRelePompa;
    const QPoint at(5, 5);
    // The angle of -120 is one notch of an ordinary wheel, turned towards the user, which scrolls
    // down. The pixel delta is left empty, as with a mouse that reports notches only.
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The event goes to the panel and not to the scroll area. Qt passes a wheel event that a
    // widget ignores on to its parent, so the bar moves only if nothing in between keeps the
    // event.
    QApplication::sendEvent(over, &wheel);
    QVERIFY(bar->value() > 0);
    f.close();
}

// Supplies main() with the application object and runs the test slots. The .moc file has to be
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(FormConfigLiqTest)
#include "formconfigliq_qtest.moc"
