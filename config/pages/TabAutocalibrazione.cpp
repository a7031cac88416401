#include "TabAutocalibrazione.h"

#include "NumericEdit.h"

TTabAutocalibrazione::TTabAutocalibrazione(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Autocalibrazione, "TabAutocalibrazione", "AUTOCALIBRAZIONE", parent)
{
    EditSogliaGiriPerInterpolS = AddBoundEdit("EditSogliaGiriPerInterpolS", 40, 30);
    DrawGridKAutocal = AddGrid("DrawGridKAutocal", 7, 13, 1, 1, 20, 60, 380, 420, true);
    DrawGridDiffK = AddGrid("DrawGridDiffK", 7, 13, 1, 1, 410, 60, 380, 420, true);
    DrawGridPetrolMap = AddGrid("DrawGridPetrolMap", 13, 19, 1, 1, 20, 60, 380, 420, true);
    DrawGridPetrolNum = AddGrid("DrawGridPetrolNum", 13, 19, 1, 1, 410, 60, 380, 420, true);
}

void TTabAutocalibrazione::TabShow() {}
