// The configuration screen's cell limits: the axis loaders that turn the data
// module's breakpoints into the limits the operating-point markers are placed
// by (rules in CellLimits.h), and the chart-marker seam of the live refresh.
#include "AxisLimits.h"
#include "CellLimits.h"
#include "ConfigS.h"
#include "PageHandlers.h"
#include "iodata.h"

namespace {

template <class F>
std::vector<double> realAxis(int n, F breakpoint)
{
    std::vector<double> b;
    b.reserve(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        b.push_back(breakpoint(i));
    return b;
}

}  // namespace

void TFormConfig::ComputeKMapCellLimits()
{
    // Sized by the K map as it is now, so a changed map size rebuilds both axes.
    KMapRpmLimits = cfglimits::kMapRpmLimits(m_dm);
    KMapTimeLimits =
        cfglimits::ruleAReal(realAxis(m_dm.GetKMapRowCount(), [this](int r) { return m_dm.GetRifTempiK(r); }), 2.5);
}

void TFormConfig::ComputeEmissionsMapCellLimits()
{
    std::vector<uint32_t> rpm;
    for (int i = 0; i < 12; ++i)
        rpm.push_back(uint32_t(std::max(0, m_dm.GetRifGiri(i))));
    EmisRpmLimits = cfglimits::ruleAInt(rpm, 1000);
    EmisMapLimits = cfglimits::ruleAReal(realAxis(4, [this](int i) { return m_dm.GetEmissionMapRowMap(i); }), 0.5);
    EmisTimeLimits =
        cfglimits::ruleARealRepeatLastStep(realAxis(4, [this](int i) { return m_dm.GetEmissionMapRowTime(i); }));
}

void TFormConfig::ComputeFilterMapCellLimits()
{
    FilterMapLimits = cfglimits::filterMapLimits(m_dm);
}

void TFormConfig::ComputePressDiffCellLimits()
{
    PressDiffLimits = cfglimits::ruleB(realAxis(15, [this](int i) { return m_dm.GetPressDiffRif(i); }));
}

void TFormConfig::ComputePressCollCellLimits()
{
    PressCollLimits = cfglimits::ruleB(realAxis(15, [this](int i) { return m_dm.GetPressCollRif(i); }));
}

void TFormConfig::ComputeSplitFuelCellLimits()
{
    SplitFuelLimits = cfglimits::ruleB(realAxis(10, [this](int i) { return m_dm.GetSplitFuelAxis(i); }));
}

void TFormConfig::ComputePetrolMapCellLimits()
{
    PetrolMapLimits = cfglimits::petrolMapLimits(m_dm);
}

void TFormConfig::NotifyScopeEcuEvent() { pagehandlers::NotifyScopeEcuEvent(m_dm); }

void TFormConfig::NotifyScopeAutoEvent() { pagehandlers::NotifyScopeAutoEvent(m_dm); }
