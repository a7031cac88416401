#include "TabIniezione.h"

#include "NumericEdit.h"

TTabIniezione::TTabIniezione(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Iniezione, "TabIniezione", "INIETTORI", parent)
{
    EditTInjBenzMaxPerCambio = AddBoundEdit("EditTInjBenzMaxPerCambio", 40, 30);
    EditTempoMassimaCorrente = AddBoundEdit("EditTempoMassimaCorrente", 440, 30);
    EditTempoInterSpegnimento = AddBoundEdit("EditTempoInterSpegnimento", 40, 74);
    EditParamInj = AddBoundEdit("EditParamInj", 440, 74);
    EditCorrenteCutoff = AddBoundEdit("EditCorrenteCutoff", 40, 118);
    EditImpedenzaIniettori = AddBoundEdit("EditImpedenzaIniettori", 440, 118);
    EditValPercHoldingCurrent = AddBoundEdit("EditValPercHoldingCurrent", 40, 162);
    EditSafeDelay = AddBoundEdit("EditSafeDelay", 440, 162);
    EditCorrente = AddBoundEdit("EditCorrente", 40, 206);
    EditIniezioneContinua = AddBoundEdit("EditIniezioneContinua", 440, 206);
    EditAperturaExtra = AddBoundEdit("EditAperturaExtra", 40, 250);
    EditTMaxExtraInjBenz = AddBoundEdit("EditTMaxExtraInjBenz", 440, 250);
}

void TTabIniezione::TabShow() {}
