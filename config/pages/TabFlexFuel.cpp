#include "TabFlexFuel.h"

#include "NumericEdit.h"

TTabFlexFuel::TTabFlexFuel(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::FlexFuel, "TabFlexFuel", "FLEX FUEL", parent)
{
}

void TTabFlexFuel::TabShow() {}
