// The vehicle configuration screen as its page grids' edits see it.
#pragma once

#include "ConfigContext.h"
#include "PageGridFamily.h"

// The grid edits' questions over the form; a base of the screens of the
// grids that ask more (the engine-temperature curve).
template <class TInterface = pagegrid::IGridScreen>
class TConfigGridContext : public TConfigContext<TInterface> {
public:
    using TConfigContext<TInterface>::TConfigContext;
    bool AskCellChange(bool real, double initial, double *entered, int *mode) override
    {
        return this->Form().AskGridCellChange(real, initial, entered, mode);
    }
    void BeginGridWrites() override { this->Form().BeginGridWrites(); }
    void EndGridWrites(QevDrawGrid *grid) override { this->Form().EndGridWrites(grid); }
};

using TConfigGridScreen = TConfigGridContext<>;
