/*
 * Draws a bound map with its header axes and live marker, and keeps the cell sizes in step with
 * the client area. Messages enter through event(), which repaints, changes the counts, moves the
 * marker or records the proportions for a resize drag. Changes of counts, sizes or client area run
 * through resizeCells and the two Adjust methods, where m_adjusting stops them from calling each
 * other endlessly. Painting goes from paintEvent through the base class to DrawCell, which takes
 * its text from CellText and its colour from cellColour. cellColour reads ranges stored by
 * scanRanges, so in the skin and relative thermography styles a scan has to come first.
 */
#include "QevGrid.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "ComponentResizer.h"
#include "GridLayout.h"
#include "ModificaMappa.h"
#include "WinMessages.h"
#include "WinQColor.h"

namespace {

// Sent by the resizer around a drag of its resize mode.
constexpr uint32_t kResizeBegin = 0x8177;
constexpr uint32_t kResizeEnd = 0x8176;

using qev::winColor;

}  // namespace

QColor ActiveRefTextColour(const QColor &fill, const QColor &text)
{
    // Weighted brightness from 0 to 1, green counting most. Pure yellow gives 0.299 + 0.587 =
    // 0.886 and takes dark blue; pure red gives 0.299 and keeps the given text colour.
    const double luma = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF();
    return luma > 0.6 ? QColor(Qt::darkBlue) : text;
}

TQevGrid::TQevGrid(QWidget *parent) : QevDrawGrid(parent)
{
    m_resizer = new TResizer(this, this);
    m_resizer->SetResizingMode(m_resizer->ResizingMode() | raVertical | raCorner);
    m_colReferences = new TGridReference(this, QStringLiteral("Columns"));
    m_rowReferences = new TGridReference(this, QStringLiteral("Rows"));
    m_workingPoint = new TGridWorkingPoint(this);
    m_msgStrings = {QStringLiteral("Caption=Modifica valori mappa"),
                    QStringLiteral("ButtonOk=&OK"),
                    QStringLiteral("ButtonCancel=&Annulla"),
                    QString::fromUtf8("GroupMode=Modalità"),
                    QStringLiteral("Mode1=A&ssoluta"),
                    QStringLiteral("Mode2=&Relativa"),
                    QStringLiteral("Mode3=&Percentuale")};
    // Qt accepts an undo limit only while the stack is empty, so it is set here before anything
    // can be pushed.
    m_undo.setUndoLimit(8);
    SetOptions(Options() | goDrawFocusSelected);
    // Comes after both references exist, because it asks each for its visibility. No map is bound
    // yet, so only the fixed counts are set.
    UpdateGridSize();
}

TQevGrid::~TQevGrid()
{
    delete m_workingPoint;  // unbinds the grid from the live items
    // event() tests this pointer, so a message that arrives during the rest of the destruction
    // skips the marker code.
    m_workingPoint = nullptr;
    delete m_resizer;
    m_resizer = nullptr;
    // m_data is a QPointer: it reads null when the map was destroyed before the grid, and then
    // there is no link left to remove.
    if (m_data)
        m_data->RemoveLink(this);
    m_undo.clear();
}

// ---- properties ----

void TQevGrid::SetAutoSize(bool v)
{
    // Stored before the fits, which return at once while the flag is off. Switching it off leaves
    // the present sizes as they are.
    m_autoSize = v;
    if (v) {
        AdjustColWidths();
        AdjustRowHeights();
    }
}

void TQevGrid::SetAlignment(Qt::Alignment a)
{
    m_alignment = a;
    update();
}

void TQevGrid::SetData(TQevMatrix *m)
{
    // The old map is unlinked before the pointer is overwritten, otherwise it would go on
    // notifying this grid. Binding the same map again removes its link and adds it anew. With null
    // the counts stay as they were and data cells show a formatted 0.
    if (m_data)
        m_data->RemoveLink(this);
    m_data = m;
    if (m)
        m->AddLink(this);
    UpdateGridSize();
    update();
}

void TQevGrid::SetDataFormat(const QString &f)
{
    m_dataFormat = f;
    update();
}

void TQevGrid::SetMsgStrings(const QStringList &lines)
{
    m_msgStrings = lines;
    ApplyMsgStrings();
}

