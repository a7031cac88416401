#include "TabAutoTar.h"

#include "NumericEdit.h"

TTabAutoTar::TTabAutoTar(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::AutoTar, "TabAutoTar", "MODIFICA CALIBR", parent)
{
    EditSmagrimento = AddBoundEdit("EditSmagrimento", 40, 30);
    EditRiconoscimentoExtrainiettate = AddBoundEdit("EditRiconoscimentoExtrainiettate", 440, 30);
}

void TTabAutoTar::TabShow() {}
