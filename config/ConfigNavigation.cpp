// The pages' shared handlers on the configuration screen: the edit protocol
// of the bound edits, the range balloons, Enter on check boxes, the page
// buttons and tabs, the guard of the TEMPERATURA page, the fuel switch, the
// mouse wheel, the arrow keys at a grid's edge and the chart markers. The
// handlers themselves are in PageHandlers.cpp; this file gives them the
// screen (IPageScreen) and hooks them to the pages' controls.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWheelEvent>
#include <algorithm>

#include "ButtonImage.h"
#include "ConfigBindings.h"
#include "ConfigS.h"
#include "FuelPictures.h"
#include "Logging.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "PageTabRow.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "QevDrawGrid.h"
#include "ScreenContext.h"
#include "TabAutoTar.h"
#include "TabAutocalibrazione.h"
#include "TabBenzina.h"
#include "TabCambio.h"
#include "TabCorrezioni.h"
#include "TabEmissioni.h"
#include "TabFiltroBenzina.h"
#include "TabIniezione.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"
#include "TabSensore.h"
#include "TabTaratura.h"
#include "TabTemp.h"
#include "TabTest.h"
#include "TabVariatore.h"
#include "iodata.h"

namespace {

// Hands the form to the shared page handlers through the interface they take. It keeps a bare
// reference and no state of its own, so each call sees the form as it is at that moment, and it
// must not outlive the form that creates it in buildPageTabs.
class TConfigPageScreen final : public TScreenContext<IPageScreen> {
public:
    explicit TConfigPageScreen(TFormConfig &form) : TScreenContext(form), m_form(form) {}
    QString PageChangeQuestion() const override { return Form().MessageText(300); }
    // Both conditions are needed: the editing flag alone does not count while a page other than
    // TConfigPage::Temp is in front.
    bool PageSensorEditingOpen() const override
    {
        return Form().State.TempSensorEditing && Form().ActivePage() == Form().Page(TConfigPage::Temp);
    }
    // Runs the page's own button handler instead of clearing State.TempSensorEditing here, so
    // whatever else that handler does takes place too.
    void ClosePageSensorEditing() override { Form().TabTemp->ButtonNuoviParametriClick(); }
    QWidget *PageStatusPanel() const override { return Form().PanelStato; }
    QScrollArea *PageScrollBox() const override
    {
        // Every page scrolls in the one box that holds the page control; the
        // TEST page has none.
        TConfigPageBase *page = Form().ActivePage();
        // The result is null for two reasons, the TEST page or no active page at all, so a null
        // does not prove that TEST is in front.
        return page && page->Page() != TConfigPage::Test ? Form().PageScrollBox : nullptr;
    }

private:
    TFormConfig &Form() const { return m_form; }
    TFormConfig &m_form;
};

}  // namespace

// ---- construction --------------------------------------------------------------

void TFormConfig::ReportMissingName(const char *name) const
{
    qCWarning(lcConfig).noquote() << "no component named" << name;
}

// Moves PageControl into a scroll box that takes over its place, and creates the still empty tab
// row. UpdatePageTabs and fitPageArea use PageScrollBox without testing it, so this has to run
// before either of them.
void TFormConfig::buildPageTabs()
{
    m_pageScreen = std::make_unique<TConfigPageScreen>(*this);
    // Read before setWidget below: once PageControl is a child of the box's viewport, its geometry
    // is relative to that viewport and no longer gives the place on the form.
    const QRect area = PageControl->geometry();
    PageScrollBox = new QScrollArea(this);
    PageScrollBox->setObjectName(QStringLiteral("PageScrollBox"));
    PageScrollBox->setFrameShape(QFrame::NoFrame);
    PageScrollBox->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own
    PageScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PageScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PageScrollBox->setGeometry(area);
    // The box becomes the owner of PageControl. Its widgetResizable property stays at Qt's default
    // of false, so the box never stretches or shrinks PageControl; fitPageArea has to set the
    // height for each page.
    PageScrollBox->setWidget(PageControl);
    PageControl->move(0, 0);

    PageTabBar = new QWidget(this);
    PageTabBar->setObjectName(QStringLiteral("PageTabBar"));
    // A provisional place with the page area's left edge and width. UpdatePageTabs passes the
    // final left edge, width and height to pagetabs::Rebuild.
    PageTabBar->setGeometry(area.left(), 0, area.width(), pagetabs::kRowHeight);
    PageTabBar->hide();

    // The focused control of a page is scrolled into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The new focus widget is null when the application loses focus, and it may belong to
        // another window or to a part of the form outside the pages; neither may scroll the box.
        // The margins are 0 pixels sideways and 4 above and below.
        if (now && PageScrollBox && PageControl->isAncestorOf(now))
            PageScrollBox->ensureWidgetVisible(now, 0, 4);
    });
}

