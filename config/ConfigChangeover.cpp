// The configuration screen's operations behind the CAMBIO page: the
// injection-sequence acquisition check, the reload after default data, the
// injector default record and the reducer's pressure-correction curve.
#include <QCheckBox>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ChangeoverHandlers.h"
#include "ConfigS.h"
#include "BusyCursor.h"
#include "Dialogs.h"
#include "KMapRules.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "Personalisation.h"
#include "ReducerPressure.h"
#include "ReducerCurves.h"
#include "TabCambio.h"
#include "TabSensore.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "iodata.h"

void TFormConfig::UpdateInjAcquisitionCheck()
{
    QCheckBox *check = TabCambio->CheckInjAcquisition;
    const bool enabled = !m_dm.GetGeneralFlag(18) && !m_dm.GetGeneralFlag(24) && !m_dm.GetGeneralFlag2(22);
    check->setEnabled(enabled);
    if (!enabled)
        check->setChecked(false);
    UpdateInjAcquisition();
}

int TFormConfig::DefaultDataResourceId() { return changeover::DefaultDataResourceId(m_dm); }

bool TFormConfig::WriteKMapTimeRefDefaults() { return changeover::WriteKMapTimeRefDefaults(m_dm); }

void TFormConfig::ReloadAfterDefaultData(bool petrolMapLimits, bool acquisitionCheck)
{
    ComputeKMapCellLimits();
    ComputeEmissionsMapCellLimits();
    ComputeFilterMapCellLimits();
    ComputePressDiffCellLimits();
    ComputePressCollCellLimits();
    ComputeSplitFuelCellLimits();
    UpdateSecondProbeControls();
    if (petrolMapLimits)
        ComputePetrolMapCellLimits();
    if (acquisitionCheck)
        UpdateInjAcquisitionCheck();
}

void TFormConfig::ApplyInjectorDefaults(const std::optional<std::array<uint32_t, 12>> &record)
{
    const int type = changeover::ApplyInjectorDefaults(m_dm, record);
    if (type >= 0)
        State.CurrentInjectorType = type;
}

void TFormConfig::ApplyReducerPressure(float bar)
{
    reducerpressure::TTarget t;
    t.EditRiduttore = TabCambio->EditRiduttore;
    t.ShownReducerPressure = &State.ShownReducerPressure;
    t.EditBassaPressione = TabSensore ? TabSensore->EditBassaPressione : nullptr;
    t.AfterKMapLoad = [this] { ComputeKMapCellLimits(); };
    t.WriteRefused = [this] { pagehandlers::TellRefused(PageScreen()); };
    // 8. Also after a refused write (told through WriteRefused): the points
    //    written before it stand, so the limits follow them either way.
    (void)reducerpressure::Apply(m_dm, t, bar);
    ComputePressDiffCellLimits();
    ComputePressCollCellLimits();
    ComputeSplitFuelCellLimits();
}

void TFormConfig::EditBassaPressioneKeyPress()
{
    TNumericEdit *edit = TabSensore ? TabSensore->EditBassaPressione : nullptr;
    if (!edit)
        return;
    const double P = m_dm.GetPressDiffRif(reducer::kNominalPoint);
    const double L = TDataModuleOps::AdjustLowPressure(edit->GetValue());
    // A low end at or above the nominal pressure would turn the curve over:
    // refused, the stored low end shown again.
    if (!(L < P)) {
        edit->SetValue(m_dm.GetPressDiffRif(0));
        return;
    }
    TimerDati->stop();
    bool written = true;
    {
        qev::TBusyCursor busy(Dialogs());
        // The first refused write stops the curve: the points before it stand.
        written = reducerpressure::WriteCurve(m_dm, reducer::ComputedCurve(P, L));
        ComputePressDiffCellLimits();
    }
    // The low end the ECU holds.
    edit->SetValue(m_dm.GetPressDiffRif(0));
    if (!written)
        pagehandlers::TellRefused(PageScreen());
    TimerDati->start();
}
