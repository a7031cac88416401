#include "TabLambda.h"

#include "NumericEdit.h"

TTabLambda::TTabLambda(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Lambda, "TabLambda", "LAMBDA", parent)
{
    EditCorrBancata2 = AddBoundEdit("EditCorrBancata2", 40, 30);
}

void TTabLambda::TabShow() {}
