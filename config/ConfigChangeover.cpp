// The configuration screen's operations behind the CAMBIO page: the
// injection-sequence acquisition check, the reload after default data, the
// injector default record and the reducer's pressure-correction curve.
#include <QCheckBox>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ConfigS.h"
#include "Dialogs.h"
#include "KMapRules.h"
#include "NumericEdit.h"
#include "Personalisation.h"
#include "ReducerPressure.h"
#include "ReducerCurves.h"
#include "TabCambio.h"
#include "TabSensore.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "iodata.h"

namespace {

struct TBusy {
    explicit TBusy(qev::IDialogService &d) : dialogs(d) { dialogs.setBusyCursor(true); }
    ~TBusy() { dialogs.setBusyCursor(false); }
    qev::IDialogService &dialogs;
};

}  // namespace

void TFormConfig::UpdateInjAcquisitionCheck()
{
    QCheckBox *check = TabCambio->CheckInjAcquisition;
    const bool enabled = !m_dm.GetGeneralFlag(18) && !m_dm.GetGeneralFlag(24) && !m_dm.GetGeneralFlag2(22);
    check->setEnabled(enabled);
    if (!enabled)
        check->setChecked(false);
    UpdateInjAcquisition();
}

int TFormConfig::DefaultDataResourceId()
{
    const TPersonalisation &pers = m_dm.Personalisation();
    const int injector = m_dm.GetInjectorType(1);
    return pers.GetResourceId(m_dm.GetEcuModelCode(), m_dm.GetGeneralFlag(1) ? 1 : 0, m_dm.GetGeneralFlag(18) ? 1 : 0,
                              injector, pers.GetCliCode(), pers.GetSubCliCode());
}

void TFormConfig::WriteKMapTimeRefDefaults()
{
    // Rows past the table's twelve have no default time (0 ms).
    for (int row = 0; row < m_dm.GetKMapRowCount(); ++row)
        m_dm.SetRifTempiK(row, row < int(kmap::KMapTimeRefDefaults.size()) ? kmap::KMapTimeRefDefaults[size_t(row)]
                                                                             : 0.0);
}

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
    if (!record)
        return;
    const auto &w = *record;
    // Hundredths of the user unit; the half-thousandth before the setters round.
    auto v = [&w](int i) { return double(w[size_t(i)]) / 100.0 + 0.0005; };
    m_dm.SetParamElement(74, 0, v(1));
    m_dm.SetParamValue(73, v(2));
    m_dm.SetParamElement(74, 1, v(3));
    m_dm.SetParamValue(79, v(4));
    m_dm.SetParamValue(56, v(5));
    m_dm.SetParamValue(118, v(6));
    m_dm.SetInjectorTime(1, v(7));
    m_dm.SetParamElement(155, 2, v(8));
    m_dm.SetInjectorTime(2, v(9));
    for (int i = 0; i < 8; ++i) {
        m_dm.SetTInjDefault(i, 0, v(10));
        m_dm.SetTInjDefault(i, 1, v(10));
    }
    m_dm.SetInjectorTime(4, v(11));
    m_dm.SetParamElement(155, 1, m_dm.GetGeneralFlag(1) ? 0.0 : m_dm.GetInjectorTime(4));
    m_dm.SetInjectorType(1, int(w[0]));
    m_dm.SetInjectorType(0, int(w[0]));
    CurrentInjectorType = m_dm.GetInjectorType(1);
}

void TFormConfig::ApplyReducerPressure(float bar)
{
    reducerpressure::TTarget t;
    t.EditRiduttore = TabCambio->EditRiduttore;
    t.ShownReducerPressure = &ShownReducerPressure;
    t.EditBassaPressione = TabSensore ? TabSensore->EditBassaPressione : nullptr;
    t.DefaultDataResourceId = [this] { return DefaultDataResourceId(); };
    t.AfterKMapLoad = [this] { ComputeKMapCellLimits(); };
    if (!reducerpressure::Apply(m_dm, t, bar))
        return;
    // 8.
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
    {
        TBusy busy(Dialogs());
        const reducer::TCurve curve = reducer::ComputedCurve(P, L);
        for (int i = 0; i < reducer::kPoints; ++i) {
            m_dm.SetPressDiffRif(i, curve.bar[size_t(i)]);
            m_dm.SetPressDiffCoeff(i, curve.percent[size_t(i)]);
        }
        ComputePressDiffCellLimits();
    }
    edit->SetValue(m_dm.GetPressDiffRif(0));
    TimerDati->start();
}
