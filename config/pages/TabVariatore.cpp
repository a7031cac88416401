/*
 * Builds and paints the page that shows the variator's advance, either as a map with pressure rows
 * or as one row under the rpm axis. The data module's VariatorMapPresent() decides the shape and
 * is asked again at each cell drawn and each edit, so the cells' text and the editor opened follow
 * the same test. The page keeps no copy of the values: cells read them while drawing, and TabShow
 * refreshes the check box. Enter and a double click both end in editSelection, which hands the
 * edit to the form.
 */
#include "TabVariatore.h"

#include <QLabel>
#include <QPainter>

#include "ConfigS.h"
#include "PageGridFamily.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "QevDrawGrid.h"
#include "TabSensore.h"
#include "Translator.h"
#include "iodata.h"

using namespace pagekit;

TTabVariatore::TTabVariatore(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Variatore, "TabVariatore", "VARIATORE", parent)
{
    setFont(pageFont());
    PanelVariatore = panel(this, "PanelVariatore", 10, 10, 794, 400);
    QWidget *p = PanelVariatore;
    LabelMappaVariatore = heading(p, "LabelMappaVariatore", QStringLiteral("Mappa variatore"), 20, 14, 400);
    // Nine columns of 80 pixels, six rows (two without the map's pressure rows).
    DrawGridVariatore = AddGrid("DrawGridVariatore", 9, 6, 0, 0, 0, 0, 9 * 80, 6 * 36, true);
    // Qt puts a widget at (0, 0) of its new parent, so the move must come after this.
    DrawGridVariatore->setParent(p);
    // Centred in the panel's 794 pixels: a grid 720 wide starts at x = 37.
    DrawGridVariatore->move((794 - DrawGridVariatore->width()) / 2, 50);

    CheckVariatore2 = new TQevCheckBox(p);
    CheckVariatore2->setObjectName(QStringLiteral("CheckVariatore2"));
    CheckVariatore2->setText(QStringLiteral("Lettura giri da variatore"));
    CheckVariatore2->setGeometry(DrawGridVariatore->x(), 50 + DrawGridVariatore->height() + 24, 400, 24);
    // Shown by the page and the layout by model.
    CheckVariatore2->hide();
    // The SENSORI page's handler of the same setting.
    CheckVariatore2->OnClick = [this](QObject *) {
        // Looked up at the click, so without a SENSORI page the click does nothing.
        if (TTabSensore *sensors = Form().TabSensore)
            sensors->CheckVariatoreClick(CheckVariatore2);
    };

    // The cell pictures of the temperature, variator and split-fuel tables:
    // hidden, loaded by the skin; the variator grid's rows take their height.
    for (const char *name : {"ImageFixedTemp", "ImageCellTemp", "ImageSelTemp"}) {
        // The page owns these labels as their Qt parent; no member holds them, so the object name
        // is how to find them.
        auto *image = new QLabel(this);
        image->setObjectName(QString::fromLatin1(name));
        image->setGeometry(0, 0, 51, 26);
        image->hide();
    }

    // Copies the page font set at the top of the constructor, so that call must stay first.
    QFont small = font();
    small.setPixelSize(13);
    DrawGridVariatore->setFont(small);
    DrawGridVariatore->SetBorderSingle(false);
    DrawGridVariatore->OnDrawCell = [this](QevDrawGrid *, int c, int r, const QRect &rect, unsigned st,
                                           QPainter &canvas) { DrawGridVariatoreDrawCell(c, r, rect, st, canvas); };
    DrawGridVariatore->OnKeyPress = [this](QevDrawGrid *, int &ch) {
        if (ch == 13)
            editSelection();
    };
    DrawGridVariatore->OnMouseDown = [this](QevDrawGrid *grid, Qt::MouseButton b, Qt::KeyboardModifiers,
                                            const QPoint &pos, bool doubleClick) {
        // Filled by MouseToCell, whose failure means the click hit no cell and opens nothing.
        int c = -1, r = -1;
        if (doubleClick && b == Qt::LeftButton && grid->MouseToCell(pos, &c, &r))
            DrawGridVariatoreDblClick(c, r);
    };
}

