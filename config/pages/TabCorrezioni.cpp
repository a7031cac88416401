#include "TabCorrezioni.h"

#include "NumericEdit.h"

TTabCorrezioni::TTabCorrezioni(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Correzioni, "TabCorrezioni", "CORREZIONI", parent)
{
    EditTempoBenzExtra = AddBoundEdit("EditTempoBenzExtra", 40, 30);
    EditTempoGasExtra = AddBoundEdit("EditTempoGasExtra", 440, 30);
    DrawGridTempRid = AddGrid("DrawGridTempRid", 9, 2, 0, 0, 30, 50, 740, 64, true);
    DrawGridTempGas = AddGrid("DrawGridTempGas", 9, 2, 0, 0, 30, 150, 740, 64, true);
    DrawGridPressDiff = AddGrid("DrawGridPressDiff", 15, 2, 0, 0, 30, 250, 740, 64, true);
    DrawGridPressColl = AddGrid("DrawGridPressColl", 15, 2, 0, 0, 30, 350, 740, 64, false);
}

void TTabCorrezioni::TabShow() {}
