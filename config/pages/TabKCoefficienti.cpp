/*
 * Runs the MAPPA page, where the K map and the adaptive map share one place and a pair of radio
 * buttons chooses which is seen. TabShow first refreshes the form's map state, then lays out both
 * grids and falls back to the K map when there is no adaptive map. Cell painting reads the data
 * module directly, while edits, steps, paste, undo and reset are passed to the form. Painting the
 * K map also copies the grid's selection into the form's KMapSelection. The menu actions belong to
 * the form and are tied to the K grid in ConnectMenus.
 */
#include "TabKCoefficienti.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include "ConfigS.h"
#include "KMapRules.h"
#include "MapGridPaint.h"
#include "PageKit.h"
#include "WinColor.h"
#include "iodata.h"

TTabKCoefficienti::TTabKCoefficienti(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::KCoefficienti, "TabKCoefficienti", "MAPPA", parent)
{
    using namespace pagekit;
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);

    // The K map fills the left of the page below the tab row; the adaptive
    // map lies over it.
    PanelImageMappa = panel(this, "PanelImageMappa", 8, 8, 600, 562);
    DrawGridK = place(AddGrid("DrawGridK", 13, 13, 1, 1, 0, 0, 552, 520, true), PanelImageMappa, 22, 28);
    // The adaptive grid takes the same rectangle as the K grid. Its 7 columns are one heading
    // column and 6 value columns, one for each pair of the K grid's 12.
    DrawGridAdatta = place(AddGrid("DrawGridAdatta", 7, 13, 1, 1, 0, 0, 552, 520, false), PanelImageMappa, 22, 28);
    PanelLabelMappa = panel(PanelImageMappa, "PanelLabelMappa", 22, 28, 70, 41);
    // The panel starts at the same point as the grids and covers the corner cell, which both draw
    // functions leave without text.
    PanelLabelMappa->SetCaption(QStringLiteral("T.inj - RPM"));
    QFont small = f;
    small.setPixelSize(11);
    PanelLabelMappa->setFont(small);

    const int x = 616, w = 190;
    PanelSwitchMappa = panel(this, "PanelSwitchMappa", x, 8, w, 70);
    RadioMappaCal = radio(PanelSwitchMappa, "RadioMappaCal", QStringLiteral("Mappa calibrazione"), 12, 10, 170, 0);
    RadioMappaCal->setChecked(true);
    RadioAdatta = radio(PanelSwitchMappa, "RadioAdatta", QStringLiteral("Mappa correzioni"), 12, 38, 170, 1);

    CheckColor = check(this, "CheckColor", QStringLiteral("Celle colorate"), x + 12, 86, 170);
    CheckColor->setChecked(true);

    PanelIncDecMappaK = panel(this, "PanelIncDecMappaK", x, 116, w, 56);
    ButtonMappaKUp = pushButton(PanelIncDecMappaK, "ButtonMappaKUp", QStringLiteral("\u25B2"), 12, 12, 36, 32);
    ButtonMappaKUp->setToolTip(QStringLiteral("ctrl+shif+UP"));
    ButtonMappaKDown = pushButton(PanelIncDecMappaK, "ButtonMappaKDown", QStringLiteral("\u25BC"), 54, 12, 36, 32);
    ButtonMappaKDown->setToolTip(QStringLiteral("ctrl+shif+DOWN"));
    EditMappaKStep = edit(PanelIncDecMappaK, "EditMappaKStep", 114, 16, 52, 1, 1, 254);
    EditMappaKStep->SetIntValue(2);
    // A step typed and left (to click a step button) is the step.
    EditMappaKStep->SetValidation(false);

    PanelCorrettori = panel(this, "PanelCorrettori", x, 180, w, 150);
    auto row = [this](const char *caption, const char *cName, const char *img0, const char *lab0, const char *img1,
                      const char *lab1, const char *unit, int y, QLabel *&c, QLabel *&i0, QLabel *&l0, QLabel *&i1,
                      QLabel *&l1, QLabel *&u) {
        // Builds one corrector block: a caption, then two picture and value pairs with a unit
        // beneath it. The last six parameters are references to the page's pointers, so the call
        // itself fills the members. With y at 8 the caption is at 8, the values at 34 and the
        // pictures at 36; the second block starts 54 lower, at 62. The values read n.d. until they
        // are written from elsewhere.
        c = label(PanelCorrettori, cName, QString::fromUtf8(caption), 12, y, 166);
        i0 = picture(PanelCorrettori, img0, 12, y + 28, 18, 18, true);
        l0 = label(PanelCorrettori, lab0, QStringLiteral("n.d."), 34, y + 26, 52);
        i1 = picture(PanelCorrettori, img1, 92, y + 28, 18, 18, true);
        l1 = label(PanelCorrettori, lab1, QStringLiteral("n.d."), 114, y + 26, 48);
        u = label(PanelCorrettori, unit, QStringLiteral("%"), 164, y + 26, 16, 22, Qt::AlignCenter);
        u->setAutoFillBackground(true);
    };
    row("Correttore lento", "LabelCorrSlow", "ImageCorrSlow0", "LabCorrSlow0", "ImageCorrSlow1", "LabCorrSlow1",
        "LabelUnitCorrSlow", 8, LabelCorrSlow, ImageCorrSlow0, LabCorrSlow0, ImageCorrSlow1, LabCorrSlow1,
        LabelUnitCorrSlow);
    row("Correttore veloce", "LabelCorrFast", "ImageCorrFast0", "LabCorrFast0", "ImageCorrFast1", "LabCorrFast1",
        "LabelUnitCorrFast", 62, LabelCorrFast, ImageCorrFast0, LabCorrFast0, ImageCorrFast1, LabCorrFast1,
        LabelUnitCorrFast);
    // The ECU runs without the lambda loop (shown and enabled by the live refresh).
    LabelOpenLoop = label(PanelCorrettori, "LabelOpenLoop", QStringLiteral("OPEN LOOP"), 12, 118, 166, 24,
                          Qt::AlignCenter);
    {
        QFont bold = LabelOpenLoop->font();
        bold.setBold(true);
        LabelOpenLoop->setFont(bold);
    }
    LabelOpenLoop->hide();

    ButtonModificaRifTar =
        button(this, "ButtonModificaRifTar", QStringLiteral("Mod. riferimenti mappa"), x, 458, w, 52);
    ButtonAzzeraMappa = button(this, "ButtonAzzeraMappa", QStringLiteral("Azzera mappa"), x, 518, w, 52);

    ImageFixedCell = picture(this, "ImageFixedCell", 0, 0, 40, 40);
    ImageFixedCell12 = picture(this, "ImageFixedCell12", 0, 0, 40, 40);
    ImageCell = picture(this, "ImageCell", 0, 0, 40, 40);
    ImageCell12 = picture(this, "ImageCell12", 0, 0, 40, 40);
    ImageCellSel = picture(this, "ImageCellSel", 0, 0, 40, 40);
    ImageCellSel12 = picture(this, "ImageCellSel12", 0, 0, 40, 40);
    ImageSelected = picture(this, "ImageSelected", 0, 0, 40, 40);
    ImageMap = picture(this, "ImageMap", 0, 0, 40, 40);
    ImageGreenBallEmi = picture(this, "ImageGreenBallEmi", 0, 0, 16, 16);
    ImageRedBallEmi = picture(this, "ImageRedBallEmi", 0, 0, 16, 16);

    // Map grids: no lines drawn, range selection.
    for (QevDrawGrid *g : {DrawGridK, DrawGridAdatta}) {
        g->SetOptions(goRangeSelect);
        g->SetBorderSingle(false);
        g->setFont(font());
    }
    DrawGridK->OnDrawCell = [this](QevDrawGrid *, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
        DrawGridKDrawCell(c, r, rect, st, p);
    };
    DrawGridAdatta->OnDrawCell = [this](QevDrawGrid *, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
        DrawGridAdattaDrawCell(c, r, rect, st, p);
    };
    DrawGridK->OnKeyPress = [this](QevDrawGrid *, int &ch) { DrawGridKKeyPress(ch); };
    DrawGridAdatta->OnKeyPress = [this](QevDrawGrid *, int &ch) { DrawGridAdattaKeyPress(ch); };
    // Turns a mouse position into a cell and calls the handler only if the position falls on one.
    // It is a local object, so both mouse callbacks capture it by copy.
    auto onDouble = [](QevDrawGrid *g, const QPoint &pos, auto handler) {
        int c = -1, r = -1;
        if (g->MouseToCell(pos, &c, &r))
            handler(c, r);
    };
    DrawGridK->OnMouseDown = [this, onDouble](QevDrawGrid *g, Qt::MouseButton b, Qt::KeyboardModifiers,
                                              const QPoint &pos, bool dbl) {
        if (dbl && b == Qt::LeftButton)
            onDouble(g, pos, [this](int c, int r) { DrawGridKDblClick(c, r); });
    };
    DrawGridAdatta->OnMouseDown = [this, onDouble](QevDrawGrid *g, Qt::MouseButton b, Qt::KeyboardModifiers,
                                                   const QPoint &pos, bool dbl) {
        if (dbl && b == Qt::LeftButton)
            onDouble(g, pos, [this](int c, int r) { DrawGridAdattaDblClick(c, r); });
    };
    // The selection is drawn while the grid or a step button has the focus.
    for (QWidget *stepButton : {static_cast<QWidget *>(ButtonMappaKUp), static_cast<QWidget *>(ButtonMappaKDown)})
        stepButton->installEventFilter(this);
    // The clicked signal fires on a user's click and not on setChecked. Code that changes a radio
    // button or the check box must therefore call the matching handler itself, as TabShow does.
    connect(CheckColor, &QCheckBox::clicked, this, &TTabKCoefficienti::CheckColorClick);
    connect(RadioMappaCal, &QRadioButton::clicked, this, &TTabKCoefficienti::RadioMappaCalClick);
    connect(RadioAdatta, &QRadioButton::clicked, this, &TTabKCoefficienti::RadioAdattaClick);
    connect(ButtonMappaKUp, &QPushButton::clicked, this, &TTabKCoefficienti::ButtonMappaKUpClick);
    connect(ButtonMappaKDown, &QPushButton::clicked, this, &TTabKCoefficienti::ButtonMappaKDownClick);
    connect(ButtonModificaRifTar, &QPushButton::clicked, this, &TTabKCoefficienti::ButtonModificaRifTarClick);
    connect(ButtonAzzeraMappa, &QPushButton::clicked, this, &TTabKCoefficienti::ButtonAzzeraMappaClick);
}

