// The injection blocks (151-206) of the transfer order: lambda references and the rich and lean
// emulation, default and filtered injection times, auto-calibration settings,
// injector type and name, extra injections, second-bank correction,
// changeover temperatures and delays, the petrol settings of Sez0004,
// injection sequences, ignition advance, lambda kinds and the ECU status word.
//
// Several ids carry another parameter with the alternate layout; each such
// block names the image form it moves (imageForm), so the layout never moves
// a value from one parameter to another. Defaults given in milliseconds are
// computed when the block loads, with the base clock the image holds then.
#include "TransferInjection.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "CommandScript.h"
#include "ConfigFile.h"
#include "EcuLink.h"
#include "TransferContext.h"
#include "TransferHooks.h"
#include "TransferTables.h"
#include "iodata.h"

namespace injection_blocks {

// One tick lasts baseClock × 0.00025 × 0.004 ms, which is baseClock millionths of a millisecond,
// and unit tells how many ticks one count of the result stands for. With a base clock of 1000 a
// tick is 0.001 ms, so 2 ms gives 2000 with unit 1, and 200 ms gives 20000 with unit 10. The clock
// is taken from dm at the call, so a result is valid only for the clock held at that moment.
int32_t msToTicks(const TStreamDati &dm, double ms, int unit)
{
    // The product is built in long double from the first factor on, so neither an integer overflow
    // nor an integer division can creep into the scale.
    const long double f = (long double)dm.GetBaseClock() * 0.00025L * 0.004L * unit;
    // Adding a half before the truncation rounds a positive quotient to the nearest count: 2.6
    // becomes 3.1 and then 3. When TruncRaw yields no value the result is 0, so callers get a
    // plain number and no error sign.
    return TParameterImage::TruncRaw(ms / f + 0.5L).value_or(0);
}

// Turns the raw ticks back into milliseconds with the same scale as msToTicks at unit 1 and
// compares them with 0.1 ms. At a base clock of 1000, 99 ticks are 0.099 ms and count as too
// short, while 2000 ticks are 2 ms and do not. Zero ticks are below the limit whatever the clock.
bool isBelowMinimumDelay(int32_t ticks, int baseClock)
{
    // The cast reads the tick count as unsigned. A raw value of -1 becomes 4294967295, a very long
    // delay with a positive clock, and so is not reported as too short. The cast to long double
    // comes before the multiplication, which keeps the product from wrapping in 32 bits.
    return (long double)uint32_t(ticks) * baseClock * 0.00025L * 0.004L < 0.1L;
}

// Gives a view into the block's image that starts at element first. It owns nothing, so writing
// through it changes the image itself, and it must not outlive the image storage.
std::span<int32_t> imageFrom(TTransferContext &ctx, const TTransferBlock &b, int first)
{
    const std::span<int32_t> img = ctx.image(b);
    // The negative test has to come first, because the cast to size_t would turn -1 into a huge
    // index. An offset equal to the image size also gives an empty span, so callers can loop over
    // the result without a check of their own.
    if (first < 0 || size_t(first) >= img.size())
        return {};
    return img.subspan(size_t(first));
}

// Copies values into the block's image from element first on. The shorter of the two sides sets
// the length: three values into a four-element image leave the fourth as it was, and surplus
// values are dropped. An offset outside the image writes nothing, since imageFrom then returns an
// empty span.
void setImage(TTransferContext &ctx, const TTransferBlock &b, std::span<const int32_t> values, int first)
{
    const std::span<int32_t> img = imageFrom(ctx, b, first);
    for (size_t i = 0; i < values.size() && i < img.size(); ++i)
        img[i] = values[i];
}

// Wraps a function that computes default values into a hook for the block table. The table entry
// holds the recipe and not the numbers, because times and temperatures depend on what dm holds
// when the hook runs.
TBlockHook defaultsOf(std::function<std::vector<int32_t>(const TStreamDati &)> make)
{
    // The function is moved into the closure, so the hook owns it and stays valid after defaultsOf
    // has returned and the table has been copied or moved.
    return [make = std::move(make)](TTransferContext &ctx, const TTransferBlock &b) {
        // This call happens on each run of the hook, so a base clock changed since the last run is
        // taken into account.
        const std::vector<int32_t> v = make(ctx.dm());
        // The list should be as long as the block's image. With a shorter one setImage leaves the
        // remaining elements at their earlier content.
        setImage(ctx, b, v);
    };
}

}  // namespace injection_blocks

