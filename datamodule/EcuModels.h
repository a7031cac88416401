// The ECU model codes and the names that configuration files give them.
#pragma once

#include <QString>

#include <cstdint>
#include <span>

struct TEcuModel {
    uint8_t Code;
    const char *Text;  // "MODELLO_" + the name
    uint8_t FileKind;  // chooses the configuration-file extension and default folder
};

// Every model, in the order of their names (KX40 .. KX54).
std::span<const TEcuModel> EcuModelTable();
// The model of a code, or null.
const TEcuModel *FindEcuModel(uint8_t code);

// The text of a code; empty for a code not in the table.
QString GetEcuModelName(uint8_t code);
// The code whose text equals the given one exactly (case counts); 255 for none.
uint8_t GetEcuModelCode(const QString &text);
