// The liquid-injection screen as the page grids' routines of the vehicle
// screen see it (PageGridTables.h, TempCurveGrid.h): its data module, its
// cell-change dialog, its live tick and the engine-temperature sensor's
// editing on SENSORI.
#pragma once

#include "FormGridContext.h"
#include "ConfigLiqInj.h"
#include "LiqPages.h"

class TLiqGridScreen final : public TCurveScreen<liq::TTabSensore> {
public:
    // After the pages are built.
    explicit TLiqGridScreen(TFormConfigLiqInj &form) : TCurveScreen(form, *form.TabSensore) {}
};
