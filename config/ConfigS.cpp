/*
 * Builds the configuration window over the data module it is given, dresses it in the edition's
 * colour and pictures, and moves the user between its pages. The constructor first creates the
 * widgets under fixed object names; the later steps (skin, zoom, grid sizes, edit bindings,
 * limits) find many of them by those names and skip one that is absent. Clicking a page button
 * first asks whether the current page may be left, then turns the button's tag into a page and
 * hands over to SetActivePage, which shows the page and lets it fill itself. Until that first
 * happens a blank page is current and ActivePage returns null. The interface colour, the hidden
 * frame panels and the K map's undo list are state shared by several methods, so the order of the
 * construction steps matters.
 */
#include "ConfigS.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <algorithm>

#include "ButtonImage.h"
#include "ConfigBindings.h"
#include "Dialogs.h"
#include "KMapUndo.h"
#include "ModMappa.h"
#include "NumericEdit.h"
#include "PageFill.h"
#include "PageHandlers.h"
#include "PageTabRow.h"
#include "PanelImage.h"
#include "PersPicture.h"
#include "Personalisation.h"
#include "QevDrawGrid.h"
#include "QevRegistryData.h"
#include "ScaleControls.h"
#include "ScreenWindow.h"
#include "Shape.h"
#include "TabAutoTar.h"
#include "TabAutocalibrazione.h"
#include "TabBenzina.h"
#include "TabCambio.h"
#include "TabCorrezioni.h"
#include "TabEmissioni.h"
#include "TabFiltroBenzina.h"
#include "TabFlexFuel.h"
#include "TabIniezione.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"
#include "TabOrder.h"
#include "TabPressione.h"
#include "TabSensore.h"
#include "TabTaratura.h"
#include "TabTemp.h"
#include "TabTest.h"
#include "TabVariatore.h"
#include "WidgetDialogs.h"
#include "WinQColor.h"
#include "iodata.h"

namespace {

// Both sizes are in design pixels, before any zoom. The page area starts at x 188 and ends 100
// above the design height, so a change here moves the button column, the pages and the status bar
// together.
constexpr int kButtonColumnWidth = 188;
constexpr int kStatusBarHeight = 100;

using qev::winColor;

// The pointer to member lets one loop create the buttons and still store each one in its own named
// field of the form.
struct TPageButtonDesign {
    TButtonImage *TFormConfig::*member;
    const char *name;
    const char *caption;
    int tag;
    int top;
    bool shown;
};

// Rows run from top to bottom of the column, which is not tag order: CORREZIONI has tag 7 and
// stands above EMISSIONI with tag 6. The page is therefore found from the tag, never from the
// row's index. Rows with false start hidden.
const TPageButtonDesign kPageButtons[] = {
    {&TFormConfig::ButtonCambio, "ButtonCambio", "CAMBIO", 0, 5, true},
    {&TFormConfig::ButtonLambda, "ButtonLambda", "LAMBDA", 1, 65, true},
    {&TFormConfig::ButtonSensori, "ButtonSensori", "SENSORI", 2, 125, true},
    {&TFormConfig::ButtonMappa, "ButtonMappa", "MAPPA", 3, 185, true},
    {&TFormConfig::ButtonBenzina, "ButtonBenzina", "GAS/BENZINA", 4, 245, true},
    {&TFormConfig::ButtonModifica, "ButtonModifica", "MODIFICA CARB.", 5, 305, true},
    {&TFormConfig::ButtonCorrezioni, "ButtonCorrezioni", "CORREZIONI", 7, 366, true},
    {&TFormConfig::ButtonEmissioni, "ButtonEmissioni", "EMISSIONI", 6, 426, false},
    {&TFormConfig::ButtonTaratura, "ButtonTaratura", "PARAM.TARATURA", 8, 485, false},
    {&TFormConfig::ButtonAutocalibrazione, "ButtonAutocalibrazione", "AUTOCALIBRAZIONE", 10, 514, false},
    {&TFormConfig::ButtonVariatore, "ButtonVariatore", "VARIATORE", 9, 545, false},
};

}  // namespace

