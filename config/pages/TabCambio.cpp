#include "TabCambio.h"

#include "NumericEdit.h"

TTabCambio::TTabCambio(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Cambio, "TabCambio", "CAMBIO", parent)
{
    EditTempRiduttore = AddBoundEdit("EditTempRiduttore", 40, 30);
    EditTempGasCaldo = AddBoundEdit("EditTempGasCaldo", 440, 30);
    EditGiriCambio = AddBoundEdit("EditGiriCambio", 40, 74);
    EditRitMin = AddBoundEdit("EditRitMin", 440, 74);
    EditSovrapposizione = AddBoundEdit("EditSovrapposizione", 40, 118);
    EditCicchetto = AddBoundEdit("EditCicchetto", 440, 118);
    EditTempGas = AddBoundEdit("EditTempGas", 40, 162);
    EditGiriFiltro = AddBoundEdit("EditGiriFiltro", 440, 162);
    EditTempoFiltro = AddBoundEdit("EditTempoFiltro", 40, 206);
    EditAttivitaFiltro = AddBoundEdit("EditAttivitaFiltro", 440, 206);
    EditIniettateMinMonofuel = AddBoundEdit("EditIniettateMinMonofuel", 40, 250);
    EditIniettateMaxMonofuel = AddBoundEdit("EditIniettateMaxMonofuel", 440, 250);
    EditTempoMinMonofuel = AddBoundEdit("EditTempoMinMonofuel", 40, 294);
    EditTempoMaxMonofuel = AddBoundEdit("EditTempoMaxMonofuel", 440, 294);
    EditTMotorePerCambioBaf = AddBoundEdit("EditTMotorePerCambioBaf", 40, 338);
    EditTAriaPerCambioBaf = AddBoundEdit("EditTAriaPerCambioBaf", 440, 338);
    EditRitardoCambioObdBaf = AddBoundEdit("EditRitardoCambioObdBaf", 40, 382);
    EditCodeIniettore = AddBoundEdit("EditCodeIniettore", 440, 382);
}

void TTabCambio::TabShow() {}
