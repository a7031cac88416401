/*
 * Builds the liquid-injection configuration window and runs it from showing to closing. The
 * constructor creates the widgets, pages and bindings once; each showing goes through FormShow,
 * which reads the data again, sets what is visible and starts the live tick, and FormClose hands
 * polling back. Pages are chosen from the button column or the tab row: both ask
 * PageControlChanging first and then call SetActivePage, which shows the page and runs its
 * TabShow. The pages sit both in m_pages, indexed by TLiqPage, and in the stacked widget, and the
 * two orders have to agree. m_pageActive tells whether a page counts as active, and
 * State.FillingControls marks check boxes being filled by code.
 */
#include "ConfigLiqInj.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "ButtonImage.h"
#include "Dialogs.h"
#include "EditBindings.h"
#include "FuelPictures.h"
#include "KeyComboBox.h"
#include "LiqBindings.h"
#include "LiqGridScreen.h"
#include "Logging.h"
#include "ModMappa.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "PageKit.h"
#include "PageTabRow.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevDrawGrid.h"
#include "QevRegistryData.h"
#include "ScreenContext.h"
#include "ScreenEvents.h"
#include "ScreenWindow.h"
#include "Shape.h"
#include "TabOrder.h"
#include "TabPompaLpi.h"
#include "Translator.h"
#include "ValueEditEx.h"
#include "WidgetDialogs.h"
#include "iodata.h"

using liq::TLiqPage;

namespace {

// Design sizes at no zoom. The buttons start at x = 6 and are 140 - 12 = 128 wide, which leaves 6
// pixels on either side of the column.
constexpr int kButtonColumnWidth = 140;
constexpr int kStatusBarHeight = 100;
constexpr int kTabRowHeight = 26;

// One row ties a button to its page. The pointer to member lets buildPageButtons store each new
// button in the form's own field. Tags have gaps (5 is followed by 7, then 11), so a row must be
// found by comparing its tag, not by using the tag as an index.
struct TPageButtonDesign {
    TButtonImage *TFormConfigLiqInj::*member;
    const char *name;
    const char *caption;
    int tag;
    TLiqPage page;
};

// The nine page buttons by Tag; INIETTORI's is shown only for its edition.
constexpr TPageButtonDesign kPageButtons[] = {
    {&TFormConfigLiqInj::ButtonCambio, "ButtonCambio", "CAMBIO", 0, TLiqPage::Cambio},
    {&TFormConfigLiqInj::ButtonLambda, "ButtonLambda", "LAMBDA", 1, TLiqPage::Lambda},
    {&TFormConfigLiqInj::ButtonSensori, "ButtonSensori", "SENSORI", 2, TLiqPage::Sensore},
    {&TFormConfigLiqInj::ButtonMappa, "ButtonMappa", "MAPPA", 3, TLiqPage::KCoefficienti},
    {&TFormConfigLiqInj::ButtonBenzina, "ButtonBenzina", "GAS/BENZINA", 4, TLiqPage::Benzina},
    {&TFormConfigLiqInj::ButtonModifica, "ButtonModifica", "MODIFICA CARB.", 5, TLiqPage::AutoTar},
    {&TFormConfigLiqInj::ButtonCorrezioni, "ButtonCorrezioni", "CORREZIONI", 7, TLiqPage::Correzioni},
    {&TFormConfigLiqInj::ButtonPompaLpi, "ButtonPompaLpi", "POMPA LPI", 11, TLiqPage::PompaLpi},
    {&TFormConfigLiqInj::ButtonIniettori, "ButtonIniettori", "INIETTORI", 12, TLiqPage::Iniezione},
};

// The edition with the editions feature and the code `code`.
bool editionIs(const TPersonalisation &pers, int code)
{
    // The code counts only when the feature bit is set as well; a matching code alone does not
    // make the edition.
    return pers.HasPersFeature(0x800000) && int(pers.GetSubCliCode()) == code;
}

// The screen context of the shared page handlers.
class TLiqPageScreen final : public TScreenContext<IPageScreen> {
public:
    // Created in the form's initialiser list, before any page exists. The form reference is
    // therefore only stored here, and the methods look up pages and panels when they are called.
    explicit TLiqPageScreen(TFormConfigLiqInj &form) : TScreenContext(form), m_form(form) {}
    QString PageChangeQuestion() const override { return Form().UnitText(TFormConfigLiqInj::SlotPageChangeQuestion); }
    bool PageSensorEditingOpen() const override
    {
        // An open edit counts only while the sensor page is the active one; the flag alone is not
        // enough.
        return Form().State.TempSensorEditing && Form().ActivePage() == Form().Page(TLiqPage::Sensore);
    }
    // Takes the same path as a click on the button, so an edit closed by a page change ends like
    // one closed by hand.
    void ClosePageSensorEditing() override { Form().ButtonNuoviParametriClick(); }
    QWidget *PageStatusPanel() const override { return Form().PanelStato; }
    QScrollArea *PageScrollBox() const override
    {
        // Null before the first showing, when no page is active; the test below then gives no
        // scroll box.
        liq::TLiqPageBase *page = Form().ActivePage();
        // TEST has no scroll box of its own to wheel.
        return page && page != Form().Page(TLiqPage::Test) ? page->ScrollBox() : nullptr;
    }

private:
    TFormConfigLiqInj &Form() const { return m_form; }
    TFormConfigLiqInj &m_form;
};

}  // namespace