bool TTabKCoefficienti::eventFilter(QObject *watched, QEvent *event)
{
    // A step button taking or losing the focus changes how the selection shows.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        DrawGridK->InvalidateGrid();
    // The event is not swallowed here. The base class gives the answer, so the button still gets
    // its focus change unless the base stops it.
    return TConfigPageBase::eventFilter(watched, event);
}

// The form's range and working point are refreshed before LayoutKMapGrid asks for a repaint, so
// the cells are drawn from the new state.
void TTabKCoefficienti::TabShow()
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    // 1.
    f.UpdateKMapRange();
    f.UpdateKMapWorkingPoint();
    // 2.
    LayoutKMapGrid();
    // 3.
    PanelCorrettori->setVisible(dm.GetEcuModelCode() != 93);
    // 4.
    if (dm.AdaptiveMapPresent()) {
        // The radio buttons are left alone here, so the map chosen earlier stays in view when the
        // tab is shown again.
        PanelSwitchMappa->show();
    } else {
        // setChecked does not emit clicked, so the handler is called directly. Without it the page
        // could stay on the adaptive grid after the panel that switches back is hidden.
        RadioMappaCal->setChecked(true);
        RadioMappaCalClick();
        PanelSwitchMappa->hide();
    }
}

void TTabKCoefficienti::LayoutKMapGrid()
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    // These counts leave out the headings, which is why 1 is added wherever a grid size is set.
    const int cols = dm.GetKMapColCount(), rows = dm.GetKMapRowCount();
    f.LayoutMapGridWithAxis(DrawGridK, PanelLabelMappa, cols + 1, rows + 1);
    // The adaptive map lies over the K map, one column per two of the K map.
    DrawGridAdatta->SetColCount(cols / 2 + 1);
    // Both maps have the same rows; only the columns are halved. With 12 K columns the adaptive
    // grid has 12 / 2 + 1 = 7. An odd count rounds down, so 13 also gives 7 and the last K column
    // has no adaptive one.
    DrawGridAdatta->SetRowCount(rows + 1);
    DrawGridAdatta->setGeometry(DrawGridK->geometry());
    const int first = DrawGridK->ColWidth(0), line = DrawGridAdatta->GridLineWidth();
    // Shares out what remains after the heading column and one line per column. A client width of
    // 552, a first column of 70, 12 K columns and lines of 1 pixel give (552 - 70 - 7) / 6 = 79.
    // The inner limit prevents a division by zero when the map has fewer than two columns, and the
    // outer one keeps the width positive.
    const int width = std::max(1, (DrawGridK->ClientWidth() - first - (cols / 2 + 1) * line) / std::max(1, cols / 2));
    DrawGridAdatta->SetDefaultColWidth(width);
    // Takes the height of the K grid's heading row for all rows, so rows match between the two
    // maps as long as the K grid's rows are equally high.
    DrawGridAdatta->SetDefaultRowHeight(DrawGridK->RowHeight(0));
    // Set after the default width, so that applying the default cannot undo the heading column's
    // own width.
    DrawGridAdatta->SetColWidth(0, first);
    DrawGridK->InvalidateGrid();
    DrawGridAdatta->InvalidateGrid();
}

