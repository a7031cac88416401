#include "TabPressione.h"

#include "NumericEdit.h"

TTabPressione::TTabPressione(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Pressione, "TabPressione", "PRESSIONE", parent)
{
}

void TTabPressione::TabShow() {}
