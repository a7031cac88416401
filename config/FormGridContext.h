// A configuration screen (either form, FormContext.h) as its page grids'
// edits see it: the form's cell-change dialog and its live tick around the
// writes; and the engine-temperature curve's questions over the page that
// carries the sensor's edits.
#pragma once

#include "FormContext.h"
#include "GridCellEntry.h"
#include "PageGridFamily.h"
#include "TempCurveGrid.h"

template <class TForm, class TInterface = pagegrid::IGridScreen>
class TFormGridContext : public TFormContext<TForm, TInterface> {
public:
    using TFormContext<TForm, TInterface>::TFormContext;
    bool AskCellChange(bool real, double initial, double *entered, int *mode) override
    {
        return pagegrid::AskCellChange(this->Form().CellChangeDialog, real, initial, entered, mode);
    }
    void BeginGridWrites() override
    {
        pagegrid::BeginWrites(this->Form().Dialogs(), this->Form().TimerDati, &this->Form());
    }
    void EndGridWrites(QevDrawGrid *grid) override
    {
        pagegrid::EndWrites(this->Form().Dialogs(), this->Form().TimerDati, grid);
    }
};

// `TPage` names the sensor's edits and its done button as both screens'
// pages do.
template <class TForm, class TPage>
class TFormCurveScreen : public TFormGridContext<TForm, tempcurve::ICurveScreen> {
public:
    TFormCurveScreen(TForm &form, TPage &page) : TFormGridContext<TForm, tempcurve::ICurveScreen>(form), m_page(page)
    {
    }
    int LiveRaw() const override
    {
        const auto *item = this->Form().DataModule().TempRid;
        return item ? (item->RawValue() & 0xFF) : 0;
    }
    int PullUp() const override { return int(m_page.EditRPullUp->HeldValue()); }
    int DeltaT() const override { return int(m_page.EditDeltaT->HeldValue()); }
    int TMin() const override { return int(m_page.EditTMin->HeldValue()); }
    bool Editing() const override { return this->Form().TempSensorEditing; }
    int LearnRow() const override { return this->Form().TempSensorEditRow; }
    void SetLearnRow(int row) override { this->Form().TempSensorEditRow = row; }
    QWidget *DoneButton() const override { return m_page.ButtonNuoviParametri; }

private:
    TPage &m_page;
};