// Ties the form's menu actions to this page. The form must have created them before this call,
// since an action that is null is skipped for good. Call it once only: a second call would connect
// each action again, and one Ctrl+V would then paste twice.
void TTabKCoefficienti::ConnectMenus()
{
    TFormConfig &f = Form();
    const struct {
        QAction *action;
        void (TTabKCoefficienti::*handler)();
        QKeySequence keys;
    } items[] = {
        {f.MenuCopia, &TTabKCoefficienti::MenuCopiaTaraturaClick, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {f.MenuIncolla, &TTabKCoefficienti::MenuIncollaTaraturaClick, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {f.MenuEstendiRadialmenteSelezioneMappa, &TTabKCoefficienti::MenuEstendiRadialmenteSelezioneMappaClick,
         QKeySequence(Qt::CTRL | Qt::Key_E)},
        {f.MenuEstendiRigaSelezioneMappa, &TTabKCoefficienti::MenuEstendiRigaSelezioneMappaClick,
         QKeySequence(Qt::CTRL | Qt::Key_R)},
        {f.MenuEstendiColonnaSelezioneMappa, &TTabKCoefficienti::MenuEstendiColonnaSelezioneMappaClick,
         QKeySequence(Qt::CTRL | Qt::Key_K)},
        {f.MenuUndoMappa, &TTabKCoefficienti::MenuUndoMappaClick, QKeySequence(Qt::CTRL | Qt::Key_Z)},
    };
    for (const auto &item : items) {
        if (!item.action)
            continue;
        item.action->setShortcut(item.keys);
        // The shortcuts act while the K map has the focus.
        item.action->setShortcutContext(Qt::WidgetShortcut);
        // Qt checks a WidgetShortcut against the widgets an action has been added to. Without this
        // line the keys would not work from the grid.
        DrawGridK->addAction(item.action);
        connect(item.action, &QAction::triggered, this, item.handler);
    }
    if (f.PopupMenuGrid) {
        connect(f.PopupMenuGrid, &QMenu::aboutToShow, this, &TTabKCoefficienti::PopupMenuGridPopup);
        // The popup greys Paste for an empty clipboard; once it closes, Ctrl+V
        // works again (its handler pastes only a text it finds).
        connect(f.PopupMenuGrid, &QMenu::aboutToHide, this, [this] {
            if (Form().MenuIncolla)
                Form().MenuIncolla->setEnabled(true);
        });
        // With this policy Qt emits customContextMenuRequested instead of handling the menu event
        // in the widget. The position arrives in the grid's coordinates, hence mapToGlobal before
        // the popup. The adaptive grid gets no such menu.
        DrawGridK->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(DrawGridK, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { Form().PopupMenuGrid->popup(DrawGridK->mapToGlobal(p)); });
    }
}

// ---- drawing -------------------------------------------------------------------

void TTabKCoefficienti::DrawGridKDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas)
{
    TFormConfig &f = Form();
    const TStreamDati &dm = f.DataModule();
    // 1.
    canvas.setFont(DrawGridK->font());
    // The form keeps its own copy of the selection, and painting is what refreshes it here. It is
    // written for each cell drawn, before the heading cells return and before IsInKMapSelection is
    // asked below. KMapSelection must point at valid storage before the first paint.
    const TGridRect s = DrawGridK->Selection();
    *f.KMapSelection = {s.Left, s.Top, s.Right, s.Bottom};
    // 2. Fixed cells.
    if (col == 0 || row == 0) {
        // Column headings are rounded down to tens by integer division, so 1257 is shown as 1250.
        // Row headings are first cut to three significant digits and then written with two
        // decimals: 12.34 becomes 12.3 and is shown as 12.30, with the decimal sign of the user's
        // locale. The corner matches neither case and stays empty.
        QString text;
        if (row == 0 && col > 0)
            text = QString::number(dm.GetRifGiriK(col - 1) / 10 * 10);
        else if (col == 0 && row > 0)
            text = QLocale().toString(QString::number(dm.GetRifTempiK(row - 1), 'g', 3).toDouble(), 'f', 2);
        mapgrid::PaintFixedCell(canvas, rect, pagekit::colour(f.InterfaceColour), text);
        return;
    }
    // 3.
    const int k = dm.GetKMapCell(row - 1, col - 1);
    // The check box is read at the moment of painting. The cell's value, the form's range and its
    // interface colour decide the background.
    const kmap::Rgb c = kmap::CellColour(f.InterfaceColour, k, f.KMapMinCellValue, f.KMapMaxCellValue,
                                         CheckColor->isChecked());
    QWidget *active = QApplication::focusWidget();
    const bool ours = active == DrawGridK || active == ButtonMappaKUp || active == ButtonMappaKDown;
    // Focus is required in either case. A cell then counts as selected if the grid marks it so or
    // if it lies in the form's selection, which keeps the block visible while a step button is
    // being pressed.
    const bool selected = ours && ((state & (gdSelected | gdFocused)) || f.IsInKMapSelection(col, row));
    mapgrid::PaintValueCell(canvas, rect, QColor(c.red, c.green, c.blue), selected, QString::number(k));
}

void TTabKCoefficienti::DrawGridAdattaDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas)
{
    TFormConfig &f = Form();
    const TStreamDati &dm = f.DataModule();
    canvas.setFont(DrawGridK->font());
    if (col == 0 || row == 0) {
        QString text;
        // An adaptive column stands for two K columns, so its heading is the midpoint of their
        // breakpoints. Column 1 uses breakpoints 0 and 1, and 1000 with 1500 gives 1250; column 6
        // uses 10 and 11. Unlike the K map's headings, the result is not rounded to tens.
        if (row == 0 && col > 0)
            text = QString::number((dm.GetRifGiriK(2 * col - 2) + dm.GetRifGiriK(2 * col - 1)) / 2);
        else if (col == 0 && row > 0)
            text = QLocale().toString(QString::number(dm.GetRifTempiK(row - 1), 'g', 3).toDouble(), 'f', 2);
        mapgrid::PaintFixedCell(canvas, rect, pagekit::colour(f.InterfaceColour), text);
        return;
    }
    // Only this grid's own focus counts, because the step buttons work on the K map and are hidden
    // along with it.
    const bool selected = (state & (gdSelected | gdFocused)) && QApplication::focusWidget() == DrawGridAdatta;
    mapgrid::PaintValueCell(canvas, rect, Qt::white, selected, QString::number(dm.GetAdaptMapCell(row - 1, col - 1)));
}

