// The vehicle configuration screen as its page grids' edits see it.
#pragma once

#include "ConfigContext.h"
#include "FormGridContext.h"

// A base of the screens of the grids that ask more (the engine-temperature
// curve).
template <class TInterface = pagegrid::IGridScreen>
class TConfigGridContext : public TFormGridContext<TFormConfig, TInterface> {
public:
    using TFormGridContext<TFormConfig, TInterface>::TFormGridContext;
};

using TConfigGridScreen = TConfigGridContext<>;