// Hooks the handlers to the pages' controls, so the pages and their controls must exist already.
// Call it once only: a second run would take the grid handler installed here for the grid's
// earlier one and run DrawGridKKeyDown twice for a key. The pages' ConnectHandlers comes last, so
// a hook that a page assigns there replaces the one given here.
void TFormConfig::connectPageHandlers()
{
    // The form is the balloon's parent. The enter and exit handlers test this pointer, so they do
    // nothing as long as it is null.
    BalloonHint = new TRangeBalloon(this);

    // Enter writes (the shared handler), focus shows the range.
    QList<TNumericEdit *> shared;
    // The binding is looked up by the edit's object name. An edit without a binding, or with an
    // enter handler other than Shared, stays out of this list and gets no hook from it; renaming a
    // control in the form therefore changes how its Enter key behaves.
    for (TConfigPageBase *page : m_pages)
        for (TNumericEdit *e : page->BoundEdits())
            if (const TEditBinding *b = FindConfigEditBinding(e->objectName().toLatin1().constData());
                b && b->enter == TEditEnterHandler::Shared)
                shared.append(e);
    // Listed by hand because the loop above finds edits only through their binding. They get the
    // same three hooks as the shared ones.
    const QList<TNumericEdit *> unbound = {
        TabLambda->EditSondaFredda,  TabLambda->EditRifInfFredda, TabLambda->EditRifSupFredda,
        TabLambda->EditRifInfCalda,  TabLambda->EditRifSupCalda,  TabLambda->EditRifLambda,
        TabLambda->EditRitardoLbd,   TabSensore->EditLivello1,    TabSensore->EditLivello2,
        TabSensore->EditLivello3,    TabSensore->EditLivello4,    TabTest->EditTestWord,
        TabTest->EditTestByte,       TabTest->EditTestTempo};
    // These get only the range balloon. Their OnKeyPress is left alone, so Enter does what the
    // edit's own handler makes of it. Moving an edit from here to the list above would overwrite
    // that handler.
    const QList<TNumericEdit *> ownKeys = {
        TabCambio->EditTempMinMonofuel,       TabCambio->EditTempMaxMonofuel,
        TabCambio->EditRitMin,                TabCambio->EditTempGasBassa,
        TabCambio->EditPartenzeEmergenza,     TabCambio->EditIstantaneoValue,
        TabEmissioni->EditGiriCutoff,         TabEmissioni->EditTempoCutoff,
        TabEmissioni->EditIntervalloBenzina0, TabEmissioni->EditIntervalloBenzina1,
        TabSensore->EditPendenzaDiff,         TabSensore->EditOffsetDiff,
        TabSensore->EditPendenza,             TabSensore->EditOffset,
        TabSensore->EditBassaPressione,       TabSensore->EditHighTemp,
        TabKCoefficienti->EditMappaKStep,     TabCorrezioni->EditTempoMortoGas,
        TabCorrezioni->EditTempoMortoBenz,    TabBenzina->EditTempoBenzina0,
        TabBenzina->EditTempoBenzina1,        TabBenzina->EditTempoBenzina2,
        TabBenzina->EditTempoBenzina3,        TabBenzina->EditGiriPerBenzina,
        TabBenzina->EditGiriMinimoPerBenzina, TabBenzina->EditTempoBenzinaCutOffDefBaf,
        TabFiltroBenzina->EditTInjSup22,      TabIniezione->EditAperturaInj,
        TabIniezione->EditChiusuraInj,        TabTaratura->EditScartoMinFuoriMin,
        TabTaratura->EditTInjDefault,         TabAutoTar->EditSogliaGiriPerAdattativita};
    auto keyPress = [this](QObject *s, QChar &k) { EditRifLambdaKeyPress(s, k); };
    auto enter = [this](QObject *s) { EditGiriCambioEnter(s); };
    auto exit = [this](QObject *s) { EditGiriCambioExit(s); };
    // The loop runs over the addresses of the lists, not over copies, because the address is what
    // tells ownKeys from the other two further down.
    for (const QList<TNumericEdit *> *list : std::initializer_list<const QList<TNumericEdit *> *>{&shared, &unbound, &ownKeys}) {
        for (TNumericEdit *e : *list) {
            if (!e)
                continue;
            // Enter writes for the first two lists only; the balloon hooks below go to all three.
            if (list != &ownKeys)
                e->OnKeyPress = keyPress;
            e->OnEnter = enter;
            e->OnExit = exit;
        }
    }
    // The autocalibration page's parameters: limits as stored; Enter writes
    // nothing but for the first (its own handler).
    TTabAutocalibrazione *a = TabAutocalibrazione;
    for (TNumericEdit *e : {a->EditSogliaGiriPerInterpolS, a->EditNumElemPerMedia, a->EditTempoAttesaInizioAcq,
                            a->EditMaxDeltaTempoAcquisito, a->EditMaxCorrezioneSuK, a->EditSogliaNumAcqValide,
                            a->EditSogliaGiriPerInterpol, a->EditSogliaMAPPerInterpol, a->EditHH, a->EditHL,
                            a->EditLH, a->EditLL, a->EditMH, a->EditML}) {
        if (!e)
            continue;
        // This pair differs from the one above in the enter half: EditStandardEnter passes an
        // extra true to ShowEditRange, while EditStandardExit hides the balloon in the same way.
        e->OnEnter = [this](QObject *s) { EditStandardEnter(s); };
        e->OnExit = [this](QObject *s) { EditStandardExit(s); };
        // The empty handler takes the place of any earlier one. EditSogliaGiriPerInterpolS is left
        // out so that its own handler survives.
        if (e != a->EditSogliaGiriPerInterpolS)
            e->OnKeyPress = [this](QObject *s, QChar &k) { EditStandardAKeyPress(s, k); };
    }

    // Enter on a check box toggles it.
    const QList<QAbstractButton *> checks = {
        TabCambio->CheckTempGasBassa,
        TabCambio->CheckPartenzaGasCaldo,
        TabCambio->CheckSegnaleGiri,
        TabCambio->CheckInjAcquisition,
        TabCambio->CheckValvetronik,
        TabCambio->CheckMultiAir,
        TabCambio->CheckStartAndStop,
        TabEmissioni->CheckEmulazioneAttiva,
        TabEmissioni->CheckSmagrimentoMin,
        TabSensore->CheckRiscaldamentoIniettori,
        TabSensore->CheckPosteriore,
        TabSensore->CheckElettrovalvole,
        TabSensore->CheckRitornoBenzina,
        TabSensore->CheckVariatore,
        TabSensore->CheckSvuotamentoSerbatoio,
        TabSensore->CheckCompensazioneAutoPressGas,
        TabVariatore->CheckVariatore2,
        TabTemp->CheckTempMotore,
        TabTemp->CheckTempRiduttore,
        TabTemp->CheckTempGas,
        TabKCoefficienti->CheckColor,
        TabBenzina->CheckSplitFuel,
        TabBenzina->CheckParzializza,
        TabBenzina->CheckIstantaneo,
        TabBenzina->CheckModificaSequenza,
        TabBenzina->CheckGoToPetrolWhenTGasMin,
        TabBenzina->CheckRetropassaggioBenzinaMilOn,
        TabBenzina->CheckRetropassaggioSelettivoBenzinaMilOn,
        TabIniezione->CheckTempoMaxCorrente,
        TabIniezione->CheckIniezioneContinua,
        TabIniezione->CheckRetroazioneInCorrente,
        TabAutoTar->CheckExtraInj,
        TabAutoTar->CheckTagliaExtraIniettate,
        TabAutoTar->CheckAdattativita,
        TabAutoTar->CheckAzzeraErroriObd,
        TabAutoTar->CheckAzzeraBlackListObd,
        TabAutoTar->CheckBloccoAdattativitaAlMinimo,
        TabAutocalibrazione->CheckCalibrazioneAutomaticaAv,
        TabAutocalibrazione->CheckAbilitaModificaCelleAdiacenti,
        TabAutocalibrazione->CheckAbilitaInterpolMappa,
        TabAutocalibrazione->CheckAbilitaAdattativitaConLambda};
    for (QAbstractButton *c : checks)
        pagehandlers::ToggleOnEnter(c);

    // The arrow keys at a map grid's edge.
    const QList<QevDrawGrid *> grids = {
        TabKCoefficienti->DrawGridK,   TabKCoefficienti->DrawGridAdatta, TabEmissioni->DrawGridEmissioni,
        TabEmissioni->DrawGridDelay,   TabEmissioni->DrawGridAnticipo,   TabEmissioni->DrawGridDifMaxLevel,
        TabVariatore->DrawGridVariatore, TabTemp->DrawGridTemp,          TabCorrezioni->DrawGridTempRid,
        TabCorrezioni->DrawGridTempGas, TabCorrezioni->DrawGridPressColl, TabCorrezioni->DrawGridPressDiff,
        TabBenzina->DrawGridSplitFuel, TabFiltroBenzina->DrawGridSgancio, TabFiltroBenzina->DrawGridFiltro,
        TabTest->DrawGridTest};
    for (QevDrawGrid *g : grids) {
        if (!g)
            continue;
        // The handler the grid has so far is kept by value in the new one, which runs it second.
        // Assigning without this copy would lose the grid's own keys.
        TGridKeyEvent before = g->OnKeyDown;
        g->OnKeyDown = [this, before](QevDrawGrid *grid, int &key, Qt::KeyboardModifiers shift) {
            DrawGridKKeyDown(grid, key, shift);
            // A key of 0 means that the shared handler has used it up. With Ctrl+Shift+Up on the K
            // map, for example, DrawGridKKeyDown steps the cells and sets key to 0, so the earlier
            // handler does not act on the same press. The test of before covers grids that had no
            // handler.
            if (before && key != 0)
                before(grid, key, shift);
        };
    }

    // The status bar's fuel pictures.
    fuelpictures::Install(ImageGasFuel, ImagePetrolFuel,
                          {.ButtonSwitchClick = [this] { ButtonSwitchClick(); },
                           .ImagePetrolFuelMouseEnter = [this] { ImagePetrolFuelMouseEnter(); },
                           .ImagePetrolFuelMouseLeave = [this] { ImagePetrolFuelMouseLeave(); }});

    // F12 and F11.
    ActionAddMarker->setShortcut(Qt::Key_F12);
    // With the window context the key works whichever child of the window has the focus, an edit
    // or a grid included.
    ActionAddMarker->setShortcutContext(Qt::WindowShortcut);
    connect(ActionAddMarker, &QAction::triggered, this, &TFormConfig::ActionAddMarkerExecute);
    ActionOverlayPanels->setShortcut(Qt::Key_F11);
    ActionOverlayPanels->setShortcutContext(Qt::WindowShortcut);
    connect(ActionOverlayPanels, &QAction::triggered, this, &TFormConfig::ActionOverlayPanelsExecute);

    // The wheel over any control of the screen comes here first.
    qApp->installEventFilter(this);

    // The split-fuel grid of the BENZINA page.
    WireSplitFuelGrid();

    // The pages' own handlers.
    for (TConfigPageBase *page : m_pages)
        page->ConnectHandlers();
}