// With a null dialogs the form creates its own service and owns it; a service passed in stays the
// caller's and must outlive the form's use of it. m_dialogs is initialised from m_ownDialogs, so
// m_ownDialogs has to be declared before it in the class.
TFormConfig::TFormConfig(TStreamDati &dm, qev::IDialogService *dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), m_dm(dm), m_ownDialogs(dialogs ? nullptr : new qev::WidgetDialogs()),
      m_dialogs(dialogs ? dialogs : m_ownDialogs.get())
{
    // 1. The form and its components as designed.
    buildComponents();
    // 2. The screen's message texts, empty until the first translation.
    for (int i = 0; i < MessageTextCount; ++i)
        MessageTexts.append(QString());
    // 3. The look: the edition's colour and pictures, or the design look.
    const uint32_t defined = m_dm.Personalisation().GetDefInterColor();
    // This must be set before applySkin, which paints shapes and labels with InterfaceColour. A
    // defined colour of 0 means the edition brings no look of its own, and the skin step is left
    // out.
    InterfaceColour = InterfaceColourOf(defined);
    if (defined != 0)
        applySkin();
    // 4. The colour's parts.
    InterfaceColourRed = int(InterfaceColour & 0xFF);
    // The lowest byte is red, the reverse of the usual RGB notation. For 0x804020 the parts are
    // red 0x20 = 32, green 0x40 = 64 and blue 0x80 = 128.
    InterfaceColourGreen = int((InterfaceColour & 0xFF00) >> 8);
    InterfaceColourBlue = int((InterfaceColour & 0xFF0000) >> 16);
    // 5. The units in which the captions are written.
    CaptionPressureUnit = m_dm.PressureUnitSystem();
    CaptionTemperatureUnit = m_dm.TemperatureUnitSystem();
    // 6, 7. Zoom and place.
    applyZoomAndPlace();
    // Captions are measured against the button's width and the column's font, so they are fitted
    // after the zoom has been applied to both.
    FitPageButtonCaptions();
    // 8, 10. Grid sizes; the adaptive map over the K map.
    sizeGrids();
    // 9. Undo list and the K map's selection.
    MapUndoList = new QUndoStack(this);
    // QUndoStack accepts a limit only while it is empty, so this belongs directly after its
    // creation.
    MapUndoList->setUndoLimit(KMapUndoDepth);
    // The menu entry follows the stack by itself: it turns on when there is something to undo and
    // off when the last step is undone or the list is cleared.
    connect(MapUndoList, &QUndoStack::canUndoChanged, this, [this](bool canUndo) {
        if (MenuUndoMappa)
            MenuUndoMappa->setEnabled(canUndo);
    });
    // A plain object without a Qt parent, so the destructor has to delete it.
    KMapSelection = new TSelectionRect();
    // 11. The ball's step beside the manual carburation edits (their positions
    //     as scaled), when the page has them.
    auto *carbLow = findChild<QWidget *>(QStringLiteral("EditCorrCarbBassoFM"));
    auto *carbIdle = findChild<QWidget *>(QStringLiteral("EditCorrCarbMinimoFM"));
    // The two edits lie three row steps apart. With the idle edit at y 100 and the low one at y
    // 190 the step is (190 - 100) / 3 = 30; a remainder is dropped. If either edit is absent the
    // step is 0.
    CarbBallRowStep = carbLow && carbIdle ? (carbLow->y() - carbIdle->y()) / 3 : 0;
    // 12. The cell-change dialog.
    CellChangeDialog = new TFormModificaMappa(this);
    // 13. The bindings of the numeric edits.
    setBindings();
    // 14. The state fields start as declared.
    // 15. Limits from the data module: each maximum before its minimum.
    if (auto *e = findChild<TNumericEdit *>(QStringLiteral("EditRiduttore"))) {
        e->SetMaxValue(m_dm.ReducerPressureLimits.Max);
        e->SetMinValue(m_dm.ReducerPressureLimits.Min);
    }
    if (auto *e = findChild<TNumericEdit *>(QStringLiteral("EditBassaPressione"))) {
        // The nominal reducer pressure is the ceiling of the low-pressure edit, so this range
        // depends on another parameter and not on a fixed pair of limits.
        e->SetMaxValue(m_dm.NominalReducerPressure());
        e->SetMinValue(m_dm.LowPressureMinimum);
    }
    // 16. No active page until the first showing; CAMBIO's button selected.
    ButtonCambio->SetSelected(true);
    // 17. The sequence-acquisition panel is white, with or without skin.
    if (auto *p = findChild<QWidget *>(QStringLiteral("PanelSequenceAcquisition"))) {
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, Qt::white);
        p->setPalette(pal);
        // Without this a child widget lets its parent's background show through, and the white set
        // in the palette would not be painted.
        p->setAutoFillBackground(true);
    }
    // 18.
    InitAutocalOverlay();
    // The pages' shared handlers on their controls.
    connectPageHandlers();
    // The MAPPA page's grid menu and its shortcuts.
    if (TabKCoefficienti)
        TabKCoefficienti->ConnectMenus();
    // A refused write leaves no control showing the refused choice.
    pagehandlers::ShowStoredAfterRefusal(this, m_dm, [this] { ShowStoredState(); });
}

TFormConfig::~TFormConfig()
{
    // The objects below go while the form is still whole. Qt deletes the form's remaining children
    // later, in the base class destructor, when the members of this class are already gone.
    delete CellChangeDialog;
    CellChangeDialog = nullptr;
    // Clearing can make the stack emit canUndoChanged, whose handler uses MenuUndoMappa. Here the
    // menu and the form's fields still exist.
    ClearMapUndo();
    delete KMapSelection;
    KMapSelection = nullptr;
    MessageTexts.clear();
}

// ---- construction ----------------------------------------------------------

