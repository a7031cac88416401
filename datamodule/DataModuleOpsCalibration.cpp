// The autocalibration state and tables, the adaptive-calibration and OBD
// commands, the two edition answers, the reducer pressure and the return to
// petrol with the MIL on.
#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

#include "DataModuleOps.h"
#include "ImageBounds.h"
#include "Logging.h"
#include "WriteRow.h"

namespace {
using namespace image_bounds;
constexpr int kAutocalRows = 12;     // rows of 203 and 216 that the reload reads
constexpr int kAutocalCounts = 12;   // elements of 234
constexpr int kStateBytes = 10;      // parameters 217, 218 and 233
constexpr int kAutocalCommand = 36;  // adaptive calibration: 1 reset, 2 restart, 3 end
constexpr int kObdTypeCommand = 38;
constexpr int kReloadWaitMs = 500;
constexpr int kOfflineAutocalModel = 79;
constexpr int32_t kMilBit = 0x80;

// A row descriptor of `count` cells built on an element descriptor.
uint32_t rowDescriptor(uint32_t element, int count)
{
    return element | ecu::kDescArray | ((uint32_t(count) << ecu::kDescCountShift) & ecu::kDescCountMask);
}
}  // namespace

// ---- autocalibration state ----------------------------------------------------

bool TDataModuleOps::GetAutocalStatusBit(int n) const
{
    if (n == 1)
        return (RawValue(217, 0) & 1) != 0;
    if (n >= 2 && n <= 5)
        return ((RawValue(217, 9) >> (n - 2)) & 1) != 0;
    return false;
}

bool TDataModuleOps::ReadAutocalState()
{
    if (!LinkConnected())
        return GetEcuModelCode() == kOfflineAutocalModel;
    ecu::EcuLink *link = Link();
    std::array<int32_t, kStateBytes> state{};
    if (!link->ReadValue(ParamDescriptor(217, TDescShape::Whole), state.data(), kStateBytes) ||
        link->GetStatus() != ecu::kStatusOk) {
        qCDebug(lcDataModule) << "autocalibration state not read, status" << link->GetStatus();
        return false;
    }
    for (int i = 0; i < kStateBytes; ++i)
        SetRawValue(217, i, state[size_t(i)]);
    return true;
}

// ---- tables -------------------------------------------------------------------------

void TDataModuleOps::ReloadAutocalibrationTables()
{
    WaitMs(kReloadWaitMs);
    // The row references of the petrol map: element i of 203 into its own slot.
    for (int i = 0; i < kAutocalRows; ++i)
        ReadIntoImage(203, ParamDescriptor(203, TDescShape::Element), i, i, 1);
    m_petrolMapFileDiffers = false;
    // The K-difference map row by row (signed bytes, 12 cells).
    for (int r = 0; r < kAutocalRows; ++r)
        ReadIntoImage(216, ParamDescriptor(216, TDescShape::Row), r, r * kCols, kCols);
    m_kDiffMapFileDiffers = false;
    ReadPetrolMaps();
    ReadAutocalCounts();

    ecu::EcuLink *link = Link();
    if (!link)
        return;
    for (int id : {217, 218}) {
        std::array<int32_t, kStateBytes> v{};
        if (link->ReadValue(ParamDescriptor(id, TDescShape::Whole), v.data(), kStateBytes) &&
            link->GetStatus() == ecu::kStatusOk) {
            for (int i = 0; i < kStateBytes; ++i)
                SetRawValue(id, i, v[size_t(i)]);
        }
    }
    // What the adaptive calibration's command changed is read back.
    CommandReadBack();
    const auto zones = ImageSlot(233);
    if (!link->WriteArray(ParamDescriptor(233, TDescShape::Whole), zones.data(), kStateBytes))
        qCDebug(lcDataModule) << "zone thresholds (233) not written, status" << link->GetStatus();
}

