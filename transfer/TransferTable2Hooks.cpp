/*
 * Supplies block hooks as lambdas that own copies of their defaults or constant, and reach the
 * image, row and script through the context when they run. bit2MeansAbsent instead carries a block
 * through load, read, save, write and script itself, in that order, so each later step works on
 * what the earlier ones left in the image.
 */
#include "TransferTable2Hooks.h"

#include <algorithm>
#include <array>
#include <span>

#include "CommandScript.h"
#include "EcuLink.h"
#include "TransferContext.h"
#include "iodata.h"

namespace transfer_hooks {

int32_t computeDefault(const TTransferContext &ctx, const TComputedDefault &d)
{
    const TStreamDati &dm = ctx.dm();
    switch (d.kind) {
    case TComputedDefault::Raw:
        return int32_t(d.value);
    // The base clock of the image is never 0 here: a stored 0 counts as unreadable.
    case TComputedDefault::Ms:
        return dm.MsToTicks(d.value).value_or(0);
    case TComputedDefault::GasC:
        return dm.GasTempToRaw(d.value);
    case TComputedDefault::ReducerC:
        return dm.ReducerTempToRaw(d.value);
    }
    return 0;
}

TBlockHook computedDefaults(std::vector<TComputedDefault> values)
{
    return [values = std::move(values)](TTransferContext &ctx, const TTransferBlock &b) {
        const std::span<int32_t> img = ctx.image(b);
        const bool byRow = b.move == TMoveForm::ByRow;
        const int stride = b.imageStride >= 0 ? b.imageStride : b.cols;
        // With 12 columns, row 2 starts at element 24, so the list must hold the defaults of all
        // rows, not of one.
        const int first = byRow ? ctx.row() * b.cols : 0;
        const int count = byRow ? b.cols : b.count();
        // A list shorter than the block leaves the remaining elements as they are.
        for (int i = 0; i < count && size_t(first + i) < values.size(); ++i) {
            const int r = (first + i) / b.cols;
            const int c = (first + i) % b.cols;
            // The list has no gaps but image rows may: with 4 columns and a stride of 6, element 5
            // is row 1, column 1 and lands at 7.
            const size_t at = size_t(r * stride + c);
            if (at < img.size())
                img[at] = computeDefault(ctx, values[size_t(first + i)]);
        }
    };
}

TBlockHook zeroWhenAbsent()
{
    return [](TTransferContext &ctx, const TTransferBlock &b) {
        if (ctx.lastPresent())
            return;
        const std::span<int32_t> img = ctx.image(b);
        for (int i = 0; i < b.count() && size_t(i) < img.size(); ++i)
            img[size_t(i)] = 0;
    };
}

TBlockHook scriptConstant(int32_t value)
{
    return [value](TTransferContext &ctx, const TTransferBlock &b) {
        if (ctx.scriptRecordsGiven())
            TCommandScript::WriteScriptScalar(ctx.script(), ctx.scalarDescriptor(b), value);
    };
}

void bit2MeansAbsent(TTransferContext &ctx, const TTransferBlock &b)
{
    const auto lacksItem = [](int32_t status) { return (status & ecu::kStatusAbsent) != 0; };
    if (ctx.runs(b, OpL))
        ctx.doLoad(b);
    const std::span<int32_t> img = ctx.image(b);
    // The cap of 16 is the size of the read buffer below; descriptor, read and write share this
    // count.
    const int n = std::min<int>({b.count(), int(img.size()), 16});
    const uint32_t descriptor = ctx.arrayDescriptor(b, n);
    if (ctx.runs(b, OpR)) {
        // Reading into a copy keeps the image untouched when the ECU lacks the item.
        std::array<int32_t, 16> buf{};
        std::copy_n(img.begin(), n, buf.begin());
        const bool ok = ctx.rawReadValue(descriptor, buf.data(), n);
        const int32_t status = ctx.status();
        if (!lacksItem(status)) {
            if (!ok || status != ecu::kStatusOk)
                ctx.fail();
            std::copy_n(buf.begin(), n, img.begin());
        }
    }
    if (ctx.runs(b, OpS))
        ctx.doSave(b);
    if (ctx.runs(b, OpW)) {
        ecu::EcuLink *link = ctx.link();
        const bool ok = link && link->WriteArray(descriptor, img.data(), n);
        const int32_t status = ctx.status();
        // A null link leaves ok false, which counts as a failure only under the connection test
        // here.
        if (!lacksItem(status) && (!ok || status != ecu::kStatusOk) && (ctx.connected() || ctx.startedConnected()))
            ctx.fail();
    }
    if (ctx.runs(b, OpX))
        ctx.doScript(b);
    ctx.step(ctx.progressDescriptor(b));
}

}  // namespace transfer_hooks