void TFormConfig::buildComponents()
{
    // The creation order is a contract. Pages are constructed before the status bar, the timer and
    // the menus, so a page's constructor cannot use the members that hold those. The object names
    // set along the way are what findChild and Named look for later; renaming one silently
    // disconnects the code that asks for it.
    setObjectName(QStringLiteral("FormConfig"));
    setWindowTitle(QStringLiteral("Configurazione veicolo"));
    resize(DesignClientWidth, DesignClientHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, winColor(0xCCCCCC));
    setPalette(pal);
    QFont f(QStringLiteral("Tahoma"));
    // A pixel size keeps the text in step with the pixel geometry of the layout, whatever the
    // screen's resolution. Children without a font of their own inherit it.
    f.setPixelSize(19);
    setFont(f);

    // This panel stays hidden and serves as the store of the general frame pictures, which
    // CopyGeneralFrame hands on to the visible panels.
    PanelGeneral = new TPanelImage(this);
    PanelGeneral->setObjectName(QStringLiteral("PanelGeneral"));
    PanelGeneral->hide();

    PanelButton = new TPanelImage(this);
    PanelButton->setObjectName(QStringLiteral("PanelButton"));
    PanelButton->setGeometry(0, 0, kButtonColumnWidth, DesignClientHeight - kStatusBarHeight);
    buildPageButtons();

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(kButtonColumnWidth, 0, DesignClientWidth - kButtonColumnWidth,
                             DesignClientHeight - kStatusBarHeight);
    // Each page is recorded twice, in its typed member and in m_pages under its enum value. The
    // calls below follow the order of TConfigPage, so a page's index in the stack equals its enum
    // value: TabCambio is 0, TabBenzina 10. A new page has to be inserted at the same place in
    // both. The blank page comes last, at index 17, and disturbs no index.
    auto add = [this](auto *&member, TConfigPage page, auto *created) {
        member = created;
        m_pages[size_t(page)] = created;
        PageControl->addWidget(created);
    };
    add(TabCambio, TConfigPage::Cambio, new TTabCambio(*this, PageControl));
    add(TabLambda, TConfigPage::Lambda, new TTabLambda(*this, PageControl));
    add(TabEmissioni, TConfigPage::Emissioni, new TTabEmissioni(*this, PageControl));
    add(TabSensore, TConfigPage::Sensore, new TTabSensore(*this, PageControl));
    add(TabVariatore, TConfigPage::Variatore, new TTabVariatore(*this, PageControl));
    add(TabPressione, TConfigPage::Pressione, new TTabPressione(*this, PageControl));
    add(TabTemp, TConfigPage::Temp, new TTabTemp(*this, PageControl));
    add(TabKCoefficienti, TConfigPage::KCoefficienti, new TTabKCoefficienti(*this, PageControl));
    add(TabFlexFuel, TConfigPage::FlexFuel, new TTabFlexFuel(*this, PageControl));
    add(TabCorrezioni, TConfigPage::Correzioni, new TTabCorrezioni(*this, PageControl));
    add(TabBenzina, TConfigPage::Benzina, new TTabBenzina(*this, PageControl));
    add(TabFiltroBenzina, TConfigPage::FiltroBenzina, new TTabFiltroBenzina(*this, PageControl));
    add(TabIniezione, TConfigPage::Iniezione, new TTabIniezione(*this, PageControl));
    add(TabTaratura, TConfigPage::Taratura, new TTabTaratura(*this, PageControl));
    add(TabAutoTar, TConfigPage::AutoTar, new TTabAutoTar(*this, PageControl));
    add(TabTest, TConfigPage::Test, new TTabTest(*this, PageControl));
    add(TabAutocalibrazione, TConfigPage::Autocalibrazione, new TTabAutocalibrazione(*this, PageControl));
    // A blank page stands for "no active page" until the first showing.
    auto *none = new QWidget(PageControl);
    none->setObjectName(QStringLiteral("PageNone"));
    PageControl->addWidget(none);
    // The stack makes the first widget added to it current, which would be TabCambio, so the blank
    // page has to be chosen explicitly.
    PageControl->setCurrentWidget(none);
    buildPageTabs();

    // The search covers the pages just built, so a panel of this name on one of them is used.
    // Otherwise a hidden one is created, to give applySkin a place for the map label frame's
    // pictures.
    PanelLabelMappa = findChild<TPanelImage *>(QStringLiteral("PanelLabelMappa"));
    if (!PanelLabelMappa) {
        PanelLabelMappa = new TPanelImage(this);
        PanelLabelMappa->setObjectName(QStringLiteral("PanelLabelMappa"));
        PanelLabelMappa->hide();
    }

    buildStatusBar();

    TimerDati = new QTimer(this);
    TimerDati->setObjectName(QStringLiteral("TimerDati"));
    // An interval of 50 ms gives at most 20 ticks a second. The timer is only prepared here, not
    // started.
    TimerDati->setInterval(50);
    connect(TimerDati, &QTimer::timeout, this, &TFormConfig::TimerDatiTimer);
    m_dm.RegisterLinkTimer(TimerDati);  // held while a transfer talks to the ECU

    buildMenus();
}

