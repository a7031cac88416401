// The autocalibration blocks (207-287) of the transfer order: emulation, changeover and injection
// settings, the split-fuel table, the K-factor parameters, the autocalibration
// petrol map with its row references and acquisition counts, the adaptivity
// and correction maps of Sez0004 and Sez0005, the autocalibration state, the
// service data, the faults that force the return to petrol, the third flag
// pair, and the liquid-injection data items by serial code.
//
// The petrol map (204) and its counts (205) have 18 rows of 12 cells; every
// call's descriptor carries the count 18, so every row is read into a 12-cell
// buffer whose capacity the link is told; the row references (203) go as the
// 16-bit array of 18 they are. Every call of those maps, of the row
// references (203) and of the K-difference map (216) has its status tested.
#include <QIODevice>
#include <algorithm>
#include <array>
#include <vector>

#include "CommandScript.h"
#include "EcuLink.h"
#include "Personalisation.h"
#include "QevVector.h"
#include "TransferContext.h"
#include "TransferInjection.h"
#include "TransferTables.h"
#include "iodata.h"

namespace {

using injection_blocks::defaultsOf;
using injection_blocks::msToTicks;
using injection_blocks::setImage;
using namespace transfer_groups;

// The fixed shape of maps 204 and 205. petrolMap computes its cell offsets and its size test from
// these two numbers, and the table entries of both maps use them too, so they must change
// together.
constexpr int kPetrolRows = 18;
constexpr int kPetrolCols = 12;

// ---- blocks 208, 209, 225: the value is cleared before each read, and a load
// leaves it alone; `zeroRecord`: the F0 record carries 0 whatever the image holds

TBlockHook clearedRead(bool zeroRecord)
{
    // The flag is captured by value because the hook is kept in the table and runs long after this
    // function has returned. There is no branch for load or save, which fits the operation set of
    // the three blocks that use it.
    return [zeroRecord](TTransferContext &ctx, const TTransferBlock &b) {
        if (ctx.runs(b, OpR)) {
            // The image is cleared before the ECU is asked, so values from an earlier read cannot
            // stay behind as if they were fresh. The fill stops at the smaller of image size and
            // block count, which keeps it inside the image and away from elements beyond the
            // block.
            const std::span<int32_t> img = ctx.image(b);
            std::fill(img.begin(), img.begin() + std::min<size_t>(img.size(), size_t(b.count())), 0);
            ctx.doRead(b);
        }
        if (ctx.runs(b, OpW))
            ctx.doWrite(b);
        if (ctx.runs(b, OpX)) {
            if (zeroRecord)
                TCommandScript::WriteScriptScalar(ctx.script(), ctx.scalarDescriptor(b), 0);
            else
                ctx.doScript(b);
        }
        // One step for the whole block, whichever of the operations above ran.
        ctx.step(ctx.progressDescriptor(b));
    };
}

// ---- block 214: an edition may limit parameter 188 to 85

constexpr uint32_t kFeatureLimit188 = 0x2000;

// Hooked in twice for block 214: after a load, and again before a write, which catches a value
// that was changed in between. It alters the image itself, so the limited value is also what later
// users of the image see. With the feature present the default 128 becomes 85, while 85 or less
// passes unchanged.
void limit188(TTransferContext &ctx, const TTransferBlock &b)
{
    const TPersonalisation &pers = ctx.dm().Personalisation();
    const std::span<int32_t> img = ctx.image(b);
    // The empty test has to come first, because the next condition already reads element 0.
    if (!img.empty() && img[0] > 85 && pers.HasPersFeature(kFeatureLimit188))
        img[0] = 85;
}

// ---- block 215: the changeover delays default by fuel (general flag 1 set: CNG)

std::vector<int32_t> fuelDelayDefaults(const TStreamDati &dm)
{
    // Both lists must keep twelve values, one for each column of block 215. The flag is read when
    // the defaults are applied, not when the table is built, so a change of fuel takes effect at
    // the next load.
    if (dm.GetGeneralFlag(1))
        return {1800, 1800, 1900, 2000, 2000, 2000, 2100, 2100, 2100, 2140, 2140, 2200};
    return {1000, 1000, 1040, 1100, 1140, 1180, 1240, 1300, 1300, 1340, 1400, 1440};
}

// ---- block 224: elements 2 and 3 above 255 are not valid and become 0

void clampPrt0025(TTransferContext &ctx, const TTransferBlock &b)
{
    const std::span<int32_t> img = ctx.image(b);
    // The value is zeroed, not capped: 255 stays, 256 becomes 0. Elements 0 and 1 are not tested
    // and may use the full 16 bits of the block. The second loop condition keeps a shorter image
    // from being overrun. The hook follows both a load and a read, so file values and ECU values
    // obey the same rule.
    for (size_t i = 2; i < 4 && i < img.size(); ++i)
        if (img[i] > 255)
            img[i] = 0;
}

// ---- block 226: the row references of the petrol map, element by element

void petrolRowRefs(TTransferContext &ctx, const TTransferBlock &b)
{
    const std::span<int32_t> img = ctx.image(b);
    // The smaller of the two sizes bounds every loop below, so neither a short image nor a short
    // block is overrun.
    const int n = std::min(b.count(), int(img.size()));
    const uint32_t d = ctx.arrayDescriptor(b);  // every call names the whole 16-bit array
    // The defaults rise in steps of 50: element 0 is 150, element 1 is 200 and element 17 is 150 +
    // 50 * 17 = 1000.
    if (ctx.runs(b, OpL))
        for (int i = 0; i < n; ++i)
            img[size_t(i)] = 150 + 50 * i;
    // Each call has its status tested; an ECU without the references ends the loop.
    if (ctx.runs(b, OpR))
        for (int i = 0; i < n; ++i) {
            // The call works on a local copy that goes back to the image only after success. When
            // element 5 fails, elements 0 to 4 hold the ECU's values and elements 5 to 17 keep
            // what they had before.
            int32_t v = img[size_t(i)];
            if (!ctx.readMatrix(d, &v, i, 0))
                break;
            img[size_t(i)] = v;
        }
    // Elements go out one at a time in ascending order, and the first refusal ends the loop, so
    // the elements after it are not sent.
    if (ctx.runs(b, OpW))
        for (int i = 0; i < n; ++i)
            if (!ctx.writeIndexed(d, i, img[size_t(i)]))
                break;
    // The whole array counts as one step, also when a loop ended early.
    ctx.step(ctx.arrayDescriptor(b));
}

// ---- blocks 227-236: the autocalibration petrol map (204, with keys) and its
// acquisition counts (205, without), each operation in its own row loop

void petrolMap(TTransferContext &ctx, const TTransferBlock &b)
{
    const std::span<int32_t> img = ctx.image(b);
    // The row loops address 18 * 12 = 216 cells without further tests, so a smaller image is
    // refused here, before any operation and without a progress step.
    if (img.size() < size_t(kPetrolRows * kPetrolCols))
        return;
    // Every call's descriptor counts the rows, as the ECU's does.
    const uint32_t row = ctx.rowDescriptor(b, kPetrolRows);
    // This is what separates the two maps that share the function: 204 has a key form and goes to
    // and from a file, 205 has none and skips the key loops.
    const bool keys = b.keyForm != TKeyForm::None;
    // Cells lie row after row, so row 2, column 3 is element 2 * 12 + 3 = 27. The lambda returns a
    // reference because readKey stores its result through it.
    const auto at = [&](int r, int c) -> int32_t & { return img[size_t(r * kPetrolCols + c)]; };

    // A load first clears the whole map and only then reads keys, so no cell of the previous
    // configuration survives under the new one. For the counts the clearing is all there is: a
    // load sets them to 0.
    if (ctx.runs(b, OpL)) {
        for (int r = 0; r < kPetrolRows; ++r) {
            std::fill_n(img.begin() + r * kPetrolCols, kPetrolCols, 0);
            // Steps are counted per row and per pass: a load of map 204 makes 18 steps here and 18
            // more in the key loop, a load of the counts only the first 18. Changing the number of
            // passes changes the progress total.
            ctx.step(row);
        }
        if (keys)
            for (int r = 0; r < kPetrolRows; ++r) {
                for (int c = 0; c < kPetrolCols; ++c)
                    ctx.readKey(b, ctx.keyName(b, 0, r, c), at(r, c));
                ctx.step(row);
            }
    }
    if (ctx.runs(b, OpR))
        for (int r = 0; r < kPetrolRows; ++r) {
            // The buffer starts with the image's own row and is copied back only when the call
            // succeeds. A failed row therefore keeps its old twelve values as a whole, and the
            // loop goes on with the next row.
            std::array<int32_t, kPetrolCols> v{};
            std::copy_n(img.begin() + r * kPetrolCols, kPetrolCols, v.begin());
            if (ctx.readIndexed(row, v.data(), int(v.size()), r))
                std::copy(v.begin(), v.end(), img.begin() + r * kPetrolCols);
            ctx.step(row);
        }
    // The key test matters for a block without a key form, for which no key name could be built.
    if (ctx.runs(b, OpS) && keys)
        for (int r = 0; r < kPetrolRows; ++r) {
            for (int c = 0; c < kPetrolCols; ++c)
                ctx.writeKey(b, ctx.keyName(b, 0, r, c), at(r, c));
            ctx.step(row);
        }
    // A cell the ECU lacks (status 4) ends its row; any other error fails.
    if (ctx.runs(b, OpW))
        for (int r = 0; r < kPetrolRows; ++r) {
            // The status is asked only after a failed write, since the left side of the condition
            // decides first. The break leaves the column loop alone: the row still counts its step
            // and the next row is still tried, starting again at column 0.
            for (int c = 0; c < kPetrolCols; ++c)
                if (!ctx.writeMatrix(row, r, c, at(r, c)) && ctx.lastStatus() == ecu::kStatusAbsent)
                    break;
            ctx.step(row);
        }
}

// ---- block 237: the first eight rpm references take their defaults, the
// last four keep what the image holds

void rpmRefs206(TTransferContext &ctx, const TTransferBlock &b)
{
    if (ctx.runs(b, OpL))
        setImage(ctx, b, std::array<int32_t, 8>{500, 1000, 1500, 2000, 2500, 3000, 4000, 5000});
    // The table gives this block only load and read, so the references are neither saved to a file
    // nor written to the ECU, and there is no branch for those operations.
    if (ctx.runs(b, OpR))
        ctx.doRead(b);
    ctx.step(ctx.progressDescriptor(b));
}

// ---- blocks 253-254: the K-difference map, each operation in its own row loop

void kDiffMap(TTransferContext &ctx, const TTransferBlock &b)
{
    const std::span<int32_t> img = ctx.image(b);
    // The shape comes from the table entry here, unlike the petrol map with its fixed constants.
    // For block 253 it is 12 by 12, so the image must hold at least 144 cells.
    const int rows = b.rows, cols = b.cols;
    if (img.size() < size_t(rows * cols))
        return;
    const uint32_t row = ctx.rowDescriptor(b);
    // A view into the image, not a copy: whatever is stored through it changes the map directly.
    const auto rowSpan = [&](int r) { return img.subspan(size_t(r * cols), size_t(cols)); };
    if (ctx.runs(b, OpL)) {
        // Zero is the default of every cell, so it must be in place before the keys are read over
        // it.
        std::fill_n(img.begin(), rows * cols, 0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                ctx.readKey(b, ctx.keyName(b, 0, r, c), img[size_t(r * cols + c)]);
    }
    if (ctx.runs(b, OpR))
        for (int r = 0; r < rows; ++r) {
            // The buffer is fixed at 12 cells while the copy length comes from the table, so a
            // block with more than 12 columns must not use this hook without a larger buffer. As
            // in the petrol map, a row reaches the image only after a successful call.
            std::array<int32_t, 12> v{};
            std::copy_n(rowSpan(r).begin(), cols, v.begin());
            if (ctx.readIndexed(row, v.data(), cols, r))
                std::copy_n(v.begin(), cols, rowSpan(r).begin());
        }
    if (ctx.runs(b, OpS))
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                ctx.writeKey(b, ctx.keyName(b, 0, r, c), img[size_t(r * cols + c)]);
    if (ctx.runs(b, OpW))
        for (int r = 0; r < rows; ++r)
            ctx.writeRow(row, rowSpan(r).data(), cols, r);
    // The script gets one record for each row, in ascending order and taken from the image as it
    // stands after the operations above.
    if (ctx.runs(b, OpX))
        for (int r = 0; r < rows; ++r)
            TCommandScript::WriteScriptRow(ctx.script(), row, r, rowSpan(r));
    // The steps are counted after all operations, once per row, so this block makes 12 steps
    // however many operations ran. petrolMap differs: there each operation counts its own rows.
    for (int r = 0; r < rows; ++r)
        ctx.step(row);
}

// ---- block 257: element 1 of parameter 219 defaults by injector type

std::vector<int32_t> prt0007Defaults(const TStreamDati &dm)
{
    // Element 0 of parameter 148 is not looked at; its element 1 decides. A raw 0 gives {1400, 2,
    // 0, 0, 0, 0}, any other value gives {1400, 22, 0, 0, 0, 0}. Parameter 148 must therefore be
    // in place before these defaults are taken.
    return {1400, dm.RawValue(148, 1) == 0 ? 2 : 22, 0, 0, 0, 0};
}

// ---- block 267: the faults that force the return to petrol. A write first
// reads the ECU's own list and writes back only what the ECU answered cleanly,
// so a list from a file never reaches the ECU.

void petrolFaultList(TTransferContext &ctx, const TTransferBlock &b)
{
    if (ctx.runs(b, OpL))
        ctx.doLoad(b);
    if (ctx.runs(b, OpR))
        ctx.doRead(b);
    if (ctx.runs(b, OpS))
        ctx.doSave(b);
    if (ctx.runs(b, OpW)) {
        // The same descriptor serves the read and the write back, so both address the same array.
        const uint32_t d = ctx.arrayDescriptor(b);
        // Twenty cells, matching the column count of block 267; the two have to change together.
        std::array<int32_t, 20> v{};
        const bool ok = ctx.rawReadValue(d, v.data(), int(v.size()));
        // Both tests are needed: the call must report success and the status must be the plain OK
        // one. Otherwise nothing is written and the image keeps its list.
        if (ok && ctx.status() == ecu::kStatusOk) {
            // The image takes over the ECU's list, replacing one loaded from a file, so after the
            // write the image and the values sent agree.
            setImage(ctx, b, v);
            ctx.writeArray(d, v.data(), int(v.size()));
        }
    }
    if (ctx.runs(b, OpX))
        ctx.doScript(b);
    ctx.step(ctx.progressDescriptor(b));
}

// ---- blocks 279, 286: the changeover and cold-cranking points live in the
// image; the bound vectors of their serial codes follow it

void syncExtendedItem(TTransferContext &ctx, const TTransferBlock &b)
{
    TStreamDati &dm = ctx.dm();
    // Any id other than the first selects the cold-cranking vector, so a third block using this
    // hook would need a branch of its own.
    TQevVector *item = b.id == TParameterImage::ExtRifTempCambio ? dm.RifTempRitardoCambio : dm.RifColdCrankingFuel;
    // Only a load or a read brings new values into the image, so other operations leave the vector
    // alone. A vector that is not there is skipped.
    if (!item || !(ctx.loading() || ctx.reading()))
        return;
    const std::span<int32_t> img = ctx.image(b);
    // The vector and the image may differ in length; the copy stops at the shorter one.
    for (int i = 0; i < item->ArrayDimension() && size_t(i) < img.size(); ++i)
        item->SetRawValue(i, img[size_t(i)]);
}

// These blocks are identified by serial code instead of a parameter id. No section, key or shape
// is given, so those members keep the defaults of TTransferBlock.
TTransferBlock items(int number, int code, uint32_t groups)
{
    return {.number = number, .groups = groups, .layout = TBlockLayout::Standard, .serialCode = code};
}

}  // namespace

// Blocks 207 to 269 come from the literal list; the rest is appended up to 287. The numbers rise
// without a gap when ranges are counted in: an entry with lastNumber covers several, as 227 to 232
// do for the petrol map. A new entry must keep that sequence.
TTransferTable autocalibrationBlocks()
{
    using L = TBlockLayout;
    // For values that belong to the ECU and not to a configuration file: neither loaded nor saved,
    // but still read, written and recorded in a script.
    constexpr uint8_t kNoLS = OpR | OpW | OpX;
    // Differs from the set above by the load, which lets the entry's defaults reach the image
    // although the values are never saved to a file.
    constexpr uint8_t kNoS = OpL | OpR | OpW | OpX;
    // Designated initializers must follow the order in which TTransferBlock declares its members,
    // so a new member in an entry has to go in its declared place. Members left out take their
    // declared defaults, the operation set among them.
    TTransferTable t = {
        {.number = 207,
         .id = 180,
         .section = "Emulazione",
         .key = "SmagrimentoMin",
         .keyForm = TKeyForm::Scalar,
         .groups = kFuelInj,
         .layout = L::Standard},
        {.number = 208,
         .id = 181,
         .groups = kFuelInj,
         .layout = L::Standard,
         .ops = kNoLS,
         .avail = {.kept = true, .ops = OpR | OpW},
         .hooks = {.run = clearedRead(true)}},
        {.number = 209,
         .id = 182,
         .bits = 16,
         .groups = kFuelInj,
         .layout = L::Standard,
         .ops = kNoLS,
         .hooks = {.run = clearedRead(true)}},
        {.number = 210,
         .id = 185,
         .section = "Emulazione",
         .keys = {"Prt0010", "Prt0011"},
         .keyForm = TKeyForm::PerElement,
         .cols = 2,
         .groups = GroupFuel,
         .layout = L::Standard,
         .defaults = {0, 100}},
        {.number = 211,
         .lastNumber = 212,
         .id = 235,
         .section = "Sez0005",
         .key = "Prt0003",
         .keyForm = TKeyForm::Cells,
         .sign = true,
         .rows = 12,
         .cols = 6,
         .move = TMoveForm::ByRow,
         .groups = kFuelInj,
         .layout = L::Standard,
         .avail = {.kept = true, .ops = OpR | OpW}},
        {.number = 213,
         .id = 187,
         .section = "Sez0005",
         .key = "Prt0001",
         .keyForm = TKeyForm::Scalar,
         .groups = GroupGeneral,
         .layout = L::Standard,
         .loadOnFileOnly = true},
        {.number = 214,
         .id = 188,
         .section = "Sez0005",
         .key = "Prt0002",
         .keyForm = TKeyForm::Scalar,
         .groups = kFuelInj,
         .layout = L::Standard,
         .loadOnFileOnly = true,
         .defaults = {128},
         .hooks = {.afterLoad = limit188, .beforeWrite = limit188}},
        {.number = 215,
         .id = 189,
         .imageForm = 1,
         .section = "Accensione-Cambio",
         .key = "Prt0019",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 12,
         .groups = kFuelInj,
         .layout = L::Standard,
         .loadOnFileOnly = true,
         .hooks = {.afterDefaults = defaultsOf(fuelDelayDefaults)}},
        // The pair of block 210, moved under id 189 by the alternate layout.
        {.number = 216,
         .id = 189,
         .imageForm = 0,
         .section = "Emulazione",
         .keys = {"Prt0010", "Prt0011"},
         .keyForm = TKeyForm::PerElement,
         .cols = 2,
         .groups = GroupGeneral,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .defaults = {0, 100}},
        {.number = 217,
         .id = 191,
         .section = "Emulazione",
         .key = "Prt0020",
         .keyForm = TKeyForm::Scalar,
         .groups = GroupGeneral,
         .layout = L::Standard,
         .loadOnFileOnly = true},
        {.number = 218,
         .id = 195,
         .section = "Accensione-Cambio",
         .key = "TemperaturaGasCaldo",
         .keyForm = TKeyForm::Scalar,
         .groups = kFuelInj,
         .hooks = {.afterDefaults = defaultsOf(
                       [](const TStreamDati &dm) { return std::vector<int32_t>{dm.ReducerTempToRaw(60)}; })}},
        {.number = 219,
         .id = 196,
         .section = "Sez0004",
         .key = "Prt0004",
         .keyForm = TKeyForm::Indexed,
         .cols = 10,
         .groups = GroupFuel,
         .defaults = {22, 24, 26, 28, 30, 32, 34, 36, 38, 40},
         .avail = {.kept = true}},
        {.number = 220,
         .id = 197,
         .section = "Sez0004",
         .key = "Prt0005",
         .keyForm = TKeyForm::Indexed,
         .cols = 10,
         .groups = GroupFuel},
        {.number = 221,
         .id = 198,
         .section = "MappaCoefficientiK",
         .key = "KFactorParam",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 4,
         .groups = kFuelInj,
         .layout = L::Standard,
         .hooks = {.afterDefaults = defaultsOf([](const TStreamDati &dm) {
                       // Elements 0 and 2 are times of 2.0 and 3.5 ms, converted with the data
                       // module at hand, which is why they cannot stand in a fixed defaults list.
                       // Elements 1 and 3, 58 and 85, are used as they are.
                       return std::vector<int32_t>{msToTicks(dm, 2.0), 58, msToTicks(dm, 3.5), 85};
                   })}},
        {.number = 222,
         .id = 200,
         .section = "Emulazione",
         .key = "Prt0021",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = GroupGeneral,
         .loadOnFileOnly = true,
         .defaults = {500},
         .avail = {.kept = true}},
        {.number = 223,
         .id = 201,
         .section = "Diagnosi",
         .key = "OverPressure",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = GroupGeneral,
         .layout = L::Standard,
         .loadOnFileOnly = true,
         .defaults = {2500}},
        {.number = 224,
         .id = 226,
         .section = "Accensione-Cambio",
         .key = "Prt0025",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 4,
         .groups = GroupGeneral,
         .avail = {.kept = true},
         .hooks = {.afterLoad = clampPrt0025, .afterRead = clampPrt0025}},
        // The service block: a load does not change it.
        {.number = 225,
         .id = 227,
         .cols = 25,
         .groups = GroupGeneral,
         .ops = kNoLS,
         .scriptOnRecordsOnly = true,
         .avail = {.kept = true, .ops = OpR | OpW},
         .hooks = {.run = clearedRead(false)}},
        {.number = 226,
         .id = 203,
         .bits = 16,
         .cols = 18,
         .groups = GroupGeneral,
         .ops = OpL | OpR | OpW,
         .hooks = {.run = petrolRowRefs}},
        {.number = 227,
         .lastNumber = 232,
         .id = 204,
         .section = "AutoTaratura",
         .key = "Prt0001",
         .keyForm = TKeyForm::Cells,
         .bits = 16,
         .rows = kPetrolRows,
         .cols = kPetrolCols,
         .groups = GroupGeneral,
         .ops = OpL | OpR | OpS | OpW,
         .hooks = {.run = petrolMap}},
        {.number = 233,
         .lastNumber = 236,
         .id = 205,
         .rows = kPetrolRows,
         .cols = kPetrolCols,
         .groups = GroupGeneral,
         .ops = OpL | OpR | OpW,
         .hooks = {.run = petrolMap}},
        {.number = 237,
         .id = 206,
         .bits = 16,
         .cols = 12,
         .groups = GroupGeneral,
         .ops = OpL | OpR,
         .hooks = {.run = rpmRefs206}},
        {.number = 238,
         .id = 207,
         .section = "Accensione-Cambio",
         .key = "Prt0023",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = GroupGeneral,
         .layout = L::Standard,
         .loadOnFileOnly = true,
         .avail = {.kept = true}},
        {.number = 239,
         .lastNumber = 240,
         .id = 208,
         .section = "Sez0004",
         .key = "Prt0006",
         .keyForm = TKeyForm::Cells,
         .rows = 12,
         .cols = 12,
         .move = TMoveForm::ByRow,
         .groups = GroupGeneral},
        {.number = 241,
         .lastNumber = 242,
         .id = 209,
         .section = "Sez0004",
         .key = "Prt0007",
         .keyForm = TKeyForm::Cells,
         .rows = 6,
         .cols = 6,
         .move = TMoveForm::ByRow,
         .groups = GroupGeneral},
        {.number = 243,
         .lastNumber = 244,
         .id = 210,
         .section = "Sez0004",
         .key = "Prt0008",
         .keyForm = TKeyForm::Cells,
         .rows = 6,
         .cols = 6,
         .move = TMoveForm::ByRow,
         .groups = GroupGeneral},
        {.number = 245,
         .lastNumber = 246,
         .id = 211,
         .section = "Sez0004",
         .key = "Prt0009",
         .keyForm = TKeyForm::Cells,
         .sign = true,
         .rows = 6,
         .cols = 6,
         .move = TMoveForm::ByRow,
         .groups = GroupGeneral},
        {.number = 247,
         .lastNumber = 248,
         .id = 212,
         .section = "Sez0004",
         .key = "Prt0010",
         .keyForm = TKeyForm::Cells,
         .sign = true,
         .rows = 6,
         .cols = 6,
         .move = TMoveForm::ByRow,
         .groups = GroupGeneral},
        {.number = 249,
         .id = 213,
         .section = "Accensione-Cambio",
         .key = "Prt0024",
         .keyForm = TKeyForm::Scalar,
         .groups = GroupGeneral,
         .layout = L::Standard,
         .loadOnFileOnly = true,
         .defaults = {255}},
        {.number = 250,
         .id = 214,
         .section = "Accensione-Cambio",
         .key = "SogliaLetturaGiri",
         .keyForm = TKeyForm::Scalar,
         .groups = GroupGeneral,
         .layout = L::Alternate,
         .defaults = {75}},
        // Row 2 holds injection times of 2, 5, 8, 11, 14 and 17 ms.
        {.number = 251,
         .lastNumber = 252,
         .id = 215,
         .section = "Sez0004",
         .key = "Prt0011",
         .keyForm = TKeyForm::Cells,
         .bits = 16,
         .rows = 3,
         .cols = 6,
         .move = TMoveForm::ByRow,
         .groups = GroupGeneral,
         .defaults = {1000, 2000, 3000, 4000, 5000, 6000, 320, 450, 550, 650, 750, 910},
         .hooks = {.afterDefaults =
                       [](TTransferContext &ctx, const TTransferBlock &b) {
                           // The map moves by row, and the fixed list above holds 12 values,
                           // enough for rows 0 and 1 of six columns each. The hook must leave
                           // those rows alone and fill in only row 2, whose tick values depend on
                           // the data module.
                           if (ctx.row() != 2)
                               return;
                           // Column 0 gives 2 + 3 * 0 = 2 ms and column 5 gives 2 + 3 * 5 = 17 ms,
                           // each converted to ticks.
                           std::array<int32_t, 6> v{};
                           for (int c = 0; c < 6; ++c)
                               v[size_t(c)] = msToTicks(ctx.dm(), 2 + 3 * c);
                           // The last argument is the offset of row 2 in the image: 2 * 6 = 12, so
                           // elements 12 to 17 are set.
                           setImage(ctx, b, v, 2 * b.cols);
                       }}},
        {.number = 253,
         .lastNumber = 254,
         .id = 216,
         .section = "AutoCalibrazioneAvanzata",
         .key = "MappaDifferenzeK",
         .keyForm = TKeyForm::Cells,
         .sign = true,
         .rows = 12,
         .cols = 12,
         .groups = GroupGeneral | GroupKMap,
         .hooks = {.run = kDiffMap}},
        {.number = 255,
         .id = 217,
         .cols = 10,
         .groups = GroupGeneral,
         .ops = kNoS,
         .scriptOnRecordsOnly = true,
         .defaults = {0, 10, 0, 0, 20, 50, 20, 0, 0, 13}},
        {.number = 256,
         .id = 218,
         .bits = 16,
         .cols = 10,
         .groups = GroupGeneral,
         .ops = kNoS,
         .scriptOnRecordsOnly = true,
         .defaults = {120, 2250, 475}},
        {.number = 257,
         .id = 219,
         .section = "Iniezione",
         .key = "Prt0007",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 6,
         .groups = kFuelInj,
         .avail = {.kept = true},
         .hooks = {.afterDefaults = defaultsOf(prt0007Defaults)}},
        {.number = 258,
         .id = 230,
         .section = "Sez0005",
         .key = "Prt0004",
         .keyForm = TKeyForm::Scalar,
         .groups = GroupGeneral,
         .layout = L::Standard,
         .defaults = {3}},
        {.number = 259,
         .id = 231,
         .section = "Iniezione",
         .key = "Prt0008",
         .keyForm = TKeyForm::Indexed,
         .cols = 4,
         .groups = kFuelInj,
         .avail = {.kept = true},
         .hooks = {.afterDefaults = defaultsOf([](const TStreamDati &dm) {
                       // The raw value for -40 is worked out once and fills elements 1 to 3;
                       // element 0 takes the one for -20. The conversion needs the data module, so
                       // it is done when the defaults are applied.
                       const int32_t cold = dm.ReducerTempToRaw(-40);
                       return std::vector<int32_t>{dm.ReducerTempToRaw(-20), cold, cold, cold};
                   })}},
        {.number = 260,
         .id = 232,
         .section = "Iniezione",
         .key = "Prt0009",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .sign = true,
         .cols = 2,
         .groups = kFuelInj},
        {.number = 261,
         .id = 233,
         .cols = 10,
         .groups = GroupGeneral,
         .ops = kNoS,
         .scriptOnRecordsOnly = true,
         .defaults = {8, 5, 5, 3, 3, 2}},
        {.number = 262, .id = 234, .cols = 12, .groups = GroupGeneral, .ops = kNoS, .scriptOnRecordsOnly = true},
        {.number = 263,
         .id = 237,
         .cols = 3,
         .groups = GroupGeneral,
         .ops = kNoS,
         .scriptOnRecordsOnly = true,
         .defaults = {0, 0, 255}},
        {.number = 264, .id = 239, .bits = 16, .groups = GroupGeneral, .ops = OpL | OpR | OpW},
        {.number = 265,
         .id = 244,
         .section = "Accensione-Cambio",
         .key = "SogliaTempCambioBaf",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .sign = true,
         .cols = 2,
         .groups = kFuelInj,
         .defaults = {80, 0}},
        {.number = 266,
         .id = 245,
         .section = "Accensione-Cambio",
         .key = "RitardoCambioSenzaObdBaf",
         .keyForm = TKeyForm::Scalar,
         .groups = GroupGeneral,
         .layout = L::Standard,
         .loadOnFileOnly = true,
         .defaults = {120}},
        {.number = 267,
         .id = 246,
         .section = "Sez0004",
         .key = "DtcListRetropWordArray",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 20,
         .groups = GroupGeneral,
         .scriptOnRecordsOnly = true,
         .hooks = {.run = petrolFaultList}},
        {.number = 268,
         .id = 247,
         .section = "Sez0004",
         .key = "TempoBenzinaCutOffDefBaf",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = GroupGeneral,
         .layout = L::Standard,
         .loadOnFileOnly = true,
         .defaults = {12000}},
        {.number = 269,
         .id = 250,
         .section = "Generale",
         .keys = {"Flag5", "Flag6"},
         .keyForm = TKeyForm::PerElement,
         .bits = 16,
         .cols = 2,
         .groups = GroupFlags | GroupFuel},
    };
    // Liquid injection. The maps of 252-254 are reset with the K map (group
    // 0x02) by the liquid-injection screen, and go with the general group.
    for (int code = 252; code <= 254; ++code)
        t.push_back(items(270 + code - 252, code, GroupGeneral | GroupKMap));
    // Number and code rise together: code 255 becomes block 273 and code 260 becomes block 278.
    // Unlike the three before them, these are not in the K-map group, so a reset of that group
    // leaves them alone.
    for (int code = 255; code <= 260; ++code)
        t.push_back(items(273 + code - 255, code, GroupGeneral));
    // This entry stands between the two code loops and takes number 279, so code 261 appears in
    // neither loop. It is an ordinary keyed block with an image of its own; the atEnd hook then
    // carries its six values into the bound vector, which would otherwise keep old values after a
    // load or read.
    t.push_back({.number = 279,
                 .id = TParameterImage::ExtRifTempCambio,
                 .section = "Temperatura",
                 .key = "RifTempCambio",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 6,
                 .groups = kFuelInj,
                 .layout = L::Standard,
                 .defaults = {231, 195, 142, 89, 51, 29},
                 .hooks = {.atEnd = syncExtendedItem}});
    // The offset changes by one after block 279: code 262 becomes block 280 and code 267 becomes
    // block 285.
    for (int code = 262; code <= 267; ++code)
        t.push_back(items(280 + code - 262, code, GroupGeneral));
    // Built like block 279 but with eight points. The id matters beyond the image:
    // syncExtendedItem compares it to choose the vector to update.
    t.push_back({.number = 286,
                 .id = TParameterImage::ExtRifColdCranking,
                 .section = "Temperatura",
                 .key = "RifColdCranking",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 8,
                 .groups = kFuelInj,
                 .layout = L::Standard,
                 .defaults = {232, 195, 142, 89, 51, 29, 16, 10},
                 .hooks = {.atEnd = syncExtendedItem}});
    // The last block. Its code does not follow on from the loop above, which ended at 267, so it
    // is added singly.
    t.push_back(items(287, 271, GroupGeneral));
    return t;
}
