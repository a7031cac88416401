// The flag and K-map blocks (0-35) of the transfer order: the general flag words, the temperature
// sensors, the K map with its size, breakpoints and time references, the
// identification block, the configuration note, lambda and changeover.
#include <cmath>

#include "CommandScript.h"
#include "ConfigFile.h"
#include "EcuLink.h"
#include "Logging.h"
#include "Personalisation.h"
#include "TransferContext.h"
#include "TransferEngine.h"
#include "TransferFlagsKMap.h"
#include "TransferTables.h"
#include "iodata.h"

namespace flags_kmap {

// Packs up to 64 characters into 48 bytes, four characters to three bytes. Each character becomes
// a six-bit code, its value less 32, so 'A' (65) gives 33. Characters past the 64th are dropped,
// and a shorter text is filled up with code 0, which is also the code of a space.
std::array<uint8_t, 48> encodeNote(const QByteArray &text)
{
    std::array<int, 64> c{};
    for (int i = 0; i < 64 && i < text.size(); ++i) {
        // The cast keeps characters above 127 positive where char is signed. A NUL is handled
        // apart: -32 cut to six bits would be 32, the code of '@'.
        const int ch = uint8_t(text[i]);
        c[size_t(i)] = ch == 0 ? 0 : ch - 32;
    }
    std::array<uint8_t, 48> b{};
    for (size_t j = 0; j < 16; ++j) {
        // The second, third and fourth characters fill the low six bits of one byte each. The
        // first is cut into three bit pairs, lowest pair first, which take the top two bits of
        // those bytes. "ABCD" has the codes 33, 34, 35 and 36, and gives the bytes 98, 35 and 164.
        // Six bits tell apart the characters 32 to 95.
        const int c0 = c[4 * j], c1 = c[4 * j + 1], c2 = c[4 * j + 2], c3 = c[4 * j + 3];
        b[3 * j] = uint8_t(((c0 & 0x03) << 6) | (c1 & 0x3F));
        b[3 * j + 1] = uint8_t(((c0 & 0x0C) << 4) | (c2 & 0x3F));
        b[3 * j + 2] = uint8_t(((c0 & 0x30) << 2) | (c3 & 0x3F));
    }
    return b;
}

QByteArray decodeNote(const std::array<uint8_t, 48> &b)
{
    // UnpackNotes works on int32_t elements, so the bytes are widened first.
    std::array<int32_t, 48> bytes{};
    std::copy(b.begin(), b.end(), bytes.begin());
    return TParamAccessors::UnpackNotes(bytes);
}

// Returns a reference into a static table, so it stays valid after the call. Rows 0 to 12 make up
// the default of the K map block through defaultKMap(); row 13 is not part of it.
const std::array<int32_t, 12> &defaultKMapRow(int r)
{
    static const std::array<std::array<int32_t, 12>, 14> rows = {{
        {120, 123, 123, 123, 123, 123, 123, 123, 123, 123, 123, 123},
        {124, 126, 126, 128, 130, 130, 130, 130, 130, 130, 130, 130},
        {134, 136, 136, 139, 139, 139, 139, 139, 139, 139, 139, 139},
        {141, 143, 143, 147, 149, 149, 149, 149, 149, 149, 149, 149},
        {141, 143, 143, 147, 149, 149, 149, 149, 149, 149, 149, 149},
        {142, 143, 143, 147, 149, 149, 149, 149, 149, 149, 149, 149},
        {138, 140, 140, 143, 145, 145, 145, 145, 145, 145, 145, 145},
        {124, 126, 126, 129, 130, 130, 130, 130, 130, 130, 130, 130},
        {119, 121, 121, 125, 125, 125, 125, 125, 125, 125, 125, 125},
        {114, 115, 115, 119, 120, 120, 120, 120, 120, 120, 120, 120},
        {113, 114, 114, 118, 118, 118, 118, 118, 118, 118, 118, 118},
        {113, 114, 114, 118, 118, 118, 118, 118, 118, 118, 118, 118},
        {113, 114, 114, 118, 118, 118, 118, 118, 118, 118, 118, 118},
        {0, 70, 60, 50, 40, 35, 30, 25, 20, 255, 100, 99},
    }};
    // A row outside 0 to 13 gives the nearest one instead of reading past the table.
    return rows[size_t(std::clamp(r, 0, 13))];
}

// Turns milliseconds into ECU ticks, rounded to the nearest. The base clock is the length of a
// tick in millionths of a millisecond: at 2560 a tick is 0.00256 ms, so 2.0 ms is 781.25 ticks and
// gives 781.
int32_t msToTicks(double ms, int baseClock)
{
    // A zero base clock would divide by zero and a negative one would give negative times, so both
    // fall back to 2560.
    if (baseClock <= 0)
        baseClock = 2560;
    return int32_t(std::lround(ms / (baseClock * 0.000001)));
}

}  // namespace flags_kmap