void TQevGrid::SetGridStyle(TGridStyle s)
{
    // Stored first, because the size setters below can lead into resizeCells and the Adjust
    // methods, which read the style.
    m_gridStyle = s;
    SetGridLineWidth(1);
    if (s == gsImage || s == gsSkin) {
        SetBorderSingle(false);
        // SetGridCellImage only stores the picture, so it has to be set before the style for the
        // cells to take its size here.
        if (m_cellImage.width() > 0 && m_cellImage.height() > 0) {
            SetDefaultColWidth(m_cellImage.width());
            SetDefaultRowHeight(m_cellImage.height());
            const int l = GridLineWidth();
            // Allows two pixels a cell beyond the picture, the line width being 1: a picture 40
            // wide and 10 columns ask for a client width of 42 * 10 = 420.
            SetClientSize((DefaultColWidth() + l + 1) * ColCount(), (DefaultRowHeight() + l + 1) * RowCount());
        }
    } else {
        SetBorderSingle(true);
    }
    update();
}

void TQevGrid::SetFixedColWidth(int w)
{
    // 0 stands for no fixed width, and resizeCells then shares the width evenly. With auto size
    // off the value is only stored here, since AdjustColWidths returns early.
    m_fixedColWidth = w;
    AdjustColWidths();
}

void TQevGrid::SetFixedRowHeight(int h)
{
    m_fixedRowHeight = h;
    AdjustRowHeights();
}

void TQevGrid::SetAlphaBlend(bool v)
{
    m_alphaBlend = v;
    repaint();
}

void TQevGrid::SetAlphaValue(int v)
{
    m_alphaValue = (v < 0 || v > 255) ? 255 : v;
    repaint();
}

// ---- size ----

void TQevGrid::UpdateGridSize()
{
    // The headers cross over: the row axis takes up a column and the column axis takes up a row. A
    // map of 8 columns and 16 rows with both axes visible makes a grid of 9 by 17.
    const int fixedCols = m_rowReferences->Visible() ? 1 : 0;
    const int fixedRows = m_colReferences->Visible() ? 1 : 0;
    if (m_data) {
        // The fixed counts must stay below the total counts, so they drop to 0 while the totals
        // change and are put back afterwards. Without a map the totals are kept.
        SetFixedCols(0);
        SetFixedRows(0);
        SetColCount(m_data->ColCount() + fixedCols);
        SetRowCount(m_data->RowCount() + fixedRows);
    }
    SetFixedCols(fixedCols);
    SetFixedRows(fixedRows);
}

void TQevGrid::matrixSizeChanged(int cols, int rows)
{
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    const int fixedCols = m_rowReferences->Visible() ? 1 : 0;
    const int fixedRows = m_colReferences->Visible() ? 1 : 0;
    SetColCount(cols + fixedCols);
    SetRowCount(rows + fixedRows);
    SetFixedCols(fixedCols);
    SetFixedRows(fixedRows);
    // The axes follow the map's new size because CellText reads axis element i for data column or
    // row i without checking the length itself.
    TQevVector *colAxis = m_colReferences->Data();
    if (colAxis && colAxis->ArrayDimension() != cols)
        colAxis->SetArrayDimension(cols);
    TQevVector *rowAxis = m_rowReferences->Data();
    if (rowAxis && rowAxis->ArrayDimension() != rows)
        rowAxis->SetArrayDimension(rows);
    update();
}

void TQevGrid::AdjustColWidths()
{
    if (!m_autoSize || m_adjusting)
        return;
    // Both SetClientWidth, through the resize event, and SetColWidths, through ColWidthsChanged,
    // lead back here; the flag ends that recursion. AdjustRowHeights shares it, so neither fit can
    // start inside the other.
    m_adjusting = true;
    // The recorded shares are passed only during a resize drag; at other times the list is empty.
    const gridlayout::Fit f = gridlayout::fitSizes(ClientWidth(), GridLineWidth(), ColCount(), m_fixedColWidth, 9,
                                                   m_gridStyle == gsImage, m_resizing ? m_colShares : QList<double>());
    // The client width changes before the widths are applied, because the resize event it raises
    // can run resizeCells, which resets every column to one default width. In the other order the
    // fitted widths could be lost.
    if (f.client != ClientWidth())
        SetClientWidth(f.client);
    SetColWidths(f.sizes);
    m_adjusting = false;
}