// ---- cell edits ----------------------------------------------------------------

void TTabKCoefficienti::DrawGridKKeyPress(int &ch)
{
    if (ch == 13)
        Form().EditKMapCells();
}

void TTabKCoefficienti::DrawGridKDblClick(int col, int row)
{
    // Column 0 and row 0 are headings. The axes are edited through ButtonModificaRifTar instead.
    if (col >= 1 && row >= 1)
        Form().EditKMapCells();
}

void TTabKCoefficienti::DrawGridAdattaKeyPress(int &ch)
{
    if (ch == 13)
        Form().EditAdaptMapCells();
}

void TTabKCoefficienti::DrawGridAdattaDblClick(int col, int row)
{
    // Headings are ignored here too, and a cell opens the adaptive map's own editor rather than
    // the K map's.
    if (col >= 1 && row >= 1)
        Form().EditAdaptMapCells();
}

// ---- controls ------------------------------------------------------------------

void TTabKCoefficienti::CheckColorClick()
{
    // A repaint is enough, since DrawGridKDrawCell reads the check box for each value cell.
    DrawGridK->InvalidateGrid();
}

// Shows the K map with the controls that act on it alone. The adaptive grid has to be hidden
// because it covers the same rectangle.
void TTabKCoefficienti::RadioMappaCalClick()
{
    DrawGridK->show();
    CheckColor->show();
    PanelIncDecMappaK->show();
    DrawGridAdatta->hide();
}