void TFormConfig::buildPageButtons()
{
    // The row index is also the index in m_pageButtons, so that array needs at least as many
    // places as the table has rows.
    for (size_t i = 0; i < std::size(kPageButtons); ++i) {
        const TPageButtonDesign &d = kPageButtons[i];
        auto *b = new TButtonImage(PanelButton);
        b->setObjectName(QString::fromLatin1(d.name));
        b->SetCaption(QString::fromLatin1(d.caption));
        b->SetCaptionCenter(true);
        b->SetCaptionTop(16);
        b->SetWordWrap(true);
        // ButtonPageClick reads this property back. A button without it would yield 0, which is
        // the tag of CAMBIO, so a page button must not be created without a tag.
        b->setProperty("Tag", d.tag);
        // The column leaves 6 pixels free on either side: 188 - 12 = 176 wide.
        b->setGeometry(6, d.top, kButtonColumnWidth - 12, 54);
        b->setVisible(d.shown);
        this->*d.member = b;
        m_pageButtons[i] = b;
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonPageClick(b); });
    }
}

void TFormConfig::FitPageButtonCaptions()
{
    for (TButtonImage *b : m_pageButtons) {
        if (!b || !b->parentWidget())
            continue;
        // The column's font; smaller (down to two thirds) only for a word
        // wider than the button.
        QFont f = b->parentWidget()->font();
        const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
        const QRect room(0, 0, b->width() - 4, b->height());
        // pixelSize is -1 for a font set in points; QFontInfo then gives the size really used.
        const int full = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
        // Starts at the full size and stops at the first one that fits. From 19 the bound is 19 *
        // 2 / 3 = 12, so 13 is the smallest size tried. If even that is too wide it is kept, and
        // the caption overflows. Because the text wraps between words, only a single long word can
        // exceed the width.
        for (int size = full; size > full * 2 / 3; --size) {
            f.setPixelSize(size);
            if (QFontMetrics(f).boundingRect(room, flags, b->Caption()).width() <= room.width())
                break;
        }
        // Setting a font that has not changed would only cause needless change events.
        if (b->font() != f)
            b->setFont(f);
        const int textHeight = QFontMetrics(f).boundingRect(room, flags, b->Caption()).height();
        // Centres the wrapped text vertically: 23 pixels of text in a button of 54 start at (54 -
        // 23) / 2 = 15. Text taller than the button starts at 0 and not above the edge.
        b->SetCaptionTop(std::max(0, (b->height() - textHeight) / 2));
    }
}

void TFormConfig::buildStatusBar()
{
    PanelBarra = new TPanelImage(this);
    PanelBarra->setObjectName(QStringLiteral("PanelBarra"));
    PanelBarra->SetColor(Qt::white);
    PanelBarra->setGeometry(0, DesignClientHeight - kStatusBarHeight, DesignClientWidth, kStatusBarHeight);

    // One table drives both loops below: the first creates the five panels, and the second reuses
    // the first four rows to place the outlines. The row order thus ties ShapeReal0 to PanelStato,
    // ShapeReal1 to PanelTps and so on.
    struct {
        TPanelImage *TFormConfig::*member;
        const char *name;
        int left, width;
    } const panels[] = {{&TFormConfig::PanelStato, "PanelStato", 8, 190},
                        {&TFormConfig::PanelTps, "PanelTps", 204, 230},
                        {&TFormConfig::PaneLambda, "PaneLambda", 440, 190},
                        {&TFormConfig::PanelTemp, "PanelTemp", 636, 180},
                        {&TFormConfig::PanelArr, "PanelArr", 822, 172}};
    for (const auto &p : panels) {
        auto *panel = new TPanelImage(PanelBarra);
        panel->setObjectName(QString::fromLatin1(p.name));
        panel->SetColor(Qt::white);
        panel->setGeometry(p.left, 8, p.width, kStatusBarHeight - 16);
        this->*p.member = panel;
    }
    TShape *TFormConfig::*shapes[] = {&TFormConfig::ShapeReal0, &TFormConfig::ShapeReal1, &TFormConfig::ShapeReal2,
                                      &TFormConfig::ShapeReal3};
    for (int i = 0; i < 4; ++i) {
        auto *s = new TShape(PanelBarra);
        s->setObjectName(QStringLiteral("ShapeReal%1").arg(i));
        s->SetShape(stRoundRect);
        s->SetBrushColor(Qt::white);
        s->SetPenColor(winColor(DesignInterfaceColour));
        s->SetPenWidth(2);
        // Each shape is the rounded outline around one of the first four live panels.
        s->setGeometry(panels[i].left - 3, 5, panels[i].width + 6, kStatusBarHeight - 10);
        // The shapes are created after the panels and would lie on top of them; lowering puts the
        // filled outlines behind the live values. They extend 3 pixels beyond the panel on each
        // side: PanelStato at 8 with width 190 gets an outline at 5 with width 196.
        s->lower();
        this->*shapes[i] = s;
    }
    buildStatusBarContents();
}

