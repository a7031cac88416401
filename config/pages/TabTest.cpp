#include "TabTest.h"

#include "NumericEdit.h"

TTabTest::TTabTest(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Test, "TabTest", "TEST", parent)
{
    EditRiccoForzato = AddBoundEdit("EditRiccoForzato", 40, 30);
    DrawGridTest = AddGrid("DrawGridTest", 11, 3, 1, 0, 30, 60, 740, 110, true);
}

void TTabTest::TabShow() {}