namespace {

using namespace flags_kmap;

using namespace transfer_groups;

// Both conditions must hold: the feature bit in the personalisation and the sub-customer code 17.
// It decides the sensor type put in when the ECU has none, and a bit of Flag4 after a load.
bool subCustomer17Edition(const TTransferContext &ctx)
{
    const TPersonalisation &pers = ctx.dm().Personalisation();
    return pers.IsPersFeatureEnabled(pers.GetPersCodeMask800000()) && pers.GetSubCliCode() == 17;
}

// Model 53 never keeps bit 5 of Flag1.
void clearFlag1Bit5OnModel53(TTransferContext &ctx, const TTransferBlock &b)
{
    // Hooked after a load and a read and before a save and a write, so the bit is cleared as the
    // value enters the image and again before it goes out, in case an edit set it between.
    if (ctx.dm().GetEcuModelCode() != 53)
        return;
    auto img = ctx.image(b);
    if (!img.empty())
        img[0] &= ~0x20;
}

// ---- block 3: the base clock, which the time defaults below depend on.
void baseClockBlock(TTransferContext &ctx, const TTransferBlock &b)
{
    auto img = ctx.image(b);
    if (img.empty())
        return;
    // The base clock has no key in the configuration file, so a load sets the default.
    if (ctx.runs(b, OpL))
        img[0] = TParameterImage::BaseClockDefault;
    if (ctx.runs(b, OpR)) {
        // Unreadable: the default time base stays in use; never a failure.
        int32_t v = img[0];
        // The raw read and its status are tested here instead of through readValue, whose failure
        // could end the transfer.
        const bool ok = ctx.rawReadValue(ctx.scalarDescriptor(b), &v, 1) && ctx.status() == ecu::kStatusOk;
        // Zero or a negative value counts as unreadable, because later blocks divide by this
        // clock.
        img[0] = ok && v > 0 ? v : TParameterImage::BaseClockDefault;
    }
    // The progress moves on whether or not an operation ran on the block.
    ctx.step(ctx.progressDescriptor(b));
}

// ---- block 4: gas-temperature sensor type.
void gasSensorAfterRead(TTransferContext &ctx, const TTransferBlock &b)
{
    // When the ECU lacks the parameter, this edition takes type 32. Other editions keep the value
    // the image already has.
    if (!ctx.lastPresent() && subCustomer17Edition(ctx))
        ctx.image(b)[0] = 32;
}

// Reads the parameter back because the atEnd hook of this block builds the gas temperature curve
// from the image: the curve must follow the type the ECU holds, not the one that was sent.
void gasSensorAfterWrite(TTransferContext &ctx, const TTransferBlock &b)
{
    // The ECU's own value after the write, with the write's status test.
    const uint32_t d = ctx.scalarDescriptor(b);
    int32_t v = ctx.image(b)[0];
    if (ctx.writeStatusTest(ctx.rawReadValue(d, &v, 1), d))
        ctx.image(b)[0] = v;
}

// ---- block 7: the K map's size and its time references RifTempiK.
constexpr uint32_t kSizeGroups = G02 | G20 | G40;
// The two group sets overlap but differ: a run of G40 alone moves the size without the time
// references, and one of G04 alone the time references without the size.
constexpr uint32_t kTimesGroups = G02 | G04 | G20;
// One default per K map row, in milliseconds. At a base clock of 2560 they run from 781 to 7031
// ticks.
constexpr double kTimeRefsMs[12] = {2.0, 2.5, 3.0, 3.5, 4.5, 6.0, 8.0, 10.0, 12.0, 14.0, 16.0, 18.0};

// Settles the size in three steps: the personalisation's default, the present size if that default
// is not valid, then each count the file gives.
void loadKMapSize(TTransferContext &ctx)
{
    TStreamDati &dm = ctx.dm();
    int rows = dm.Personalisation().GetDefRowKMap();
    int cols = dm.Personalisation().GetDefColKMap();
    if (!TTransferContext::isValidKMapSize(rows, cols)) {
        rows = ctx.kRows();
        cols = ctx.kCols();
    }
    // A count outside 1..12 in the file keeps the one before it.
    const QString section = QStringLiteral("MappaCoefficientiK");
    // Each count is tested alone, paired with a 1 that is valid for the other. A file with 10 rows
    // and 15 columns therefore sets the rows to 10 and keeps the columns as they were.
    int v = rows;
    if (ctx.file().ReadIniInteger(v, QStringLiteral("NumeroRighe"), section) && TTransferContext::isValidKMapSize(v, 1))
        rows = v;
    v = cols;
    if (ctx.file().ReadIniInteger(v, QStringLiteral("NumeroColonne"), section) &&
        TTransferContext::isValidKMapSize(1, v))
        cols = v;
    // The data module and the running transfer both take the size at once, since the blocks after
    // this one lay out their defaults by the context's counts.
    dm.SetKMapSize(rows, cols);
    ctx.setKMapSize(rows, cols);
    // A load has no column change of its own. If the same run also writes, askKMapSize compares
    // these counts with the ECU's afterwards and sets it.
    ctx.setKMapColumnChange(0);
}

// Command 4: the ECU's K-map size. A refused command leaves the sizes; a
// reply that is short or out of range fails the transfer.
void askKMapSize(TTransferContext &ctx, bool writing)
{
    // The request carries the low byte of the K map's code, and the reply comes back in the same
    // buffer.
    std::array<uint8_t, 8> data{uint8_t(ctx.code(84) & 0xFF), 0};
    int32_t reply = 2;
    if (!ctx.sendCommand(TTransferEngine::CmdReadMapSize, data.data(), &reply, 2, int(data.size())))
        return;
    // The ECU's row count is one more than the count kept here, as the map itself is stored with
    // up to 13 rows for at most 12. A reply of 12 and 13 means 12 columns and 12 rows; a row byte
    // of 0 gives -1 and is refused below.
    const int rows = int(data[1]) - 1;
    const int cols = data[0];
    if (reply < 2 || !TTransferContext::isValidKMapSize(rows, cols)) {
        qCWarning(lcTransfer) << "K-map size reply refused:" << reply << "bytes," << rows << "x" << cols;
        ctx.fail();
    }
    // The change is worked out from the column count before the ECU's, so this must come ahead of
    // the lines that replace it.
    ctx.setKMapColumnChange(writing ? TTransferContext::columnChangeFor(ctx.kCols(), cols) : 0);
    // A plain write keeps no copy of the image to put back, so the new counts wait until
    // commitStaged, after the whole transfer has gone well. A read has such a copy and can set
    // them directly.
    if (writing) {
        ctx.stageKMapSize(rows, cols);
    } else {
        ctx.dm().SetKMapSize(rows, cols);
        ctx.setKMapSize(rows, cols);
    }
}

// Does the whole work of block 7, in an order that matters: the size is settled by the file or the
// ECU before the time references are read, saved or written, because their number depends on the
// rows.
void kMapSizeBlock(TTransferContext &ctx, const TTransferBlock &b)
{
    const bool size = (ctx.groupMask() & kSizeGroups) != 0;
    const bool times = (ctx.groupMask() & kTimesGroups) != 0;
    if (ctx.runs(b, OpL)) {
        if (size)
            loadKMapSize(ctx);
        if (times) {
            auto img = ctx.image(b);
            const int base = ctx.dm().BaseClock();
            // The defaults cover the rows in use, and need kRows() to be at most 12, the length of
            // kTimeRefsMs. The file's keys are then looked up for all twelve elements and can
            // replace them.
            for (int r = 0; r < ctx.kRows() && r < int(img.size()); ++r)
                img[size_t(r)] = flags_kmap::msToTicks(kTimeRefsMs[r], base);
            for (int r = 0; r < 12 && r < int(img.size()); ++r)
                ctx.readKey(b, TTransferContext::keyName(b, r), img[size_t(r)]);
        }
    }
    // A write asks for the size too, since the blocks that follow must fit the map the ECU holds.
    // Without a connection the present size stands.
    if (size && (ctx.runs(b, OpR) || ctx.runs(b, OpW)) && ctx.connected())
        askKMapSize(ctx, ctx.runs(b, OpW));
    if (times && ctx.runs(b, OpR))
        ctx.doRead(b);
    if (ctx.runs(b, OpS)) {
        if (size) {
            // The same section and keys that loadKMapSize reads.
            const QString section = QStringLiteral("MappaCoefficientiK");
            ctx.file().WriteIniInteger(ctx.kRows(), QStringLiteral("NumeroRighe"), section);
            ctx.file().WriteIniInteger(ctx.kCols(), QStringLiteral("NumeroColonne"), section);
        }
        if (times)
            ctx.doSave(b);
    }
    if (times && ctx.runs(b, OpW))
        ctx.doWrite(b);
    if (times && ctx.runs(b, OpX))
        ctx.doScript(b);
    // The block's bytes are counted once, also when the groups moved the size alone or the times
    // alone.
    ctx.stepBytes(ctx.blockBytes(b));
}

// ---- blocks 8 and 9: defaults by the K map's size and the base clock.
void rifGiriKDefaults(TTransferContext &ctx, const TTransferBlock &b)
{
    auto img = ctx.image(b);
    // Spreads the breakpoints evenly up to 6000 over the columns in use: 12 columns give 500, 1000
    // and so on, 8 give 750, 1500 and so on. Multiplying before dividing makes the last one
    // exactly 6000. With no columns the loop does not run, so nothing is divided by zero.
    const int n = ctx.kCols();
    for (int c = 0; c < n && c < int(img.size()); ++c)
        img[size_t(c)] = 6000 * (c + 1) / n;
}

// Fills all twelve elements with 30 ms whatever the column count: 11719 ticks at a base clock of
// 2560.
void openLoopDefaults(TTransferContext &ctx, const TTransferBlock &b)
{
    auto img = ctx.image(b);
    const int32_t v = flags_kmap::msToTicks(30.0, ctx.dm().BaseClock());
    for (size_t c = 0; c < 12 && c < img.size(); ++c)
        img[c] = v;
}

// ---- block 14: the ECU's capabilities; a write reads them too.
void capabilityBlock(TTransferContext &ctx, const TTransferBlock &b)
{
    if (ctx.runs(b, OpL)) {
        ctx.doLoad(b);
        ctx.dm().SetCapabilityAvailable(true);
    }
    // Nothing is sent to the ECU here: a write reads the capabilities so that the image has those
    // of the ECU it is writing to.
    if (ctx.runs(b, OpR) || ctx.runs(b, OpW)) {
        auto img = ctx.image(b);
        std::array<int32_t, 30> buf{};
        for (size_t i = 0; i < buf.size() && i < img.size(); ++i)
            buf[i] = img[i];
        const bool present = ctx.readValue(ctx.arrayDescriptor(b), buf.data(), int(buf.size()));
        // An ECU without the parameter leaves the image's values as they were; the flags below
        // record that it is missing.
        if (present)
            for (size_t i = 0; i < buf.size() && i < img.size(); ++i)
                img[i] = buf[i];
        // Without a connection the read says nothing about the ECU, so the availability already
        // known is kept.
        if (ctx.connected()) {
            ctx.dm().SetCapabilityAvailable(present);
            ctx.dm().SetParamAvailable(b.id, present);
        }
    }
    ctx.step(ctx.progressDescriptor(b));
}

// ---- blocks 15-21: the configuration note.
void noteBlock(TTransferContext &ctx, const TTransferBlock &b)
{
    TStreamDati &dm = ctx.dm();
    const QString section = QString::fromLatin1(b.section), key = QString::fromLatin1(b.key);
    const uint32_t d = ctx.code(b.id);  // bare code, the index apart
    if (ctx.runs(b, OpL)) {
        QByteArray text;
        // 65 is the 64 characters of a note and the terminator.
        ctx.file().ReadIniString(text, key, section, 65);
        dm.SetConfigurationNotesText(text);
        ctx.stepBytes(1);
    }
    if (ctx.runs(b, OpR)) {
        std::array<uint8_t, 48> bytes{};
        bool present = true;
        // The note is read one byte at a time by index. The first byte the ECU does not have ends
        // the loop, and the note becomes empty instead of being decoded from a part.
        for (int k = 0; k < 48; ++k) {
            int32_t v = 0;
            if (!ctx.readIndexed(d, &v, 1, k)) {
                present = false;  // this ECU keeps no note
                ctx.stepBytes(1);
                break;
            }
            bytes[size_t(k)] = uint8_t(v);
            ctx.stepBytes(1);
        }
        dm.SetConfigurationNotesText(present ? decodeNote(bytes) : QByteArray());
    }
    if (ctx.runs(b, OpS)) {
        ctx.file().WriteIniString(dm.GetConfigurationNotes(), key, section);
        ctx.stepBytes(1);
    }
    // Encoded after the load and read steps, so a run that loads and writes sends the note it has
    // just loaded.
    const std::array<uint8_t, 48> encoded = encodeNote(dm.GetConfigurationNotes());
    if (ctx.runs(b, OpW)) {
        for (int k = 0; k < 48; ++k) {
            // A parameter that is absent on a connected ECU means it keeps no note: the image's
            // note is emptied to match and the rest is skipped. Any other refusal that does not
            // end the transfer goes on to the next byte, and without a connection the note stays
            // in the image.
            if (!ctx.writeIndexed(d, k, encoded[size_t(k)]) && ecu::isAbsent(ctx.lastStatus()) && ctx.connected()) {
                dm.SetConfigurationNotesText(QByteArray());
                ctx.stepBytes(1);
                break;
            }
            ctx.stepBytes(1);
        }
    }
    if (ctx.runs(b, OpX))
        for (int k = 0; k < 48; ++k)
            TCommandScript::WriteScriptElement(ctx.script(), d, k, encoded[size_t(k)]);
}

// ---- block 13: the first-start bit as the script leaves it: 0.
void firstStartScriptBlock(TTransferContext &ctx, const TTransferBlock &b)
{
    // The script sets the whole parameter to 0 without regard to the image. On a connected ECU
    // closingBlock instead reads the value and clears bit 0 alone.
    if (ctx.runs(b, OpX))
        TCommandScript::WriteScriptScalar(ctx.script(), ctx.scalarDescriptor(b), 0);
    ctx.step(ctx.progressDescriptor(b));
}

// Joins rows 0 to 12 into 156 values, row after row, matching the 13 by 12 cells of block 10.
std::vector<int32_t> defaultKMap()
{
    std::vector<int32_t> v;
    for (int r = 0; r < 13; ++r)
        v.insert(v.end(), defaultKMapRow(r).begin(), defaultKMapRow(r).end());
    return v;
}

// Builds a block of the "Lambda" section; blocks 21 to 28 differ just in the values passed here,
// and the rest keeps the defaults of TTransferBlock.
TTransferBlock lambdaScalar(int number, int id, const char *key, uint32_t groups, int32_t def)
{
    return {.number = number,
            .id = id,
            .section = "Lambda",
            .key = key,
            .keyForm = TKeyForm::Scalar,
            .groups = groups,
            .defaults = {def}};
}

}  // namespace