void TFormConfig::buildMenus()
{
    auto action = [this](QMenu *menu, QAction *&member, const char *name, const char *caption) {
        member = menu->addAction(QString::fromUtf8(caption));
        member->setObjectName(QString::fromLatin1(name));
    };
    PopupMenuGrid = new QMenu(this);
    PopupMenuGrid->setObjectName(QStringLiteral("PopupMenuGrid"));
    action(PopupMenuGrid, MenuCopia, "MenuCopia", "&Copia");
    action(PopupMenuGrid, MenuIncolla, "MenuIncolla", "&Incolla");
    action(PopupMenuGrid, MenuEstendiRadialmenteSelezioneMappa, "MenuEstendiRadialmenteSelezioneMappa",
           "Estendi selezione");
    action(PopupMenuGrid, MenuEstendiRigaSelezioneMappa, "MenuEstendiRigaSelezioneMappa", "Estendi riga");
    action(PopupMenuGrid, MenuEstendiColonnaSelezioneMappa, "MenuEstendiColonnaSelezioneMappa", "Estendi colonna");
    action(PopupMenuGrid, MenuUndoMappa, "MenuUndoMappa", "Annulla modifica");
    // A new undo stack is empty and sends no signal until its state changes, so the entry has to
    // start disabled here.
    MenuUndoMappa->setEnabled(false);

    PopupPetrolRpmMap = new QMenu(this);
    PopupPetrolRpmMap->setObjectName(QStringLiteral("PopupPetrolRpmMap"));
    action(PopupPetrolRpmMap, MenuPetrolCopy, "MenuPetrolCopy", "&Copia");
    action(PopupPetrolRpmMap, MenuPetrolPaste, "MenuPetrolPaste", "&Incolla");

    PopupMenuMappeAutocal = new QMenu(this);
    PopupMenuMappeAutocal->setObjectName(QStringLiteral("PopupMenuMappeAutocal"));
    action(PopupMenuMappeAutocal, MenuCopiaMappaAutocal, "MenuCopiaMappaAutocal", "&Copia");

    ScopeActionList = new QObject(this);
    ScopeActionList->setObjectName(QStringLiteral("ScopeActionList"));
    ConfigActionList = new QObject(this);
    ConfigActionList->setObjectName(QStringLiteral("ConfigActionList"));
    ActionAddMarker = new QAction(ScopeActionList);
    ActionAddMarker->setObjectName(QStringLiteral("ActionAddMarker"));
    ActionOverlayPanels = new QAction(ConfigActionList);
    ActionOverlayPanels->setObjectName(QStringLiteral("ActionOverlayPanels"));
    // The action lists are plain owners and not widgets. An action can answer a shortcut only once
    // it has been added to a widget, hence the window itself.
    addAction(ActionAddMarker);
    addAction(ActionOverlayPanels);
}

int TFormConfig::ClampZoom(int zoom) { return screenwindow::ClampZoom(zoom); }

void TFormConfig::applyZoomAndPlace()
{
    screenwindow::ApplyZoomAndPlace(this, screenwindow::StoredZoom(m_dm.QevRegistryData()));
}

void TFormConfig::ApplyZoom()
{
    const int zoom = screenwindow::StoredZoom(m_dm.QevRegistryData());
    // An unchanged zoom leaves the layout alone. Otherwise the order counts: the column is put
    // back while the old scale still applies, the screen is scaled, and only then are captions and
    // column fitted to the new sizes. FormResize comes last and works on the finished geometry.
    if (zoom == ShownZoom(this))
        return;
    // The page buttons as laid out for the zoom shown, then the new zoom.
    RestorePageButtonColumn();
    screenwindow::ZoomScreen(this, zoom);
    FitPageButtonCaptions();
    FitPageButtonColumn();
    FormResize();
}

bool TFormConfig::CentreInWorkArea(const QRect &area, const QSize &window, QPoint *topLeft)
{
    return screenwindow::CentreInWorkArea(area, window, topLeft);
}

void TFormConfig::sizeGrids()
{
    // Named can return null for a grid that is not there, and setSize then does nothing.
    auto grid = [this](const char *name) { return Named<QevDrawGrid>(name); };
    auto setSize = [](QevDrawGrid *g, int cols, int rows) {
        if (!g)
            return;
        g->SetRowCount(rows);
        g->SetColCount(cols);
    };
    setSize(grid("DrawGridK"), 13, 13);
    // The column count halved as an unsigned integer.
    const unsigned kCols = unsigned(m_dm.GetKMapColCount());
    // A K map of 24 columns and 12 rows gives 24 / 2 + 1 = 13 columns and 12 + 1 = 13 rows. With
    // an odd column count the half is rounded down.
    setSize(grid("DrawGridAdatta"), int(kCols / 2 + 1), m_dm.GetKMapRowCount() + 1);
    setSize(grid("DrawGridKAutocal"), 13, 13);
    setSize(grid("DrawGridEmissioni"), 13, 2);
    setSize(grid("DrawGridAnticipo"), 13, 1);
    setSize(grid("DrawGridDifMaxLevel"), 13, 1);
    QevDrawGrid *k = grid("DrawGridK");
    QevDrawGrid *adatta = grid("DrawGridAdatta");
    if (k && adatta) {
        k->SetBorderSingle(false);
        adatta->SetBorderSingle(false);
        // This lays the adaptive map exactly over the K map. It comes after the zoom because it
        // copies the scaled position. Positions are relative to the parent, so the overlay holds
        // as long as both grids share one.
        adatta->move(k->pos());
    }
}

