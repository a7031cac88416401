#include "ReducerPressure.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "ChangeoverHandlers.h"
#include "Dialogs.h"
#include "IScreenContext.h"
#include "NumericEdit.h"
#include "Personalisation.h"
#include "ReducerCurves.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "iodata.h"

namespace reducerpressure {

namespace {

// A write the ECU refused: the run ends there, the edit shows the pressure of
// the curve the ECU holds, and the screen says so.
bool refused(TStreamDati &dm, const TTarget &t)
{
    t.EditRiduttore->SetValue(dm.GetPressDiffRif(reducer::kNominalPoint));
    if (t.ShownReducerPressure)
        *t.ShownReducerPressure = t.EditRiduttore->HeldValue();
    if (t.WriteRefused)
        t.WriteRefused();
    return false;
}

}  // namespace

bool WriteCurve(TStreamDati &dm, const reducer::TCurve &curve)
{
    for (int i = 0; i < reducer::kPoints; ++i) {
        if (!dm.SetPressDiffRif(i, curve.bar[size_t(i)]) || !dm.SetPressDiffCoeff(i, curve.percent[size_t(i)]))
            return false;
    }
    return true;
}

int EditionGroup(const TStreamDati &dm)
{
    const TPersonalisation &pers = dm.Personalisation();
    return reducer::EditionGroup(
        [&pers](std::initializer_list<uint32_t> masks) {
            QByteArray code;
            for (uint32_t m : masks)
                code += pers.persCode(m);
            return pers.IsPersFeatureEnabled(code);
        },
        dm.Personalisation().HasPersFeature(0x800000) && pers.GetSubCliCode() == 4);
}

bool Apply(TStreamDati &dm, const TTarget &t, float bar)
{
    // A measured pressure that is not a pressure changes nothing.
    if (!std::isfinite(bar) || bar <= 0 || !t.EditRiduttore)
        return false;
    TNumericEdit *edit = t.EditRiduttore;
    // 1. As a typed value: within the edit's limits, to its hundredths.
    double x = bar;
    if (edit->MaxValue() > edit->MinValue())
        x = std::clamp(x, edit->MinValue(), edit->MaxValue());
    edit->SetValue(x);
    if (t.ShownReducerPressure)
        *t.ShownReducerPressure = edit->HeldValue();
    const double P = edit->HeldValue();
    if (!(P > 0))
        return false;
    // 2. The low end, kept in the data module as the low-pressure maximum.
    const double L = TDataModuleOps::AdjustLowPressure(reducer::LowPressureFor(P));
    dm.SetNominalReducerPressure(L);
    if (TNumericEdit *low = t.EditBassaPressione)
        low->SetLimits(low->MinValue(), dm.NominalReducerPressure());
    // 3, 4. The computed curve, or the edition's preset for the pressure.
    reducer::TCurve curve = reducer::ComputedCurve(P, L);
    const bool cng = dm.GetGeneralFlag(1);
    const int key = reducer::PresetKey(P);
    const int group = EditionGroup(dm);
    if (const reducer::TCurve *preset = reducer::Preset(group, cng, key))
        curve = *preset;
    // 5.
    if (!WriteCurve(dm, curve))
        return refused(dm, t);
    // 6. One edition's injector takes the K map of the pressure.
    const int injector = dm.GetInjectorType(1);
    if (dm.Personalisation().HasPersFeature(0x4000) && injector == 32) {
        const int id = key == 160 ? 9 : changeover::DefaultDataResourceId(dm);
        TTransferEngine engine(dm);
        engine.TransferConfiguration(TransferLoad | TransferWrite, QString(), id, GroupKMap, true);
        if (t.AfterKMapLoad)
            t.AfterKMapLoad();
    }
    // 7. The split-fuel axis around the curve's nominal point.
    const double step = dm.Personalisation().HasPersFeature(0x1000) && injector == 33 ? 0.5 : 0.1;
    const auto axis = reducer::SplitFuelAxis(dm.GetPressDiffRif(reducer::kNominalPoint), step);
    for (int j = 0; j < reducer::kSplitFuelPoints; ++j)
        if (!dm.SetSplitFuelAxis(j, axis[size_t(j)]))
            return refused(dm, t);
    return true;
}

}  // namespace reducerpressure
