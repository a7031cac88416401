// The data module: the bound-component registry, by which the transfer engine
// moves the liquid-injection items of one serial code in one call.
#include <QMetaObject>

#include "ConfigFile.h"
#include "QevMatrix.h"
#include "QevNumber.h"
#include "QevVector.h"
#include "iodata.h"

namespace {

// The registry's highest key when it is cleared.
constexpr uint32_t kLastRegistryKey = 511;

int itemSize(const TQevSerialData *item)
{
    switch (item->Kind()) {
    case skNumber: return item->DataLength();
    case skVector: return static_cast<const TQevVector *>(item)->ArrayDimension() * item->DataLength();
    case skMatrix: {
        const auto *m = static_cast<const TQevMatrix *>(item);
        return m->ColCount() * m->RowCount() * item->DataLength();
    }
    case skPacket: break;
    }
    return 0;
}

}  // namespace

// The numbers, vectors and matrices of `owner` (exactly these classes: the
// live-packet items stay out), each listed under its serial code.
void TStreamDati::RegisterBoundComponents(QObject *owner)
{
    if (!owner)
        return;
    for (QObject *child : owner->children()) {
        const char *cls = child->metaObject()->className();
        if (qstrcmp(cls, "TQevNumber") != 0 && qstrcmp(cls, "TQevVector") != 0 && qstrcmp(cls, "TQevMatrix") != 0)
            continue;
        auto *item = static_cast<TQevSerialData *>(child);
        m_componentRegistry[uint32_t(item->SerialCode())].append(item);
    }
}

int TStreamDati::GetBoundComponentsSize(uint32_t key) const
{
    const auto it = m_componentRegistry.find(key);
    if (it == m_componentRegistry.end())
        return 0;
    int size = 0;
    for (const TQevSerialData *item : it->second)
        size += itemSize(item);
    return size;
}

QList<TQevSerialData *> TStreamDati::BoundComponents(uint32_t key) const
{
    const auto it = m_componentRegistry.find(key);
    return it == m_componentRegistry.end() ? QList<TQevSerialData *>() : it->second;
}

QList<uint32_t> TStreamDati::BoundComponentKeys() const
{
    QList<uint32_t> keys;
    for (const auto &[key, items] : m_componentRegistry) {
        if (!items.isEmpty())
            keys.append(key);
    }
    return keys;
}

// Item by item, each with its operations in the order load, read, save,
// write, hex line. Without an open configuration INI there is nothing to load
// from or save into: those steps are skipped, the ECU steps still run.
bool TStreamDati::TransferBoundComponents(uint32_t key, uint32_t ops, QString *error)
{
    const auto it = m_componentRegistry.find(key);
    if (it == m_componentRegistry.end())
        return true;
    TQevIniFile *ini = m_configFile.Ini();
    ecu::EcuLink *link = Link();
    const auto fail = [&] {
        if (error)
            *error = MessErrInitLoadSave + QLatin1Char(' ') + MessRetray;
        return false;
    };
    for (TQevSerialData *item : std::as_const(it->second)) {
        if ((ops & OpLoad) && ini) {
            item->SetOldReadFileMode(m_loadWithoutEcuWrite);  // clear: the loaded values go to the ECU too
            item->LoadFromIni(*ini);
            item->SetOldReadFileMode(false);
        }
        if (ops & OpRead) {
            const bool ok = item->Refresh();
            const int32_t status = link ? link->GetStatus() : ecu::kStatusTimeout;
            // A lacking item (status 4) counts as read; a failed read never as success.
            if (ecu::isError(status) || (!ok && !ecu::isAbsent(status)))
                return fail();
        }
        if ((ops & OpSave) && ini)
            item->SaveToIni(*ini);
        if ((ops & OpWrite) && !item->ReadOnly()) {
            const bool ok = item->WriteCurrent();
            const int32_t status = link ? link->GetStatus() : ecu::kStatusOk;
            // Offline, the write counts as done; so does the write of an item
            // this ECU lacks (status 4).
            if ((ecu::isError(status) || (!ok && !ecu::isAbsent(status))) && IsLinkConnected())
                return fail();
        }
        if ((ops & (OpScriptRecords | OpScriptExport)) && ini)
            item->SaveToIniHex(*ini);
    }
    if (key == uint32_t(ExtRifTempCambio) || key == uint32_t(ExtRifColdCranking))
        SyncExtendedImage();
    return true;
}

void TStreamDati::ClearComponentRegistry()
{
    for (auto &[key, items] : m_componentRegistry) {
        if (key <= kLastRegistryKey)
            items.clear();
    }
}

// ---- the extended points of the image live in two bound vectors ----

TQevVector *TStreamDati::ExtendedItem(int extId) const
{
    if (extId == ExtRifTempCambio)
        return RifTempRitardoCambio;
    if (extId == ExtRifColdCranking)
        return RifColdCrankingFuel;
    return nullptr;
}

void TStreamDati::SyncExtendedImage()
{
    for (int extId : {int(ExtRifTempCambio), int(ExtRifColdCranking)}) {
        const TQevVector *item = ExtendedItem(extId);
        if (!item)
            continue;
        for (int i = 0; i < item->ArrayDimension(); ++i)
            SetRawValue(extId, i, item->RawValue(i));
    }
}

bool TStreamDati::WriteExtendedElement(int extId, int index, int32_t raw)
{
    TQevVector *item = ExtendedItem(extId);
    if (!item)
        return TDataModuleOps::WriteExtendedElement(extId, index, raw);
    return item->SetElementValue(double(raw), index);
}
