#include "TabTaratura.h"

#include "NumericEdit.h"

TTabTaratura::TTabTaratura(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Taratura, "TabTaratura", "VARIE", parent)
{
    EditMinUgelli = AddBoundEdit("EditMinUgelli", 40, 30);
    EditMaxUgelli = AddBoundEdit("EditMaxUgelli", 440, 30);
    EditTempTaratura = AddBoundEdit("EditTempTaratura", 40, 74);
    EditGiriAutotaratura = AddBoundEdit("EditGiriAutotaratura", 440, 74);
    EditScartoMinAlMin = AddBoundEdit("EditScartoMinAlMin", 40, 118);
    EditDeltaK = AddBoundEdit("EditDeltaK", 440, 118);
    EditNumControlli = AddBoundEdit("EditNumControlli", 40, 162);
    EditNumControlliOk = AddBoundEdit("EditNumControlliOk", 440, 162);
    EditSafetyTime = AddBoundEdit("EditSafetyTime", 40, 206);
}

void TTabTaratura::TabShow() {}