// A dialog service passed in stays the caller's. Without one the form creates its own and
// m_ownDialogs keeps it for the form's lifetime. The order of the body matters: pages come before
// the editors, grids, chart and bindings that look into them, and zoom comes after all controls.
TFormConfigLiqInj::TFormConfigLiqInj(TStreamDati &dm, qev::IDialogService *dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), m_dm(dm), m_ownDialogs(dialogs ? nullptr : new qev::WidgetDialogs()),
      m_dialogs(dialogs ? dialogs : m_ownDialogs.get()), m_pageScreen(std::make_unique<TLiqPageScreen>(*this))
{
    // 1. The form; the kept texts empty.
    setObjectName(QStringLiteral("FormConfigLiqInj"));
    setWindowTitle(QStringLiteral("Configurazione veicolo"));
    resize(DesignClientWidth, DesignClientHeight);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pagekit::kTextPixels);
    setFont(f);
    // Gives every slot an entry, so a text can be read or replaced by its slot number from the
    // start.
    for (int i = 0; i < UnitTextSlots; ++i)
        UnitTextTable.append(QString());
    // 2. The skin's colour (the status bar's frames are drawn in it); the
    //    pictures once every component exists (LoadSkinPictures below).
    const uint32_t defined = m_dm.Personalisation().GetDefInterColor();
    // A defined colour of 0 counts as none, and the default is used.
    InterfaceColour = defined ? defined : 0x261FE1;

    PanelButton = pagekit::panel(this, "PanelButton", 0, 0, kButtonColumnWidth, DesignClientHeight - kStatusBarHeight);
    buildPageButtons();

    PageTabBar = new QWidget(this);
    PageTabBar->setObjectName(QStringLiteral("PageTabBar"));
    PageTabBar->hide();
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(kButtonColumnWidth, 0, DesignClientWidth - kButtonColumnWidth,
                             DesignClientHeight - kStatusBarHeight);
    // Files a page under its own TLiqPage number and appends it to the stack. NextVisiblePage uses
    // the stack's current index as an index into m_pages, so the calls below must follow the order
    // of TLiqPage; a page added out of turn would make the step start from the wrong place.
    const auto add = [this](auto *page) {
        m_pages[size_t(page->Page())] = page;
        PageControl->addWidget(page);
        return page;
    };
    TabCambio = add(new liq::TTabCambio(m_dm, PageControl));
    TabLambda = add(new liq::TTabLambda(m_dm, PageControl));
    TabSensore = add(new liq::TTabSensore(m_dm, PageControl));
    TabPressione = add(new liq::TTabPressione(m_dm, PageControl));
    TabKCoefficienti = add(new liq::TTabKCoefficienti(m_dm, PageControl));
    TabFlexFuel = add(new liq::TTabFlexFuel(m_dm, PageControl));
    TabCorrezioni = add(new liq::TTabCorrezioni(m_dm, PageControl));
    TabBenzina = add(new liq::TTabBenzina(m_dm, PageControl));
    TabFiltroBenzina = add(new liq::TTabFiltroBenzina(m_dm, PageControl));
    TabIniezione = add(new liq::TTabIniezione(m_dm, PageControl));
    TabAutoTar = add(new liq::TTabAutoTar(m_dm, PageControl));
    TabTest = add(new liq::TTabTest(m_dm, PageControl));
    TabPompaLpi = add(new liq::TTabPompaLpi(m_dm, PageControl));

    buildStatusBar();
    fuelpictures::Install(ImageGasFuel, ImagePetrolFuel,
                          {.ButtonSwitchClick = [this] { ButtonSwitchClick(); },
                           .ImagePetrolFuelMouseEnter = [this] { ImagePetrolFuelMouseEnter(); },
                           .ImagePetrolFuelMouseLeave = [this] { ImagePetrolFuelMouseLeave(); }});

    TimerDati = new QTimer(this);
    TimerDati->setObjectName(QStringLiteral("TimerDati"));
    // At most 20 ticks a second. FormShow starts the timer and FormClose stops it.
    TimerDati->setInterval(50);
    connect(TimerDati, &QTimer::timeout, this, &TFormConfigLiqInj::TimerDatiTimer);
    m_dm.RegisterLinkTimer(TimerDati);  // held while a transfer talks to the ECU
    BalloonHint = new TRangeBalloon(this);
    BalloonHint->setObjectName(QStringLiteral("BalloonHint"));
    PopupMappa = new QMenu(this);
    PopupMappa->setObjectName(QStringLiteral("PopupMappa"));

    ActionAddMarker = new QAction(this);
    ActionAddMarker->setObjectName(QStringLiteral("ActionAddMarker"));
    ActionAddMarker->setShortcut(Qt::Key_F12);
    ActionAddMarker->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionAddMarker);
    connect(ActionAddMarker, &QAction::triggered, this, &TFormConfigLiqInj::ActionAddMarkerExecute);
    ActionOverlayPanels = new QAction(this);
    ActionOverlayPanels->setObjectName(QStringLiteral("ActionOverlayPanels"));
    ActionOverlayPanels->setShortcut(Qt::Key_F11);
    addAction(ActionOverlayPanels);

    const TPersonalisation &pers = m_dm.Personalisation();
    // 3. INIETTORI for the edition that has it.
    ButtonIniettori->setVisible(editionIs(pers, 35));
    // 4. The units the labels show.
    CaptionPressureUnit = m_dm.PressureUnitSystem();
    CaptionTemperatureUnit = m_dm.TemperatureUnitSystem();
    // 7. The cell-change dialog.
    CellChangeDialog = new TFormModificaMappa(this);
    CellChangeDialog->setObjectName(QStringLiteral("CellChangeDialog"));
    buildMapEditors();
    buildPageGrids();
    buildCambio();
    // Places the chart in a panel of TabCorrezioni, so it has to come after the pages.
    buildGeneralFactorChart();
    // 8. The parameter ids of the bound edits, and their handlers.
    bindEdits();
    connectSensorPages();
    connectPetrolPages();
    connectSmallPages();
    // 9. Working point, drag and counter state.
    GeneralFactorDragging = false;
    // No point is held. The chart's move and release handlers read the index only while
    // GeneralFactorDragging is true, and a click on a point sets both.
    GeneralFactorDragIndex = -1;
    State.LiveTickCounter = 0;
    State.TempSensorEditing = false;
    State.TempSensorEditRow = 1;
    // 10. The reducer pressure's limits, as a pair (the maximum first).
    TabCambio->EditRiduttore->SetLimits(m_dm.ReducerPressureLimits.Min, m_dm.ReducerPressureLimits.Max);
    // The edition's look.
    LoadSkinPictures();
    // 5, 6. Zoom and place, once every control exists: each is shown at the
    //    zoom from its design.
    screenwindow::ApplyZoomAndPlace(this, screenwindow::StoredZoom(m_dm.QevRegistryData()));
    // 11. No active page until the first showing; CAMBIO's button selected.
    ButtonCambio->SetSelected(true);
    // Installed on the application, so eventFilter sees the events of every window's widgets and
    // must itself pick out those of this screen.
    qApp->installEventFilter(this);
    // A refused write leaves no control showing the refused choice.
    pagehandlers::ShowStoredAfterRefusal(this, m_dm, [this] { ShowStoredState(); });
}