bool TDataModuleOps::ReadPetrolMaps()
{
    if (!LinkConnected())
        return false;
    ecu::EcuLink *link = Link();
    for (int id : {204, 205}) {
        // The ECU's row descriptors carry the count 18; an image row holds 12 cells.
        const uint32_t d = ParamDescriptor(id, TDescShape::Row);
        for (int r = 0; r < kPetrolRows; ++r) {
            std::array<int32_t, kCols> row{};
            const bool ok = link->ReadIndexedValue(d, row.data(), kCols, r);
            const int32_t status = link->GetStatus();
            if (ok && status == ecu::kStatusOk) {
                std::copy(row.begin(), row.end(), ImageSlot(id).begin() + r * kCols);
            } else if (!ecu::isAbsent(status)) {
                qCDebug(lcDataModule) << "petrol map" << id << "row" << r << "not read, status" << status;
                return false;
            }
        }
    }
    return true;
}

void TDataModuleOps::ReadAutocalCounts()
{
    for (int i = 0; i < kAutocalCounts; ++i)
        ReadIntoImage(234, ParamDescriptor(234, TDescShape::Element), i, i, 1);
}

void TDataModuleOps::ReadKMapRow(int row)
{
    if (row < 0 || row > m_kMapRowCount + 1)
        return;
    const int cols = std::min(m_kMapColCount, kCols);
    ReadIntoImage(84, rowDescriptor(ParamDescriptor(84, TDescShape::Element), cols), row, row * kCols, cols);
}

// ---- commands -------------------------------------------------------------------------

bool TDataModuleOps::SendAutocalibrationCommand(int op)
{
    if (!LinkConnected())
        return false;
    uint8_t data[1] = {uint8_t(op)};
    int32_t replyLength = 1;
    const bool sent = Link()->SendCommand(kAutocalCommand, data, &replyLength, 1, 1);
    return sent && replyLength >= 1 && data[0] == 1;
}

uint8_t TDataModuleOps::ReadObdConnectionType()
{
    ecu::EcuLink *link = Link();
    if (!link)
        return 0;
    uint8_t data[1] = {0};
    int32_t replyLength = 1;
    if (!link->SendCommand(kObdTypeCommand, data, &replyLength, 1, 1)) {
        std::this_thread::yield();
        return data[0];  // the byte as the link left it
    }
    return replyLength >= 1 ? data[0] : 0;
}

// ---- edition answers, reducer pressure --------------------------------------------

bool TDataModuleOps::IsScopeEnabled()
{
    m_scopeEnabled = !IsEditionFeatureEnabled(ScopeFeatureMask);
    return m_scopeEnabled;
}

bool TDataModuleOps::AreLiveLedsEnabled()
{
    m_liveLedsEnabled = !IsEditionFeatureEnabled(ScopeFeatureMask);
    return m_liveLedsEnabled;
}

void TDataModuleOps::SetNominalReducerPressure(double bar)
{
    m_nominalReducerPressure =
        (std::isfinite(bar) && bar >= NominalReducerPressureMin) ? bar : NominalReducerPressureMin;
}

double TDataModuleOps::AdjustLowPressure(double bar)
{
    return bar > 5.0 ? bar - 1.0 : bar;
}

// ---- return to petrol with the MIL on ---------------------------------------------

bool TDataModuleOps::SetPetrolBackSwitchOnMil(bool on)
{
    const int enable = GetDiagnosisByte(1, 2);
    // One row: the first refusal ends it.
    const TWriteRow writes(*this);
    bool all = SetDiagnosisByte(1, 2, on ? (enable | kMilBit) : (enable & ~kMilBit));
    if (writes.Taken())
        all = SetDiagnosisAction(0, 1, GetDiagnosisAction(0, 1) | kMilBit) && all;
    if (writes.Taken())
        all = SetDiagnosisAction(1, 1, GetDiagnosisAction(1, 1) & ~kMilBit) && all;
    if (writes.Taken())
        all = SetDiagnosisAction(2, 1, GetDiagnosisAction(2, 1) & ~kMilBit) && all;
    return all && writes.Taken();
}