void TTabVariatore::TabShow()
{
    TFormConfig &f = Form();
    // Saved and put back rather than cleared, so a call made during a wider filling leaves the
    // flag on.
    const bool loading = f.State.FillingControls;
    f.State.FillingControls = true;
    CheckVariatore2->setVisible(true);
    CheckVariatore2->setChecked(f.DataModule().GetGeneralFlag(6));
    f.State.FillingControls = loading;
}

void TTabVariatore::editSelection()
{
    if (Form().DataModule().VariatorMapPresent())
        Form().EditVariatorMapCells();
    else
        Form().EditVariatorRowCells();
}

void TTabVariatore::DrawGridVariatoreDblClick(int, int)
{
    editSelection();
}

void TTabVariatore::DrawGridVariatoreDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas)
{
    TFormConfig &f = Form();
    const TStreamDati &dm = f.DataModule();
    const bool map = dm.VariatorMapPresent();
    const auto text = [&dm](int id) { return dm.Translator() ? dm.Translator()->GetString(id) : QString(); };
    QString t;
    Qt::Alignment align = Qt::AlignCenter;
    int margin = 0;
    // A copy, so resizing it for the corner leaves the grid's font alone. A 13-pixel grid font
    // gives the map's corner 11 points, a 26-pixel one 22.
    QFont font = DrawGridVariatore->font();
    if (col == 0 && row == 0) {
        t = map ? text(514).toLower() + QStringLiteral("\\") + text(697) : text(697);
        // 11 points beside the grid's designed 13 pixels, at the zoom shown.
        if (map)
            font.setPointSizeF(11.0 * std::max(1, font.pixelSize()) / 13);
        align = Qt::AlignRight;
        margin = 8;
    } else if (col == 0 && row == 1) {
        t = map ? pagegrid::Fixed(dm.GetVariatorMapRow(0), 3, 5) : text(698);
        align = Qt::AlignRight;
        margin = 8;
    } else if (col == 0) {
        // Grid indexes run one ahead of the data because of the headers: grid row 3 shows map row
        // 2.
        t = pagegrid::Fixed(dm.GetVariatorMapRow(row - 1), 3, 5);
        align = Qt::AlignRight;
        margin = 10;
    } else if (row == 0) {
        t = pagegrid::Integer(dm.GetVariatorRpm(col - 1));
        align = Qt::AlignRight;
        margin = 10;
    } else {
        // Without the map the row plays no part: the column alone picks the advance.
        t = pagegrid::Integer(map ? dm.GetVariatorMapCell(row - 1, col - 1) : dm.GetVariatorAdvance(col - 1));
    }
    const QColor skin = pagekit::colour(f.InterfaceColour);
    const TFormConfig::TOperatingPointCells &live = f.OperatingPointCells;
    // Without the pressure rows the live row is -1: the rpm header is marked.
    const int liveRow = map ? live.VariatorRow.live : -1;
    // Live column 3 and row 2 mark grid cell (4, 3); without the map, (4, 0).
    if (col == live.VariatorCol.live + 1 && row == liveRow + 1) {
        canvas.setFont(font);
        pagegrid::PaintMarked(canvas, rect, skin, t, align, margin);
        return;
    }
    const bool header = col == 0 || row == 0;
    // Differs only for the map's corner, the one cell whose font was resized above.
    if (font == DrawGridVariatore->font()) {
        pagegrid::Paint(DrawGridVariatore, canvas, rect, state, header, skin, t, align, margin);
        return;
    }
    // The corner's own font size.
    pagegrid::Paint(DrawGridVariatore, canvas, rect, state, header, skin, QString());
    // The cell was painted with empty text, so the label is drawn here in its own font, kept off
    // the right edge by the margin.
    canvas.setFont(font);
    canvas.setPen(Qt::white);
    canvas.drawText(rect.adjusted(0, 0, -margin, 0), int(align | Qt::AlignVCenter), t);
}