TFormConfigLiqInj::~TFormConfigLiqInj()
{
    // The pages' widgets outlive this object's own part: no handler of
    // theirs may reach the screen once it is going.
    releaseCambio();
}

// The row's position in the table, not its tag, gives the place: button i starts at y = 8 + 60 * i
// and is 54 high, leaving a gap of 6. The ninth runs from 488 to 542. INIETTORI is the last row,
// so hiding it leaves no hole in the column.
void TFormConfigLiqInj::buildPageButtons()
{
    for (size_t i = 0; i < std::size(kPageButtons); ++i) {
        const TPageButtonDesign &d = kPageButtons[i];
        TButtonImage *b = pagekit::button(PanelButton, d.name, QString::fromLatin1(d.caption), 6, 8 + int(i) * 60,
                                          kButtonColumnWidth - 12, 54);
        // ButtonPageClick reads this property back to find the button's page.
        b->setProperty("Tag", d.tag);
        this->*d.member = b;
        m_pageButtons[i] = b;
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonPageClick(b); });
    }
    ButtonIniettori->hide();
}

// Searches the pages in TLiqPage order and returns the first match, so a name used on two pages
// gives the earlier one. Null when no page has it. Needs every slot of m_pages filled.
TNumericEdit *TFormConfigLiqInj::FindNumericEdit(const QString &name) const
{
    for (liq::TLiqPageBase *page : m_pages)
        if (TNumericEdit *e = page->NumericEdit(name))
            return e;
    return nullptr;
}

