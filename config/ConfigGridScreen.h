// The vehicle configuration screen as its page grids' edits see it.
#pragma once

#include "ConfigS.h"
#include "PageGridFamily.h"

class TConfigGridScreen final : public pagegrid::IGridScreen {
public:
    explicit TConfigGridScreen(TFormConfig &form) : m_form(form) {}
    TStreamDati &GridData() const override { return m_form.DataModule(); }
    bool AskCellChange(bool real, double initial, double *entered, int *mode) override
    {
        return m_form.AskGridCellChange(real, initial, entered, mode);
    }
    void BeginGridWrites() override { m_form.BeginGridWrites(); }
    void EndGridWrites(QevDrawGrid *grid) override { m_form.EndGridWrites(grid); }

private:
    TFormConfig &m_form;
};
