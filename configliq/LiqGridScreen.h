// The liquid-injection screen as the page grids' routines of the vehicle
// screen see it (PageGridTables.h, TempCurveGrid.h): its data module, its
// cell-change dialog, its live tick and the engine-temperature sensor's
// editing on SENSORI.
#pragma once

#include "LiqContext.h"
#include "TempCurveGrid.h"

class TLiqGridScreen final : public TLiqContext<tempcurve::ICurveScreen> {
public:
    using TLiqContext::TLiqContext;
    bool AskCellChange(bool real, double initial, double *entered, int *mode) override;
    void BeginGridWrites() override;
    void EndGridWrites(QevDrawGrid *grid) override;
    int LiveRaw() const override;
    int PullUp() const override;
    int DeltaT() const override;
    int TMin() const override;
    bool Editing() const override;
    int LearnRow() const override;
    void SetLearnRow(int row) override;
    QWidget *DoneButton() const override;
};
