// The configuration screen's operations behind the CAMBIO page: the
// injection-sequence acquisition check, the reload after default data, the
// injector default record and the reducer's pressure-correction curve.
#include <QCheckBox>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ChangeoverHandlers.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "KMapRules.h"
#include "NumericEdit.h"
#include "Personalisation.h"
#include "ReducerCurves.h"
#include "TabCambio.h"
#include "TabSensore.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "iodata.h"

namespace {

bool feature(const TStreamDati &dm, uint32_t mask)
{
    const TPersonalisation &pers = dm.Personalisation();
    return pers.IsPersFeatureEnabled(pers.persCode(mask));
}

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

int TFormConfig::DefaultDataResourceId() { return changeover::DefaultDataResourceId(m_dm); }

void TFormConfig::WriteKMapTimeRefDefaults() { changeover::WriteKMapTimeRefDefaults(m_dm); }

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
        CurrentInjectorType = type;
}

void TFormConfig::ApplyReducerPressure(float bar)
{
    // A measured pressure that is not a pressure changes nothing.
    if (!std::isfinite(bar) || bar <= 0)
        return;
    TNumericEdit *edit = TabCambio->EditRiduttore;
    const TPersonalisation &pers = m_dm.Personalisation();
    // 1. As a typed value: within the edit's limits, to its hundredths.
    double x = bar;
    if (edit->MaxValue() > edit->MinValue())
        x = std::clamp(x, edit->MinValue(), edit->MaxValue());
    edit->SetValue(x);
    ShownReducerPressure = edit->HeldValue();
    const double P = edit->HeldValue();
    if (!(P > 0))
        return;
    // 2. The low end, kept in the data module as the low-pressure maximum.
    const double L = TDataModuleOps::AdjustLowPressure(reducer::LowPressureFor(P));
    m_dm.SetNominalReducerPressure(L);
    if (TNumericEdit *low = TabSensore ? TabSensore->EditBassaPressione : nullptr)
        low->SetLimits(low->MinValue(), m_dm.NominalReducerPressure());
    // 3, 4. The computed curve, or the edition's preset for the pressure.
    reducer::TCurve curve = reducer::ComputedCurve(P, L);
    const bool cng = m_dm.GetGeneralFlag(1);
    const int key = reducer::PresetKey(P);
    const int group = reducer::EditionGroup(
        [&pers](std::initializer_list<uint32_t> masks) {
            QByteArray code;
            for (uint32_t m : masks)
                code += pers.persCode(m);
            return pers.IsPersFeatureEnabled(code);
        },
        feature(m_dm, 0x800000) && pers.GetSubCliCode() == 4);
    if (const reducer::TCurve *preset = reducer::Preset(group, cng, key))
        curve = *preset;
    // 5.
    for (int i = 0; i < reducer::kPoints; ++i) {
        m_dm.SetPressDiffRif(i, curve.bar[size_t(i)]);
        m_dm.SetPressDiffCoeff(i, curve.percent[size_t(i)]);
    }
    // 6. One edition's injector takes the K map of the pressure.
    const int injector = m_dm.GetInjectorType(1);
    if (feature(m_dm, 0x4000) && injector == 32) {
        const int id = key == 160 ? 9 : DefaultDataResourceId();
        TTransferEngine engine(m_dm);
        engine.TransferConfiguration(TransferLoad | TransferWrite, QString(), id, GroupKMap, true);
        ComputeKMapCellLimits();
    }
    // 7. The split-fuel axis around the curve's nominal point.
    const double step = feature(m_dm, 0x1000) && injector == 33 ? 0.5 : 0.1;
    const auto axis = reducer::SplitFuelAxis(m_dm.GetPressDiffRif(reducer::kNominalPoint), step);
    for (int j = 0; j < reducer::kSplitFuelPoints; ++j)
        m_dm.SetSplitFuelAxis(j, axis[size_t(j)]);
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
