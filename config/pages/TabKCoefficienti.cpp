#include "TabKCoefficienti.h"

#include "NumericEdit.h"

TTabKCoefficienti::TTabKCoefficienti(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::KCoefficienti, "TabKCoefficienti", "MAPPA", parent)
{
    DrawGridK = AddGrid("DrawGridK", 7, 13, 1, 1, 30, 50, 740, 500, true);
    DrawGridAdatta = AddGrid("DrawGridAdatta", 7, 13, 1, 1, 30, 50, 740, 500, false);
}

void TTabKCoefficienti::TabShow() {}