// ---- the edit protocol -------------------------------------------------------

void TFormConfig::EditRifLambdaKeyPress(QObject *sender, QChar &key)
{
    // The cast gives null when the sender is not a TNumericEdit, and that null is passed on. The
    // key goes by reference, so the shared handler can change it for the caller.
    pagehandlers::EditKeyPress(PageScreen(), qobject_cast<TNumericEdit *>(sender), key);
}

void TFormConfig::EditStandardKeyPress(QObject *sender, QChar &key) { EditRifLambdaKeyPress(sender, key); }

// Neither writes a value nor changes the key. It is hooked to the autocalibration edits, where
// leaving an edit with Enter must not send anything.
void TFormConfig::EditStandardAKeyPress(QObject *, QChar &) {}

// One balloon serves the edits in turn, so it is told which edit to show the range for, and on
// exit which edit is being left.
void TFormConfig::EditGiriCambioEnter(QObject *sender)
{
    if (BalloonHint)
        pagehandlers::ShowEditRange(*BalloonHint, qobject_cast<TNumericEdit *>(sender));
}

void TFormConfig::EditGiriCambioExit(QObject *sender)
{
    if (BalloonHint)
        BalloonHint->HideFor(qobject_cast<QWidget *>(sender));
}

// The final true is the only difference from EditGiriCambioEnter: the range is shown from the
// limits as stored.
void TFormConfig::EditStandardEnter(QObject *sender)
{
    if (BalloonHint)
        pagehandlers::ShowEditRange(*BalloonHint, qobject_cast<TNumericEdit *>(sender), true);
}

