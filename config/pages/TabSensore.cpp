#include "TabSensore.h"

#include "NumericEdit.h"

TTabSensore::TTabSensore(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Sensore, "TabSensore", "SENSORI", parent)
{
    EditCorrBancata2KX46 = AddBoundEdit("EditCorrBancata2KX46", 40, 30);
    EditRitornoBenzina = AddBoundEdit("EditRitornoBenzina", 440, 30);
    EditRitardoAttivazioneIniettori = AddBoundEdit("EditRitardoAttivazioneIniettori", 40, 74);
    EditPiccoRiscaldamento = AddBoundEdit("EditPiccoRiscaldamento", 440, 74);
    EditPeriodoRiscaldamento = AddBoundEdit("EditPeriodoRiscaldamento", 40, 118);
    EditTempRiscaldamento = AddBoundEdit("EditTempRiscaldamento", 440, 118);
}

void TTabSensore::TabShow() {}