namespace {

using injection_blocks::defaultsOf;
using injection_blocks::msToTicks;
using injection_blocks::setImage;
using namespace transfer_groups;

// ---- block 160: the safety delay goes back to its default below 0.1 ms

void safeDelayAfterLoad(TTransferContext &ctx, const TTransferBlock &b)
{
    const std::span<int32_t> img = ctx.image(b);
    // The empty test guards the access to img[0]. A delay of 0 is also below the limit, so a file
    // cannot switch the delay off: it comes back as the same 2 ms that the afterDefaults hook of
    // block 160 sets.
    if (!img.empty() && injection_blocks::isBelowMinimumDelay(img[0], ctx.dm().GetBaseClock()))
        img[0] = msToTicks(ctx.dm(), 2);
}

// ---- block 161: default injection times, 2.5 ms + 0.1 ms per row in both cells

void injDefaultRowDefaults(TTransferContext &ctx, const TTransferBlock &b)
{
    // The block moves row by row, so this hook fills just the current row. Row 0 gets 2.5 ms, row
    // 3 gets 2.8 ms and row 7, the last, gets 3.2 ms.
    const int32_t t = msToTicks(ctx.dm(), 2.5 + 0.1 * ctx.row());
    const std::array<int32_t, 2> row{t, t};
    // The image is flat, so the row starts at row × cols. With two columns, row 3 fills elements 6
    // and 7. The array above holds two values and must grow if the block gets more columns, or the
    // added cells keep their old content.
    setImage(ctx, b, row, ctx.row() * b.cols);
}

// ---- block 167: injector type (parameter 148, element 1 is the configured
// type) and the injector's name beside it

constexpr int kInjectorNameField = 20;  // 19 characters and the terminator

// Carries out all operations of block 167 itself, as its run hook, because the type and the name
// travel differently: the type goes to file, ECU and script, the name only to and from the file.
// Element 1 of the image is the one that is loaded, saved and sent; element 0 mirrors it after a
// load and can differ from it only after an ECU read.
void injectorBlock(TTransferContext &ctx, const TTransferBlock &b)
{
    TStreamDati &dm = ctx.dm();
    const std::span<int32_t> img = ctx.image(b);
    // Both elements are used below without further checks. A shorter image ends the block here,
    // before any operation and before the progress step.
    if (img.size() < 2)
        return;
    const QString section = QString::fromLatin1(b.section);
    const QString typeKey = QStringLiteral("TipoIniettoreSoftware");
    const QString nameKey = QStringLiteral("NomeIniettore");
    if (ctx.runs(b, OpL)) {
        // Both elements and the name are reset before the file is consulted, so nothing of an
        // earlier configuration is left in them when the keys are read.
        img[0] = 0;
        img[1] = 0;
        QByteArray &name = dm.GetInjectorNameBuffer();
        name.clear();
        ctx.readKey(b, typeKey, img[1]);
        // Must follow the readKey above, which fills element 1; copied earlier, element 0 would
        // get the zero of the reset.
        img[0] = img[1];
        ctx.file().ReadIniString(name, nameKey, section, kInjectorNameField);
    }
    if (ctx.runs(b, OpR)) {
        // The read goes into a copy, and the image is changed only when readValue reports success.
        // A failed read therefore cannot leave one new and one old element behind.
        std::array<int32_t, 2> v{img[0], img[1]};
        if (ctx.readValue(ctx.arrayDescriptor(b), v.data(), int(v.size()))) {
            img[0] = v[0];
            img[1] = v[1];
        }
    }
    // Only element 1 is saved, since a load rebuilds element 0 from it. The name is cut to 19
    // characters, which together with the terminator fit the 20 that the load passes as the field
    // size.
    if (ctx.runs(b, OpS)) {
        ctx.writeKey(b, typeKey, img[1]);
        ctx.file().WriteIniString(dm.GetInjectorNameBuffer().left(kInjectorNameField - 1), nameKey, section);
    }
    // Both ECU elements take the configured type, element 1 first.
    const uint32_t bare = ctx.code(b.id);
    if (ctx.runs(b, OpW)) {
        ctx.writeIndexed(bare, 1, img[1]);
        ctx.writeIndexed(bare, 0, img[1]);
    }
    // The script gets element 1 alone, unlike the direct write, which sends both.
    if (ctx.runs(b, OpX))
        TCommandScript::WriteScriptElement(ctx.script(), bare, 1, img[1]);
    ctx.step(ctx.arrayDescriptor(b));
}

// ---- block 183: the petrol (row 0) and gas (row 1) injection sequences of the
// alternate layout, both rows in one pass

void sequenceBlock(TTransferContext &ctx, const TTransferBlock &b)
{
    // The image holds 16 values in a row: 0 to 7 are the petrol sequence, 8 to 15 the gas
    // sequence. The r * 8 offsets below rest on this.
    const std::span<int32_t> img = ctx.image(b);
    if (img.size() < 16)
        return;
    const uint32_t row = ctx.rowDescriptor(b);
    if (ctx.runs(b, OpL))
        ctx.doLoad(b);
    // The two rows are read independently. If one fails it keeps its old eight values, and the
    // other is still tried and stored.
    if (ctx.runs(b, OpR))
        for (int r = 0; r < 2; ++r) {
            std::array<int32_t, 8> v{};
            // The buffer starts with the row's current values, so the read call sees what the
            // image holds and not zeros.
            std::copy_n(img.begin() + r * 8, 8, v.begin());
            if (ctx.readIndexed(row, v.data(), int(v.size()), r))
                std::copy(v.begin(), v.end(), img.begin() + r * 8);
        }
    // Petrol and gas keys are written in turns, which sets the order of the calls: Benz0, Gas0,
    // Benz1, Gas1 and so on. For i = 3 the petrol key takes element 3 and the gas key element 11.
    // The key list of block 183 must keep its eight petrol names before its eight gas names for
    // keyName to match.
    if (ctx.runs(b, OpS))
        for (int i = 0; i < 8; ++i) {
            ctx.writeKey(b, ctx.keyName(b, i), img[size_t(i)]);
            ctx.writeKey(b, ctx.keyName(b, 8 + i), img[size_t(8 + i)]);
        }
    if (ctx.runs(b, OpW))
        for (int r = 0; r < 2; ++r)
            ctx.writeRow(row, img.data() + r * 8, 8, r);
    if (ctx.runs(b, OpX))
        for (int r = 0; r < 2; ++r)
            TCommandScript::WriteScriptRow(ctx.script(), row, r, img.subspan(size_t(r * 8), 8));
    // Progress advances twice because this one pass handles two rows. The calls stand outside the
    // operation tests, so the count is the same whichever operations run.
    ctx.step(row);
    ctx.step(row);
}

// ---- block 193: the lambda kinds count as present only from ECU sub-version 2

void lambdaKindsAfterRead(TTransferContext &ctx, const TTransferBlock &b)
{
    // Two conditions must hold: the last access found the parameter, and the sub-version, taken as
    // an unsigned byte, is at least 2. Through the cast a value of -1 counts as 255 and passes.
    ctx.dm().SetParamAvailable(b.id, ctx.lastPresent() && uint8_t(ctx.dm().GetEcuSubVersion()) >= 2);
}

void lambdaKindsAfterWrite(TTransferContext &ctx, const TTransferBlock &b)
{
    // Offline the flag keeps its earlier value; only with a connection does the write say anything
    // about the ECU. The rule itself is shared with the read hook, so both must be changed in one
    // place only.
    if (ctx.connected())
        lambdaKindsAfterRead(ctx, b);
}

// ---- block 196: Text0004 goes to the ECU only after element 0 alone was taken

void text0004Block(TTransferContext &ctx, const TTransferBlock &b)
{
    if (ctx.runs(b, OpL))
        ctx.doLoad(b);
    if (ctx.runs(b, OpR))
        ctx.doRead(b);
    if (ctx.runs(b, OpS))
        ctx.doSave(b);
    // Element 0 is written on its own as a probe, and the full array, which contains element 0
    // again, follows only if that succeeds. The order inside the condition matters: the single
    // write is also issued offline, because connected() is tested after it.
    if (ctx.runs(b, OpW)) {
        const std::span<int32_t> img = ctx.image(b);
        // Offline, or an ECU without the table: element 0 ends the write.
        if (!img.empty() && ctx.writeIndexed(ctx.scalarDescriptor(b), 0, img[0]) && ctx.connected())
            ctx.writeArray(ctx.arrayDescriptor(b), img.data(), b.count());
    }
    if (ctx.runs(b, OpX))
        ctx.doScript(b);
    // One step is taken for the block whatever happened above, so a write that stopped after
    // element 0 still advances the progress.
    ctx.step(ctx.progressDescriptor(b));
}

// ---- block 203: the flag of Prt0003 (the one of parameter 100) follows every
// write, connected or not

void prt0003AfterWrite(TTransferContext &ctx, const TTransferBlock &)
{
    // The flag set is that of parameter 100, not of the block's own id 177, in line with the avail
    // entry of block 203. Any status other than absent sets it to true, so a write that failed for
    // another reason still leaves the parameter marked as available.
    ctx.dm().SetParamAvailable(100, ctx.lastStatus() != ecu::kStatusAbsent);
}

}  // namespace

