// The correction blocks (99-150) of the transfer order: the temperature corrections, changeover
// and emulation settings, the differential and absolute pressure
// corrections, the K-map-shaped tables that follow the K map's size, the MAP
// sensor calibration and the injector dead times.
#include <algorithm>
#include <array>

#include "CommandScript.h"
#include "ConfigFile.h"
#include "EcuLink.h"
#include "TransferContext.h"
#include "TransferHooks.h"
#include "TransferTables.h"
#include "iodata.h"

using namespace transfer_hooks;

namespace {

using namespace transfer_groups;

// Wraps one function as a block's after-defaults step and leaves the other hooks of the set empty.
// Table entries use it when part or all of the default values must be worked out at run time
// instead of being listed in .defaults.
TBlockHooks afterDefaultsHook(TBlockHook hook)
{
    TBlockHooks h;
    h.afterDefaults = std::move(hook);
    return h;
}

// Wraps one function as a block's run hook. The functions passed through it below test every
// operation (OpL, OpR, OpS, OpW, OpX) themselves and also advance the progress, so a new one has
// to do both.
TBlockHooks runHook(TBlockHook hook)
{
    TBlockHooks h;
    h.run = std::move(hook);
    return h;
}

// ---- blocks 128 and 131: tables that follow the K map's row count
constexpr int kImageKRows = 12;  // rows of the default table; the counts are never larger

// Default of parameter 113, by row: columns 0-3, then the value of columns 4-11.
constexpr std::array<std::array<int32_t, 5>, kImageKRows> kFilterMapDefaults = {{
    {41, 45, 49, 51, 49},
    {45, 50, 54, 56, 53},
    {50, 54, 58, 60, 58},
    {54, 59, 63, 66, 63},
    {57, 63, 68, 71, 68},
    {61, 67, 72, 77, 74},
    {65, 71, 77, 83, 79},
    {70, 77, 82, 90, 86},
    {74, 82, 88, 97, 93},
    {80, 87, 94, 103, 98},
    {85, 92, 99, 107, 103},
    {90, 97, 103, 110, 106},
}};

// The clamp keeps a row index valid for kFilterMapDefaults and for the 12-row image whatever count
// the context reports. A count of 0 is allowed and makes the row loops do nothing.
int kMapRows(const TTransferContext &ctx)
{
    return std::clamp(ctx.kRows(), 0, kImageKRows);
}
// Unlike the row count, this never drops below 1, so a row descriptor has at least one column. The
// upper bound of 12 matches the fixed row buffers that are sent with this count.
int kMapCols(const TTransferContext &ctx)
{
    return std::clamp(ctx.kCols(), 1, 12);
}

// Block 128: the petrol filter map, one row of 12 keys per K-map row; the
// ECU gets the K map's column count of each row, re-laid out first.
void filterMap(TTransferContext &ctx, const TTransferBlock &b)
{
    // The operations are tested row by row in the order load, read, save, write, script, so when
    // several run in one pass the later ones see what the earlier ones left in the image.
    const std::span<int32_t> img = ctx.image(b);
    const int rows = kMapRows(ctx);
    const int cols = kMapCols(ctx);
    // One descriptor serves all rows; the row number goes separately into each read, write and
    // script call. It is built from the K map's current column count, not from the 12 columns of
    // the image.
    const uint32_t descriptor = ctx.rowDescriptor(b, cols);
    // The image stride is 12 cells however many columns the K map has, so row 2, column 3 is
    // element 27. Beyond the end of the image the lambda gives nullptr, which each caller must
    // test.
    const auto cell = [&](int r, int c) -> int32_t * {
        const size_t i = size_t(r * 12 + c);
        return i < img.size() ? &img[i] : nullptr;
    };
    for (int r = 0; r < rows; ++r) {
        if (ctx.runs(b, OpL)) {
            // All 12 columns get a default, including those past the K map's width. The index
            // min(c, 4) spreads the fifth table value over columns 4 to 11: row 0 becomes 41, 45,
            // 49, 51 and then 49 eight times.
            for (int c = 0; c < 12; ++c)
                if (int32_t *v = cell(r, c))
                    *v = kFilterMapDefaults[size_t(r)][size_t(std::min(c, 4))];
            // The keys are read after the whole row has its defaults, so that a value from the
            // file is the one that stays.
            for (int c = 0; c < 12; ++c)
                if (int32_t *v = cell(r, c))
                    ctx.readKey(b, TTransferContext::keyName(b, 0, r, c), *v);
        }
        if (ctx.runs(b, OpR)) {
            // The row is read into a buffer, so a failed read leaves the image row as it was. Only
            // the first cols cells are copied back; the columns to the right keep their previous
            // content.
            std::array<int32_t, 12> buf{};
            for (int c = 0; c < cols; ++c)
                buf[size_t(c)] = cell(r, c) ? *cell(r, c) : 0;
            if (ctx.readIndexed(descriptor, buf.data(), cols, r))
                for (int c = 0; c < cols; ++c)
                    if (int32_t *v = cell(r, c))
                        *v = buf[size_t(c)];
        }
        // A file row has 12 keys whatever the K map's width. A cell outside the image is saved as
        // 0, so the row stays complete.
        if (ctx.runs(b, OpS))
            for (int c = 0; c < 12; ++c)
                ctx.writeKey(b, TTransferContext::keyName(b, 0, r, c), cell(r, c) ? *cell(r, c) : 0);
        if (ctx.runs(b, OpW)) {
            // writtenRow supplies the row in the form the ECU is to get, which can differ from the
            // image row when the K map's column count has changed.
            const std::array<int32_t, 12> row = ctx.writtenRow(b, r);
            // With a changed column count the full 12-cell row is also staged at its place in the
            // image, offset by r * 12. Without a change the image already holds this row and
            // nothing is staged.
            if (ctx.kMapColumnChange() != 0)
                ctx.stage(b.imageIdOrId(), b.imageOffset + r * 12, row);
            // Only the first cols cells of the 12 go out, matching the count in the descriptor.
            ctx.writeRow(descriptor, row.data(), cols, r);
        }
        // The script gets the same re-laid row and the same descriptor as a direct write, but
        // nothing is staged here.
        if (ctx.runs(b, OpX)) {
            const std::array<int32_t, 12> row = ctx.writtenRow(b, r);
            TCommandScript::WriteScriptRow(ctx.script(), descriptor, r,
                                           std::span<const int32_t>(row.data(), size_t(cols)));
        }
        // Progress moves by the full 12 for each K-map row, whichever operations ran and however
        // narrow the K map is.
        ctx.stepBytes(12);
    }
}

// Block 131: the filter map's row times; the keys cover the K-map rows, the
// ECU gets all 12 elements.
void filterRowTimes(TTransferContext &ctx, const TTransferBlock &b)
{
    const std::span<int32_t> img = ctx.image(b);
    // The loops below index the image directly, with no check per cell, so the row count is also
    // limited by the image's size.
    const int rows = std::min<int>(kMapRows(ctx), int(img.size()));
    if (ctx.runs(b, OpL))
        for (int r = 0; r < rows; ++r) {
            // Defaults rise by 50 per row: row 0 gets 450 and row 11 gets 1000. Rows beyond the K
            // map's count receive neither a default nor a key value here.
            img[size_t(r)] = 450 + 50 * r;
            ctx.readKey(b, TTransferContext::keyName(b, r), img[size_t(r)]);
        }
    // Reading, writing and scripting go through the context's general block functions, since only
    // the number of keys depends on the K map, not the size of the transferred item.
    if (ctx.runs(b, OpR))
        ctx.doRead(b);
    if (ctx.runs(b, OpS))
        for (int r = 0; r < rows; ++r)
            ctx.writeKey(b, TTransferContext::keyName(b, r), img[size_t(r)]);
    if (ctx.runs(b, OpW))
        ctx.doWrite(b);
    if (ctx.runs(b, OpX))
        ctx.doScript(b);
    // The item counts as one progress step, outside the row loops, so it is taken even when the K
    // map has no rows.
    ctx.step(ctx.progressDescriptor(b));
}

// Block 132: every cell of row r is the time of row r.
TBlockHook rowTimeDefaults()
{
    // The returned function fills a single row, the one ctx.row() names, and so has to be called
    // once per row. It captures nothing; the row times are a static table.
    return [](TTransferContext &ctx, const TTransferBlock &b) {
        // One time in milliseconds per row. The steps are uneven from row 5 on (8.5, 10, 12.5), so
        // the values are listed and not computed.
        static constexpr std::array<double, 8> kRowMs = {3, 4, 5, 6, 7, 8.5, 10, 12.5};
        const std::span<int32_t> img = ctx.image(b);
        const int r = ctx.row();
        // A row outside the eight listed times keeps whatever the image already holds.
        if (r < 0 || r >= int(kRowMs.size()))
            return;
        // The time is converted to the ECU's unit through the context, once per row, because every
        // cell of the row gets the same number.
        const int32_t ticks = computeDefault(ctx, ms(kRowMs[size_t(r)]));
        // With b.cols = 8, row 2 fills elements 16 to 23 with the converted 5 ms. The size test
        // skips cells that a shorter image does not have.
        for (int c = 0; c < b.cols; ++c)
            if (size_t(r * b.cols + c) < img.size())
                img[size_t(r * b.cols + c)] = ticks;
    };
}

// ---- block 142: the MAP sensor and differential-pressure calibration
void sensorCalibrationDefaults(TTransferContext &ctx, const TTransferBlock &b)
{
    // Sets only elements 4 and 5, the differential-pressure offset and slope, because their
    // defaults depend on the layout. Elements 0 to 3 come from the fixed defaults of block 142 and
    // are left alone.
    const std::span<int32_t> img = ctx.image(b);
    // Both elements are set or neither: an image with fewer than six elements is not touched.
    if (img.size() < 6)
        return;
    const bool alt = ctx.dm().IsAlternateLayout();
    // The alternate layout needs a negative offset, which is why block 142 is declared as signed.
    img[4] = alt ? -108 : 35;
    img[5] = alt ? 542 : 826;
}

// ---- block 146: the differential-pressure coefficients. The ECU keeps them
// as bytes (0.3 % a unit) or as words (0.01 % a unit); the image holds them
// in the form the byte flag names, a file keeps that form and the flag.
constexpr int kCoeffCount = 15;
// The ratio of the two units: 0.3 % divided by 0.01 % is 30, so the byte value 114 (34.2 %) is the
// word value 3420.
constexpr int kByteToWord = 30;
// The type and count part of a descriptor, without the parameter code; the code is joined to it by
// OR when a transfer is made. The element count sits in its own bit field, hence the shift.
constexpr uint32_t kBytesShape = ecu::kDescArray | ecu::kDescSigned | (uint32_t(kCoeffCount) << ecu::kDescCountShift);
// Differs from the byte shape only in the word flag, so sign and count cannot drift apart between
// the two.
constexpr uint32_t kWordsShape = kBytesShape | ecu::kDescWord;
// Stored next to the coefficients in the same section. Without it the numbers in a file could not
// be told apart as bytes or words.
const QString kCoeffByteKey = QStringLiteral("CoeffPressDiffByte");
// Given in byte units, falling from 114 to -31 and passing 0 at index 11. After a load they stand
// in the image multiplied by 30, from 3420 down to -930.
constexpr std::array<int32_t, kCoeffCount> kCoeffByteDefaults = {114, 99, 88, 77, 66,  56,  46, 36,
                                                                 27,  17, 8,  0,  -10, -21, -31};

// The element size the ECU reports for parameter 124: 1 bytes, another
// positive value words, negative (or no link) unknown.
int coeffElementSize(TTransferContext &ctx)
{
    // Callers test for a result below 0 and then skip the transfer. Any other result but 1 is
    // handled as words.
    ecu::EcuLink *link = ctx.link();
    return link ? link->GetElementSize(ctx.code(124), 1) : -1;
}

// Converts the values in place and clears the flag with them. The flag makes a repeated call
// harmless: values already in word form are not multiplied a second time.
void toWordForm(TStreamDati &dm, std::span<int32_t> v)
{
    if (!dm.CoeffPressDiffByte())
        return;
    for (int32_t &x : v)
        x *= kByteToWord;
    dm.SetCoeffPressDiffByte(false);
}

// The opposite of toWordForm, but it loses detail. The word 3425 becomes 114 and would return as
// 3420, -100 becomes -3, and 5000 gives 166, which is limited to 127.
void toByteForm(TStreamDati &dm, std::span<int32_t> v)
{
    if (dm.CoeffPressDiffByte())
        return;
    for (int32_t &x : v)
        x = std::clamp(x / kByteToWord, -128, 127);  // division truncates toward zero
    dm.SetCoeffPressDiffByte(true);
}

// Handles all operations of block 146, because the element size is known only after asking the
// ECU. Throughout, the flag in dm must describe the numbers now in the image, so values and flag
// change together at each step.
void pressDiffCoefficients(TTransferContext &ctx, const TTransferBlock &b)
{
    TStreamDati &dm = ctx.dm();
    const std::span<int32_t> slot = ctx.image(b);
    // An image too short for all 15 coefficients takes part in no operation, yet the progress
    // still moves by the block's full share so that the total comes out right.
    if (slot.size() < size_t(kCoeffCount)) {
        ctx.stepBytes(kCoeffCount);
        return;
    }
    // Limits the view to the 15 coefficients, so the conversions and the script cannot touch
    // elements behind them.
    const std::span<int32_t> img = slot.first(size_t(kCoeffCount));
    const QString section = QString::fromLatin1(b.section);
    const uint32_t code = ctx.code(124);

    if (ctx.runs(b, OpL)) {
        // The defaults are in byte units, which agrees with byteForm starting as true below: with
        // no keys and no flag in the file, values and flag match.
        std::copy(kCoeffByteDefaults.begin(), kCoeffByteDefaults.end(), img.begin());
        for (int i = 0; i < kCoeffCount; ++i)
            ctx.readKey(b, TTransferContext::keyName(b, i), img[size_t(i)]);
        bool byteForm = true;
        // The flag read from the file tells in which form its numbers were saved; byte form is
        // assumed when the read does not change it.
        ctx.file().ReadIniBool(byteForm, kCoeffByteKey, section);
        dm.SetCoeffPressDiffByte(byteForm);
        // After a load the image is in word form either way: byte values are multiplied by 30
        // here, and values saved as words pass unchanged.
        toWordForm(dm, img);
    }
    if (ctx.runs(b, OpR)) {
        const int size = coeffElementSize(ctx);
        if (size >= 0) {
            // The reported size selects the descriptor for the read and, if the read succeeds, the
            // new state of the flag. Values from the ECU are kept in its own form and not
            // converted.
            const bool bytes = size == 1;
            std::array<int32_t, kCoeffCount> buf{};
            std::copy(img.begin(), img.end(), buf.begin());
            // The values and the flag change together, only when the ECU answered.
            if (ctx.readValue(code | (bytes ? kBytesShape : kWordsShape), buf.data(), kCoeffCount)) {
                std::copy(buf.begin(), buf.end(), img.begin());
                dm.SetCoeffPressDiffByte(bytes);
            }
        }
    }
    if (ctx.runs(b, OpS)) {
        // Values are saved in the form they have at this moment, without conversion. The flag
        // written after the loop lets a later load interpret them.
        for (int i = 0; i < kCoeffCount; ++i)
            ctx.writeKey(b, TTransferContext::keyName(b, i), img[size_t(i)]);
        ctx.file().WriteIniBool(dm.CoeffPressDiffByte(), kCoeffByteKey, section);
    }
    if (ctx.runs(b, OpW)) {
        // The ECU is asked again here and does not rely on an earlier read. If the size is
        // unknown, nothing is sent and the image keeps its form.
        const int size = coeffElementSize(ctx);
        if (size >= 0) {
            const bool bytes = size == 1;
            // The image itself is converted to the ECU's form before sending, so a write can
            // change both the stored values and the flag. For a byte ECU this rounds toward zero
            // and limits the range.
            if (bytes)
                toByteForm(dm, img);
            else
                toWordForm(dm, img);
            ctx.writeArray(code | (bytes ? kBytesShape : kWordsShape), img.data(), kCoeffCount);
        }
    }
    if (ctx.runs(b, OpX)) {
        // A script is written without asking the ECU for its element size, so it uses one fixed
        // form, words. Values that a write in the same pass turned into bytes are multiplied back
        // here.
        toWordForm(dm, img);
        TCommandScript::WriteScriptArray(ctx.script(), code | kWordsShape, img);
    }
    // Taken once at the end whichever operations ran, and equal to the step of the early return
    // above.
    ctx.stepBytes(kCoeffCount);
}

// ---- block 150: one item of three elements whose keys lie in two sections
struct TSplitKey {
    const char *section;
    const char *key;
};
// The position in this list is the element's index in the image, so reordering the entries would
// swap values between the keys. The middle element lies in another section, which a block with a
// single section name cannot express.
constexpr std::array<TSplitKey, 3> kFilterKeys = {{
    {"Iniezione", "KFiltro"},
    {"Emulazione", "TempoEmulazioneMagra1"},
    {"Iniezione", "KFiltro2"},
}};

// Runs after the defaults of block 150 are in the image. An element changes only when its key is
// found and read; otherwise it keeps its default of 128.
void loadFilterKeys(TTransferContext &ctx, const TTransferBlock &b)
{
    const std::span<int32_t> img = ctx.image(b);
    for (size_t i = 0; i < kFilterKeys.size() && i < img.size(); ++i) {
        int v = img[i];
        if (ctx.file().ReadIniInteger(v, QString::fromLatin1(kFilterKeys[i].key),
                                      QString::fromLatin1(kFilterKeys[i].section)))
            img[i] = v;
    }
}

// Counterpart of loadFilterKeys: it walks the same list in the same order, so each element returns
// to the key it was loaded from.
void saveFilterKeys(TTransferContext &ctx, const TTransferBlock &b)
{
    const std::span<int32_t> img = ctx.image(b);
    for (size_t i = 0; i < kFilterKeys.size() && i < img.size(); ++i)
        ctx.file().WriteIniInteger(img[i], QString::fromLatin1(kFilterKeys[i].key),
                                   QString::fromLatin1(kFilterKeys[i].section));
}

}  // namespace

