// The liquid-injection screen as the page grids' routines of the vehicle
// screen see it (PageGridTables.h, TempCurveGrid.h): its data module, its
// cell-change dialog, its live tick and the engine-temperature sensor's
// editing on SENSORI.
#pragma once

#include "TempCurveGrid.h"

class TFormConfigLiqInj;

class TLiqGridScreen final : public tempcurve::ICurveScreen {
public:
    explicit TLiqGridScreen(TFormConfigLiqInj &form);
    TStreamDati &GridData() const override;
    bool AskCellChange(bool real, double initial, double *entered, int *mode) override;
    void BeginGridWrites() override;
    void EndGridWrites(QevDrawGrid *grid) override;
    int LiveRaw() const override;
    int PullUp() const override;
    int DeltaT() const override;
    int TMin() const override;
    bool Editing() const override;
    int &LearnRow() override;
    QWidget *DoneButton() const override;
    QString Text(int id) const override;

private:
    TFormConfigLiqInj &m_form;
};
