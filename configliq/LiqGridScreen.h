// The liquid-injection screen as the page kit's grid routines see it
// (PageGridTables.h, TempCurveGrid.h): the kit's grid and curve context
// (FormGridContext.h) over this form, with the engine-temperature sensor's
// edits and done button of its SENSORI page.
#pragma once

#include "FormGridContext.h"
#include "ConfigLiqInj.h"
#include "LiqPages.h"

class TLiqGridScreen final : public TCurveScreen<liq::TTabSensore> {
public:
    // After the pages are built.
    explicit TLiqGridScreen(TFormConfigLiqInj &form) : TCurveScreen(form, *form.TabSensore) {}
};
