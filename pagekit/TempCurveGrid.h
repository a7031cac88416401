// The engine-temperature sensor curve grid: up to 30 raw readings of the car's
// NTC sensor at equally spaced temperatures, shown as index, temperature,
// voltage and resistance, typed point by point (volts or ohms) or learnt from
// the live reading while the sensor parameters are open for editing. Both
// configuration screens carry it; the screen answers through ICurveScreen.
#pragma once

#include "PageGridFamily.h"

class QPainter;
class QRect;
class QWidget;
class QevDrawGrid;

namespace tempcurve {

// Raw reading (0..255) of a voltage, V x 255 x 0.2 cut toward zero, kept to
// 0..255.
int RawFromVolts(double volts);
// Raw reading of a resistance with the pull-up, X x 255 / (X + R) cut toward
// zero, kept to 0..255; 0 when X + R is not above 0.
int RawFromOhms(double ohms, int pullUp);
double Volts(int raw);
// R x p / (255 - p) in whole ohms; 0 for p above 254.
long long Ohms(int raw, int pullUp);

class ICurveScreen : public pagegrid::IGridScreen {
public:
    // The last raw byte of the live reduced-temperature reading.
    virtual int LiveRaw() const = 0;
    // The sensor parameters as their edits show them.
    virtual int PullUp() const = 0;
    virtual int DeltaT() const = 0;
    virtual int TMin() const = 0;
    // The parameters are open for editing; the row the next learn or entry
    // fills (1..points).
    virtual bool Editing() const = 0;
    virtual int LearnRow() const = 0;
    virtual void SetLearnRow(int row) = 0;
    // Where the focus goes after the last row.
    virtual QWidget *DoneButton() const = 0;
    // The header texts are Text(371..374).
};

void PaintCell(ICurveScreen &screen, QevDrawGrid *grid, int col, int row, const QRect &rect, unsigned state,
               QPainter &canvas);
// Space learns the live reading into the learn row; Enter on its voltage or
// resistance opens the entry; past the last row the focus goes to the button.
// A point the ECU refused is told and keeps the learn row.
void KeyPress(ICurveScreen &screen, QevDrawGrid *grid, int key);
// The clicked data row becomes the learn row; on the voltage or resistance
// column while editing, the entry opens for it.
void DblClick(ICurveScreen &screen, QevDrawGrid *grid, int col, int row);
// The entry for the learn row in the current column's unit (column 2 volts,
// else ohms), offered from the live reading. False when the ECU refused the
// point (told; the learn row stays); an entry dropped is no refusal.
bool EditCell(ICurveScreen &screen, QevDrawGrid *grid);

}  // namespace tempcurve
