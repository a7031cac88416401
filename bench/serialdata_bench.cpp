// links: data
// The live packet's update: 19 packet items take their bytes from one record
// and convert them to user values. The live period is 50 ms; this must stay far
// below 1% of it (500 us).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "QevPacketData.h"

namespace {

struct ItemDef {
    int offset, bytes;
    bool isSigned;
    TransformationType t;
    double precision;
};

// The layout of live packet 1: offsets, widths, signs and the kinds of conversion.
const ItemDef kLive[19] = {
    {0, 2, false, ttNone, 0},      {2, 1, false, ttCustom, 0.01},  {3, 1, false, ttCustom, 0},
    {4, 1, false, ttCustom, 0.01}, {6, 2, false, ttCustom, 0.01},  {8, 2, false, ttCustom, 0.01},
    {10, 1, false, ttNone, 1},     {11, 1, false, ttNone, 1},      {12, 1, false, ttCustom, 0},
    {13, 1, false, ttNone, 1},     {14, 2, false, ttFormula, 0.01}, {16, 1, false, ttCustom, 0},
    {17, 2, false, ttFormula, 0.01}, {19, 1, false, ttCustom, 0.1}, {20, 1, true, ttNone, 0},
    {21, 1, false, ttCustom, 0.01}, {24, 2, true, ttCustom, 0.01}, {28, 2, true, ttCustom, 0.01},
    {30, 1, false, ttNone, 0},
};

void BM_LivePacketUpdate(benchmark::State &state)
{
    std::vector<std::unique_ptr<TQevPacketData>> items;
    for (const auto &s : kLive) {
        auto p = std::make_unique<TQevPacketData>();
        p->SetSerialCode(1);
        p->SetOffset(s.offset);
        p->SetDataLength(s.bytes);
        p->SetSigned(s.isSigned);
        p->SetTransformation(s.t);
        p->SetPrecision(s.precision);
        if (s.t == ttFormula)
            p->SetCoeffs(1, 0, 0, 1000);
        if (s.t == ttCustom)
            p->OnConvertToUser = [](TQevSerialData *, int raw, double &v) { v = raw * 5.0 / 255; };
        items.push_back(std::move(p));
    }
    uint8_t record[4 + 46] = {46};
    for (int i = 0; i < 46; ++i)
        record[4 + i] = uint8_t(i * 37 + 11);
    double sum = 0;
    for (auto _ : state) {
        record[4] = uint8_t(record[4] + 1);
        for (auto &p : items) {
            p->SetFromPacketBuffer(record, int(sizeof record));
            sum += p->GetUserValue();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LivePacketUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