void TQevGrid::AdjustRowHeights()
{
    if (!m_autoSize || m_adjusting)
        return;
    // Same guard and same order as in AdjustColWidths: first the client height, then the row
    // heights.
    m_adjusting = true;
    const gridlayout::Fit f = gridlayout::fitSizes(ClientHeight(), GridLineWidth(), RowCount(), m_fixedRowHeight, 19,
                                                   m_gridStyle == gsImage, m_resizing ? m_rowShares : QList<double>());
    if (f.client != ClientHeight())
        SetClientHeight(f.client);
    SetRowHeights(f.sizes);
    m_adjusting = false;
}

void TQevGrid::SizeChanged(int oldColCount, int oldRowCount)
{
    QevDrawGrid::SizeChanged(oldColCount, oldRowCount);
    AdjustColWidths();
    AdjustRowHeights();
}

void TQevGrid::ColWidthsChanged()
{
    // A width set from outside is fitted again before the base class reacts. The fit's own
    // SetColWidths re-enters this method, where the guard lets only the base call through.
    AdjustColWidths();
    QevDrawGrid::ColWidthsChanged();
}

void TQevGrid::RowHeightsChanged()
{
    AdjustRowHeights();
    QevDrawGrid::RowHeightsChanged();
}

void TQevGrid::resizeEvent(QResizeEvent *e)
{
    QevDrawGrid::resizeEvent(e);
    resizeCells();
}

void TQevGrid::resizeCells()
{
    const int l = GridLineWidth();
    const int cw = ClientWidth(), ch = ClientHeight();
    if (m_gridStyle == gsImage) {
        // Cells keep the picture's shape; a picture without height has none.
        if (m_cellImage.height() <= 0 || ch <= 0 || m_cellImage.width() <= 0)
            return;
        // Width over height, the shape to keep. The tighter direction sets the size: with a 40 x
        // 20 picture r is 2, and a 400 x 100 client area has ratio 4, so height decides. Four rows
        // with 1-pixel lines get (100 - 4) / 4 = 24 pixels, and the columns 48.
        const double r = double(m_cellImage.width()) / m_cellImage.height();
        if (double(cw) / ch > r) {
            SetDefaultRowHeight((ch - l * RowCount()) / RowCount());
            SetDefaultColWidth(int(DefaultRowHeight() * r));
        } else {
            SetDefaultColWidth((cw - l * ColCount()) / ColCount());
            SetDefaultRowHeight(int(DefaultColWidth() / r));
        }
        return;
    }
    // An even share, rounded down: 200 pixels for 9 columns with 1-pixel lines give (200 - 9) / 9
    // = 21 and leave 2 over. The new default raises ColWidthsChanged, so with auto size on
    // AdjustColWidths still follows. The counts are at least 1, so the division never meets zero.
    if (m_fixedColWidth == 0)
        SetDefaultColWidth((cw - l * ColCount()) / ColCount());
    else
        AdjustColWidths();
    if (m_fixedRowHeight == 0)
        SetDefaultRowHeight((ch - l * RowCount()) / RowCount());
    else
        AdjustRowHeights();
}

void TQevGrid::resizeBegin()
{
    m_resizing = true;
    const int l = GridLineWidth();
    // Pixels left for cells once the lines are taken off. With a client width of 410, 10 columns
    // and 1-pixel lines this is 400, so a column of 100 is recorded as 0.25. The shares stay fixed
    // through the drag, so rounding at one step does not carry into the next.
    const double w = ClientWidth() - ColCount() * l;
    const double h = ClientHeight() - RowCount() * l;
    m_colShares.clear();
    m_rowShares.clear();
    for (int c = 0; c < ColCount(); ++c)
        m_colShares.append(w != 0 ? ColWidth(c) / w : 0.0);
    for (int r = 0; r < RowCount(); ++r)
        m_rowShares.append(h != 0 ? RowHeight(r) / h : 0.0);
}