void TFormConfig::EditStandardExit(QObject *sender) { EditGiriCambioExit(sender); }

// ---- pages: buttons and tabs -------------------------------------------------

QList<QAbstractButton *> TFormConfig::PageTabButtons() const
{
    return pagetabs::Buttons(PageTabBar);
}

// Rebuilds the tab row and refits the page box from the present places of PanelButton and
// PanelBarra, so those two must have been laid out first. It has to run again when the zoom or the
// set of visible pages changes.
void TFormConfig::UpdatePageTabs()
{
    // The page area as the zoom left it: right of the buttons, above the bar.
    const int left = PanelButton->geometry().right() + 1;
    const int bottom = PanelBarra->y();
    // Starts from the constant design height and not from the bar's present height, so repeated
    // zooming does not add up rounding or scale the row twice.
    const int tabHeight = pagetabs::RowHeight(pagetabs::kRowHeight, bottom, DesignClientHeight - 100);
    QList<pagetabs::TTab> tabs;
    for (TConfigPageBase *page : m_pages) {
        if (!IsTabVisible(page))
            continue;
        const TConfigPage p = page->Page();
        // The click captures the page's identifier by value and goes through PageTabClick, so the
        // guard on leaving a page holds for tabs too. The object name is the key by which
        // syncPageSelection finds the tab again.
        tabs.append({page->Caption(), page->objectName(), [this, p] { PageTabClick(p); }});
    }
    const int width = PageControl->width();
    const bool shown = pagetabs::Rebuild(PageTabBar, tabs, PanelButton->font(), left, width, tabHeight);
    // Without a tab row the box takes its space as well. With bottom at 600 and a tab height of
    // 24, the box is at y 24 and 576 high with tabs, or at y 0 and 600 high without. The box needs
    // its new height before syncPageSelection, because fitPageArea reads it.
    PageScrollBox->setGeometry(left, shown ? tabHeight : 0, width, bottom - (shown ? tabHeight : 0));
    syncPageSelection();
}