void TFormConfig::setBindings()
{
    // A binding whose edit does not exist is passed over, so a misspelt name shows up only as an
    // edit without a data code.
    for (const TEditBinding &b : ConfigEditBindings()) {
        auto *e = Named<TNumericEdit>(b.name);
        if (!e)
            continue;
        e->SetDataCode(b.dataCode);
        // A negative index marks a value that is not part of a series; the edit then keeps the
        // index it already has.
        if (b.dataIndex >= 0)
            e->SetDataIndex(b.dataIndex);
    }
}

void TFormConfig::InitAutocalOverlay()
{
    // The panel names count from 1 and the array from 0: PanelOverOut1 goes to place 0. A panel
    // that is absent leaves null in its place, so users of the array have to check.
    for (int i = 0; i < 6; ++i)
        OverlayPanels[size_t(i)] = findChild<TPanelImage *>(QStringLiteral("PanelOverOut%1").arg(i + 1));
    AutocalStatus.fill(0);
    AutocalPhase = 0;
}

void TFormConfig::ClearMapUndo()
{
    if (MenuUndoMappa)
        MenuUndoMappa->setEnabled(false);
    if (MapUndoList)
        MapUndoList->clear();
}

// ---- pages -----------------------------------------------------------------

TConfigPageBase *TFormConfig::ActivePage() const
{
    // The blank page is a plain QWidget, so the cast fails and gives null. Callers must be ready
    // for that before the first page is shown.
    return qobject_cast<TConfigPageBase *>(PageControl->currentWidget());
}

bool TFormConfig::PageControlChanging() { return pagehandlers::AllowPageChange(PageScreen()); }

void TFormConfig::SetActivePage(TConfigPage page)
{
    // This does not ask whether the current page may be left; a caller acting for the user must
    // call PageControlChanging first, as ButtonPageClick does. The page becomes current before its
    // TabShow runs, so that handler already finds itself as the active page. Calling this for the
    // page already shown is allowed and simply runs its show steps again.
    TConfigPageBase *p = Page(page);
    PageControl->setCurrentWidget(p);
    syncPageSelection();
    p->TabShow();
    // The show handler may move or show panels: the page's height follows.
    fitPageArea();
    // Tab follows the page as its show and the layout left it, from the tab
    // row above it.
    qev::OrderTabsByLayout(p);
    pagetabs::ChainBeforePage(PageTabBar, p);
}

void TFormConfig::ShowImageAgain()
{
    if (!isVisible())
        return;
    ReloadAfterDefaultData(true, false);
    // The active page is known only as a widget, so its enum value is found by comparing pointers.
    // With the blank page current the pointer is null and the loop does not run. Selecting the
    // same page again is what refills its controls after the reload.
    const TConfigPageBase *active = ActivePage();
    for (int i = 0; active && i < kConfigPageCount; ++i)
        if (active == Page(TConfigPage(i))) {
            SetActivePage(TConfigPage(i));
            break;
        }
}

void TFormConfig::ButtonPageClick(TButtonImage *sender)
{
    // A refusal returns before any selection is touched, so the button of the page still shown
    // stays selected.
    if (!PageControlChanging())
        return;
    // The tag is not the page number: tag 4 (GAS/BENZINA) gives TConfigPage::Benzina, which is
    // page 10.
    for (TButtonImage *b : m_pageButtons)
        b->SetSelected(false);
    // A tag that names no page only selects the button.
    if (const int page = ConfigPageOfButtonTag(sender->property("Tag").toInt()); page >= 0)
        SetActivePage(TConfigPage(page));
    // Done last, so the clicked button ends up selected whatever the showing of the page did to
    // the selection.
    sender->SetSelected(true);
}

// ---- window behaviour --------------------------------------------------------

void TFormConfig::MinimizeApplication() { screenwindow::MinimizeApplication(); }

void TFormConfig::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Minimising the screen minimises the whole program; maximise and restore
    // behave as for any window.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        MinimizeApplication();
}

// ---- skin ------------------------------------------------------------------

void TFormConfig::SkinNumericEdit(TNumericEdit *edit)
{
    if (!edit || !edit->BackShape())
        return;
    const QColor c = winColor(InterfaceColour);
    edit->BackShape()->SetBrushColor(c);
    edit->BackShape()->SetPenColor(c);
    // The unit label stays readable on the coloured shape: white text.
    if (QLabel *unit = edit->UnitLabel()) {
        QPalette pal = unit->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        unit->setPalette(pal);
    }
}

