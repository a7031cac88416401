/*
 * Paints and edits a temperature sensor curve in a grid whose row r shows point r - 1. The data
 * module keeps each point as a raw reading of 0..255, and the volts and ohms shown are worked out
 * from it on each paint. The screen holds the learn row, the one point that keys and dialog
 * entries write to. A write that is taken moves it down one row, until it stands past the last and
 * the focus goes to the button.
 */
#include "TempCurveGrid.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ModMappa.h"
#include "PageHandlers.h"
#include "QevDrawGrid.h"
#include "iodata.h"

namespace tempcurve {

namespace {

constexpr int kRawMax = 255;
constexpr int kVoltsColumn = 2;
constexpr int kOhmsColumn = 3;

// Clamping comes before the cast because converting an out-of-range double to int is undefined;
// NaN and infinity become 0.
int keptRaw(double x)
{
    if (!std::isfinite(x))
        return 0;
    return int(std::clamp(std::trunc(x), 0.0, double(kRawMax)));
}

// After a learn or an entry: the next row, or the button past the last.
void advance(ICurveScreen &screen, QevDrawGrid *grid)
{
    // The learn row may end equal to RowCount(), which KeyPress reads as "last point passed".
    const int row = screen.LearnRow() + 1;
    screen.SetLearnRow(row);
    if (row < grid->RowCount())
        grid->FocusCell(grid->Col(), row);
    else if (QWidget *b = screen.DoneButton())
        b->setFocus(Qt::OtherFocusReason);
    grid->InvalidateGrid();
}

bool onLearnColumns(int col)
{
    return col == kVoltsColumn || col == kOhmsColumn;
}

}  // namespace

int RawFromVolts(double volts)
{
    // 5 V is full scale: 2.5 V gives 127.5, cut to 127, which Volts shows as 2.490.
    return keptRaw(volts * kRawMax * 0.2);
}

int RawFromOhms(double ohms, int pullUp)
{
    const double sum = ohms + pullUp;
    // Written as a negation so that a NaN sum is caught along with zero and negative ones.
    if (!(sum > 0))
        return 0;
    // Voltage divider: 1000 ohms with a pull-up of 1000 gives 127, which Ohms turns back into 992,
    // as both directions cut the fraction.
    return keptRaw(ohms * kRawMax / sum);
}

double Volts(int raw)
{
    return raw * 5.0 / kRawMax;
}

long long Ohms(int raw, int pullUp)
{
    // Raw 255 would divide by zero, so it gives 0 ohms, just as raw 0 does.
    if (raw > kRawMax - 1 || raw < 0)
        return 0;
    // Unsigned arithmetic, the quotient cut.
    return (long long)((unsigned long long)(unsigned(pullUp)) * unsigned(raw) / unsigned(kRawMax - raw));
}

void PaintCell(ICurveScreen &screen, QevDrawGrid *grid, int col, int row, const QRect &rect, unsigned,
               QPainter &canvas)
{
    canvas.setFont(grid->font());
    const QColor text = grid->palette().color(QPalette::WindowText);
    if (row == 0) {
        canvas.fillRect(rect, grid->FixedColor());
        canvas.setPen(Qt::black);
        canvas.drawText(rect, Qt::AlignCenter, screen.Text(371 + col));
        return;
    }
    canvas.fillRect(rect, grid->Color());
    canvas.setPen(text);
    const TStreamDati &dm = screen.DataModule();
    QString value;
    // The live reading replaces the stored point only while the grid has the focus.
    const bool learning =
        screen.Editing() && QApplication::focusWidget() == grid && row == screen.LearnRow() && onLearnColumns(col);
    const int raw = learning ? screen.LiveRaw() : dm.GetEngineTempCurvePoint(row - 1);
    switch (col) {
    case 0:
        value = QString::number(row);
        break;
    case 1:
        value = QString::number((row - 1) * screen.DeltaT() + screen.TMin());
        break;
    case kVoltsColumn:
        value = pagegrid::Fixed(Volts(raw), 3, 5);
        if (learning) {
            // This second fill must come before the drawText below, or it would cover the value.
            canvas.fillRect(rect, QColor(0x00, 0x00, 0x80));
            canvas.setPen(Qt::white);
        }
        break;
    default:
        value = QString::number(Ohms(raw, screen.PullUp()));
        break;
    }
    canvas.drawText(rect, Qt::AlignCenter, value);
}

void KeyPress(ICurveScreen &screen, QevDrawGrid *grid, int key)
{
    if (!grid || !screen.Editing())
        return;
    const int learnRow = screen.LearnRow();
    const bool lastPassed = learnRow >= grid->RowCount();
    if (key == ' ') {
        if (lastPassed) {
            if (QWidget *b = screen.DoneButton())
                b->setFocus(Qt::OtherFocusReason);
            return;
        }
        // A refused point keeps the learn row (the refusal is told).
        TStreamDati &dm = screen.DataModule();
        if (!pagehandlers::WriteTaken(dm, [&] { return dm.SetEngineTempCurvePoint(learnRow - 1, screen.LiveRaw()); })) {
            grid->InvalidateGrid();
            pagehandlers::TellRefused(screen);
            return;
        }
        advance(screen, grid);
    } else if (key == 13 && onLearnColumns(grid->Col()) && grid->Row() == learnRow) {
        if (lastPassed) {
            if (QWidget *b = screen.DoneButton())
                b->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (EditCell(screen, grid))
            advance(screen, grid);
    }
}

void DblClick(ICurveScreen &screen, QevDrawGrid *grid, int col, int row)
{
    // Only a data row becomes the learn row: the header row (or a click past
    // the last row) leaves it as it is.
    if (!grid || row < 1 || row >= grid->RowCount())
        return;
    screen.SetLearnRow(row);
    // EditCell takes the unit from the grid's current column, not from `col`.
    if (onLearnColumns(col) && screen.Editing() && EditCell(screen, grid))
        advance(screen, grid);
}

// Returns false only when the write was not taken; if AskCellChange returns false, the result is
// true and the callers still advance.
bool EditCell(ICurveScreen &screen, QevDrawGrid *grid)
{
    if (!grid)
        return true;
    const bool volts = grid->Col() == kVoltsColumn;
    const int pullUp = screen.PullUp();
    const int live = screen.LiveRaw();
    // The dialog starts from the live reading, while relative changes below start from the stored
    // point.
    const double initial = volts ? Volts(live) : double(Ohms(live, pullUp));
    grid->InvalidateGrid();
    double e = 0;
    int mode = 0;
    if (!screen.AskCellChange(true, initial, &e, &mode))
        return true;
    TWriteRow writes = screen.BeginGridWrites();
    TStreamDati &dm = screen.DataModule();
    const int point = screen.LearnRow() - 1;
    const int stored = dm.GetEngineTempCurvePoint(point);
    const double s = volts ? Volts(stored) : double(Ohms(stored, pullUp));
    double x = e;
    // Stored raw 127 (2.490 V) plus 0.5 gives 2.990 V, written as 152.
    if (mode == TFormModificaMappa::ModeLinear)
        x = s + e;
    else if (mode == TFormModificaMappa::ModePercent)
        x = s * (1 + e / 100);
    writes.Step([&] { return dm.SetEngineTempCurvePoint(point, volts ? RawFromVolts(x) : RawFromOhms(x, pullUp)); });
    screen.EndGridWrites(grid, writes);
    return writes.Taken();
}

}  // namespace tempcurve