void TQevGrid::resizeEnd()
{
    // Sizes are not refitted here; the next fit simply runs without recorded shares.
    m_resizing = false;
    m_colShares.clear();
    m_rowShares.clear();
}

// ---- messages ----

bool TQevGrid::event(QEvent *e)
{
    if (e->type() == qev::TMessageEvent::eventType()) {
        auto *m = static_cast<qev::TMessageEvent *>(e);
        switch (m->msg) {
        // wParam holds the sender's address as a QObject pointer, and only the bound map's own
        // address repaints the grid. The repaint covers everything, since one changed value can
        // shift the range and with it the colours of other cells.
        case qev::CM_DATACHANGED: {
            if (m_data && reinterpret_cast<QObject *>(m->wParam) == m_data.data())
                update();
            TGridWorkingPoint *wp = m_workingPoint;
            // Runs whichever object sent the message: both live items are read again, and a
            // missing one leaves its last value in place.
            if (wp && wp->Enabled() && (wp->Visible() || wp->ShowActiveRef())) {
                if (TQevSerialData *h = wp->HorizontalPosition())
                    m_liveH = h->GetUserValue();
                if (TQevSerialData *v = wp->VerticalPosition())
                    m_liveV = v->GetUserValue();
                UpdateWorkingPoint();
            }
            return true;
        }
        case qev::CM_MATRIXSIZECHANGED:
            // wParam carries the columns and lParam the rows.
            matrixSizeChanged(int(m->wParam), int(m->lParam));
            return true;
        case kResizeBegin:
            resizeBegin();
            return true;
        case kResizeEnd:
            resizeEnd();
            return true;
        default:
            // Other messages of this event type end here and do not reach the base class.
            return true;
        }
    }
    return QevDrawGrid::event(e);
}

// ---- colours ----

QString TQevGrid::FormatCellValue(double value, const QString &format)
{
    return gridlayout::formatCellValue(value, format);
}

void TQevGrid::scanRanges()
{
    if (!m_data)
        return;
    const int rows = m_data->RowCount(), cols = m_data->ColCount();
    if (m_gridStyle == gsSkin) {
        // Starts from a fresh range, so extremes of values since overwritten do not linger.
        gridcolours::SkinRange s;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                double v = 0;
                m_data->GetElementValue(&v, r, c);
                s.add(v);
            }
        }
        m_skinRange = s;
    } else if (m_gridStyle == gsTermographyRelative) {
        // The limits start crossed over so that the first value replaces both: 3, -2 and 7 end as
        // lo = -2 and hi = 7.
        double lo = 2147483647.0, hi = -2147483647.0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const double v = m_data->GetElementUserValue(r, c);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        m_relLo = lo;
        m_relHi = hi;
    }
}

uint32_t TQevGrid::cellColour(int kind, double value) const
{
    using namespace gridcolours;
    switch (m_gridStyle) {
    case gsThermography:
    case gsTermographyRelative: {
        // Stand in for the map's own limits and mask while none is bound.
        double lo = 0, hi = 255;
        int mask = 255;
        if (m_data) {
            mask = m_data->DataMask();
            if (m_gridStyle == gsThermography) {
                lo = m_data->ValueMin();
                hi = m_data->ValueMax();
            } else {
                lo = m_relLo;
                hi = m_relHi;
            }
        }
        return thermographyColour(value, thermoRange(m_data != nullptr, lo, hi, mask), kind == ckSelected);
    }
    case gsSkin:
        // Headers and the marker share one colour that does not depend on a value, so they need no
        // scan.
        if (kind == ckHeader || kind == ckMarker)
            return skinFixedColour(m_skinColor);
        return skinCellColour(m_skinColor, skinLevel(value, m_skinRange), kind == ckSelected);
    default:
        // Styles without a colour scale answer white.
        return 0xFFFFFF;
    }
}

uint32_t TQevGrid::GetCellColor(int kind, double value)
{
    // Outside a paint the stored range may be out of date, so the map is scanned on each such
    // call. DrawCell calls cellColour instead, which avoids a full scan for every cell.
    if (kind == gridcolours::ckData || kind == gridcolours::ckSelected)
        scanRanges();
    return cellColour(kind, value);
}

// ---- texts ----