// Builds the block list in ascending number from 99 to 150 without gaps; entries with a lastNumber
// cover two numbers. Many parameter ids appear twice, once per layout, and imageForm 0 and 1 are
// given where the two differ in shape. All entries for the alternate layout alone are marked
// loadOnFileOnly.
TTransferTable correctionBlocks()
{
    TTransferTable t;

    // ---- temperature corrections and the standard layout's pressure tables
    t.push_back({.number = 99,
                 .id = 93,
                 .section = "Temperatura",
                 .key = "CoeffMot",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 9,
                 .groups = G20,
                 .layout = TBlockLayout::Standard,
                 .defaults = {100, 99, 97, 94, 92, 90, 88, 86, 84}});
    // Shares parameter 93 and the CoeffMot keys with block 99. The layout decides which applies,
    // and with it the default curve: 109 down to 85 here, 100 down to 84 there.
    t.push_back({.number = 100,
                 .id = 93,
                 .section = "Temperatura",
                 .key = "CoeffMot",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 9,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .defaults = {109, 106, 103, 100, 97, 94, 91, 88, 85}});
    {
        // Fifteen evenly spaced points, from 300 to 1700 in steps of 100. They do not fit a byte,
        // hence the 16 bits.
        std::vector<int32_t> d;
        for (int i = 0; i < 15; ++i)
            d.push_back(300 + 100 * i);
        t.push_back({.number = 101,
                     .id = 95,
                     .section = "Sez0002",
                     .key = "Prt0000",
                     .keyForm = TKeyForm::Indexed,
                     .bits = 16,
                     .cols = 15,
                     .groups = G20 | G40,
                     .layout = TBlockLayout::Standard,
                     .defaults = d});
    }
    t.push_back({.number = 102,
                 .id = 96,
                 .section = "Sez0002",
                 .key = "Prt0001",
                 .keyForm = TKeyForm::Indexed,
                 .bits = 16,
                 .sign = true,
                 .cols = 15,
                 .groups = G20,
                 .layout = TBlockLayout::Standard});
    // The default is stated as a time and converted when the hook runs, because the conversion
    // needs the context. That is why the entry has no .defaults list.
    t.push_back({.number = 103,
                 .id = 98,
                 .section = "Accensione-Cambio",
                 .key = "Prt0015",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G01,
                 .layout = TBlockLayout::Standard,
                 .hooks = afterDefaultsHook(computedDefaults({ms(30)}))});
    t.push_back({.number = 104,
                 .id = 100,
                 .section = "Sez0004",
                 .key = "Prt0003",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .defaults = {9000},
                 .avail = {.kept = true, .onLoad = true}});
    // The two elements have unrelated key names, listed in element order, so no index is added to
    // a common key.
    t.push_back({.number = 105,
                 .id = 101,
                 .section = "Emulazione",
                 .keys = {"Prt0005", "Prt0006"},
                 .keyForm = TKeyForm::PerElement,
                 .bits = 16,
                 .cols = 2,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .defaults = {0, 0}});
    // The default is a reducer temperature of -40, turned into the sensor's raw value by the hook
    // and not stored as a negative number.
    t.push_back({.number = 106,
                 .id = 102,
                 .section = "Emulazione",
                 .key = "Prt0007",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .hooks = afterDefaultsHook(computedDefaults({reducerC(-40)}))});
    // A table of 4 rows by 12 columns moved one row at a time. Parameter 103 has this shape only
    // in the standard layout.
    t.push_back({.number = 107,
                 .lastNumber = 108,
                 .id = 103,
                 .imageForm = 0,
                 .section = "Emulazione",
                 .key = "Prt0003",
                 .keyForm = TKeyForm::Cells,
                 .bits = 16,
                 .rows = 4,
                 .cols = 12,
                 .move = TMoveForm::ByRow,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard});
    // In the alternate layout parameter 103 is a single row of 12, so imageForm 1 sets it apart
    // from the 4 by 12 table above.
    t.push_back({.number = 109,
                 .id = 103,
                 .imageForm = 1,
                 .section = "Accensione-Cambio",
                 .key = "PressRetropassaggio",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 12,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true});
    t.push_back({.number = 110,
                 .id = 104,
                 .imageForm = 0,
                 .section = "Accensione-Cambio",
                 .key = "Prt0012",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 2,
                 .groups = G01,
                 .layout = TBlockLayout::Standard,
                 .hooks = afterDefaultsHook(computedDefaults({reducerC(5), reducerC(15)}))});
    {
        // Spreads 0 to 100 over 15 points. Multiplying before the integer division keeps the
        // spacing: i = 1 gives 7, i = 7 gives 50, i = 13 gives 92 and i = 14 exactly 100.
        std::vector<int32_t> d;
        for (int i = 0; i < 15; ++i)
            d.push_back(100 * i / 14);
        t.push_back({.number = 111,
                     .id = 104,
                     .imageForm = 1,
                     .section = "PressioneDifferenziale",
                     .key = "RifPressAss",
                     .keyForm = TKeyForm::Indexed,
                     .cols = 15,
                     .groups = G20 | G40,
                     .layout = TBlockLayout::Alternate,
                     .loadOnFileOnly = true,
                     .defaults = d});
    }
    // Mixes two kinds of default: the first two elements are plain numbers taken as they are, the
    // last two are times converted by the hook.
    t.push_back({.number = 112,
                 .id = 105,
                 .imageForm = 0,
                 .section = "Accensione-Cambio",
                 .key = "Prt0013",
                 .keyForm = TKeyForm::Indexed,
                 .bits = 16,
                 .cols = 4,
                 .groups = G01,
                 .layout = TBlockLayout::Standard,
                 .hooks = afterDefaultsHook(computedDefaults({raw(300), raw(200), ms(4.5), ms(7)}))});
    t.push_back({.number = 113,
                 .id = 105,
                 .imageForm = 1,
                 .section = "PressioneDifferenziale",
                 .key = "CoeffPressAss",
                 .keyForm = TKeyForm::Indexed,
                 .bits = 16,
                 .sign = true,
                 .cols = 15,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true});

    // ---- emulation and changeover scalars, by layout
    t.push_back({.number = 114,
                 .id = 106,
                 .section = "Emulazione",
                 .key = "Prt0012",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .defaults = {0}});
    t.push_back({.number = 115,
                 .id = 106,
                 .section = "PressioneDifferenziale",
                 .key = "SogliaFlussoSubsonico",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .defaults = {52}});
    t.push_back({.number = 116,
                 .id = 107,
                 .section = "Emulazione",
                 .key = "Prt0013",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .defaults = {0}});
    // Parameter 107 belongs to G01 here but to G20 and G40 in the standard layout, so the layout
    // also decides with which groups it is transferred.
    t.push_back({.number = 117,
                 .id = 107,
                 .section = "Sez0005",
                 .key = "Prt0000",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G01,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .defaults = {1}});
    t.push_back({.number = 118,
                 .id = 108,
                 .section = "Accensione-Cambio",
                 .key = "Prt0016",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G01,
                 .layout = TBlockLayout::Standard,
                 .defaults = {0}});
    t.push_back({.number = 119,
                 .id = 108,
                 .section = "Sez0005",
                 .key = "Prt0001",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G01,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .defaults = {45}});
    t.push_back({.number = 120,
                 .id = 109,
                 .section = "Accensione-Cambio",
                 .key = "TempoSovrapposizione",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .defaults = {0}});
    t.push_back({.number = 121,
                 .id = 110,
                 .imageForm = 0,
                 .section = "Accensione-Cambio",
                 .key = "TempoCicchetto",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .defaults = {75}});
    {
        // Built as a named variable because it needs two hooks, while the helper functions at the
        // top each fill in only one.
        TTransferBlock b{.number = 122,
                         .id = 110,
                         .imageForm = 1,
                         .section = "Accensione-Cambio",
                         .key = "TemperaturaAccensioneGas",
                         .keyForm = TKeyForm::Indexed,
                         .cols = 9,
                         .groups = G20 | G40,
                         .layout = TBlockLayout::Alternate,
                         .loadOnFileOnly = true};
        b.hooks.run = bit2MeansAbsent;
        // The seven inner points fall from 70 to 10 in steps of 10 and are converted as gas
        // temperatures. The end points 0 and 255 are raw values and bypass the conversion.
        b.hooks.afterDefaults =
            computedDefaults({raw(0), gasC(70), gasC(60), gasC(50), gasC(40), gasC(30), gasC(20), gasC(10), raw(255)});
        t.push_back(std::move(b));
    }
    t.push_back({.number = 123,
                 .id = 111,
                 .imageForm = 0,
                 .section = "Emulazione",
                 .key = "Prt0001",
                 .keyForm = TKeyForm::Indexed,
                 .bits = 16,
                 .cols = 4,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .defaults = {2000, 2100, 2200, 2300}});
    t.push_back({.number = 124,
                 .id = 111,
                 .imageForm = 1,
                 .section = "Accensione-Cambio",
                 .key = "RitardoPassaggioTempGas",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 8,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .defaults = {15, 20, 25, 30, 40, 45, 50, 50}});
    // All 36 cells start with the same value, so a fill value replaces a list of defaults.
    t.push_back({.number = 125,
                 .lastNumber = 126,
                 .id = 112,
                 .imageForm = 0,
                 .section = "Emulazione",
                 .key = "Prt0000",
                 .keyForm = TKeyForm::Cells,
                 .rows = 3,
                 .cols = 12,
                 .move = TMoveForm::ByRow,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .defaultFill = 26});
    t.push_back({.number = 127,
                 .id = 112,
                 .imageForm = 1,
                 .section = "Sez0006",
                 .key = "Prt0002",
                 .keyForm = TKeyForm::Indexed,
                 .bits = 16,
                 .cols = 8,
                 .groups = G01,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .defaults = {1000, 1500, 2000, 2500, 3000, 4000, 5000, 6000}});

    // ---- the K-map-shaped tables of the standard layout and their alternates
    t.push_back({.number = 128,
                 .lastNumber = 129,
                 .id = 113,
                 .imageForm = 0,
                 .section = "Sez0003",
                 .key = "Prt0000",
                 .keyForm = TKeyForm::Cells,
                 .rows = kImageKRows,
                 .cols = 12,
                 .move = TMoveForm::ByRow,
                 .relayout = true,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .hooks = runHook(filterMap)});
    // Parameter 113 is the filter map only in the standard layout. Here it is a pair of words with
    // fixed defaults, and neither the K map nor kFilterMapDefaults plays a part.
    t.push_back({.number = 130,
                 .id = 113,
                 .imageForm = 1,
                 .section = "Sez0006",
                 .key = "Prt0001",
                 .keyForm = TKeyForm::Indexed,
                 .bits = 16,
                 .cols = 2,
                 .groups = G01,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .defaults = {100, 30}});
    // The width stays at 12 although the keys follow the K map's rows; filterRowTimes does that
    // limiting itself and passes this entry to the general read, write and script functions.
    t.push_back({.number = 131,
                 .id = 114,
                 .imageForm = 0,
                 .section = "Sez0003",
                 .key = "Prt0001",
                 .keyForm = TKeyForm::Indexed,
                 .bits = 16,
                 .cols = 12,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .hooks = runHook(filterRowTimes)});
    // Moving by row matters for the hook, which fills only the context's current row. The 8 rows
    // match the eight times listed in rowTimeDefaults.
    t.push_back({.number = 132,
                 .lastNumber = 133,
                 .id = 114,
                 .imageForm = 1,
                 .section = "Sez0006",
                 .key = "Prt0004",
                 .keyForm = TKeyForm::Cells,
                 .bits = 16,
                 .rows = 8,
                 .cols = 8,
                 .move = TMoveForm::ByRow,
                 .groups = G01,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .hooks = afterDefaultsHook(rowTimeDefaults())});
    // Follows the K map's column count and is re-laid out like the filter map, but through the
    // entry's own settings, without a hook.
    t.push_back({.number = 134,
                 .id = 115,
                 .imageForm = 0,
                 .section = "Sez0003",
                 .key = "Prt0002",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 12,
                 .kmap = TKMapDependence::Columns,
                 .relayout = true,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard});
    // The defaults follow the same progression as the row times of block 132, at a hundred times
    // the millisecond figures: 3 there and 300 here, 12.5 there and 1250 here.
    t.push_back({.number = 135,
                 .id = 115,
                 .imageForm = 1,
                 .section = "Sez0006",
                 .key = "Prt0003",
                 .keyForm = TKeyForm::Indexed,
                 .bits = 16,
                 .cols = 8,
                 .groups = G01,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .defaults = {300, 400, 500, 600, 700, 850, 1000, 1250}});
    // Parameter 116 is signed in this layout and has no sign setting in the alternate one (block
    // 137).
    t.push_back({.number = 136,
                 .id = 116,
                 .section = "Sez0003",
                 .key = "Prt0003",
                 .keyForm = TKeyForm::Scalar,
                 .sign = true,
                 .groups = G20,
                 .layout = TBlockLayout::Standard,
                 .defaults = {0}});
    t.push_back({.number = 137,
                 .id = 116,
                 .section = "Sez0006",
                 .key = "Prt0000",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G01,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .defaults = {0}});

    // ---- changeover temperature, holding current, sensor calibration
    t.push_back({.number = 138,
                 .id = 117,
                 .section = "Accensione-Cambio",
                 .key = "TemperaturaMotoreCambio",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20,
                 .layout = TBlockLayout::Standard,
                 .hooks = afterDefaultsHook(computedDefaults({gasC(25)}))});
    // Same parameter and same key as block 138, but the default goes through the reducer
    // temperature conversion, not the gas one, so the two raw defaults come from different scales.
    t.push_back({.number = 139,
                 .id = 117,
                 .section = "Accensione-Cambio",
                 .key = "TemperaturaMotoreCambio",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .hooks = afterDefaultsHook(computedDefaults({reducerC(0)}))});
    t.push_back({.number = 140,
                 .id = 118,
                 .section = "Arricchimento",
                 .key = "FreqHoldingCurrent",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .defaults = {50}});
    t.push_back({.number = 141,
                 .id = 119,
                 .section = "Arricchimento",
                 .key = "ValPercHoldingCurrent",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .defaults = {45}});
    // Only four of the six defaults are listed. The hook adds elements 4 and 5 by layout, which it
    // must do itself because this entry names no layout. The order of the keys fixes those
    // indices.
    t.push_back({.number = 142,
                 .id = 120,
                 .section = "Generale",
                 .keys = {"OffsetMapInterno", "PendenzaMapInterno", "OffsetMapEsterno", "PendenzaMapEsterno",
                          "OffsetDiff", "PendenzaDiff"},
                 .keyForm = TKeyForm::PerElement,
                 .bits = 16,
                 .sign = true,
                 .cols = 6,
                 .groups = G20,
                 .defaults = {100, 500, 100, 500},
                 .hooks = afterDefaultsHook(sensorCalibrationDefaults)});
    t.push_back({.number = 143,
                 .id = 122,
                 .section = "Arricchimento",
                 .key = "SafetyTime",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G01,
                 .layout = TBlockLayout::Standard,
                 .defaults = {20}});
    // Parameter 122 carries a different setting in each layout, with its own section, key, groups
    // and default.
    t.push_back({.number = 144,
                 .id = 122,
                 .section = "MappaCoefficientiK",
                 .key = "KFactor",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .defaults = {128}});

    // ---- differential pressure and the injector times
    t.push_back({.number = 145,
                 .id = 123,
                 .section = "PressioneDifferenziale",
                 .key = "RifPressDiff",
                 .keyForm = TKeyForm::Indexed,
                 .bits = 16,
                 .cols = 15,
                 .groups = G20,
                 .defaults = {500, 550, 590, 630, 670, 710, 750, 790, 830, 870, 910, 950, 1000, 1050, 1100}});
    // The hook builds its own descriptors, so no element width is given. progressBytes is stated
    // explicitly and must equal the kCoeffCount that pressDiffCoefficients steps on both of its
    // exits.
    t.push_back({.number = 146,
                 .id = 124,
                 .section = "PressioneDifferenziale",
                 .key = "CoeffPressDiff",
                 .keyForm = TKeyForm::Indexed,
                 .sign = true,
                 .cols = kCoeffCount,
                 .groups = G20,
                 .progressBytes = kCoeffCount,
                 .hooks = runHook(pressDiffCoefficients)});
    // This and the next two blocks state their defaults in milliseconds (0.3, 1.1 and 0.6) and
    // leave the conversion to the hook, since the listed defaults take integers only.
    t.push_back({.number = 147,
                 .id = 125,
                 .section = "Iniezione",
                 .key = "TempoMortoIniettoreBenzina",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G20 | G40,
                 .hooks = afterDefaultsHook(computedDefaults({ms(0.3)}))});
    t.push_back({.number = 148,
                 .id = 126,
                 .section = "Iniezione",
                 .key = "TempoMortoIniettoreGas",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G20 | G40,
                 .hooks = afterDefaultsHook(computedDefaults({ms(1.1)}))});
    t.push_back({.number = 149,
                 .id = 128,
                 .section = "Iniezione",
                 .key = "TempoFuoriStabilizzato",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G20 | G40,
                 .hooks = afterDefaultsHook(computedDefaults({ms(0.6)}))});
    {
        // No section or key is named, because the three elements are spread over two sections. The
        // two hooks below do the file access: loading overrides the 128s, and saving writes the
        // elements back.
        TTransferBlock b{.number = 150, .id = 129, .cols = 3, .groups = G20 | G40, .defaults = {128, 128, 128}};
        b.hooks.afterDefaults = loadFilterKeys;
        b.hooks.beforeSave = saveFilterKeys;
        t.push_back(std::move(b));
    }
    return t;
}