void TTabKCoefficienti::RadioAdattaClick()
{
    DrawGridK->hide();
    CheckColor->hide();
    PanelIncDecMappaK->hide();
    DrawGridAdatta->show();
    // Puts the grid above the other widgets in its panel, including PanelLabelMappa, which was
    // created later and would otherwise cover its corner.
    DrawGridAdatta->raise();
}

void TTabKCoefficienti::ButtonMappaKUpClick()
{
    // True steps the selected cells up and false steps them down; the form does the change.
    Form().StepKMapSelection(true);
}

void TTabKCoefficienti::ButtonMappaKDownClick()
{
    Form().StepKMapSelection(false);
}

void TTabKCoefficienti::ButtonModificaRifTarClick()
{
    Form().EditKMapBreakpoints();
    // Both grids take their headings from the same breakpoints, so both need a repaint even though
    // only one is visible.
    DrawGridK->InvalidateGrid();
    DrawGridAdatta->InvalidateGrid();
}

void TTabKCoefficienti::ButtonAzzeraMappaClick()
{
    // The reset tells what failed itself (the load, a refused axis), and the
    // page shows the map the image holds either way.
    (void)Form().ResetKMapToDefault();
}

// ---- grid menu -----------------------------------------------------------------

void TTabKCoefficienti::MenuCopiaTaraturaClick()
{
    // Replaces whatever the clipboard held with the K map selection as text.
    QApplication::clipboard()->setText(Form().KMapSelectionText());
}

