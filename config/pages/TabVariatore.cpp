#include "TabVariatore.h"

#include "NumericEdit.h"

TTabVariatore::TTabVariatore(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Variatore, "TabVariatore", "VARIATORE", parent)
{
    DrawGridVariatore = AddGrid("DrawGridVariatore", 9, 6, 0, 0, 30, 60, 740, 260, true);
}

void TTabVariatore::TabShow() {}