QString TQevGrid::CellText(int col, int row, double *value)
{
    const int fc = FixedCols(), fr = FixedRows();
    if (col < fc && row < fr)
        return m_referenceText;
    // The corner is already dealt with, so a row above fr is a column header and anything else
    // here is a row header. These cells return without writing *value, so a caller must initialise
    // it.
    if (row < fr || col < fc) {
        TGridReference *ref = row < fr ? m_colReferences : m_rowReferences;
        const int i = row < fr ? col - fc : row - fr;
        double v = 0;
        if (ref->Data())
            ref->Data()->GetElementValue(&v, i);
        return gridlayout::headerText(ref->Type(), ref->Data() != nullptr, v, ref->DataFormat(), ref->Descriptions(),
                                      i);
    }
    double v = 0;
    // The map takes row before column, the reverse of the grid, and does not count headers: with
    // one header row and one header column, grid cell (3, 2) reads map row 1, column 2.
    if (m_data)
        m_data->GetElementValue(&v, row - fr, col - fc);
    if (value)
        *value = v;
    return FormatCellValue(v, m_dataFormat);
}

// ---- drawing ----

void TQevGrid::paintEvent(QPaintEvent *e)
{
    if (m_gridStyle == gsSkin || m_gridStyle == gsTermographyRelative)
        scanRanges();  // once per paint: the map does not change while it paints
    QevDrawGrid::paintEvent(e);
}

void TQevGrid::focusInEvent(QFocusEvent *e)
{
    QevDrawGrid::focusInEvent(e);
    update();  // the selection shows with the focus
}

void TQevGrid::focusOutEvent(QFocusEvent *e)
{
    QevDrawGrid::focusOutEvent(e);
    update();
}

QRect TQevGrid::markerRect() const
{
    const TGridWorkingPoint *wp = m_workingPoint;
    if (wp->CustomDrawing() && !wp->Glyph().isNull()) {
        const int hw = wp->Glyph().width() / 2, hh = wp->Glyph().height() / 2;
        // Built from two corner points, so both edges count: a dimension of 4 at x = 100 covers 96
        // to 104, nine pixels. That takes in the outline, which reaches one pixel past the 8-pixel
        // rectangle drawMarker passes to drawEllipse.
        return QRect(QPoint(m_markerX - hw, m_markerY - hh), QPoint(m_markerX + hw, m_markerY + hh));
    }
    const int d = wp->Dimension();
    return QRect(QPoint(m_markerX - d, m_markerY - d), QPoint(m_markerX + d, m_markerY + d));
}

void TQevGrid::drawMarker(QPainter &p)
{
    const TGridWorkingPoint *wp = m_workingPoint;
    if (!wp->Visible())
        return;
    // One axis of type rtData is enough; along the other the marker stays at the edge of its cell.
    if (m_colReferences->Type() != rtData && m_rowReferences->Type() != rtData)
        return;
    if (wp->CustomDrawing() && !wp->Glyph().isNull()) {
        p.drawPixmap(m_markerX - wp->Glyph().width() / 2, m_markerY - wp->Glyph().height() / 2, wp->Glyph());
        return;
    }
    const uint32_t c = m_gridStyle == gsSkin ? cellColour(gridcolours::ckMarker, 0) : wp->Color();
    // The painter belongs to the caller and goes on being used after the cell, so its pen and
    // brush are put back.
    p.save();
    p.setPen(Qt::black);
    p.setBrush(winColor(c));
    const int d = wp->Dimension();
    p.drawEllipse(QRect(m_markerX - d, m_markerY - d, 2 * d, 2 * d));
    p.restore();
}

