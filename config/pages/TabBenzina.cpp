#include "TabBenzina.h"

#include "NumericEdit.h"

TTabBenzina::TTabBenzina(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Benzina, "TabBenzina", "BENZINA", parent)
{
    EditGiriSupBenzina = AddBoundEdit("EditGiriSupBenzina", 40, 30);
    EditRpmForSplitFuel = AddBoundEdit("EditRpmForSplitFuel", 440, 30);
    DrawGridSplitFuel = AddGrid("DrawGridSplitFuel", 10, 2, 0, 0, 30, 420, 740, 64, false);
    GridSequenza = AddGrid("GridSequenza", 9, 3, 1, 1, 30, 500, 740, 90, false);
}

void TTabBenzina::TabShow() {}
