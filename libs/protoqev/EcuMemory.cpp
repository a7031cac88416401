/*
 * Keeps a simulated ECU's memory in two separate stores: element values by serial code, and a flat
 * byte array reached by address; a write to one never shows in the other. A static layout table
 * gives each code its element count, width and sign, and reset() sizes the value vectors from it
 * before it fills in defaults. get() and set() check only that the code and index exist, so range
 * checks are a separate call to fitsCode(). The parser at the end reads per-model values from
 * text, which reset() lays over the built-in defaults.
 */
#include "EcuMemory.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "EcuLink.h"
#include "EngineModel.h"

namespace protoqev {

namespace {

// Every serial code of the ECU. Codes that carry two forms (by ECU model or
// layout) take the larger area and the union of the forms' ranges.
// code, bits, sign, count, cols, read-only, liquid-injection model only
const std::vector<CodeLayout> kLayouts = {
    {0, 8, 'u', 20, 0, true},   {1, 8, 'u', 1},        {2, 8, 'u', 1, 0, true}, {3, 16, 'u', 2},
    {4, 8, 'u', 1},             {5, 8, 'u', 1},        {6, 8, 'u', 1},          {7, 8, 'u', 1},
    {8, 8, 'u', 1},             {9, 8, 'u', 1},        {10, 8, 'u', 1},         {11, 8, 'u', 1},
    {12, 16, 'u', 12},          {13, 8, 'u', 16, 8},   {14, 8, 'u', 8},         {15, 8, 'u', 1},
    {16, 16, 'u', 1},           {17, 8, 'u', 1},       {18, 16, 'u', 1},        {19, 16, 'u', 2},
    {20, 8, 'u', 1},            {21, 8, 'u', 1, 0, true}, {22, 8, 'b', 1},      {23, 8, 'u', 1},
    {24, 16, 'u', 1},           {25, 8, 'u', 10},      {26, 8, 'u', 1},         {27, 8, 'u', 48},
    {28, 8, 'u', 5},            {29, 8, 'u', 5},       {30, 16, 'u', 1},        {31, 8, 'u', 9, 3},
    {32, 8, 'u', 1, 0, true},   {33, 8, 'u', 1, 0, true}, {34, 8, 'u', 1, 0, true}, {35, 8, 'u', 1, 0, true},
    {36, 8, 'u', 1},            {37, 8, 'u', 4},       {38, 16, 'u', 8},        {39, 8, 'u', 8},
    {42, 8, 'u', 10},           {43, 8, 'u', 9},       {44, 8, 'u', 40, 8},     {45, 8, 'u', 5},
    {46, 8, 'u', 18, 9},        {47, 8, 'u', 9},       {48, 16, 'u', 1},        {49, 8, 'u', 9, 3},
    {50, 16, 'u', 2},           {51, 16, 'u', 1},      {52, 8, 'u', 1},         {53, 8, 'u', 30},
    {54, 8, 'u', 1},            {55, 16, 's', 12},     {56, 8, 'u', 1},         {57, 8, 'u', 5},
    {58, 8, 'u', 5},            {59, 16, 'u', 1},      {60, 16, 'u', 1},        {61, 16, 's', 12},
    {62, 8, 'u', 1},            {64, 8, 'u', 1},       {67, 8, 'u', 1},         {68, 8, 'u', 1},
    {70, 8, 'u', 1},            {71, 8, 'u', 1},       {72, 8, 'u', 1},         {73, 16, 'u', 1},
    {74, 16, 'u', 2},           {75, 16, 'u', 1},      {76, 16, 'u', 1, 0, true}, {78, 8, 'u', 1},
    {79, 16, 'u', 1},           {81, 8, 'u', 4},       {82, 16, 'u', 1},        {83, 16, 'u', 1},
    {84, 8, 'u', 168, 12},      {85, 16, 'u', 1},      {86, 16, 'u', 3},        {88, 16, 'u', 1},
    {91, 16, 'u', 1, 0, true},  {92, 8, 'u', 10},      {93, 8, 'u', 9},         {95, 16, 'u', 15},
    {96, 16, 's', 15},          {98, 16, 'u', 1},      {100, 16, 'u', 1},       {101, 16, 'u', 2},
    {102, 8, 'u', 1},           {103, 16, 'u', 48, 12}, {104, 8, 'u', 15},      {105, 16, 'b', 15},
    {106, 8, 'u', 1},           {107, 8, 'u', 1},      {108, 8, 'u', 1},        {109, 8, 'u', 1},
    {110, 8, 'u', 9},           {111, 16, 'u', 8},     {112, 16, 'u', 36, 12},  {113, 16, 'u', 168, 12},
    {114, 16, 'u', 64, 8},       {115, 16, 'u', 12},    {116, 8, 'b', 1},        {117, 8, 'u', 1},
    {118, 8, 'u', 1},           {119, 8, 'u', 1},      {120, 16, 's', 6},       {121, 16, 'u', 1, 0, true},
    {122, 8, 'u', 1},           {123, 16, 'u', 15},    {124, 16, 's', 15},      {125, 16, 'u', 1},
    {126, 16, 'u', 1},          {127, 16, 'u', 12},    {128, 16, 'u', 1},       {129, 8, 'u', 3},
    {130, 8, 'u', 12},          {131, 16, 'u', 12},    {132, 16, 'u', 4},       {133, 16, 'u', 2},
    {134, 16, 'u', 1},          {135, 8, 'u', 1},      {136, 8, 'u', 1},        {137, 8, 'u', 1},
    {138, 8, 's', 5},           {139, 8, 'u', 30},     {140, 8, 'u', 4},        {141, 16, 'u', 1},
    {142, 16, 'u', 1},          {143, 16, 'u', 16, 2}, {144, 8, 'u', 1},        {145, 16, 'u', 2},
    {146, 16, 'u', 1},          {147, 16, 'u', 1},     {148, 8, 'u', 2},        {149, 8, 's', 16, 4},
    {150, 16, 'u', 1},          {151, 8, 'u', 3},      {152, 16, 'u', 8},       {153, 16, 'u', 10},
    {154, 16, 'u', 10},         {155, 16, 'u', 3},     {156, 16, 'u', 1},       {157, 16, 'u', 1},
    {158, 8, 'b', 12},          {159, 8, 'u', 8},      {160, 16, 'u', 16, 8},   {161, 16, 'u', 2},
    {162, 8, 'u', 1},           {163, 8, 'u', 5},      {164, 16, 'u', 8},       {165, 8, 'u', 40, 8},
    {170, 8, 'u', 2},           {171, 8, 'u', 16},     {172, 16, 'b', 16},      {173, 16, 'u', 1},
    {174, 8, 'u', 1},           {175, 16, 'u', 4},     {176, 16, 'u', 2},       {177, 16, 'u', 12},
    {178, 16, 'u', 1},          {179, 16, 'u', 2},     {180, 8, 'u', 1},        {181, 8, 'u', 1},
    {182, 16, 'u', 1},          {183, 8, 'b', 1},      {185, 8, 'u', 2},        {187, 8, 'u', 1},
    {188, 8, 'u', 1},           {189, 16, 'u', 12},    {191, 8, 'u', 1},        {192, 16, 'u', 2},
    {193, 16, 'u', 2},          {194, 8, 'u', 30, 0, true}, {195, 8, 'u', 1},   {196, 8, 'u', 10},
    {197, 8, 'u', 10},          {198, 16, 'u', 4},     {200, 16, 'u', 1},       {201, 16, 'u', 1},
    {203, 16, 'u', 18},         {204, 16, 'u', 216, 12}, {205, 8, 'u', 216, 12}, {206, 16, 'u', 12},
    {207, 16, 'u', 1},          {208, 8, 'u', 144, 12}, {209, 8, 'u', 36, 6},   {210, 8, 'u', 36, 6},
    {211, 8, 's', 36, 6},       {212, 8, 's', 36, 6},  {213, 8, 'u', 1},        {214, 8, 'u', 1},
    {215, 16, 'u', 18, 6},      {216, 8, 's', 144, 12}, {217, 8, 'u', 10},      {218, 16, 'u', 10},
    {219, 16, 'u', 6},          {226, 16, 'u', 4},     {227, 8, 'u', 25},       {230, 8, 'u', 1},
    {231, 8, 'u', 4},           {232, 16, 's', 2},     {233, 8, 'u', 10},       {234, 8, 'u', 12},
    {235, 8, 's', 72, 6},       {237, 8, 'u', 3},      {239, 16, 'u', 1},       {244, 16, 's', 2},
    {245, 8, 'u', 1},           {246, 16, 'u', 20},    {247, 16, 'u', 1},       {250, 16, 'u', 2},
    {252, 8, 'u', 17, 0, false, true},  {253, 8, 'u', 17, 0, false, true},
    {254, 8, 'u', 289, 17, false, true}, {255, 8, 'u', 9, 0, false, true},
    {256, 8, 'u', 9, 0, false, true},   {257, 8, 'u', 12, 0, false, true},
    {258, 8, 'u', 12, 0, false, true},  {259, 8, 'u', 9, 0, false, true},
    {260, 8, 'u', 9, 0, false, true},   {261, 8, 'u', 6},
    {262, 8, 'u', 6, 0, false, true},   {263, 8, 'u', 15, 0, false, true},
    {264, 16, 'u', 13, 0, false, true}, {265, 16, 'u', 2, 0, false, true},
    {266, 16, 'u', 2, 0, false, true},  {267, 16, 'u', 2, 0, true, true},
    {270, 8, 'u', 8},                   {271, 8, 'u', 8, 0, false, true},
};

constexpr int kLiquidModel = 99;
constexpr int kAddressSpace = 0x10000;

}  // namespace

// The full reset gives each code in the table its vector before the first get() or set(), which
// fail for a code without one.
EcuMemory::EcuMemory() : m_bytes(kAddressSpace, 0) { reset(55); }

const std::vector<CodeLayout> &EcuMemory::layouts() { return kLayouts; }

const CodeLayout *EcuMemory::layout(int code) const
{
    for (const auto &l : kLayouts) {
        // A liquid-only code is hidden here by the current model alone; its vector still exists in
        // m_values, so the answer can change with setModel().
        if (l.code == code)
            return (l.liquidOnly && m_model != kLiquidModel) ? nullptr : &l;
    }
    return nullptr;
}

int EcuMemory::elementBits(int code) const
{
    const CodeLayout *l = layout(code);
    if (!l)
        return 0;
    // Code 124 is the one code whose width depends on a flag instead of the table. Stored elements
    // are 32-bit either way, so flipping the flag converts nothing, and reset() leaves it as it
    // is.
    if (code == 124)
        return m_pressDiffBytes ? 8 : 16;
    return l->bits;
}

bool EcuMemory::get(int code, int index, int32_t *value) const
{
    auto it = m_values.find(code);
    // Finding the code in m_values is not enough: liquid-only codes have a vector under every
    // model, and the layout() test makes them absent on the others.
    if (!layout(code) || it == m_values.end() || index < 0 || index >= int(it->second.size()))
        return false;
    *value = it->second[size_t(index)];
    return true;
}

bool EcuMemory::set(int code, int index, int32_t value)
{
    auto it = m_values.find(code);
    if (!layout(code) || it == m_values.end() || index < 0 || index >= int(it->second.size()))
        return false;
    // The value is stored as given, with no clipping and no look at readOnly. reset() depends on
    // that to load read-only codes such as 84's neighbours 76 and 91.
    it->second[size_t(index)] = value;
    return true;
}

// For 8 bits, 'u' accepts 0 to 255, 's' accepts -128 to 127, and 'b' accepts -128 to 255 because
// either form may be meant. An unknown or hidden code fits nothing.
bool EcuMemory::fitsCode(int code, int32_t value) const
{
    const CodeLayout *l = layout(code);
    if (!l)
        return false;
    // Asking elementBits() rather than reading l->bits narrows code 124 to -128..127 while its
    // byte form is switched on.
    const int bits = elementBits(code);
    const int64_t span = int64_t(1) << bits;
    int64_t lo = 0, hi = span - 1;
    if (l->sign == 's' || (code == 124)) {
        lo = -span / 2;
        hi = span / 2 - 1;
    } else if (l->sign == 'b') {
        lo = -span / 2;
    }
    return value >= lo && value <= hi;
}

bool EcuMemory::fitsDescriptor(uint32_t descriptor, int32_t value)
{
    // The span comes from the descriptor's width in bytes, not from any code's layout: one signed
    // byte gives 256, so -128 to 127 pass.
    const int64_t span = int64_t(1) << (8 * ecu::descWidth(descriptor));
    if (ecu::descSigned(descriptor))
        return value >= -span / 2 && value < span / 2;
    return value >= 0 && value < span;
}

// Keeps the low bits and extends the sign by hand. With a signed one-byte descriptor, 255 has its
// top bit set and becomes 255 - 256 = -1; unsigned, it stays 255. The width must be under four
// bytes, as shifting a 32-bit value by 32 is undefined.
int32_t EcuMemory::asDescriptor(uint32_t descriptor, int32_t value)
{
    const int bits = 8 * ecu::descWidth(descriptor);
    const uint32_t mask = (1u << bits) - 1u;
    uint32_t u = uint32_t(value) & mask;
    if (ecu::descSigned(descriptor) && (u & (1u << (bits - 1))))
        return int32_t(u) - int32_t(1u << bits);
    return int32_t(u);
}

bool EcuMemory::readAddress(uint32_t descriptor, int32_t address, int32_t *value) const
{
    const int width = ecu::descWidth(descriptor);
    // The limit depends on the width so that the last byte also lies inside the array: a two-byte
    // read may start at 0xFFFE but not at 0xFFFF.
    if (address < 0 || address > kAddressSpace - width)
        return false;
    int32_t v = m_bytes[size_t(address)];
    // Low byte first, matching writeAddress(); asDescriptor() then applies the sign.
    if (width == 2)
        v |= int32_t(m_bytes[size_t(address) + 1]) << 8;
    *value = asDescriptor(descriptor, v);
    return true;
}

bool EcuMemory::writeAddress(uint32_t descriptor, int32_t address, int32_t value)
{
    const int width = ecu::descWidth(descriptor);
    if (address < 0 || address > kAddressSpace - width)
        return false;
    // Higher bits are dropped without an error, so a caller that cares checks fitsDescriptor()
    // first. A two-byte -2 is stored as FE FF and reads back as 65534 through an unsigned
    // descriptor.
    m_bytes[size_t(address)] = uint8_t(value & 0xFF);
    if (width == 2)
        m_bytes[size_t(address) + 1] = uint8_t((value >> 8) & 0xFF);
    return true;
}

// Writes from element 0, ignores values beyond the vector's size and leaves later elements
// untouched. Code 206 has 12 elements and is given 8, so its last four keep the zeros from
// reset(). It bypasses layout(), unlike set().
void EcuMemory::fill(int code, std::initializer_list<int32_t> values)
{
    auto &v = m_values[code];
    size_t i = 0;
    for (int32_t x : values) {
        if (i < v.size())
            v[i++] = x;
    }
}

void EcuMemory::reset(int model, bool cng, const ConfiguredMemory *configured)
{
    // The model has to be stored before any value is filled, because set() asks layout(), which
    // judges liquid-only codes by m_model.
    m_model = model;
    m_cng = cng;
    m_values.clear();
    // Liquid-only codes get their vectors under every model, so setModel() can later switch to the
    // liquid one without allocating.
    for (const auto &l : kLayouts)
        m_values[l.code].assign(size_t(l.count), 0);
    // The addressed bytes only return to zero; the defaults below go to the serial codes.
    std::fill(m_bytes.begin(), m_bytes.end(), 0);

    // A healthy LPG installation, configured and calibrated.
    fill(2, {172});
    fill(3, {0x0414, 0x0001});
    fill(4, {2});
    fill(5, {28});
    fill(7, {5});
    fill(8, {31});
    fill(9, {15});
    fill(10, {31});
    fill(11, {15});
    for (int i = 0; i < 12; ++i)
        set(12, i, 500 * (i + 1));
    fill(13, {0, 1, 2, 3, 182, 182, 182, 182, 1, 2, 4, 8, 0, 0, 0, 0});
    fill(14, {0, 1, 2, 3, 182, 182, 182, 182});
    fill(15, {EngineModel::temperatureRaw(35.0)});
    fill(16, {1600});
    fill(17, {10});
    fill(20, {4});
    fill(21, {2});
    fill(28, {249, 9, 0, 0, 0});
    fill(31, {255, 0, 0, 0, 0, 0, 0, 0, 0});
    fill(36, {129});
    fill(37, {199, 140, 93, 39});
    fill(52, {3});
    const char *name = "Standard";
    set(53, 0, 128);
    // The characters take elements 2 to 9, leaving element 1 and the tail at zero. set() would
    // silently drop characters past the last of the 30 elements.
    for (int i = 0; name[i]; ++i)
        set(53, 2 + i, name[i]);
    // K-map row references: 2 ms .. 18 ms in ticks of the 2560 base clock.
    const double refs[] = {2.0, 2.5, 3.0, 3.5, 4.5, 6.0, 8.0, 10.0, 12.0, 14.0, 16.0, 18.0};
    // 2.0 ms / 0.00256 = 781.25 is stored as 781, and 18.0 ms as 7031.
    for (int i = 0; i < 12; ++i)
        set(55, i, int32_t(std::lround(refs[i] / 0.00256)));
    fill(56, {20});
    fill(59, {75});
    fill(60, {30});
    for (int c = 0; c < 12; ++c)
        set(61, c, 6000 * (c + 1) / 12);
    fill(64, {1});
    fill(76, {0x0100});
    fill(91, {0x0100});
    // Maps are stored row after row, so the factor 12 must match the column count in the layout
    // table. Values run from 153 in the first row down to 111 in the last.
    for (int r = 0; r < 14; ++r) {
        for (int c = 0; c < 12; ++c)
            set(84, r * 12 + c, 150 - r * 3 + (c % 4));
    }
    fill(120, {0, 0, 100, 500, -108, 542});
    fill(121, {2560});
    fill(125, {390});
    fill(126, {780});
    for (int c = 0; c < 12; ++c)
        set(127, c, 11719);
    fill(134, {0});
    fill(138, {18, 92, 5, -20, 30});
    fill(139, {231, 224, 216, 206, 195, 183, 170, 156, 142, 128, 114, 101, 89, 78, 68,
               59,  51,  44,  38,  33,  29,  25,  22,  19,  16,  14,  12,  11,  10, 8});
    fill(148, {1, 1});
    fill(150, {2500});
    fill(171, {0x11});
    fill(194, {2, 12, 0, 0, 0, 0, 255, 119, 127, 8, 0x40, 0x04, 0});
    // Code 203 holds one value per row of map 204, so both use the same 18 rows.
    for (int r = 0; r < 18; ++r) {
        set(203, r, 200 + 50 * r);
        for (int c = 0; c < 12; ++c)
            set(204, r * 12 + c, 900 + 40 * r + 25 * c);
    }
    // The ECU's own rpm breakpoints: no configuration writes them.
    fill(206, {500, 1000, 1500, 2000, 2500, 3000, 4000, 5000});
    fill(230, {1});
    fill(261, {231, 195, 142, 89, 51, 29});
    fill(270, {232, 195, 142, 89, 51, 29, 16, 10});
    // Runs before the configured values are applied, so that those can still replace these
    // defaults.
    if (model == kLiquidModel)
        fillLiquidDefaults();

    // The car as its installer left it: every value its configuration holds.
    const ConfiguredMemory::Codes *codes = configured ? configured->find(model, cng) : nullptr;
    // Without a section for this model and fuel, the built-in values stand alone.
    if (!codes)
        return;
    for (const auto &[code, values] : *codes) {
        for (size_t i = 0; i < values.size(); ++i) {
            // Values are judged one by one: an unfit one, or any for an unknown code, is skipped
            // and the default stays. set() refuses elements past the code's count, and a short
            // list leaves the remaining defaults in place.
            if (fitsCode(code, values[i]))
                set(code, int(i), values[i]);
        }
    }
}

void EcuMemory::setModel(int model)
{
    // An ECU that becomes a liquid-injection one (a profile or a switch names
    // it after the reset) holds that model's configuration, as a reset to it
    // would have filled.
    const bool becomesLiquid = model == kLiquidModel && m_model != kLiquidModel;
    // Must come before fillLiquidDefaults(), whose set() calls fail while the old model hides
    // those codes. Other codes keep their values. Leaving the liquid model only hides its values,
    // but coming back refills the defaults over any edits.
    m_model = model;
    if (becomesLiquid)
        fillLiquidDefaults();
}

// Needs m_model to be the liquid model already, or the set() calls below do nothing.
void EcuMemory::fillLiquidDefaults()
{
    for (int i = 0; i < 17; ++i) {
        set(252, i, i * 10);
        set(253, i, 50 + i * 10);
    }
    // Code 254 is a 17 by 17 map, hence 289 elements, all starting at the same value.
    for (int i = 0; i < 289; ++i)
        set(254, i, 100);
    fill(263, {30, 1, 20, 10, 2, 0, 0, 0, 1, 150, 10, 8, 30, 20, 0});
    fill(264, {1500, 6000, 0, 8000, 8000, 65535, 600, 65535, 100, 500, 100, 1000, 2});
    fill(267, {33, 10});
}

// Collects everything in a local map and hands it over only after the last line, so a text that
// fails leaves the sections from an earlier parse intact.
bool ConfiguredMemory::parse(std::istream &in, std::string &error)
{
    std::map<std::pair<int, bool>, Codes> sections;
    Codes *current = nullptr;
    std::string line;
    int number = 0;
    // Returns false so that a caller can write the message and leave in one statement; `number` is
    // captured by reference and names the line being read.
    const auto bad = [&](const char *what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // Cutting the remark first makes a line that holds only a remark look blank, and it is
        // then skipped.
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first))
            continue;
        if (first == "model") {
            int model = -1;
            std::string fuel, rest;
            // The second extraction must fail: a further word after the fuel makes the line
            // invalid.
            if (!(words >> model >> fuel) || (words >> rest) || model < 0 || model > 255 ||
                (fuel != "lpg" && fuel != "cng"))
                return bad("expected 'model <code> lpg|cng'");
            // The pointer stays valid while more sections are added, because std::map does not
            // move its elements on insertion.
            current = &sections[{model, fuel == "cng"}];
            // A repeated model and fuel starts over, so the last such section wins instead of
            // merging with the earlier one.
            current->clear();
            continue;
        }
        if (!current)
            return bad("values before any 'model' line");
        std::istringstream codeWord(first);
        int code = -1;
        // The end-of-word test rejects a code such as 13x, which would otherwise be read as 13.
        if (!(codeWord >> code) || !codeWord.eof() || code < 0 || code > 0xFFFF)
            return bad("expected a serial code");
        std::vector<int32_t> values;
        // Read wider than stored, so that 3000000000 reaches the range check instead of failing
        // the extraction.
        long long v = 0;
        while (words >> v) {
            if (v < INT32_MIN || v > INT32_MAX)
                return bad("value out of range");
            values.push_back(int32_t(v));
        }
        // The loop stops both at the end of the line and at a word like abc; only the first
        // reaches end of input. A code without values is an error too.
        if (!words.eof() || values.empty())
            return bad("expected whole numbers after the code");
        (*current)[code] = std::move(values);
    }
    // getline() stops the same way at the end of the text and on a read failure; this tells them
    // apart before anything is kept.
    if (in.bad())
        return bad("read error");
    m_sections = std::move(sections);
    error.clear();
    return true;
}

bool ConfiguredMemory::parseFile(const std::string &path, std::string &error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    if (!parse(in, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The pointer leads into m_sections, so do not hold it across another successful parse(), which
// replaces them. reset() uses it at once.
const ConfiguredMemory::Codes *ConfiguredMemory::find(int model, bool cng) const
{
    auto it = m_sections.find({model, cng});
    return it == m_sections.end() ? nullptr : &it->second;
}

}  // namespace protoqev
