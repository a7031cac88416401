// A configuration screen (either form, ScreenContext.h) as its page grids'
// edits see it: the form's cell-change dialog and its live tick around the
// writes; and the engine-temperature curve's questions over the page that
// carries the sensor's edits.
#pragma once

#include "GridCellEntry.h"
#include "PageGridFamily.h"
#include "QevPacketData.h"
#include "ScreenContext.h"
#include "TempCurveGrid.h"
#include "iodata.h"

template <class TInterface = pagegrid::IGridScreen>
class TGridContext : public TScreenContext<TInterface> {
public:
    using TScreenContext<TInterface>::TScreenContext;
    bool AskCellChange(bool real, double initial, double *entered, int *mode) override
    {
        return pagegrid::AskCellChange(this->ConfigForm().FormCellDialog(), real, initial, entered, mode);
    }
    TWriteRow BeginGridWrites() override { return pagegrid::BeginWrites(*this, this->LiveTimer()); }
    void EndGridWrites(QevDrawGrid *grid, const TWriteRow &row) override
    {
        pagegrid::EndWrites(*this, this->LiveTimer(), grid, row);
    }
};

using TGridScreen = TGridContext<>;

// `TPage` names the sensor's edits and its done button as both screens'
// pages do.
template <class TPage>
class TCurveScreen : public TGridContext<tempcurve::ICurveScreen> {
public:
    TCurveScreen(IConfigForm &form, TPage &page) : TGridContext(form), m_page(page) {}
    int LiveRaw() const override
    {
        const auto *item = this->DataModule().TempRid;
        return item ? (item->RawValue() & 0xFF) : 0;
    }
    int PullUp() const override { return int(m_page.EditRPullUp->HeldValue()); }
    int DeltaT() const override { return int(m_page.EditDeltaT->HeldValue()); }
    int TMin() const override { return int(m_page.EditTMin->HeldValue()); }
    bool Editing() const override { return this->State().TempSensorEditing; }
    int LearnRow() const override { return this->State().TempSensorEditRow; }
    void SetLearnRow(int row) override { this->State().TempSensorEditRow = row; }
    QWidget *DoneButton() const override { return m_page.ButtonNuoviParametri; }

private:
    TPage &m_page;
};