// Sets the height of PageControl for the page in front; the width is left as it is. Only direct
// children are measured, as their geometry is in the page's own coordinates. isHidden is asked
// instead of isVisible, which would be false for every control while the form itself is not shown.
void TFormConfig::fitPageArea()
{
    int contentHeight = 0;
    if (QWidget *page = PageControl->currentWidget())
        for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden())
                contentHeight = std::max(contentHeight, w->geometry().bottom() + 1);
    // The page fills the box at least, and grows past it only when its content needs that. In a
    // box 400 high, a lowest control at y 380 with height 30 has bottom() 409, so PageControl
    // becomes 410 high and can scroll; content ending at 250 gives 400 and no scrolling.
    PageControl->resize(PageControl->width(), std::max(PageScrollBox->height(), contentHeight));
}

// Has to follow each change of page or of the box's size, as both the marked tab and the content
// height depend on the active page. With no active page an empty name goes to the tab row.
void TFormConfig::syncPageSelection()
{
    TConfigPageBase *active = ActivePage();
    pagetabs::Sync(PageTabBar, active ? active->objectName() : QString());
    fitPageArea();
}

void TFormConfig::PageTabClick(TConfigPage page)
{
    // The guard is asked only if the page would really change, so a click on the current tab
    // raises no question. When the guard refuses, neither the buttons nor the page are touched.
    if (ActivePage() != Page(page) && PageControlChanging()) {
        // Keeps the page buttons in step with the tabs: a button is selected if its Tag maps to
        // the new page, and the others are deselected.
        for (TButtonImage *b : m_pageButtons)
            b->SetSelected(ConfigPageOfButtonTag(b->property("Tag").toInt()) == int(page));
        SetActivePage(page);
    }
    // Also runs after a refusal, which puts the mark back on the tab of the page that stays.
    syncPageSelection();
}