void TQevGrid::DrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &p)
{
    QevDrawGrid::DrawCell(col, row, rect, state, p);  // OnDrawCell
    // With default drawing off, the cell is left to the OnDrawCell handler: no text, style or
    // marker is added.
    if (!DefaultDrawing())
        return;
    const int fc = FixedCols(), fr = FixedRows();
    const bool header = (state & gdFixed) != 0;
    const bool selected = (state & gdSelected) != 0;
    const bool focused = (state & gdFocused) != 0;
    const TGridWorkingPoint *wp = m_workingPoint;
    // Header cells of the active row or column.
    const bool activeRef = wp->ShowActiveRef() && header && !(col < fc && row < fr) &&
                           ((row < fr && m_colReferences->Type() == rtData && col - fc == m_activeCol) ||
                            (col < fc && m_rowReferences->Type() == rtData && row - fr == m_activeRow));
    double value = 0;
    const QString text = CellText(col, row, &value);
    QColor textColour = Qt::black;
    Qt::Alignment align = m_alignment;
    if (header)
        align = (row < fr ? m_colReferences : m_rowReferences)->Alignment();

    if (m_gridStyle == gsImage) {
        const QImage *pic = &m_cellImage;
        QColor brush = Qt::white;
        if (header) {
            pic = &m_fixedCellImage;
            brush = winColor(m_coloreSfondoTextFixCel);
            textColour = winColor(m_coloreTextFixCel);
        } else if ((focused || selected) && !(selected && !hasFocus())) {
            // A selected cell gets here only while the grid has the focus; without it the cell
            // keeps the ordinary picture.
            pic = &m_selCellImage;
            brush = winColor(m_coloreSfondoTextSelCel);
        }
        if (m_alphaBlend) {
            // An opaque base goes down first, so the picture blends with a known colour instead of
            // earlier pixels. For an active header the marking colour shows through the picture;
            // without blending this style does not show it.
            p.fillRect(rect, activeRef ? winColor(wp->ActiveRefColor()) : palette().color(QPalette::Window));
            if (activeRef)
                textColour = ActiveRefTextColour(winColor(wp->ActiveRefColor()), textColour);
            p.setOpacity(m_alphaValue / 255.0);
            if (!pic->isNull())
                p.drawImage(rect, *pic);
            // Back to full opacity, or the text and the marker would be blended too.
            p.setOpacity(1.0);
        } else if (!pic->isNull()) {
            p.drawImage(rect, *pic);
        }
        p.setFont(font());
        const QFontMetrics fm(font());
        const int tw = fm.horizontalAdvance(text), th = fm.height();
        // Exactly the size of the text and centred in the cell; the alignment settings are not
        // used in this style.
        const QRect box(rect.left() + (rect.width() - tw) / 2, rect.top() + (rect.height() - th) / 2, tw, th);
        if (!m_alphaBlend && !text.isEmpty())
            p.fillRect(box, brush);
        p.setPen(textColour);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        drawMarker(p);
        return;
    }

    QColor fill;
    // The base class has already filled the background, so a second fill is made only where the
    // style or the focus calls for another one.
    bool doFill = false;
    if (header) {
        if (m_gridStyle == gsSkin) {
            fill = winColor(cellColour(gridcolours::ckHeader, 0));
            textColour = winColor(m_coloreTextFixCel);
            doFill = true;
        } else if (m_gridStyle != gsNone) {
            // Fills again with the brush the painter carries, which covers anything OnDrawCell
            // painted. In gsNone this is skipped and the handler's drawing stays under the text.
            fill = p.brush().color();
            doFill = true;
        } else {
            textColour = p.pen().color();
        }
        // Comes after the style's choice so that the marking colour wins in all of them.
        if (activeRef) {
            fill = winColor(wp->ActiveRefColor());
            textColour = ActiveRefTextColour(fill, textColour);
            doFill = true;
        }
    } else {
        switch (m_gridStyle) {
        case gsNone:
            // The base class has filled this cell with the selection colour; without the focus the
            // plain colour goes over it and the text stays black. With the focus that fill stays,
            // and the text takes the pen colour that matches it.
            if (selected && !hasFocus()) {
                fill = Color();
                doFill = true;
            } else if (selected) {
                textColour = p.pen().color();
            }
            break;
        case gsThermography:
        case gsTermographyRelative:
            // Unlike the other styles, the selection shows here with or without the focus.
            fill = winColor(cellColour(selected ? gridcolours::ckSelected : gridcolours::ckData, value));
            doFill = true;
            break;
        case gsSkin:
            // The selection shows while the grid has the focus: a grid the
            // user has not entered shows its values, not a chosen cell.
            if (!selected || !hasFocus()) {
                fill = winColor(cellColour(gridcolours::ckData, value));
                doFill = true;
            } else if (m_yellowHighLight) {
                fill = winColor(cellColour(gridcolours::ckSelected, value));
                doFill = true;
            } else {
                // No fill of its own: the base class's selection colour stays, with its matching
                // pen colour for the text.
                textColour = p.pen().color();
            }
            break;
        default:
            break;
        }
    }
    if (doFill)
        p.fillRect(rect, fill);
    p.setFont(font());
    const QFontMetrics fm(font());
    const int tw = fm.horizontalAdvance(text), th = fm.height();
    // QRect::right() is the last pixel inside, hence the + 1 for right alignment. In a cell from x
    // = 10, 50 wide, a text of 20 starts at 25 centred, at 12 on the left and at 59 + 1 - 20 - 2 =
    // 38 on the right.
    int x = rect.left() + (rect.width() - tw) / 2;
    if (align & Qt::AlignLeft)
        x = rect.left() + 2;
    else if (align & Qt::AlignRight)
        x = rect.right() + 1 - tw - 2;
    const int y = rect.top() + (rect.height() - th) / 2;
    p.setPen(textColour);
    p.drawText(QRect(x, y, tw, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    // Repeated after each cell, because the marker can reach into several cells and the fill of a
    // later one would cut off its part.
    drawMarker(p);
}

// ---- marker ----

void TQevGrid::Loaded()
{
    const QRect r = CellRect(FixedCols(), FixedRows());
    m_markerX = r.left();
    m_markerY = r.top();
}

void TQevGrid::UpdateWorkingPoint()
{
    TQevVector *colAxis = m_colReferences->Data();
    TQevVector *rowAxis = m_rowReferences->Data();
    if (!colAxis && !rowAxis)
        return;
    // A pair of values the gate turns down leaves the marker, the active cell and the screen as
    // they are.
    if (!m_gate.admit(m_liveH, m_liveV))
        return;
    // The old square and indices are taken before they are overwritten; the repaint at the end
    // needs them to clear the former place.
    const QRect oldRect = markerRect();
    const int oldCol = m_activeCol, oldRow = m_activeRow;

    const bool useCols = colAxis && m_colReferences->Type() == rtData;
    const bool useRows = rowAxis && m_rowReferences->Type() == rtData;
    QList<double> colValues, rowValues;
    gridmarker::AxisCell colCell, rowCell;
    if (useCols) {
        // A local copy keeps the array alive for the pointer handed to locate and for the size
        // used further down.
        colValues = m_colReferences->Values();
        colCell = gridmarker::locate(colValues.constData(), int(colValues.size()), m_liveH);
        m_activeCol = colCell.index;
    }
    if (useRows) {
        rowValues = m_rowReferences->Values();
        rowCell = gridmarker::locate(rowValues.constData(), int(rowValues.size()), m_liveV);
        m_activeRow = rowCell.index;
    }
    // The active indices count data cells, so the fixed ones are added. An axis not in use keeps
    // its earlier index, and the marker sits at that cell's left or top edge.
    const QRect r = CellRect(m_activeCol + FixedCols(), m_activeRow + FixedRows());
    m_markerX =
        useCols ? gridmarker::coordinate(colCell, int(colValues.size()), m_liveH, r.left(), r.width()) : r.left();
    m_markerY =
        useRows ? gridmarker::coordinate(rowCell, int(rowValues.size()), m_liveV, r.top(), r.height()) : r.top();

    const QRect newRect = markerRect();
    InvalidateRect(newRect);
    // Both squares are needed: the new one to show the marker, the old one to remove it.
    InvalidateRect(oldRect);
    if (m_workingPoint->ShowActiveRef()) {
        // Column 0 holds the row headers only while they are visible; otherwise it is data. A move
        // from row 2 to row 3 under one header row repaints cells (0, 4) and (0, 3), the newly
        // marked one and the one that loses its mark.
        if (m_activeRow != oldRow && m_rowReferences->Visible()) {
            InvalidateCell(0, m_activeRow + FixedRows());
            InvalidateCell(0, oldRow + FixedRows());
        }
        if (m_activeCol != oldCol && m_colReferences->Visible()) {
            InvalidateCell(m_activeCol + FixedCols(), 0);
            InvalidateCell(oldCol + FixedCols(), 0);
        }
    }
}
