// The simulated ECU's memory: one area per serial code with the code's
// element width, sign and shape, and the shape rules of the link's reads and
// writes (whole item, element, row, cell, by address).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace protoqev {

// How one serial code is laid out in the ECU.
struct CodeLayout {
    int code = 0;
    int bits = 8;        // 8 or 16
    char sign = 'u';     // 'u' unsigned, 's' signed, 'b' either (two forms)
    int count = 1;       // elements
    int cols = 0;        // 0: scalar or vector; else a map of count / cols rows
    bool readOnly = false;
    bool liquidOnly = false;  // only the liquid-injection model has it
};

class EcuMemory {
public:
    EcuMemory();

    // Fills every code with the values of a healthy, configured ECU of `model`.
    void reset(int model);

    // Every code this ECU model knows, with its layout (null when absent).
    const CodeLayout *layout(int code) const;
    static const std::vector<CodeLayout> &layouts();

    // Element access without any rule (false outside).
    bool get(int code, int index, int32_t *value) const;
    bool set(int code, int index, int32_t value);
    // Whether a value fits the code's own range (union of its forms).
    bool fitsCode(int code, int32_t value) const;
    // Whether a value fits the descriptor's width and sign.
    static bool fitsDescriptor(uint32_t descriptor, int32_t value);
    // A stored value as the descriptor's width and sign read it.
    static int32_t asDescriptor(uint32_t descriptor, int32_t value);

    // Byte memory reached by address (16-bit address space).
    bool readAddress(uint32_t descriptor, int32_t address, int32_t *value) const;
    bool writeAddress(uint32_t descriptor, int32_t address, int32_t value);

    // The 8-bit element width answer of parameter 124 (byte coefficients).
    void setPressDiffBytes(bool bytes) { m_pressDiffBytes = bytes; }
    bool pressDiffBytes() const { return m_pressDiffBytes; }
    int elementBits(int code) const;

    // The model code; changing to the liquid-injection model fills that
    // model's configuration.
    void setModel(int model);

private:
    void fill(int code, std::initializer_list<int32_t> values);
    void fillLiquidDefaults();

    std::map<int, std::vector<int32_t>> m_values;
    std::vector<uint8_t> m_bytes;
    int m_model = 55;
    bool m_pressDiffBytes = false;
};

}  // namespace protoqev