// The engine runs the blocks in table order, and some depend on earlier ones: block 3 sets the
// base clock that turns milliseconds into ticks in blocks 7 and 9, and block 7 settles the K map
// size that blocks 8 to 10 follow. Blocks that share a key or an id, such as 1 and 2, 30 and 33,
// or 34 and 35, are told apart by their Standard or Alternate layout.
TTransferTable flagsKMapBlocks()
{
    return {
        {.number = 0,
         .id = 3,
         .section = "Generale",
         .keys = {"Flag1", "Flag2"},
         .keyForm = TKeyForm::PerElement,
         .bits = 16,
         .cols = 2,
         .groups = G10 | G20,
         .defaults = {0x414, 1},
         .hooks = {.afterLoad = clearFlag1Bit5OnModel53,
                   .afterRead = clearFlag1Bit5OnModel53,
                   .beforeSave = clearFlag1Bit5OnModel53,
                   .beforeWrite = clearFlag1Bit5OnModel53}},
        {.number = 1,
         .id = 192,
         .section = "Generale",
         .keys = {"Flag3", "Flag4"},
         .keyForm = TKeyForm::PerElement,
         .bits = 16,
         .cols = 2,
         .groups = G10 | G20,
         .layout = TBlockLayout::Standard,
         .defaults = {0, 0},
         .avail = {.kept = true},
         .hooks = {.afterLoad =
                       [](TTransferContext &ctx, const TTransferBlock &b) {
                           // Element 1 is Flag4. The bit is set after the load, so it is there
                           // even if the file or the default has it clear.
                           if (subCustomer17Edition(ctx))
                               ctx.image(b)[1] |= 0x80;
                       }}},
        {.number = 2,
         .id = 193,
         .section = "Generale",
         .keys = {"Flag3", "Flag4"},
         .keyForm = TKeyForm::PerElement,
         .bits = 16,
         .cols = 2,
         .groups = G10 | G20 | G40,
         .layout = TBlockLayout::Alternate,
         .defaults = {0, 0},
         .avail = {.kept = true}},
        {.number = 3, .id = 121, .bits = 16, .groups = G01, .ops = OpL | OpR, .hooks = {.run = baseClockBlock}},
        {.number = 4,
         .id = 134,
         .section = "Temperatura",
         .key = "TipoSensoreTemperaturaGas",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = G10 | G20,
         .defaults = {0},
         .hooks = {.afterRead = gasSensorAfterRead,
                   .afterWrite = gasSensorAfterWrite,
                   .atEnd = [](TTransferContext &ctx,
                               const TTransferBlock &b) { ctx.dm().BuildGasTempCurve(ctx.image(b)[0]); }}},
        {.number = 5,
         .id = 138,
         .section = "Temperatura",
         .key = "ParametriTempMotore",
         .keyForm = TKeyForm::Indexed,
         .sign = true,
         .cols = 5,
         .groups = G10 | G20,
         .defaults = {18, 92, 5, -20, 30}},
        {.number = 6,
         .id = 139,
         .section = "Temperatura",
         .key = "EcuTempMotore",
         .keyForm = TKeyForm::Indexed,
         .cols = 30,
         .groups = G10 | G20,
         .defaults = {231, 224, 216, 206, 195, 183, 170, 156, 142, 128, 114, 101, 89, 78, 68,
                      59,  51,  44,  38,  33,  29,  25,  22,  19,  16,  14,  12,  11, 10, 8},
         .hooks = {
             .afterDefaults = [](TTransferContext &ctx,
                                 const TTransferBlock &) { ctx.dm().BuildReducerTempCurve(false); },
             .atEnd = [](TTransferContext &ctx,
                         const TTransferBlock &) { ctx.dm().BuildReducerTempCurve(ctx.dm().GetGeneralFlag(10)); }}},
        {.number = 7,
         .id = 55,
         .section = "RiferimentiTempiK",
         .key = "RifTempiK",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .sign = true,
         .cols = 12,
         .kmap = TKMapDependence::Rows,
         .groups = kSizeGroups | kTimesGroups,
         .hooks = {.run = kMapSizeBlock}},
        {.number = 8,
         .id = 61,
         .section = "RiferimentiGiriK",
         .key = "RifGiriK",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .sign = true,
         .cols = 12,
         .kmap = TKMapDependence::Columns,
         .relayout = true,
         .relayoutBreakpoints = true,
         .groups = G02 | G20,
         .hooks = {.afterDefaults = rifGiriKDefaults}},
        {.number = 9,
         .id = 127,
         .section = "TempiKOpenLoop",
         .key = "TOpenLoop",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 12,
         .kmap = TKMapDependence::Columns,
         .relayout = true,
         .groups = G02 | G20 | G40,
         .hooks = {.afterDefaults = openLoopDefaults}},
        {.number = 10,
         .lastNumber = 11,
         .id = 84,
         .section = "MappaCoefficientiK",
         .key = "MappaK",
         .keyForm = TKeyForm::Cells,
         .rows = 13,
         .cols = 12,
         .move = TMoveForm::ByRow,
         .kmap = TKMapDependence::Map,
         .relayout = true,
         .groups = G02 | G20 | G40,
         .defaults = defaultKMap()},
        {.number = 12, .id = 0, .cols = 20, .groups = G01, .ops = OpR},
        {.number = 13, .id = 1, .groups = G01, .ops = OpX, .hooks = {.run = firstStartScriptBlock}},
        {.number = 14,
         .id = 194,
         .cols = 30,
         .groups = G01,
         .ops = OpL | OpR | OpW,
         .defaults = {2, 12, 0, 0, 0, 0, 255, 119, 127, 8},
         .hooks = {.run = capabilityBlock}},
        {.number = 15,
         .lastNumber = 21,
         .id = 27,
         .section = "Generale",
         .key = "NoteConfig",
         .cols = 48,
         .groups = G01,
         .layout = TBlockLayout::Standard,
         .hooks = {.run = noteBlock}},
        lambdaScalar(21, 4, "TipoDiLambda", G10 | G20, 2),
        lambdaScalar(22, 5, "RifLambda", G01 | G10, 28),
        lambdaScalar(23, 6, "RitardoLetturaSonda", G01 | G10, 0),
        lambdaScalar(24, 7, "TempoSondaFredda", G01 | G10, 5),
        lambdaScalar(25, 8, "RifSupSondaFredda", G01 | G10, 31),
        lambdaScalar(26, 9, "RifInfSondaFredda", G01 | G10, 15),
        lambdaScalar(27, 10, "RifSupSondaCalda", G01 | G10, 31),
        lambdaScalar(28, 11, "RifInfSondaCalda", G01 | G10, 15),
        {.number = 29,
         .id = 12,
         .section = "RiferimentiGiri",
         .key = "RifGiri",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 12,
         .groups = G20 | G40,
         .defaults = {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000}},
        {.number = 30,
         .lastNumber = 31,
         .id = 13,
         .section = "Sez0001",
         .key = "Prt0000",
         .keyForm = TKeyForm::Cells,
         .rows = 2,
         .cols = 8,
         .move = TMoveForm::ByRow,
         .groups = G01,
         .layout = TBlockLayout::Standard,
         .defaults = {0, 0, 0, 0, 182, 182, 182, 182, 1, 2, 4, 8, 0, 0, 0, 0}},
        {.number = 32,
         .id = 14,
         .imageForm = 0,
         .section = "MappaCoefficientiK",
         .key = "SmagrimentoExtraLR",
         .keyForm = TKeyForm::Scalar,
         .groups = G20 | G40,
         .layout = TBlockLayout::Alternate,
         .defaults = {0},
         .avail = {.kept = true}},
        {.number = 33,
         .id = 13,
         .cols = 5,
         .groups = G01,
         .layout = TBlockLayout::Alternate,
         .ops = OpL | OpR,
         .loadOnFileOnly = true},
        {.number = 34,
         .id = 15,
         .section = "Accensione-Cambio",
         .key = "TemperaturaCambio",
         .keyForm = TKeyForm::Scalar,
         .groups = G20,
         .layout = TBlockLayout::Standard,
         .hooks = {.afterDefaults = [](TTransferContext &ctx,
                                       const TTransferBlock &b) { ctx.image(b)[0] = ctx.dm().ReducerTempToRaw(0); }}},
        {.number = 35,
         .id = 15,
         .section = "Accensione-Cambio",
         .key = "TemperaturaCambio",
         .keyForm = TKeyForm::Scalar,
         .groups = G10 | G20,
         .layout = TBlockLayout::Alternate,
         .loadOnFileOnly = true,
         .hooks = {.afterDefaults = [](TTransferContext &ctx,
                                       const TTransferBlock &b) { ctx.image(b)[0] = ctx.dm().GasTempToRaw(25); }}},
    };
}
