// The parameter image: a copy of the whole image and its restore, and the
// image-only setter of the configuration note.
#include "ParameterImage.h"

// The image is copied member by member, so a field added to TImageSnapshot needs a line here and
// its partner in RestoreSnapshot, or a restore would leave its current value standing.
TParameterImage::TImageSnapshot TParameterImage::TakeSnapshot() const
{
    TImageSnapshot s;
    s.slotValues = m_slots;
    s.available = m_available;
    s.kMapRowCount = m_kMapRowCount;
    s.kMapColCount = m_kMapColCount;
    s.firmwareVersionText = m_firmwareVersionText;
    s.softwareVersionText = m_softwareVersionText;
    s.pcVersionText = m_pcVersionText;
    s.notesText = m_notesText;
    s.injectorName = m_injectorName;
    s.vehicleTexts = m_vehicleTexts;
    s.vehicleNumbers = m_vehicleNumbers;
    s.capabilityAvailable = m_capabilityAvailable;
    s.kDiffFileMap = m_kDiffFileMap;
    s.petrolFileMap = m_petrolFileMap;
    s.nominalReducerPressure = m_nominalReducerPressure;
    s.curveT0 = CurveT0;
    s.curveT1 = CurveT1;
    s.modified = ConfigurationModified;
    // The one field taken through a helper instead of a member; RestoreCoeffByteForm is its
    // counterpart on the way back.
    s.coeffPressDiffByte = SnapshotCoeffByteForm();
    return s;
}

// Both sizes are checked before the first assignment, so a refused snapshot leaves the image
// exactly as it was, and the caller gets no result telling so.
void TParameterImage::RestoreSnapshot(const TImageSnapshot &s)
{
    // A snapshot of another image shape is refused rather than half applied.
    if (s.slotValues.size() != m_slots.size() || s.available.size() != m_available.size())
        return;
    m_slots = s.slotValues;
    m_available = s.available;
    m_kMapRowCount = s.kMapRowCount;
    m_kMapColCount = s.kMapColCount;
    m_firmwareVersionText = s.firmwareVersionText;
    m_softwareVersionText = s.softwareVersionText;
    m_pcVersionText = s.pcVersionText;
    m_notesText = s.notesText;
    m_injectorName = s.injectorName;
    m_vehicleTexts = s.vehicleTexts;
    m_vehicleNumbers = s.vehicleNumbers;
    m_capabilityAvailable = s.capabilityAvailable;
    m_kDiffFileMap = s.kDiffFileMap;
    m_petrolFileMap = s.petrolFileMap;
    m_nominalReducerPressure = s.nominalReducerPressure;
    CurveT0 = s.curveT0;
    CurveT1 = s.curveT1;
    // The modified flag goes back with the data, so a restored image counts as changed or
    // unchanged just as it did when the snapshot was taken.
    ConfigurationModified = s.modified;
    RestoreCoeffByteForm(s.coeffPressDiffByte);
}

// Keeps the first 64 bytes, so a text of 70 loses its last 6 and a shorter one stays whole.
// ConfigurationModified is left alone.
void TParameterImage::SetConfigurationNotesText(const QByteArray &text) { m_notesText = text.left(64); }