// Works through three groups: edits bound to a data item, which get its code and index; shared
// edits without a binding, which get only the three handlers; and edits that get just the enter
// and exit handlers for the range balloon. The pages must exist, as each edit is looked up by
// name.
void TFormConfigLiqInj::bindEdits()
{
    const auto keyPress = [this](QObject *s, QChar &k) { EditRifLambdaKeyPress(s, k); };
    const auto enter = [this](QObject *s) { EditGiriCambioEnter(s); };
    const auto exit = [this](QObject *s) { EditGiriCambioExit(s); };
    for (const liq::TLiqEditBinding &b : liq::LiqEditBindings()) {
        TNumericEdit *e = Page(b.page)->NumericEdit(QString::fromLatin1(b.name));
        // A binding whose edit is missing is logged and skipped, so the remaining ones are still
        // made.
        if (!e) {
            qCWarning(lcUi) << "liquid-injection screen: no edit" << b.name;
            continue;
        }
        e->SetDataCode(b.dataCode);
        e->SetDataIndex(b.dataIndex);
        // These get their code and index only; their handlers are left as they are.
        if (b.designBound)
            continue;
        // EditCorrBancata2 keeps its own Enter handler (the LAMBDA page's).
        if (qstrcmp(b.name, "EditCorrBancata2") != 0)
            e->OnKeyPress = keyPress;
        e->OnEnter = enter;
        e->OnExit = exit;
    }
    for (const char *name : liq::LiqUnboundSharedEdits()) {
        TNumericEdit *e = FindNumericEdit(QString::fromLatin1(name));
        if (!e) {
            qCWarning(lcUi) << "liquid-injection screen: no edit" << name;
            continue;
        }
        e->OnKeyPress = keyPress;
        e->OnEnter = enter;
        e->OnExit = exit;
    }
    // The edits with only the range balloon.
    for (const char *name :
         {"EditPartenzeEmergenza", "EditOffsetDiff", "EditPendenzaDiff", "EditTempoMortoGas", "EditTempoMortoBenz",
          "EditTInjSup22", "EditAperturaInj", "EditChiusuraInj", "EditSogliaGiriPerAdattativita"}) {
        if (TNumericEdit *e = FindNumericEdit(QString::fromLatin1(name))) {
            e->OnEnter = enter;
            e->OnExit = exit;
        }
    }
}

// The key is a reference, so a change made by the shared handler reaches the edit that raised the
// event.
void TFormConfigLiqInj::EditRifLambdaKeyPress(QObject *sender, QChar &key)
{
    pagehandlers::EditKeyPress(*m_pageScreen, qobject_cast<TNumericEdit *>(sender), key);
}

void TFormConfigLiqInj::EditGiriCambioEnter(QObject *sender)
{
    if (BalloonHint)
        pagehandlers::ShowEditRange(*BalloonHint, qobject_cast<TNumericEdit *>(sender));
}

void TFormConfigLiqInj::EditGiriCambioExit(QObject *sender)
{
    if (BalloonHint)
        BalloonHint->HideFor(qobject_cast<QWidget *>(sender));
}

// The stack has a current widget as soon as its first page is added, so currentWidget alone would
// report a page before any was shown. m_pageActive makes the result null until then.
liq::TLiqPageBase *TFormConfigLiqInj::ActivePage() const
{
    return m_pageActive ? qobject_cast<liq::TLiqPageBase *>(PageControl->currentWidget()) : nullptr;
}

bool TFormConfigLiqInj::PageControlChanging()
{
    return pagehandlers::AllowPageChange(*m_pageScreen);
}

// A refused change returns before any button is touched, so the old selection stays. Otherwise all
// buttons are cleared, the page whose row has the sender's tag is shown (tag 7 gives CORREZIONI),
// and only then is the sender selected.
void TFormConfigLiqInj::ButtonPageClick(TButtonImage *sender)
{
    if (!sender || !PageControlChanging())
        return;
    for (TButtonImage *b : m_pageButtons)
        b->SetSelected(false);
    const int tag = sender->property("Tag").toInt();
    for (const TPageButtonDesign &d : kPageButtons)
        if (d.tag == tag)
            SetActivePage(d.page);
    sender->SetSelected(true);
}

// Does not ask whether the current page may be left: callers that change the page ask
// PageControlChanging first. It leaves the page buttons alone too, so the caller sets their
// selection. The active flag is set first because syncPageSelection reads it through ActivePage.
void TFormConfigLiqInj::SetActivePage(TLiqPage page)
{
    m_pageActive = true;
    PageControl->setCurrentWidget(Page(page));
    syncPageSelection();
    Page(page)->TabShow();
    // Tab follows the page as its show and the layout left it, from the tab
    // row above it.
    qev::OrderTabsByLayout(Page(page));
    pagetabs::ChainBeforePage(PageTabBar, Page(page));
}

