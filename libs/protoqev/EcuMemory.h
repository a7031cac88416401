// The simulated ECU's memory: one area per serial code with the code's
// element width, sign and shape, and the shape rules of the link's reads and
// writes (whole item, element, row, cell, by address).
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <utility>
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

// The configured memory of each ECU model and fuel: the values a car that an
// installer has set up from the program's built-in default holds, by serial
// code. The build writes it (ProtoQevMemory.txt beside the library):
//
//   # comment
//   model 55 lpg
//   13 0 1 2 3 182 ...      <- serial code, then its elements from 0
//
class ConfiguredMemory {
public:
    using Codes = std::map<int, std::vector<int32_t>>;

    // False, with the line and what is wrong in `error`, for a text that is
    // not such a file; nothing is kept then.
    bool parse(std::istream &in, std::string &error);
    bool parseFile(const std::string &path, std::string &error);
    // The codes of `model` with that fuel; null when the file has none.
    const Codes *find(int model, bool cng) const;
    bool empty() const { return m_sections.empty(); }

private:
    std::map<std::pair<int, bool>, Codes> m_sections;
};

class EcuMemory {
public:
    EcuMemory();

    // Fills every code with the values of a healthy, configured ECU of
    // `model`: the built-in values, then those `configured` gives for the
    // model and fuel, when it gives any.
    void reset(int model, bool cng = false, const ConfiguredMemory *configured = nullptr);
    int model() const { return m_model; }
    // Whether the configuration in memory is the one of the CNG fuel.
    bool cng() const { return m_cng; }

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
    bool m_cng = false;
    bool m_pressDiffBytes = false;
};

}  // namespace protoqev