void TFormConfig::CopyGeneralFrame(TPanelImage *panel)
{
    // A null panel is accepted, so callers can pass the result of a name search unchecked. The
    // source must already hold its pictures when this is called, which is why applySkin fills the
    // hidden panels before it frames the others.
    if (panel && PanelGeneral)
        panel->CopyPictures(*PanelGeneral);
}

void TFormConfig::CopyMapLabelFrame(TPanelImage *panel)
{
    if (panel && PanelLabelMappa)
        panel->CopyPictures(*PanelLabelMappa);
}

void TFormConfig::applySkin()
{
    const TPersonalisation &pers = m_dm.Personalisation();
    auto png = [&pers](int id) { return PersPicture(pers, pers::kResPng, id); };
    auto bitmap = [&pers](int id) { return PersPicture(pers, pers::kResBitmap, id); };
    auto named = [this](const char *name) { return Named<QWidget>(name); };
    // A missing picture keeps the design's picture of that place.
    auto setPiece = [](TPanelImage *panel, TPanelImage::TPiece piece, const QPixmap &p) {
        if (panel && !p.isNull())
            panel->SetPicture(piece, p);
    };
    using P = TPanelImage;
    // This order is shared by both id tables below: the id at a given place belongs to the frame
    // piece at the same place here. Reordering one without the others would mix up corners and
    // edges.
    const P::TPiece order[] = {P::BottomLeft, P::BottomCenter, P::BottomRight, P::CenterLeft,
                               P::CenterRight, P::TopLeft, P::TopCenter, P::TopRight};
    const int generalIds[] = {20, 21, 22, 23, 24, 25, 26, 27};
    for (int i = 0; i < 8; ++i)
        setPiece(PanelGeneral, order[i], png(generalIds[i]));
    CopyGeneralFrame(PanelBarra);

    const QPixmap notSelected = png(63), selected = png(64), focused = png(62);
    for (TButtonImage *b : m_pageButtons) {
        if (!notSelected.isNull())
            b->SetPictureNotSelected(notSelected);
        if (!selected.isNull())
            b->SetPictureSelected(selected);
        if (!focused.isNull())
            b->SetPictureFocused(focused);
    }
    if (auto *l = qobject_cast<QLabel *>(named("ImageAttenzione")); l && !png(65).isNull())
        l->setPixmap(png(65));

    // Action buttons: the first id not selected, the second selected, and the
    // focused picture a copy of the selected one.
    auto actionButton = [&](const char *name, int notSel, int sel) {
        auto *b = qobject_cast<TButtonImage *>(named(name));
        const QPixmap a = png(notSel), s = png(sel);
        if (!b)
            return;
        if (!a.isNull())
            b->SetPictureNotSelected(a);
        if (!s.isNull()) {
            b->SetPictureSelected(s);
            b->SetPictureFocused(s);
        }
    };
    actionButton("ButtonReset", 68, 69);
    actionButton("ButtonPartenze", 68, 69);

    // Only the four corners have pictures of their own (32 to 35). The edges 21, 23, 24 and 26 are
    // the same ones the general frame uses.
    const int mapLabelIds[] = {32, 21, 33, 23, 24, 34, 26, 35};
    for (int i = 0; i < 8; ++i)
        setPiece(PanelLabelMappa, order[i], png(mapLabelIds[i]));

    auto image = [&](const char *name, const QPixmap &p) {
        if (auto *l = qobject_cast<QLabel *>(named(name)); l && !p.isNull())
            l->setPixmap(p);
    };
    const struct {
        const char *name;
        int id;
    } cellBitmaps[] = {{"ImageFixedCell", 76}, {"ImageFixedCell12", 77}, {"ImageCell", 78}, {"ImageCell12", 79},
                       {"ImageCellSel", 72},   {"ImageCellSel12", 73},   {"ImageSelected", 81}};
    for (const auto &c : cellBitmaps)
        image(c.name, bitmap(c.id));
    image("ImageCorrSlow0", png(148));
    image("ImageCorrFast0", png(148));
    image("ImageCorrSlow1", png(147));
    image("ImageCorrFast1", png(147));
    actionButton("ButtonAzzeraMappa", 66, 67);
    actionButton("ButtonModificaRifTar", 70, 71);
    image("ImageFixedLargeSeq", bitmap(83));
    image("ImageFixedSeq", bitmap(82));
    image("ImageCellSeq", bitmap(85));
    image("ImageGraySeq", bitmap(84));
    image("ImageRifSplitFuel", bitmap(83));
    image("ImageCoeffSplitFuel", bitmap(83));
    image("ImageOxigen0", png(148));
    image("ImageOxigen1", png(147));
    image("ImageFixedTemp", bitmap(86));
    image("ImageCellTemp", bitmap(87));
    image("ImageSelTemp", bitmap(88));
    actionButton("ButtonAutocalOverlay", 124, 125);
    actionButton("ButtonAdAutoCalOverlay", 162, 163);
    actionButton("ButtonAdAutocalReset", 164, 165);
    actionButton("ButtonAdAutocalRestart", 166, 167);
    actionButton("ButtonAdAutocalEnd", 160, 161);

    static const char *const generalFramed[] = {
        "PanelCheckFlagExtra", "PanelNote", "PanelTipoCambio", "PanelParametriCambio", "PanelBaf",
        "PanelMonofuel", "PanelMonofuel2", "PanelBancate", "PanelLambdaType", "PanelLambdaParam", "PanelSensori",
        "PanelRiscaldamento", "PanelPressione", "PanelElettrovalvole", "PanelImageMappa", "PanelCorrettori",
        "PanelSwitchMappa", "PanelGasBenzina", "PanelMinimoBenzina", "PanelAltiGiriBenzina", "PanelSplitFuel",
        "PanelRetropassaggioMil", "PanelObd", "PanelExtraInj", "PanelArricchimentoAcc", "PanelSmagrimento",
        "PanelMappaEmissioni", "PanelParamEmissioni", "PanelObdLambda", "PanelMappaDelay", "PanelExtraEmissioni",
        "PanelImageCorrezioni", "PanelOffset", "PanelPressioni", "PanelTaratura", "PanelTaraturaFull",
        "PanelVariatore", "PanelImagePressione", "PanelImageTemp", "PanelImageFiltro", "PanelImageIniettori",
        "PanelImageFlex", "PanelImageTest", "PanelMenuAutocalibrazione", "PanelAutocalMain",
        "PanelStatoAutocalibrazione"};
    // A name that finds nothing, or something other than a TPanelImage, becomes null in the cast
    // and is ignored. A renamed panel would therefore just keep its design frame, without any
    // error.
    for (const char *name : generalFramed)
        CopyGeneralFrame(qobject_cast<TPanelImage *>(named(name)));
    static const char *const mapLabelFramed[] = {"PanelLabelEmissioni",     "PanelLabelDelay",
                                                 "PanelLabelMappaKAutocal", "PanelLabelPetrolNum",
                                                 "PanelLabelPetrolMap",     "PanelLabelMappaDiffK",
                                                 "PanelLMH"};
    for (const char *name : mapLabelFramed)
        CopyMapLabelFrame(qobject_cast<TPanelImage *>(named(name)));

    // Colours: the back shapes of the edits and combo boxes (but three edits),
    // with their unit labels; then shapes and labels.
    const QSet<QString> keepDesign = {QStringLiteral("EditMappaKStep"), QStringLiteral("EditMinUgelli"),
                                      QStringLiteral("EditMaxUgelli")};
    const QColor c = winColor(InterfaceColour);
    // The search starts from the frames and takes each one's parent as the field, so it reaches
    // edits and combo boxes on every page without a list of names. Only the exceptions are named.
    // Numeric edits take the separate path because their unit label has to turn white as well.
    for (TSkinFrame *frame : findChildren<TSkinFrame *>()) {
        auto *field = qobject_cast<QWidget *>(frame->parent());
        if (!field || !frame->BackShape() || keepDesign.contains(field->objectName()))
            continue;
        if (auto *edit = qobject_cast<TNumericEdit *>(field)) {
            SkinNumericEdit(edit);
        } else {
            frame->BackShape()->SetBrushColor(c);
            frame->BackShape()->SetPenColor(c);
        }
    }
    for (const char *name : {"ShapeCodeIniettore", "ShapeNameIniettore", "ShapeBackSmagrimento", "ShapeCutoff",
                             "ShapeSmagrimentoMin", "ShapeIntervalloBenzina", "ShapeChangeOver"}) {
        if (auto *s = qobject_cast<TShape *>(named(name))) {
            s->SetBrushColor(c);
            s->SetPenColor(c);
        }
    }
    // Only the outline takes the colour here; the filling stays as it was. For ShapeReal0 to
    // ShapeReal3 this replaces the design colour given in buildStatusBar.
    for (const char *name :
         {"ShapeReal0", "ShapeReal1", "ShapeReal2", "ShapeReal3", "ShapeReal4", "ShapeArricchimentoOn"}) {
        if (auto *s = qobject_cast<TShape *>(named(name)))
            s->SetPenColor(c);
    }
    for (const char *name :
         {"LabelUnitCorrSlow", "LabelUnitCorrFast", "LabelGiriCutoff", "LabelTempoCutoff", "LabelUnitOxigen"}) {
        if (auto *l = named(name)) {
            QPalette pal = l->palette();
            // The Window role is the label's background, and it is painted only because
            // autoFillBackground is switched on below. LabelRedAttention, by contrast, takes the
            // colour as its text.
            pal.setColor(QPalette::Window, c);
            l->setPalette(pal);
            l->setAutoFillBackground(true);
        }
    }
    if (auto *l = named("LabelRedAttention")) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, c);
        l->setPalette(pal);
    }
    for (const char *name : {"RtLabelLambda", "RtLabelLambda2"}) {
        if (auto *l = named(name))
            l->setAutoFillBackground(true);
    }
}

void TFormConfig::SetPanelEnabled(QWidget *panel, bool enabled)
{
    pagefill::SetPanelEnabled(panel, enabled);
}
