// The shared part of the array kinds (TQevVector, TQevMatrix): the raw
// storage (cached values, the copy kept around a quiet re-read, the default
// user values), the element addressing options, and the whole-item read and
// write paths. A kind supplies its element count, the conversion of one
// element and the link calls that read or write all elements.
#pragma once

#include <vector>

#include "SerialData.h"

class TQevArrayData : public TQevSerialData {
    Q_OBJECT
public:
    bool SingleElementAccess() const { return m_singleElementAccess; }
    void SetSingleElementAccess(bool v) { m_singleElementAccess = v; }
    bool ByAddress() const { return m_byAddress; }
    void SetByAddress(bool v) { m_byAddress = v; }
    int Address() const { return m_address; }
    void SetAddress(int v) { m_address = v; }

    // The cached raw values, in storage order (a map's cells row by row).
    const std::vector<int> &RawValues() const { return m_raw; }

    // `values` holds one raw value per element, in storage order (a vector:
    // ArrayDimension values; a map: RowCount x ColCount, row by row).
    [[nodiscard]] bool WriteValues(const int *values);
    // Only the bits of DataMask are taken from `values` (the others are re-read).
    [[nodiscard]] bool WriteValuesMasked(const int *values);
    [[nodiscard]] bool WriteCurrent() override;

    void AllocateValues() override;
    void FreeValues() override;
    bool ReadFromEcu() override;
    void SaveRaw() override { m_saved = m_raw; }
    void DiscardRaw() override { m_saved.clear(); }
    void RestoreRaw() override;
    void SetFromPacketBuffer(const uint8_t *, int) override {}
    bool LoadDefault(bool write) override;
    int CachedRawValue() const override { return m_raw.empty() ? 0 : m_raw[0]; }

protected:
    TQevArrayData(TSerialDataKind kind, QObject *owner);

    // Number of elements of the item (the length of the storage).
    virtual int elementCount() const = 0;
    // The link calls of a whole read into m_raw (they set *status; element
    // loops stop after the first status that is not 0) and of a whole write.
    virtual bool readElements(ecu::EcuLink *link, uint32_t descriptor, int *status) = 0;
    virtual bool writeElements(ecu::EcuLink *link, uint32_t descriptor, const int *values) = 0;
    // The ECU address of element k of an item read by address.
    int elementAddress(int k) const { return m_address + k * DataLength(); }

    int fileElementCount() const override { return elementCount(); }
    int fileElementRaw(int k) const override { return m_raw[size_t(k)]; }
    // Reads every element present in the file, then keeps the values (old
    // read mode) or writes them with the mask.
    bool loadFileElements(TQevIniFile &ini) override;
    // User value of element k to raw, with the element marked as the one being
    // converted (defaults, file values, single-element writes).
    virtual int elementUserToRaw(int k, double user) = 0;
    // Refuses (OnError, CM_DATACHANGED) when a value does not fit.
    bool allFit(const int *values, int count);

    std::vector<int> m_raw;
    std::vector<int> m_saved;
    std::vector<double> m_default;
    bool m_byAddress = false;
    int m_address = 0;

private:
    bool m_singleElementAccess = false;
};