void TTabKCoefficienti::MenuIncollaTaraturaClick()
{
    // QClipboard returns an empty string when it holds no text, for example after an image was
    // copied. Ctrl+V then does nothing.
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty())
        Form().PasteKMapBlock(text);
}

void TTabKCoefficienti::PopupMenuGridPopup()
{
    // mimeData can be null, so it is tested before hasText is asked.
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (Form().MenuIncolla)
        Form().MenuIncolla->setEnabled(mime && mime->hasText());
}

void TTabKCoefficienti::MenuEstendiRadialmenteSelezioneMappaClick()
{
    // The selection is converted to kmap's rectangle and back, as the two types name their fields
    // differently. The limits passed are the last column and row indexes, so 13 columns give 12
    // and the result can be held inside the grid.
    const TGridRect s = DrawGridK->Selection();
    const kmap::Rect g = kmap::GrowSelection({s.Left, s.Top, s.Right, s.Bottom}, DrawGridK->ColCount() - 1,
                                             DrawGridK->RowCount() - 1);
    DrawGridK->SetSelection({g.left, g.top, g.right, g.bottom});
    DrawGridK->InvalidateGrid();
}

void TTabKCoefficienti::MenuEstendiRigaSelezioneMappaClick()
{
    // Only the last column index is needed, since extending to whole rows leaves the top and
    // bottom as they are.
    const TGridRect s = DrawGridK->Selection();
    const kmap::Rect g = kmap::WholeRows({s.Left, s.Top, s.Right, s.Bottom}, DrawGridK->ColCount() - 1);
    DrawGridK->SetSelection({g.left, g.top, g.right, g.bottom});
    DrawGridK->InvalidateGrid();
}

void TTabKCoefficienti::MenuEstendiColonnaSelezioneMappaClick()
{
    // The counterpart for columns: here the last row index is the limit, and left and right stay
    // as selected.
    const TGridRect s = DrawGridK->Selection();
    const kmap::Rect g = kmap::WholeColumns({s.Left, s.Top, s.Right, s.Bottom}, DrawGridK->RowCount() - 1);
    DrawGridK->SetSelection({g.left, g.top, g.right, g.bottom});
    DrawGridK->InvalidateGrid();
}

void TTabKCoefficienti::MenuUndoMappaClick()
{
    // The page records no edits itself, so undo depends wholly on what the form has kept.
    Form().UndoKMapEdit();
}