// ---- fuel switch, wheel, grids, markers ---------------------------------------

void TFormConfig::ButtonSwitchClick()
{
    pagehandlers::SwitchFuel(PageScreen());
}

void TFormConfig::ImagePetrolFuelMouseEnter() { fuelpictures::PetrolMouseEnter(m_dm, ImagePetrolFuel); }

void TFormConfig::ImagePetrolFuelMouseLeave() { fuelpictures::PetrolMouseLeave(ImagePetrolFuel); }

// What scrolls is decided from the widget with the focus, not from the one under the pointer. True
// means the wheel was used, and eventFilter then stops the event.
bool TFormConfig::FormMouseWheel(int wheelDelta)
{
    return pagehandlers::WheelScroll(PageScreen(), QApplication::focusWidget(), wheelDelta);
}

// Serves all the grids hooked in connectPageHandlers. The edge keys are tried first, and if
// GridEdgeKey takes the key nothing else is done here.
void TFormConfig::DrawGridKKeyDown(QevDrawGrid *grid, int &key, Qt::KeyboardModifiers shift)
{
    if (pagehandlers::GridEdgeKey(grid, key, shift))
        return;
    // Ctrl+Shift+Up / Down step the K map's selection. The keys are used up:
    // the grid would otherwise grow the selection, and the next step would
    // change other cells.
    const bool stepKeys = (shift & Qt::ShiftModifier) && (shift & Qt::ControlModifier);
    // The comparison with KMapGrid keeps the stepping away from the other grids that share this
    // handler. Both modifiers must be down; Shift alone or Ctrl alone leaves the key to the grid.
    if (stepKeys && grid && grid == KMapGrid() && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        StepKMapSelection(key == Qt::Key_Up);
        key = 0;
    }
}

void TFormConfig::ActionAddMarkerExecute() { pagehandlers::RequestManualMarker(); }

// Goes through the button's click, so F11 does the same as the mouse, and does nothing while the
// button is missing or disabled.
void TFormConfig::ActionOverlayPanelsExecute()
{
    if (TButtonImage *b = TabAutocalibrazione->ButtonAutocalOverlay; b && b->isEnabled())
        b->click();
}

bool TFormConfig::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        auto *w = qobject_cast<QWidget *>(watched);
        // Lets through only widgets in this form's own window. A dialog is a window of its own, so
        // its lists and edits keep their wheel even with this form as parent.
        if (w && w->isWidgetType() && w->window() == this && isVisible()) {
            const auto *wheel = static_cast<QWheelEvent *>(event);
            // The vertical angle is in eighths of a degree, 120 for one notch of a common wheel
            // and positive when turned away from the user. Returning true keeps the event from the
            // widget, so it cannot also react to the same turn.
            if (FormMouseWheel(wheel->angleDelta().y()))
                return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