// Builds the table that describes blocks 151 to 206 in ascending order without gaps; an entry with
// lastNumber covers a range. Where two entries share an id, imageForm 0 goes with the standard
// layout and imageForm 1 with the alternate one, and both fields must be kept in step. Some file
// keys are shared too: Prt0001 belongs to blocks 182 and 199, Prt0000 to 185 and 201, so renaming
// one means renaming the other.
TTransferTable injectionBlocks()
{
    using L = TBlockLayout;
    // Designated initializers must follow the order in which the members are declared, so a field
    // added to an entry has to go in its proper place or the table does not compile.
    return {
        {.number = 151,
         .id = 130,
         .section = "Emulazione",
         .key = "RiferimentiSondaLambda",
         .keyForm = TKeyForm::Indexed,
         .cols = 12,
         .groups = kFuelInj,
         .defaultFill = 26},
        {.number = 152,
         .id = 131,
         .section = "Emulazione",
         .key = "RitardoEmulazioneRicca",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 12,
         .groups = kFuelInj},
        {.number = 153,
         .id = 132,
         .section = "Emulazione",
         .key = "Prt0004",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 4,
         .groups = GroupFuel,
         .layout = L::Standard,
         .hooks = {.afterDefaults = defaultsOf([](const TStreamDati &dm) {
                       // The last three values are one tick above the converted time. At a base
                       // clock of 1000 the list is 5000, 10001, 15001 and 20001.
                       return std::vector<int32_t>{msToTicks(dm, 5), msToTicks(dm, 10) + 1, msToTicks(dm, 15) + 1,
                                                   msToTicks(dm, 20) + 1};
                   })}},
        {.number = 154,
         .id = 133,
         .section = "Emulazione",
         .keys = {"Opzione1", "Opzione2"},
         .keyForm = TKeyForm::PerElement,
         .bits = 16,
         .cols = 2,
         .groups = kFuelInj},
        {.number = 155,
         .id = 135,
         .section = "Emulazione",
         .key = "RitardoGiriEmulazione",
         .keyForm = TKeyForm::Scalar,
         .groups = kFuelInj,
         .defaults = {150}},
        {.number = 156,
         .id = 136,
         .section = "Emulazione",
         .key = "SmagrimentoRientroCutoff",
         .keyForm = TKeyForm::Scalar,
         .groups = kFuelInj,
         .defaults = {100}},
        {.number = 157,
         .id = 137,
         .section = "Emulazione",
         .key = "NumeroIniettateSmagrimento",
         .keyForm = TKeyForm::Scalar,
         .groups = kFuelInj},
        {.number = 158,
         .id = 140,
         .section = "RiferimentiMAP",
         .key = "ParamMapEsterno",
         .keyForm = TKeyForm::Indexed,
         .cols = 4,
         .groups = GroupFlags | kFuelInj,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .defaults = {50, 158, 95, 0}},
        {.number = 159,
         .id = 141,
         .section = "Emulazione",
         .key = "TempoEmulazioneMagra",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = kFuelInj,
         .defaults = {8000}},
        {.number = 160,
         .id = 142,
         .section = "Arricchimento",
         .key = "SafeDelay",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = GroupGeneral,
         .hooks = {.afterDefaults =
                       defaultsOf([](const TStreamDati &dm) { return std::vector<int32_t>{msToTicks(dm, 2)}; }),
                   .afterLoad = safeDelayAfterLoad}},
        {.number = 161,
         .lastNumber = 162,
         .id = 143,
         .section = "TInjDefault",
         .key = "TInjDefault",
         .keyForm = TKeyForm::Cells,
         .bits = 16,
         .rows = 8,
         .cols = 2,
         .move = TMoveForm::ByRow,
         .groups = GroupKTimes | kFuelInj,
         .hooks = {.afterDefaults = injDefaultRowDefaults}},
        {.number = 163,
         .id = 144,
         .section = "Accensione-Cambio",
         .key = "TemperaturaAutotaratura",
         .keyForm = TKeyForm::Scalar,
         .groups = GroupFuel,
         .hooks = {.afterDefaults = defaultsOf(
                       [](const TStreamDati &dm) { return std::vector<int32_t>{dm.ReducerTempToRaw(60)}; })}},
        {.number = 164,
         .id = 145,
         .section = "AutoTaratura",
         .key = "ScartoMinimoTaratura",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 2,
         .groups = GroupFuel,
         .hooks = {.afterDefaults = defaultsOf([](const TStreamDati &dm) {
                       // Only the first element is a time, 200 ticks at a base clock of 1000; the
                       // second is a fixed 0.
                       return std::vector<int32_t>{msToTicks(dm, 0.2), 0};
                   })}},
        {.number = 165,
         .id = 146,
         .section = "Accensione-Cambio",
         .key = "TInjBenzMaxCambio",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = kFuelInj,
         .hooks = {.afterDefaults =
                       defaultsOf([](const TStreamDati &dm) { return std::vector<int32_t>{msToTicks(dm, 12)}; })}},
        {.number = 166,
         .id = 147,
         .section = "AutoTaratura",
         .key = "SpostamentoTaratura",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = GroupFuel},
        {.number = 167,
         .id = 148,
         .section = "Iniezione",
         .cols = 2,
         .groups = kFuelInj,
         .hooks = {.run = injectorBlock}},
        {.number = 168,
         .lastNumber = 169,
         .id = 149,
         .section = "AutoTaratura",
         .key = "MappaCorrAutotaratura",
         .keyForm = TKeyForm::Cells,
         .sign = true,
         .rows = 4,
         .cols = 4,
         .move = TMoveForm::ByRow,
         .groups = kFuelInj},
        {.number = 170,
         .id = 150,
         .section = "AutoTaratura",
         .key = "GiriAutotaratura",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = GroupFuel,
         .defaults = {2800}},
        {.number = 171,
         .id = 151,
         .section = "AutoTaratura",
         .key = "ParametriAutotaratura",
         .keyForm = TKeyForm::Indexed,
         .cols = 3,
         .groups = GroupFuel,
         .defaults = {1, 5, 2}},
        // Elements 3 and 7 count in units of ten ticks; element 0 is a plain number.
        {.number = 172,
         .id = 152,
         .imageForm = 0,
         .section = "TInjFiltro",
         .key = "TInjFiltro",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 8,
         .groups = kFuelInj,
         .layout = L::Standard,
         .hooks = {.afterDefaults = defaultsOf([](const TStreamDati &dm) {
                       // At a base clock of 1000 this gives 1000, 2500, 8000, 20000, 3000, 12000,
                       // 23000 and 20000. The unit of 10 matters for the two 200 ms entries: in
                       // single ticks they would be 200000 at that clock, too large for the 16
                       // bits of the block.
                       return std::vector<int32_t>{1000,
                                                   msToTicks(dm, 2.5),
                                                   msToTicks(dm, 8),
                                                   msToTicks(dm, 200, 10),
                                                   msToTicks(dm, 3),
                                                   msToTicks(dm, 12),
                                                   msToTicks(dm, 23),
                                                   msToTicks(dm, 200, 10)};
                   })}},
        {.number = 173,
         .id = 152,
         .imageForm = 1,
         .section = "PressioneDifferenziale",
         .key = "PressBassaRetropas",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = kFuelInj,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .defaults = {400}},
        {.number = 174,
         .id = 153,
         .bits = 16,
         .cols = 10,
         .groups = GroupGeneral,
         .ops = OpL | OpR | OpW | OpX,
         .scriptOnRecordsOnly = true},
        {.number = 175,
         .id = 154,
         .bits = 16,
         .cols = 10,
         .groups = GroupGeneral,
         .ops = OpL | OpR | OpW | OpX,
         .scriptOnRecordsOnly = true},
        {.number = 176,
         .id = 155,
         .section = "Iniezione",
         .key = "TempiExtraIniettate",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 3,
         .groups = kFuelInj,
         .hooks = {.run = transfer_hooks::bit2MeansAbsent}},
        {.number = 177,
         .id = 156,
         .section = "Iniezione",
         .key = "TempoMaxExtraInjBenz",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = GroupKTimes | kFuelInj,
         .hooks = {.afterDefaults =
                       defaultsOf([](const TStreamDati &dm) { return std::vector<int32_t>{msToTicks(dm, 2)}; })}},
        {.number = 178,
         .id = 157,
         .section = "Iniezione",
         .key = "TInjBenzMaxCambio",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = kFuelInj,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .hooks = {.afterDefaults =
                       defaultsOf([](const TStreamDati &dm) { return std::vector<int32_t>{msToTicks(dm, 21)}; })}},
        {.number = 179,
         .id = 158,
         .imageForm = 0,
         .section = "Iniezione",
         .key = "CorrSecondaBancata",
         .keyForm = TKeyForm::Indexed,
         .sign = true,
         .cols = 12,
         .groups = kFuelInj,
         .layout = L::Standard},
        {.number = 180,
         .id = 158,
         .imageForm = 1,
         .section = "Accensione-Cambio",
         .key = "TemperaturaAccensione",
         .keyForm = TKeyForm::Indexed,
         .cols = 9,
         .groups = kFuelInj,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .hooks = {.run = transfer_hooks::bit2MeansAbsent,
                   .afterDefaults = defaultsOf([](const TStreamDati &dm) {
                       // The nine values match the nine columns: a raw 0, seven converted
                       // temperatures and a raw 255. The first and last are stored as they stand,
                       // without passing through the conversion.
                       std::vector<int32_t> v{0};
                       // Runs downwards through 70, 60, 50, 40, 30, 20 and 10, so element 1
                       // belongs to 70 and element 7 to 10. Another step or limit changes the
                       // count and must be matched by cols.
                       for (int t = 70; t >= 10; t -= 10)
                           v.push_back(dm.ReducerTempToRaw(t));
                       v.push_back(255);
                       return v;
                   })}},
        {.number = 181,
         .id = 159,
         .section = "Accensione-Cambio",
         .key = "RitardoPassaggioGas",
         .keyForm = TKeyForm::Indexed,
         .cols = 8,
         .groups = kFuelInj,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .defaults = {15, 20, 25, 30, 40, 45, 50, 50}},
        {.number = 182,
         .id = 160,
         .imageForm = 0,
         .section = "Sez0004",
         .key = "Prt0001",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 4,
         .groups = kFuelInj,
         .layout = L::Standard,
         .hooks = {.afterDefaults = defaultsOf([](const TStreamDati &dm) {
                       // Elements 0 and 3 are 30 ms, or 30000 ticks at a base clock of 1000; the
                       // two between them are 0.
                       return std::vector<int32_t>{msToTicks(dm, 30), 0, 0, msToTicks(dm, 30)};
                   })}},
        {.number = 183,
         .lastNumber = 184,
         .id = 160,
         .imageForm = 1,
         .section = "Iniezione",
         .keys = {"SequenzaInjBenz0", "SequenzaInjBenz1", "SequenzaInjBenz2", "SequenzaInjBenz3", "SequenzaInjBenz4",
                  "SequenzaInjBenz5", "SequenzaInjBenz6", "SequenzaInjBenz7", "SequenzaInjGas0", "SequenzaInjGas1",
                  "SequenzaInjGas2", "SequenzaInjGas3", "SequenzaInjGas4", "SequenzaInjGas5", "SequenzaInjGas6",
                  "SequenzaInjGas7"},
         .keyForm = TKeyForm::PerElement,
         .rows = 2,
         .cols = 8,
         .groups = GroupGeneral,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .defaults = {0, 1, 2, 3, 182, 182, 182, 182, 0, 1, 2, 3, 182, 182, 182, 182},
         .hooks = {.run = sequenceBlock}},
        {.number = 185,
         .id = 161,
         .section = "Sez0004",
         .key = "Prt0000",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 2,
         .groups = kFuelInj,
         .layout = L::Standard,
         .defaults = {0, 8500}},
        {.number = 186,
         .id = 162,
         .section = "Iniezione",
         .key = "TempoInjContinua",
         .keyForm = TKeyForm::Scalar,
         .groups = GroupGeneral,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .defaults = {255}},
        {.number = 187,
         .id = 163,
         .imageForm = 0,
         .section = "Sez0004",
         .key = "Prt0002",
         .keyForm = TKeyForm::Indexed,
         .cols = 2,
         .groups = kFuelInj,
         .layout = L::Standard,
         .defaults = {20, 5}},
        // volts -> raw of 0.5, 1.5, 2.5, 3.5 and 4.5 V.
        {.number = 188,
         .id = 163,
         .imageForm = 1,
         .section = "Anticipo",
         .key = "RifMapAnticipo",
         .keyForm = TKeyForm::Indexed,
         .cols = 5,
         .groups = GroupGeneral,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .defaults = {26, 77, 128, 179, 230}},
        {.number = 189,
         .id = 164,
         .section = "Anticipo",
         .key = "RifGiriAnticipo",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 8,
         .groups = GroupGeneral,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .defaults = {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000}},
        {.number = 190,
         .lastNumber = 191,
         .id = 165,
         .section = "Anticipo",
         .key = "MapAnticipo",
         .keyForm = TKeyForm::Cells,
         .rows = 5,
         .cols = 8,
         .move = TMoveForm::ByRow,
         .groups = GroupGeneral,
         .layout = L::Alternate,
         .loadOnFileOnly = true},
        {.number = 192,
         .id = 170,
         .section = "Emulazione",
         .key = "EmulazionePosteriore",
         .keyForm = TKeyForm::Indexed,
         .cols = 2,
         .groups = GroupGeneral,
         .layout = L::Standard,
         .defaults = {5, 36}},
        {.number = 193,
         .id = 171,
         .imageForm = 0,
         .section = "Emulazione",
         .key = "TipiLambda",
         .keyForm = TKeyForm::Scalar,
         .groups = GroupGeneral,
         .layout = L::Standard,
         .avail = {.kept = true, .ops = OpL},
         .hooks = {.afterRead = lambdaKindsAfterRead, .afterWrite = lambdaKindsAfterWrite}},
        {.number = 194,
         .id = 171,
         .imageForm = 1,
         .section = "Iniezione",
         .key = "Text0003",
         .keyForm = TKeyForm::Indexed,
         .cols = 16,
         .groups = kFuelInj,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .hooks = {.afterDefaults = defaultsOf([](const TStreamDati &dm) {
                       std::vector<int32_t> v;
                       // Converts 0, 5, 10 and so on up to 75, one value for each of the 16
                       // columns. The limit has to stay equal to cols: setImage would drop further
                       // values, and fewer would leave the end of the image unset.
                       for (int i = 0; i < 16; ++i)
                           v.push_back(dm.GasTempToRaw(5 * i));
                       return v;
                   })}},
        // The ECU status word that the link timer polls: never in a file.
        {.number = 195,
         .id = 172,
         .imageForm = 0,
         .bits = 16,
         .groups = GroupGeneral,
         .layout = L::Standard,
         .ops = OpL | OpR | OpW | OpX},
        {.number = 196,
         .id = 172,
         .imageForm = 1,
         .section = "Iniezione",
         .key = "Text0004",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .sign = true,
         .cols = 16,
         .groups = kFuelInj,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .hooks = {.run = text0004Block}},
        {.number = 197,
         .id = 173,
         .section = "Emulazione",
         .key = "Text0001",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = kFuelInj,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .defaults = {8000}},
        {.number = 198,
         .id = 174,
         .section = "Emulazione",
         .key = "Text0002",
         .keyForm = TKeyForm::Scalar,
         .groups = kFuelInj,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .defaults = {128}},
        {.number = 199,
         .id = 175,
         .section = "Sez0004",
         .key = "Prt0001",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 4,
         .groups = GroupGeneral,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .hooks = {.afterDefaults = defaultsOf([](const TStreamDati &dm) {
                       // These are the same defaults as in block 182, which uses the same section
                       // and key under id 160 in the standard layout. Change both together, or a
                       // configuration without the key will start from different values depending
                       // on the layout.
                       return std::vector<int32_t>{msToTicks(dm, 30), 0, 0, msToTicks(dm, 30)};
                   })}},
        {.number = 200,
         .id = 176,
         .imageForm = 0,
         .section = "Emulazione",
         .key = "LambdaOffset",
         .keyForm = TKeyForm::Scalar,
         .groups = GroupGeneral,
         .layout = L::Standard},
        {.number = 201,
         .id = 176,
         .imageForm = 1,
         .section = "Sez0004",
         .key = "Prt0000",
         .keyForm = TKeyForm::Indexed,
         .bits = 16,
         .cols = 2,
         .groups = GroupGeneral,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .defaults = {0, 8500}},
        {.number = 202,
         .id = 177,
         .imageForm = 0,
         .section = "Emulazione",
         .key = "DifMaxLevel",
         .keyForm = TKeyForm::Indexed,
         .cols = 12,
         .groups = GroupGeneral,
         .layout = L::Standard,
         .defaultFill = 23},
        {.number = 203,
         .id = 177,
         .imageForm = 1,
         .section = "Sez0004",
         .key = "Prt0003",
         .keyForm = TKeyForm::Scalar,
         .bits = 16,
         .groups = GroupGeneral,
         .layout = L::Alternate,
         .loadOnFileOnly = true,
         .defaults = {10000},
         .avail = {.kept = true, .id = 100, .ops = OpL | OpR},
         .hooks = {.afterWrite = prt0003AfterWrite}},
        {.number = 204,
         .id = 178,
         .imageForm = 0,
         .section = "Accensione-Cambio",
         .key = "RitardoMinimoCambioHigh",
         .keyForm = TKeyForm::Scalar,
         .groups = kFuelInj,
         .layout = L::Standard},
        {.number = 205,
         .id = 178,
         .imageForm = 1,
         .bits = 16,
         .groups = GroupGeneral,
         .layout = L::Alternate,
         .ops = OpL | OpR | OpW | OpX,
         .loadOnFileOnly = true},
        {.number = 206,
         .id = 179,
         .section = "Emulazione",
         .keys = {"Prt0008", "Prt0009"},
         .keyForm = TKeyForm::PerElement,
         .bits = 16,
         .cols = 2,
         .groups = kFuelInj,
         .layout = L::Standard},
    };
}
