// The diagnosis template of the edition.
#include <array>

#include "Logging.h"
#include "Personalisation.h"
#include "iodata.h"

namespace {
constexpr int kEnableId = 28;   // five fault-enable bytes
constexpr int kActionId = 31;   // 3 x 3 fault-action bytes, row by row
constexpr int kInjectorTypesId = 148;
constexpr uint32_t kEnableDesc = ecu::kDescArray | (5u << ecu::kDescCountShift);
constexpr uint32_t kActionRowDesc = ecu::kDescArray | (3u << ecu::kDescCountShift);
}  // namespace

bool TStreamDati::LoadDiagnosisTemplate()
{
    const int32_t prog = m_pers.GetPersProg(-1);
    int32_t injectorType = m_pers.GetDefInjType(prog, 0);
    ecu::EcuLink *link = Link();
    if (GetEcuSubVersion() != 0 && link) {
        int32_t fromEcu = injectorType;
        link->ReadIndexedValue(Code(kInjectorTypesId), &fromEcu, 1, 1);
        injectorType = fromEcu;
    }
    const int id = m_pers.GetResourceId(EcuIdentification.modelCode, m_pers.GetDefFuelType(prog),
                                        GetGeneralFlag(18) ? 1 : 0, injectorType, m_pers.GetCliCode(),
                                        m_pers.GetSubCliCode());
    // Without a template of its own an all-zero one would switch every
    // diagnosis of the ECU off: write nothing then.
    if (id == 0) {
        qCInfo(lcDataModule) << "no diagnosis template for model" << EcuIdentification.modelCode;
        return false;
    }
    if (!m_configFile.OpenDefaultConfiguration(id)) {
        qCWarning(lcDataModule) << "diagnosis template" << id << "unreadable:" << m_configFile.ErrorText();
        return false;
    }
    // Every key of the template must be there: a missing one would be written
    // as 0 and switch that diagnosis off.
    std::array<int32_t, 5> enable{};
    std::array<std::array<int32_t, 3>, 3> action{};
    const QString section = QStringLiteral("Diagnosi");
    bool complete = true;
    for (int i = 0; i < 5; ++i) {
        int v = 0;
        complete =
            m_configFile.ReadIniInteger(v, QStringLiteral("Abilitazione") + QString::number(i), section) && complete;
        enable[size_t(i)] = v;
    }
    for (int m = 0; m < 3; ++m)
        for (int g = 0; g < 3; ++g) {
            int v = 0;
            complete = m_configFile.ReadIniInteger(v, QStringLiteral("Azione%1_%2").arg(m).arg(g), section) && complete;
            action[size_t(m)][size_t(g)] = v;
        }
    m_configFile.DiscardConfigurationIni();
    if (!complete) {
        qCWarning(lcDataModule) << "diagnosis template" << id << "lacks some of its keys: nothing written";
        return false;
    }

    if (!link)
        return false;
    // The template always travels under the standard ids, whatever the layout,
    // and is kept in the diagnosis slots of the image (form 0 of both ids: with
    // the alternate layout id 31 otherwise names another parameter's slot).
    // The first refused write ends the load.
    constexpr int kStandardForm = 0;
    const int before = RefusedWrites();
    if (!link->WriteArray(Code(kEnableId) | kEnableDesc, enable.data(), int32_t(enable.size())) ||
        ecu::isError(link->GetStatus())) {
        NoteRefusedWriteSince(before);
        return false;
    }
    for (int i = 0; i < 5; ++i)
        SetRawValue(kEnableId, i, enable[size_t(i)], kStandardForm);
    for (int m = 0; m < 3; ++m) {
        if (!link->WriteRow(Code(kActionId) | kActionRowDesc, action[size_t(m)].data(), 3, m) ||
            ecu::isError(link->GetStatus())) {
            NoteRefusedWriteSince(before);
            return false;
        }
        for (int g = 0; g < 3; ++g)
            SetRawValue(kActionId, m * 3 + g, action[size_t(m)][size_t(g)], kStandardForm);
    }
    return true;
}