// Reloads, then activates the page already active once more, so that its TabShow runs on the new
// data. No permission is asked since the page does not change. A hidden window is skipped;
// FormShow reads the values when it appears.
void TFormConfigLiqInj::ShowImageAgain()
{
    if (!isVisible())
        return;
    ReloadAfterDefaultData(false);
    const liq::TLiqPageBase *active = ActivePage();
    for (int i = 0; active && i < liq::kLiqPageCount; ++i)
        if (active == Page(liq::TLiqPage(i))) {
            SetActivePage(liq::TLiqPage(i));
            break;
        }
}

// Steps through the pages with wrap-around and returns the next visible one, or null when none is.
// With 13 pages, forward from 12 gives 13 % 13 = 0, and back from 0 gives (-1 % 13 + 13) % 13 =
// 12; the added n keeps the remainder from being negative. With no active page the start lies just
// outside the range, so forward tries 0 first and back tries 12. The last step returns to the
// starting page, so a lone visible page finds itself.
liq::TLiqPageBase *TFormConfigLiqInj::NextVisiblePage(bool forward) const
{
    const int n = liq::kLiqPageCount;
    const int from = m_pageActive ? PageControl->currentIndex() : (forward ? -1 : n);
    for (int step = 1; step <= n; ++step) {
        const int i = ((forward ? from + step : from - step) % n + n) % n;
        if (m_pages[size_t(i)]->TabVisible())
            return m_pages[size_t(i)];
    }
    return nullptr;
}

// Rebuilds the tab row from the visible pages and gives the stack the area that is left. It reads
// the places of the button column and the status bar, so those must be laid out first. Call it
// after any change to a page's tab visibility.
void TFormConfigLiqInj::updatePageTabs()
{
    // QRect::right() is x + width - 1: a column at 0 with width 140 gives 139, so the pages start
    // at 140.
    const int left = PanelButton->geometry().right() + 1;
    const int bottom = PanelBarra->y();
    const int tabHeight = pagetabs::RowHeight(kTabRowHeight, bottom, DesignClientHeight - kStatusBarHeight);
    QList<pagetabs::TTab> tabs;
    for (liq::TLiqPageBase *page : m_pages) {
        if (!page->TabVisible())
            continue;
        const TLiqPage p = page->Page();
        // The page number is captured by value, so the handler does not depend on this loop's
        // variables.
        tabs.append({page->Caption(), page->objectName(), [this, p] {
                         if (PageControlChanging()) {
                             // Clears the page buttons and selects none in their place, also when
                             // the chosen page has a button of its own.
                             for (TButtonImage *pb : m_pageButtons)
                                 pb->SetSelected(false);
                             SetActivePage(p);
                         } else {
                             // A refused change puts the row's selection back on the page that is
                             // still active.
                             syncPageSelection();
                         }
                     }});
    }
    const int areaWidth = width() - left;
    const bool shown = pagetabs::Rebuild(PageTabBar, tabs, PanelButton->font(), left, areaWidth, tabHeight);
    // Without a tab row the pages start at the top and take its height as well.
    PageControl->setGeometry(left, shown ? tabHeight : 0, areaWidth, bottom - (shown ? tabHeight : 0));
    syncPageSelection();
}

// Tabs are matched by the page's objectName, the same name updatePageTabs gives them, so the two
// must stay equal.
void TFormConfigLiqInj::syncPageSelection()
{
    const liq::TLiqPageBase *active = ActivePage();
    pagetabs::Sync(PageTabBar, active ? active->objectName() : QString());
}

