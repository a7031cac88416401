// The ECU model codes and the names that configuration files give them.
#pragma once

#include <QString>

#include <cstdint>
#include <span>

// One byte of the ECU's identification that selects layouts, features, file
// extensions and built-in default configurations.
using EcuModelCode = uint8_t;

// When the program takes an ECU of a model.
enum class TModelOffer : uint8_t {
    Always,
    WithFeatureSet,  // only when the edition's feature set allows it
};

// Whether the model's status packet 8 drives the OBD icons.
enum class TObdFamily : uint8_t {
    None,
    Always,
    SubVersion3,  // only the ECUs of sub-version 3
};

struct TEcuModel {
    EcuModelCode Code;
    const char *Text;  // "MODELLO_" + the name
    uint8_t FileKind;  // chooses the configuration-file extension and default folder
    TModelOffer Offer;
    // The model whose firmware-file extension the model's firmware takes.
    EcuModelCode FirmwareModel;
    int FirmwareFilterText;   // the firmware dialog's entry for a connected ECU of the model
    int FirmwareFilterIndex;  // the entry the offline firmware dialog shows first (from 1)
    int ConfigKindText;       // the configuration kind in the file dialogs' filter
    TObdFamily Obd;
};

// What a code outside the table takes where a caller needs an answer.
inline constexpr EcuModelCode kFallbackFirmwareModel = 30;
inline constexpr int kFallbackFirmwareFilterText = 402;
inline constexpr int kFallbackFirmwareFilterIndex = 1;
inline constexpr int kFallbackConfigKindText = 406;

// Every model, in the order of their names (KX40 .. KX54).
std::span<const TEcuModel> EcuModelTable();
// The model of a code, or null.
const TEcuModel *FindEcuModel(EcuModelCode code);

// Whether an ECU of the family and sub-version drives the OBD icons.
constexpr bool ObdFamilyTakes(TObdFamily family, int subVersion)
{
    return family == TObdFamily::Always || (family == TObdFamily::SubVersion3 && subVersion == 3);
}
// Whether the model's status packet 8 drives the OBD icons (false for a code
// outside the table).
bool IsObdModel(int model, int subVersion);

// The text of a code; empty for a code not in the table.
QString GetEcuModelName(EcuModelCode code);
// The code whose text equals the given one exactly (case counts); 255 for none.
EcuModelCode GetEcuModelCode(const QString &text);
