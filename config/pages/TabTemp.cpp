#include "TabTemp.h"

#include "NumericEdit.h"

TTabTemp::TTabTemp(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Temp, "TabTemp", "TEMPERATURA", parent)
{
    DrawGridTemp = AddGrid("DrawGridTemp", 4, 31, 0, 1, 30, 60, 420, 500, false);
}

void TTabTemp::TabShow() {}