// Runs at each showing and puts the screen in step with the data module. Lists, flags and limits
// come first, then ApplyFeatureVisibility, because the page steps after it ask which tabs are
// visible. The live tick starts last, when the controls are filled.
void TFormConfigLiqInj::FormShow()
{
    // 1. Every bound value editor reads its item again.
    for (TValueEditEx *e : findChildren<TValueEditEx *>())
        if (e->Value())
            e->Value()->Refresh();
    // 2.
    GeneralFactorDragging = false;
    // Must be cleared before the next call, which returns without drawing while it is set.
    ChartRefreshSuppressed = false;
    RefreshGeneralFactorChart();
    // 3. The main window's state and place.
    if (OwnerWindow) {
        // The geometry is copied only from a normal window; that of a maximised or full-screen
        // owner is the enlarged size, not one to restore to.
        setWindowState(OwnerWindow->windowState());
        if (!(OwnerWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            setGeometry(OwnerWindow->geometry());
    }
    // 4.
    ApplyMeasureUnits();
    // 5-7. The lists of this ECU and edition.
    FillCylinderList();
    FillLambdaTypeList();
    FillLevelSensorList();
    // 8.
    (m_dm.GetGeneralFlag(12) ? TabPressione->RadioMapInterno : TabPressione->RadioMapEsterno)->setChecked(true);
    // 9. The check boxes, without writing back.
    State.FillingControls = true;
    ShowFlagChecks();
    State.FillingControls = false;
    // 10.
    UpdateSecondProbeControls();
    ComputeKMapCellLimits();
    ComputeFilterMapCellLimits();
    ComputePetrolMapCellLimits();
    ApplyFeatureVisibility();
    // 11. The page control steps forward and back among the visible tabs.
    for (bool forward : {true, false})
        if (liq::TLiqPageBase *p = NextVisiblePage(forward)) {
            // Set inside the loop so that the backward step starts from the page the forward step
            // reached. On a later showing with pages 4 and 5 visible and 4 current, the loop goes
            // to 5 and back to 4. TabShow does not run here; the click on CAMBIO below does that.
            m_pageActive = true;
            PageControl->setCurrentWidget(p);
        }
    // 12, 13. CAMBIO.
    ButtonPageClick(ButtonCambio);
    // Reached without an active page only if the click was refused and the loop above found no
    // visible tab.
    if (!ActivePage())
        SetActivePage(TLiqPage::Cambio);
    // 14. The live packet instead of TimerIO; the tick runs.
    m_dm.SetPollDescriptor(1);
    // FormClose reverses this step and the poll descriptor; the two methods have to be changed
    // together.
    m_dm.SetTimerIOEnabled(false);
    TimerDati->start();
    m_dialogs->setBusyCursor(false);
}

// setChecked emits toggled when the state changes, so callers set State.FillingControls around
// this call to keep the handlers from writing the flags back.
void TFormConfigLiqInj::ShowFlagChecks()
{
    TabSensore->CheckTempRiduttore->setChecked(m_dm.GetGeneralFlag(8));
    TabSensore->CheckTempGas->setChecked(m_dm.GetGeneralFlag(9));
    TabAutoTar->CheckAzzeraErroriObd->setChecked(m_dm.GetGeneralFlag2(4));
    TabAutoTar->CheckAzzeraBlackListObd->setChecked(m_dm.GetGeneralFlag2(7));
    TabAutoTar->CheckAdattativita->setChecked(m_dm.GetGeneralFlag(25));
    TabAutoTar->CheckTagliaExtraIniettate->setChecked(m_dm.GetGeneralFlag2(0));
}

void TFormConfigLiqInj::ShowStoredState()
{
    {
        // The former value is restored instead of false, so a call that arrives during a fill does
        // not lift the guard too early.
        const bool was = State.FillingControls;
        State.FillingControls = true;
        ShowFlagChecks();
        State.FillingControls = was;
    }
    // The flags above are shown whatever page is open; the rest is refreshed through the active
    // page's own TabShow.
    if (liq::TLiqPageBase *page = ActivePage())
        page->TabShow();
}

// Shows or hides controls and tabs by edition features, flags and what the ECU offers. The tab row
// is rebuilt at the end, since it lists only pages whose tab is visible by then.
void TFormConfigLiqInj::ApplyFeatureVisibility()
{
    const TPersonalisation &pers = m_dm.Personalisation();
    liq::TTabCambio *c = TabCambio;
    // The injector's name stays hidden, read-only, over the injector list.
    for (QWidget *w : {static_cast<QWidget *>(c->LabelNameIniettore), static_cast<QWidget *>(c->EditNameIniettore),
                       static_cast<QWidget *>(c->ShapeNameIniettore)})
        w->hide();
    c->EditNameIniettore->setReadOnly(true);
    // The edit takes the list's position, and its frame starts 2 pixels further up and to the
    // left.
    c->EditNameIniettore->move(c->ComboTipoIniettore->pos());
    c->ShapeNameIniettore->move(c->ComboTipoIniettore->pos() - QPoint(2, 2));
    c->MemoNoteConfig->show();

    TabPressione->SetTabVisible(true);
    if (pers.HasPersFeature(0x10000))
        for (QWidget *w : TabPressione->FeatureControls())
            w->show();

    liq::TTabCorrezioni *k = TabCorrezioni;
    for (QWidget *w : {static_cast<QWidget *>(k->LabelTempoMortoGas), static_cast<QWidget *>(k->EditTempoMortoGas),
                       static_cast<QWidget *>(k->LabelExtraIniettate2), static_cast<QWidget *>(k->EditTempoGasExtra)})
        w->show();
    const bool petrolOffsets = pers.HasPersFeature(0x8000);
    for (QWidget *w : {static_cast<QWidget *>(k->LabelTempoMortoBenz), static_cast<QWidget *>(k->EditTempoMortoBenz),
                       static_cast<QWidget *>(k->LabelExtraIniettate), static_cast<QWidget *>(k->EditTempoBenzExtra)})
        w->setVisible(petrolOffsets);
    // isHidden reports only a control's own hiding. isVisible would also be false while the page
    // or window is not shown, and the panel would then be hidden wrongly.
    k->PanelOffset->setVisible(!k->LabelTempoMortoGas->isHidden() || !k->LabelTempoMortoBenz->isHidden());

    TabFiltroBenzina->SetTabVisible(true);
    for (QWidget *w : {static_cast<QWidget *>(TabFiltroBenzina->DrawGridSgancio),
                       static_cast<QWidget *>(TabFiltroBenzina->LabelTInjSup22),
                       static_cast<QWidget *>(TabFiltroBenzina->EditTInjSup22)})
        w->show();
    for (QWidget *w : TabIniezione->DriveControls)
        w->show();
    const bool monofuel = m_dm.GetGeneralFlag(0);
    TabIniezione->LabelTInjBenzMaxPerCambio->setVisible(!monofuel);
    TabIniezione->EditTInjBenzMaxPerCambio->setVisible(!monofuel);
    TabFlexFuel->SetTabVisible(m_dm.FlexFuelPresent());

    liq::TTabAutoTar *a = TabAutoTar;
    a->CheckAzzeraErroriObd->show();
    a->CheckAzzeraBlackListObd->show();
    const bool idleLock = m_dm.HasIdleAdaptivityLock();
    a->CheckBloccoAdattativitaAlMinimo->setVisible(idleLock);
    // The threshold needs the idle lock too: without the lock, its label and edit stay hidden even
    // if the ECU has a threshold.
    const bool rpmThreshold = idleLock && m_dm.HasAdaptivityRpmThreshold();
    a->LabelSogliaGiriPerAdattativita->setVisible(rpmThreshold);
    a->EditSogliaGiriPerAdattativita->setVisible(rpmThreshold);

    FormResize();
    if (!m_dm.AreLiveLedsEnabled())
        for (QWidget *w : {static_cast<QWidget *>(ShapeReal4), static_cast<QWidget *>(LedContributiBenzinaGrigio),
                           static_cast<QWidget *>(LedExtraIniettateBenzinaGrigio),
                           static_cast<QWidget *>(LedFiltroArricchimentiGrigio),
                           static_cast<QWidget *>(LedFiltroExtraIniettateGrigio)})
            w->hide();
    updatePageTabs();
}

// Sizes the grids from their pictures, panels and the map's dimensions. ApplyFeatureVisibility
// calls it on each showing, because the column and row counts come from the data module.
void TFormConfigLiqInj::FormResize()
{
    // The fitting of a grid to its panel: cells of equal size filling the
    // width given and the grid's height (QevDrawGrid::FitRowsToClient).
    const auto fit = [](QevDrawGrid *g, int width) {
        // Each column takes its cell width plus 1 pixel. For 500 pixels and 13 columns: 500 / 13 =
        // 38, so cells are 37 wide and the client width is 38 * 13 = 494, never more than asked
        // for. The lower bounds prevent a division by 0 and an empty cell; with fewer than 2
        // pixels per column, the grid may exceed the width.
        const int cols = std::max(1, g->ColCount());
        const int cw = std::max(1, width / cols - 1);
        g->SetDefaultColWidth(cw);
        g->FitRowsToClient();
        g->SetClientWidth((cw + 1) * cols);
    };
    liq::TTabBenzina *b = TabBenzina;
    if (b->GridSequenza && b->ImageCellSeq && b->ImageFixedLargeSeq) {
        QevDrawGrid *g = b->GridSequenza;
        const int cw = b->ImageCellSeq->width(), rh = b->ImageCellSeq->height();
        g->SetDefaultColWidth(cw);
        g->SetDefaultRowHeight(rh);
        g->SetColWidth(0, b->ImageFixedLargeSeq->width());
        // One column as wide as the fixed picture, the others as wide as a cell picture, with no
        // extra pixel per column as in fit.
        g->SetClientSize(b->ImageFixedLargeSeq->width() + (g->ColCount() - 1) * cw, rh * g->RowCount());
        b->ComboSequenza->resize(cw * 4 / 5, rh * 4 / 5);
    }
    // A negative count is taken as 0, so the grids below keep at least one column and one row.
    const int kCols = std::max(0, m_dm.GetKMapColCount()), kRows = std::max(0, m_dm.GetKMapRowCount());
    liq::TTabFiltroBenzina *f = TabFiltroBenzina;
    const int panelWidth = int(f->PanelImageFiltro->width() * 0.95);
    f->DrawGridFiltro->SetColCount(kCols + 1);
    f->DrawGridFiltro->SetRowCount(kRows + 1);
    fit(f->DrawGridFiltro, panelWidth - 28);
    // Same column count and same width as the filter grid, so both get equal cells and their
    // columns line up.
    f->DrawGridSgancio->SetColCount(kCols + 1);
    fit(f->DrawGridSgancio, panelWidth - 28);
    liq::TTabTest *t = TabTest;
    // The page's width is the page area's, also before the page is first shown.
    fit(t->DrawGridTest, int(PageControl->width() * 0.85));
    // The left edge keeps its share of the window's width: 30 at 800, 45 at 1200. The height on
    // the page is unchanged.
    t->DrawGridTest->move(width() * 30 / 800, t->DrawGridTest->y());
}

// Closing the window asks the same question as leaving a page.
bool TFormConfigLiqInj::FormCloseQuery()
{
    return pagehandlers::AllowPageChange(*m_pageScreen);
}

// Stops the tick before polling is handed back, then undoes FormShow's poll settings. OnClosed
// comes last, so its receiver finds the usual polling already restored.
void TFormConfigLiqInj::FormClose()
{
    TimerDati->stop();
    m_dm.SetPollDescriptor(m_dm.IdentificationDescriptor());
    m_dm.SetTimerIOEnabled(true);
    if (OnClosed)
        OnClosed();
}

void TFormConfigLiqInj::FormKeyDown(int key)
{
    // close() raises closeEvent, so Escape leaves by the same way as the window's close button.
    if (key == Qt::Key_Escape)
        close();
}

void TFormConfigLiqInj::ActionAddMarkerExecute()
{
    pagehandlers::RequestManualMarker();
}

void TFormConfigLiqInj::ButtonSwitchClick()
{
    pagehandlers::SwitchFuel(*m_pageScreen);
}

void TFormConfigLiqInj::ImagePetrolFuelMouseEnter()
{
    fuelpictures::PetrolMouseEnter(m_dm, ImagePetrolFuel);
}

void TFormConfigLiqInj::ImagePetrolFuelMouseLeave()
{
    fuelpictures::PetrolMouseLeave(ImagePetrolFuel);
}

// The base handler is passed as a function, so the shared code decides when it runs; being
// protected, it can be called only from inside the class.
void TFormConfigLiqInj::showEvent(QShowEvent *event)
{
    screenevents::Show(*this, event, [this, event] { QWidget::showEvent(event); });
}

void TFormConfigLiqInj::closeEvent(QCloseEvent *event)
{
    screenevents::Close(*this, event);
}

void TFormConfigLiqInj::keyPressEvent(QKeyEvent *event)
{
    screenevents::KeyPress(*this, event, [this, event] { QWidget::keyPressEvent(event); });
}

// Sees every event of the application. Grid focus is handled for each of them, while the rest
// concerns wheel events over this window. Returning true ends the event here; otherwise it goes on
// to its widget.
bool TFormConfigLiqInj::eventFilter(QObject *watched, QEvent *event)
{
    pageGridFocusEvent(watched, event);
    if (event->type() == QEvent::Wheel && isVisible()) {
        auto *w = qobject_cast<QWidget *>(watched);
        // Over the sensor curve, its own box scrolls.
        const QScrollArea *curve = TabSensore ? TabSensore->ScrollBoxCaratteristicaTemp : nullptr;
        // Only when the curve's box has something to scroll. With a maximum of 0 the wheel falls
        // through and may scroll the page instead.
        if (w && curve && curve->isAncestorOf(w) && curve->verticalScrollBar()->maximum() > 0)
            return QWidget::eventFilter(watched, event);
        // Widgets of other windows, dialogs included, keep their own wheel handling.
        if (w && w->window() == this) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            if (pagehandlers::WheelScroll(*m_pageScreen, QApplication::focusWidget(), wheel->angleDelta().y()))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormConfigLiqInj::ApplyZoom()
{
    // The tab row is placed from the panels' current geometry, so it is built again once they have
    // been zoomed.
    if (screenwindow::ZoomScreen(this, screenwindow::StoredZoom(m_dm.QevRegistryData())))
        updatePageTabs();
}

void TFormConfigLiqInj::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout reads the status bar's position, so nothing is done without it. AlignFrame comes
    // first because updatePageTabs computes the page area from the two panels it places.
    if (PanelBarra) {
        screenevents::AlignFrame(this, PanelButton, PanelBarra);
        updatePageTabs();
    }
}

void TFormConfigLiqInj::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The same event also comes when the window is maximised or restored, hence the second test.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        screenwindow::MinimizeApplication();
}
