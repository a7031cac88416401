// The ECU model codes and the names that configuration files give them.
#pragma once

#include <QString>

#include <cstdint>
#include <span>

// One byte of the ECU's identification that selects layouts, features, file
// extensions and built-in default configurations.
using EcuModelCode = uint8_t;

struct TEcuModel {
    EcuModelCode Code;
    const char *Text;  // "MODELLO_" + the name
    uint8_t FileKind;  // chooses the configuration-file extension and default folder
};

// Every model, in the order of their names (KX40 .. KX54).
std::span<const TEcuModel> EcuModelTable();
// The model of a code, or null.
const TEcuModel *FindEcuModel(EcuModelCode code);

// The text of a code; empty for a code not in the table.
QString GetEcuModelName(EcuModelCode code);
// The code whose text equals the given one exactly (case counts); 255 for none.
EcuModelCode GetEcuModelCode(const QString &text);
