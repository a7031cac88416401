// The sensor and diagnosis blocks (36-98) of the transfer order: changeover, the keyless ECU values,
// diagnosis, level sensor, advance variator, the temperature correction
// tables, cut-off, the configuration header and emulation.
//
// Where an id carries two parameters by layout (22, 31, 42, 43, 49, 50, 92,
// ...), the image keeps each logical value in one place and the layout only
// decides the id under which it travels (ParameterImage.h), so the blocks of
// both layouts name the id and the image follows.
#include <QFileInfo>
#include <algorithm>
#include <array>

#include "CommandScript.h"
#include "ConfigFile.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "Personalisation.h"
#include "TransferContext.h"
#include "TransferHooks.h"
#include "TransferTables.h"
#include "Windows1252.h"
#include "iodata.h"

using namespace transfer_hooks;

namespace {

using namespace transfer_groups;

// The edition feature that chooses the level-sensor defaults.
constexpr uint32_t kLevelSensorFeature = 0x4000000;
// ECU models with handling of their own in this table.
constexpr int kModelRpmSignalOff = 93;
// On this model loading leaves the sub-version in the image alone; see keepsSubVersion and block
// 40.
constexpr int kModelKeepsSubVersion = 99;
// One of the conditions for the type 7 to 5 correction in checkInjectionType; the sub-version must
// be 2 as well.
constexpr int kModelInjectionTypeCheck = 94;

// Blocks 53 and 54 both ask this when their defaults are set, so the sensor type and its four
// reference values come from the same edition. A new edition-dependent default for this sensor
// should use the same test.
bool levelSensorEdition(const TTransferContext &ctx)
{
    const TPersonalisation &pers = ctx.dm().Personalisation();
    return pers.HasPersFeature(kLevelSensorFeature);
}

int modelCode(const TTransferContext &ctx)
{
    return ctx.dm().GetEcuModelCode();
}

// Fills from element 0. Surplus values are dropped when the image is shorter than the list, and
// elements beyond the list keep what they held, so a caller that wants the whole block replaced
// must pass as many values as it has elements.
void setImage(TTransferContext &ctx, const TTransferBlock &b, std::initializer_list<int32_t> values)
{
    const std::span<int32_t> img = ctx.image(b);
    size_t i = 0;
    for (int32_t v : values)
        if (i < img.size())
            img[i++] = v;
}

// Zeroes the block's own elements and nothing after them. It serves as a hook before a write
// (blocks 49 and 77) and before a script record (block 77), so the zeros really stand in the image
// from then on.
void clearImage(TTransferContext &ctx, const TTransferBlock &b)
{
    const std::span<int32_t> img = ctx.image(b);
    // The smaller of the two lengths is the limit: a span shorter than count() is not overrun, and
    // one that is longer keeps its tail.
    std::fill(img.begin(), img.begin() + std::min<size_t>(img.size(), size_t(b.count())), 0);
}

// ---- block 39: bit 7 of parameter 20 (rpm signal off) is always set on model 93
void setRpmSignalOff(TTransferContext &ctx, const TTransferBlock &b)
{
    // Hooked both after the load and before the write of block 39, so a value that lost the bit in
    // between gets it back before it goes out. Setting it twice does no harm.
    if (modelCode(ctx) != kModelRpmSignalOff)
        return;
    const std::span<int32_t> img = ctx.image(b);
    // The OR leaves the other bits alone: the default of 2 becomes 0x82, which is 130. An empty
    // image is skipped, as there is no element to change.
    if (!img.empty())
        img[0] |= 0x80;
}

// ---- blocks 40 and 41: values the engine only reads (also during a write)
TBlockHook readOnlyValue(bool keepOnLoad(const TTransferContext &), int32_t loadValue)
{
    // The returned hook holds its own copies of the function pointer and the load value, so it
    // stays valid in the table after this call has ended. It does the block's load, read and
    // progress step itself.
    return [keepOnLoad, loadValue](TTransferContext &ctx, const TTransferBlock &b) {
        // The test runs at load time, not when the table is built, because the model and the
        // layout are known only through the context.
        if (ctx.loading() && !keepOnLoad(ctx))
            setImage(ctx, b, {loadValue});
        // During a write the value is fetched from the ECU instead of being sent, so the image
        // ends up with what the ECU reports.
        if (ctx.reading() || ctx.writing())
            ctx.doRead(b);
        // Outside both conditions on purpose: the step is also counted when the load kept the old
        // value and nothing was moved.
        ctx.step(ctx.progressDescriptor(b));
    };
}

// The sub-version keeps its value on model 99.
bool keepsSubVersion(const TTransferContext &ctx)
{
    return modelCode(ctx) == kModelKeepsSubVersion;
}
// With the alternate layout id 193 carries the flag words Flag3/Flag4, which
// block 2 has just loaded: the load must not clear them.
bool keepsParam193(const TTransferContext &ctx)
{
    return ctx.dm().IsAlternateLayout();
}

// ---- block 49: the script record of the standard layout's fault bytes
void faultBytesScriptStandard(TTransferContext &ctx, const TTransferBlock &b)
{
    // Only bit 0 of this enable value from parameter 28 (loaded by block 48) reaches the record: 3
    // gives {0, 1, 0, 0, 0} and 2 gives five zeros. The values go through the image, so parameter
    // 28 must already hold its final value when the script record is made.
    const int32_t enable1 = ctx.dm().RawValue(28, 1);
    setImage(ctx, b, {0, enable1 & 0x01, 0, 0, 0});
}

// ---- block 73: injection type 7 is not allowed on model 94 with sub-version 2
void checkInjectionType(TTransferContext &ctx, const TTransferBlock &b)
{
    TStreamDati &dm = ctx.dm();
    const std::span<int32_t> img = ctx.image(b);
    // The empty test has to come first, since the last condition reads img[0]. Any other model,
    // sub-version or type leaves without a message or a change.
    if (img.empty() || modelCode(ctx) != kModelInjectionTypeCheck || dm.GetEcuSubVersion() != 2 || img[0] != 7)
        return;
    // The message only informs and its answer is not used. Without a dialog service the correction
    // below still takes place, silently.
    if (qev::IDialogService *dialogs = dm.Dialogs())
        dialogs->messageBox(dm.MessInjectionTypeWarning, qev::fromWindows1252(dm.Personalisation().GetAppName()),
                            qev::MsgIcon::Warning, qev::BtnOk);
    // The ECU takes the corrected type at once; the image shows it only
    // when the ECU took it (offline, the image alone takes it).
    ecu::EcuLink *link = ctx.link();
    // The order of the two tests matters: without a link the write is never tried and the image
    // takes 5 directly. With a link, a failed write leaves 7 in the image, so the image does not
    // claim a value the ECU refused.
    if (!link || link->WriteValue(ctx.scalarDescriptor(b), 5))
        img[0] = 5;
}

// ---- block 74: the configuration header (parameter 53) and the vehicle header
constexpr int kNameFirst = 2;
// Elements 2 to 29 hold the name, which together with the two elements before it makes the 30
// columns of block 74. Changing either constant means changing that block too.
constexpr int kNameLength = 28;
// The file section shared by the header's load and save; both sides have to use the same name for
// a saved header to be found again.
const QString kGenerale = QStringLiteral("Generale");

// Collects one character per element and stops at the first 0, after 28 characters or at the end
// of the image, whichever comes first. The default image of block 74 gives "Standard"; an image
// that ends before the name gives an empty text.
QByteArray configurationName(std::span<const int32_t> img)
{
    QByteArray name;
    // The size is checked before the element is read, so a short span ends the loop instead of
    // being read past its end.
    for (int i = kNameFirst; i < kNameFirst + kNameLength && size_t(i) < img.size() && img[size_t(i)] != 0; ++i)
        name.append(char(img[size_t(i)] & 0xFF));
    return name;
}

// The vehicle header back to its start: the description is the name of the
// header bytes, the displacement `displacement`, everything else empty.
void resetVehicleHeader(TStreamDati &dm, const QByteArray &description, int displacement)
{
    // Text 1 is the description; 2 to 5 are, by the keys used in loadHeader and saveHeader, Euro,
    // Motore, Centralina and Cambio.
    dm.SetVehicleTextImage(1, description);
    for (int kind = 2; kind <= 5; ++kind)
        dm.SetVehicleTextImage(kind, QByteArray());
    // Starting from a fresh structure and storing it whole drops the numbers of the previous
    // vehicle; changing only CentCubici in the stored one would let them survive.
    TParameterImage::TVehicleNumbers numbers;
    numbers.CentCubici = displacement;
    dm.SetVehicleNumbers(numbers);
}

// Works in three stages whose order matters: the image gets its name and flag, the vehicle header
// is reset from that image, and the file's entries are then laid over the reset values. An entry
// missing from the file therefore does not leave data of the vehicle loaded before.
void loadHeader(TTransferContext &ctx, const TTransferBlock &b)
{
    TStreamDati &dm = ctx.dm();
    TConfigFile &file = ctx.file();
    const std::span<int32_t> img = ctx.image(b);
    // Guards every fixed index below, from 0 to 29. With fewer than 30 elements neither the image
    // nor the vehicle header is touched.
    if (img.size() < size_t(kNameFirst + kNameLength))
        return;
    // The name: the first 28 characters of DescrizAuto.
    QByteArray text;
    if (file.ReadIniString(text, QStringLiteral("DescrizAuto"), kGenerale, 30)) {
        // A shorter text is padded with zeros up to 28 elements. Without this "Test" over the
        // default "Standard" would read "Testdard". The cast to uint8_t keeps characters above 127
        // positive, so 0xE0 is stored as 224 and not as a negative number.
        for (int i = 0; i < kNameLength; ++i)
            img[size_t(kNameFirst + i)] = i < text.size() ? uint8_t(text[i]) : 0;
    }
    // Preset to true, so a configuration counts as official unless the read changes this.
    bool official = true;
    file.ReadIniBool(official, QStringLiteral("Ufficiale"), kGenerale);
    // The flag is bit 7 of element 0; both branches keep the other bits of that element.
    img[0] = official ? (img[0] | 0x80) : (img[0] & ~0x80);

    // Must follow the name loop, because the description is taken from the image just filled. 1600
    // is also the default of block 89, the displacement parameter.
    resetVehicleHeader(dm, configurationName(img), 1600);
    // A working copy, taken after the reset so that it starts from the fresh numbers. The reads
    // below change only this copy, and nothing reaches the data model until SetVehicleNumbers at
    // the end.
    TParameterImage::TVehicleNumbers numbers = dm.GetVehicleNumbers();
    // Stores the text only when the read succeeded; otherwise the text left by the reset stays.
    // The length passed to the file is one more than the nominal one.
    const auto readText = [&](int kind, const char *key, int length) {
        QByteArray value;
        if (file.ReadIniString(value, QString::fromLatin1(key), kGenerale, length + 1))
            dm.SetVehicleTextImage(kind, value);
    };
    // The result is ignored: the field already holds its reset value, and that is what remains if
    // the read leaves it alone.
    const auto readInt = [&](int &field, const char *key) {
        file.ReadIniInteger(field, QString::fromLatin1(key), kGenerale);
    };
    // DescrizAuto is read a second time with a larger limit. The image has room for 28 characters
    // only, so a description of 40 is cut there, while the vehicle text can take the longer form
    // and replaces the short one set by the reset.
    readText(1, "DescrizAuto", 50);
    readText(2, "Euro", 10);
    readInt(numbers.CentCubici, "CentCubici");
    readInt(numbers.Valvole, "Valvole");
    readInt(numbers.NCilindri, "N cilindri");
    // The file stores a whole number, so 7350 becomes 73.5. The field is assigned only after a
    // successful read, which keeps the 0 preset here from replacing the reset value.
    int power = 0;  // hundredths
    if (file.ReadIniInteger(power, QStringLiteral("Potenza"), kGenerale))
        numbers.Potenza = power * 0.01;
    readText(3, "Motore", 50);
    readText(4, "Centralina", 50);
    readText(5, "Cambio", 50);
    readInt(numbers.AnnoVettura, "AnnoVettura");
    dm.SetVehicleNumbers(numbers);
}

// Of the header texts, a read brings in only the name in the image. The others are emptied so that
// they do not describe the vehicle that was open before, and the displacement comes from parameter
// 75.
void headerAfterRead(TTransferContext &ctx, const TTransferBlock &b)
{
    TStreamDati &dm = ctx.dm();
    resetVehicleHeader(dm, configurationName(ctx.image(b)), int(dm.GetParamValue(75)));
}

// Block 74 names no section or key of its own, so this hook writes the header entries itself. The
// keys and units must stay in step with loadHeader.
void saveHeader(TTransferContext &ctx, const TTransferBlock &b)
{
    TStreamDati &dm = ctx.dm();
    TConfigFile &file = ctx.file();
    const std::span<int32_t> img = ctx.image(b);
    const TParameterImage::TVehicleNumbers &numbers = dm.GetVehicleNumbers();
    // An empty image is saved as not official; the size test also protects the access to element
    // 0.
    file.WriteIniBool(!img.empty() && (img[0] & 0x80) != 0, QStringLiteral("Ufficiale"), kGenerale);
    // Only the file name goes in, without its folder, converted to Windows-1252 bytes. loadHeader
    // does not read this entry back.
    file.WriteIniString(qev::toWindows1252(QFileInfo(file.ConfigurationFileName()).fileName()),
                        QStringLiteral("NomeConfigurazione"), kGenerale);
    // Written from the vehicle text and not from the image, so a description longer than the 28
    // characters of the image is not cut by saving.
    file.WriteIniString(dm.GetVehicleText(1), QStringLiteral("DescrizAuto"), kGenerale);
    file.WriteIniString(dm.GetVehicleText(2), QStringLiteral("Euro"), kGenerale);
    file.WriteIniInteger(numbers.CentCubici, QStringLiteral("CentCubici"), kGenerale);
    file.WriteIniInteger(numbers.Valvole, QStringLiteral("Valvole"), kGenerale);
    file.WriteIniInteger(numbers.NCilindri, QStringLiteral("N cilindri"), kGenerale);
    // The inverse of the load, rounded by adding 0.5 before the cut: 73.5 gives 7350. Without the
    // 0.5, 0.29 would be saved as 28, because its product with 100 falls just under 29 in floating
    // point.
    file.WriteIniInteger(int(numbers.Potenza * 100.0 + 0.5), QStringLiteral("Potenza"), kGenerale);
    file.WriteIniString(dm.GetVehicleText(3), QStringLiteral("Motore"), kGenerale);
    file.WriteIniString(dm.GetVehicleText(4), QStringLiteral("Centralina"), kGenerale);
    file.WriteIniString(dm.GetVehicleText(5), QStringLiteral("Cambio"), kGenerale);
    file.WriteIniInteger(numbers.AnnoVettura, QStringLiteral("AnnoVettura"), kGenerale);
    file.WriteIniInteger(1, QStringLiteral("VersioneFile"), kGenerale);
}

// ---- block 92: the diagnosis temperatures, two on each curve
void diagnosisTemperatureDefaults(TTransferContext &ctx, const TTransferBlock &b)
{
    // Each curve has its own conversion, so the same -40 and 180 degrees are converted twice. They
    // are computed here because the conversions belong to the data model, which the table does not
    // have while it is being built.
    const TStreamDati &dm = ctx.dm();
    const int32_t gasLo = dm.GasTempToRaw(-40), gasHi = dm.GasTempToRaw(180);
    const int32_t redLo = dm.ReducerTempToRaw(-40), redHi = dm.ReducerTempToRaw(180);
    // Both layouts use the same four elements but with the pairs swapped: gas first in the
    // alternate layout, reducer first in the standard one. Reading the block without regard to the
    // layout would mix up the two sensors.
    if (dm.IsAlternateLayout())
        setImage(ctx, b, {gasLo, gasHi, redLo, redHi});
    else
        setImage(ctx, b, {redLo, redHi, gasLo, gasHi});
}

// ---- the temperature correction tables (Rif/RifMot breakpoints, coefficients)
std::vector<TComputedDefault> reducerBreakpoints()
{
    // Ten points: raw 0 and raw 255 close the ends, with eight temperatures falling from 68 to 0
    // between them. They enclose nine intervals, the same number as the coefficients in blocks 59
    // and 60. Used for Rif in the standard layout and RifMot in the alternate one.
    return {raw(0),       reducerC(68), reducerC(56), reducerC(45), reducerC(32),
            reducerC(20), reducerC(10), reducerC(5),  reducerC(0),  raw(255)};
}
std::vector<TComputedDefault> gasBreakpoints()
{
    // The same form as the reducer list, with falling gas temperatures from 70 to 20. The use is
    // the opposite one: Rif in the alternate layout and RifMot in the standard one.
    return {raw(0), gasC(70), gasC(60), gasC(50), gasC(40), gasC(35), gasC(30), gasC(25), gasC(20), raw(255)};
}

// Wraps a single hook so that a block needing only this one can be written as one initializer.
// Blocks with several hooks, or with another kind, are built as a local variable first and then
// moved into the table.
TBlockHooks afterDefaultsHook(TBlockHook hook)
{
    TBlockHooks h;
    h.afterDefaults = std::move(hook);
    return h;
}

}  // namespace

// Builds the table afresh and returns it by value, with blocks in rising number order. It receives
// no context, so anything that depends on the model, edition, layout or sensor curves is left to
// hooks. Four entries cover two numbers each through lastNumber: 50-51, 61-62, 64-65 and 68-69.
// Entries that share an id, such as 42 and 43, are limited to different layouts.
TTransferTable sensorsDiagnosisBlocks()
{
    TTransferTable t;

    // ---- changeover and the keyless values
    t.push_back({.number = 36,
                 .id = 16,
                 .section = "Accensione-Cambio",
                 .key = "GiriPerCambio",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G10 | G20,
                 .defaults = {1600}});
    t.push_back({.number = 37,
                 .id = 17,
                 .section = "Accensione-Cambio",
                 .key = "RitardoMinimoCambio",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G10 | G20,
                 .defaults = {60}});
    // No section or key is given, so the value has no named place in the configuration file and a
    // load has only the default to go by.
    t.push_back({.number = 38,
                 .id = 18,
                 .bits = 16,
                 .groups = G01,
                 .ops = OpL | OpR | OpW | OpX,
                 .scriptOnRecordsOnly = true,
                 .defaults = {0}});
    {
        TTransferBlock b{.number = 39,
                         .id = 20,
                         .section = "Accensione-Cambio",
                         .key = "NumeroCilindri",
                         .keyForm = TKeyForm::Scalar,
                         .groups = G01,
                         .defaults = {2}};
        b.hooks.afterLoad = setRpmSignalOff;
        b.hooks.beforeWrite = setRpmSignalOff;
        t.push_back(std::move(b));
    }
    {
        TTransferBlock b{.number = 40, .id = 21, .groups = G01, .ops = OpL | OpR};
        // The load value 2 is given to the hook and not as a default, since on model 99 the load
        // has to leave the image as it is.
        b.hooks.run = readOnlyValue(keepsSubVersion, 2);
        t.push_back(std::move(b));
    }
    {
        TTransferBlock b{.number = 41, .id = 193, .bits = 16, .groups = G01, .ops = OpL | OpR};
        // Must come after block 2 in the transfer order, as the alternate layout relies on the
        // words that block has loaded into id 193.
        b.hooks.run = readOnlyValue(keepsParam193, 0);
        t.push_back(std::move(b));
    }
    t.push_back({.number = 42,
                 .id = 22,
                 .section = "MappaCoefficientiK",
                 .key = "SmagrimentoExtra",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20,
                 .layout = TBlockLayout::Standard,
                 .defaults = {0},
                 .avail = {.kept = true, .onLoad = true}});
    // Shares id 22 with block 42, but under another key and section, and the value is signed here.
    // The layout field keeps the two apart.
    t.push_back({.number = 43,
                 .id = 22,
                 .section = "Iniezione",
                 .key = "TagliaIniettore",
                 .keyForm = TKeyForm::Scalar,
                 .sign = true,
                 .groups = G01,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .defaults = {0}});
    t.push_back({.number = 44,
                 .id = 23,
                 .groups = G01,
                 .ops = OpL | OpR | OpW | OpX,
                 .scriptOnRecordsOnly = true,
                 .defaults = {0}});
    t.push_back({.number = 45,
                 .id = 24,
                 .bits = 16,
                 .groups = G01,
                 .ops = OpL | OpR | OpW | OpX,
                 .scriptOnRecordsOnly = true,
                 .defaults = {0}});  // 0 ms is 0 ticks
    t.push_back(
        {.number = 46, .id = 25, .cols = 10, .groups = G01, .ops = OpL | OpR | OpW | OpX, .scriptOnRecordsOnly = true});
    t.push_back({.number = 47,
                 .id = 26,
                 .section = "TPS",
                 .key = "TipoDiTps",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .defaults = {0}});

    // ---- diagnosis (standard layout)
    t.push_back({.number = 48,
                 .id = 28,
                 .section = "Diagnosi",
                 .key = "Abilitazione",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 5,
                 .groups = G20,
                 .layout = TBlockLayout::Standard});
    {
        TTransferBlock b{.number = 49,
                         .id = 29,
                         .cols = 5,
                         .groups = G20 | G40,
                         .layout = TBlockLayout::Standard,
                         .ops = OpL | OpR | OpW | OpX,
                         .scriptOnRecordsOnly = true};
        // A write sends five zeros, whereas the script record carries the enable bit in element 1.
        // The two hooks are therefore different here, unlike in block 77.
        b.hooks.beforeWrite = clearImage;
        b.hooks.beforeScript = faultBytesScriptStandard;
        t.push_back(std::move(b));
    }
    t.push_back({.number = 50,
                 .lastNumber = 51,
                 .id = 31,
                 .section = "Diagnosi",
                 .key = "Azione",
                 .keyForm = TKeyForm::Cells,
                 .rows = 3,
                 .cols = 3,
                 .move = TMoveForm::ByRow,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard});
    // Id 31 again, this time a single value; in the standard layout the same id carries the 3 x 3
    // action table of block 50.
    t.push_back({.number = 52,
                 .id = 31,
                 .section = "Accensione-Cambio",
                 .key = "TempoCicchetto",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20,
                 .layout = TBlockLayout::Alternate,
                 .defaults = {75}});

    // ---- level sensor
    {
        TTransferBlock b{.number = 53,
                         .id = 36,
                         .section = "SensoreDiLivello",
                         .key = "TipoSensore",
                         .keyForm = TKeyForm::Scalar,
                         .groups = G20};
        // Chosen in a hook because the edition is known only through the context. The two values,
        // 0x83 and 0x81, differ in bit 1 alone.
        b.hooks.afterDefaults = [](TTransferContext &ctx, const TTransferBlock &blk) {
            setImage(ctx, blk, {levelSensorEdition(ctx) ? 131 : 129});
        };
        t.push_back(std::move(b));
    }
    {
        TTransferBlock b{.number = 54,
                         .id = 37,
                         .section = "SensoreDiLivello",
                         .key = "RifSensore",
                         .keyForm = TKeyForm::Indexed,
                         .cols = 4,
                         .groups = G20};
        // Both sets have four falling values, one for each column. They belong with the type
        // chosen in block 53, so change the two blocks together.
        b.hooks.afterDefaults = [](TTransferContext &ctx, const TTransferBlock &blk) {
            if (levelSensorEdition(ctx))
                setImage(ctx, blk, {253, 181, 159, 89});
            else
                setImage(ctx, blk, {199, 140, 93, 39});
        };
        t.push_back(std::move(b));
    }

    // ---- advance variator and the temperature correction tables
    t.push_back({.number = 55,
                 .id = 38,
                 .section = "Iniezione",
                 .key = "Prt0003",
                 .keyForm = TKeyForm::Indexed,
                 .bits = 16,
                 .cols = 8,
                 .groups = G20,
                 .layout = TBlockLayout::Standard,
                 .defaults = {950, 1250, 1750, 2250, 2750, 3250, 4750, 5250}});
    t.push_back({.number = 56,
                 .id = 39,
                 .section = "Iniezione",
                 .key = "Prt0004",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 8,
                 .groups = G20,
                 .layout = TBlockLayout::Standard,
                 .avail = {.kept = true, .onLoad = true}});
    // Under the key Rif the standard layout holds the reducer points, while block 58 puts the gas
    // points under the same key and id. The same file entry thus has a different meaning in each
    // layout.
    t.push_back({.number = 57,
                 .id = 42,
                 .section = "Temperatura",
                 .key = "Rif",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 10,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .hooks = afterDefaultsHook(computedDefaults(reducerBreakpoints()))});
    t.push_back({.number = 58,
                 .id = 42,
                 .section = "Temperatura",
                 .key = "Rif",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 10,
                 .groups = G20,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .hooks = afterDefaultsHook(computedDefaults(gasBreakpoints()))});
    // Nine coefficients against ten breakpoints. The value 100 stands fourth here but first in
    // block 60, in keeping with the different breakpoints of the two layouts.
    t.push_back({.number = 59,
                 .id = 43,
                 .section = "Temperatura",
                 .key = "Coeff",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 9,
                 .groups = G20,
                 .layout = TBlockLayout::Standard,
                 .defaults = {109, 106, 103, 100, 97, 94, 91, 88, 85}});
    t.push_back({.number = 60,
                 .id = 43,
                 .section = "Temperatura",
                 .key = "Coeff",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 9,
                 .groups = G20,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .defaults = {100, 99, 97, 94, 92, 90, 88, 86, 84}});
    t.push_back({.number = 61,
                 .lastNumber = 62,
                 .id = 44,
                 .section = "Iniezione",
                 .key = "Prt0006",
                 .keyForm = TKeyForm::Cells,
                 .rows = 5,
                 .cols = 8,
                 .move = TMoveForm::ByRow,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard});
    t.push_back({.number = 63,
                 .id = 45,
                 .section = "Iniezione",
                 .key = "Prt0005",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 5,
                 .groups = G20,
                 .layout = TBlockLayout::Standard,
                 .defaults = {0, 21, 41, 62, 82},
                 .avail = {.kept = true, .onLoad = true}});
    // The 18 defaults fill 2 x 9 cells: nine values from 255 down to 15, then nine from 225 down
    // to 45. A change to rows or cols needs a list of the matching length.
    t.push_back({.number = 64,
                 .lastNumber = 65,
                 .id = 46,
                 .section = "Accensione-Cambio",
                 .key = "Prt0017",
                 .keyForm = TKeyForm::Cells,
                 .rows = 2,
                 .cols = 9,
                 .move = TMoveForm::ByRow,
                 .groups = G01,
                 .layout = TBlockLayout::Standard,
                 .defaults = {255, 240, 150, 105, 75, 60, 45, 30, 15, 225, 225, 180, 150, 120, 90, 60, 45, 45}});
    // Nine gas temperatures rising from -20 to 40, as many as the columns of block 64. They are
    // closer together, 5 degrees apart, between 0 and 20.
    t.push_back({.number = 66,
                 .id = 47,
                 .section = "Accensione-Cambio",
                 .key = "Prt0018",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 9,
                 .groups = G01,
                 .layout = TBlockLayout::Standard,
                 .avail = {.kept = true, .onLoad = true},
                 .hooks = afterDefaultsHook(computedDefaults(
                     {gasC(-20), gasC(-10), gasC(0), gasC(5), gasC(10), gasC(15), gasC(20), gasC(30), gasC(40)}))});
    // The key Prt0014 occurs again in block 70, but in the section Iniezione, so the two entries
    // do not collide.
    t.push_back({.number = 67,
                 .id = 48,
                 .section = "Accensione-Cambio",
                 .key = "Prt0014",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G01,
                 .layout = TBlockLayout::Standard,
                 .defaults = {0}});
    // The alternate layout's counterpart of block 50: same section, key and 3 x 3 form, but under
    // id 49 instead of 31.
    t.push_back({.number = 68,
                 .lastNumber = 69,
                 .id = 49,
                 .section = "Diagnosi",
                 .key = "Azione",
                 .keyForm = TKeyForm::Cells,
                 .rows = 3,
                 .cols = 3,
                 .move = TMoveForm::ByRow,
                 .groups = G10 | G20 | G40,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true});

    // ---- cut-off, injection type, the configuration header
    t.push_back({.number = 70,
                 .id = 50,
                 .section = "Iniezione",
                 .keys = {"Prt0014", "Prt0015"},
                 .keyForm = TKeyForm::PerElement,
                 .bits = 16,
                 .cols = 2,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .loadOnFileOnly = true,
                 .avail = {.kept = true, .onLoad = true}});
    t.push_back({.number = 71,
                 .id = 50,
                 .section = "Iniezione",
                 .key = "GiriCutoff",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .defaults = {0}});
    // The default is written as 2.5 ms and left to the hook, because the raw value cannot be fixed
    // in a table that is built without ECU data.
    t.push_back({.number = 72,
                 .id = 51,
                 .section = "Iniezione",
                 .key = "TempoCutoff",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .hooks = afterDefaultsHook(computedDefaults({ms(2.5)}))});
    {
        TTransferBlock b{.number = 73,
                         .id = 52,
                         .section = "Arricchimento",
                         .key = "TipoIniezione",
                         .keyForm = TKeyForm::Scalar,
                         .groups = G01,
                         .defaults = {3}};
        // Runs after the load so that it checks the value just loaded, whether this came from the
        // file or is the default 3. Only a 7 can trigger the correction.
        b.hooks.afterLoad = checkInjectionType;
        t.push_back(std::move(b));
    }
    {
        // Element 0 starts with the official flag set, element 1 is 0 and the name begins at
        // element 2, as configurationName expects. The three hooks link the image to the vehicle
        // header and the file, since the block has no key.
        TTransferBlock b{.number = 74,
                         .id = 53,
                         .cols = 30,
                         .groups = G10 | G20 | G40,
                         .defaults = {0x80, 0, 'S', 't', 'a', 'n', 'd', 'a', 'r', 'd'}};
        b.hooks.afterLoad = loadHeader;
        b.hooks.afterRead = headerAfterRead;
        b.hooks.beforeSave = saveHeader;
        t.push_back(std::move(b));
    }
    t.push_back({.number = 75,
                 .id = 54,
                 .section = "Iniezione",
                 .key = "TempoInjContinua",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .defaults = {255}});
    t.push_back({.number = 76,
                 .id = 56,
                 .section = "Arricchimento",
                 .key = "CorrenteMantenimento",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .defaults = {10}});

    // ---- diagnosis (alternate layout) and more keyless values
    {
        TTransferBlock b{.number = 77,
                         .id = 57,
                         .cols = 5,
                         .groups = G10 | G20 | G40,
                         .layout = TBlockLayout::Alternate,
                         .ops = OpL | OpR | OpW | OpX,
                         .loadOnFileOnly = true};
        // Here the write and the script both carry five zeros, so the same hook serves for the
        // two.
        b.hooks.beforeWrite = clearImage;
        b.hooks.beforeScript = clearImage;
        t.push_back(std::move(b));
    }
    // Reads the same Abilitazione entries as block 48, but moves them under id 58 instead of 28.
    t.push_back({.number = 78,
                 .id = 58,
                 .section = "Diagnosi",
                 .key = "Abilitazione",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 5,
                 .groups = G10 | G20 | G40,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true});
    // Two blocks that differ only in number, id and groups. The group masks are turned into int to
    // fit the array and turned back below.
    for (const auto &[number, id, groups] :
         {std::array<int, 3>{79, 59, int(G10)}, std::array<int, 3>{80, 60, int(G01)}}) {
        // Without OpL a load does not belong to these blocks; the script gets its 0 from the atEnd
        // hook instead of from a default.
        TTransferBlock b{.number = number, .id = id, .bits = 16, .groups = uint32_t(groups), .ops = OpR | OpW};
        b.hooks.afterRead = zeroWhenAbsent();
        b.hooks.atEnd = scriptConstant(0);
        t.push_back(std::move(b));
    }
    t.push_back({.number = 81,
                 .id = 62,
                 .section = "SensoreDiLivello",
                 .key = "TempoRitBenzina",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20,
                 .defaults = {0}});
    // This block and the next can be loaded and read but have no OpW, so their 0 is not meant to
    // be sent in a write.
    t.push_back({.number = 82, .id = 67, .groups = G01, .ops = OpL | OpR, .defaults = {0}});
    t.push_back({.number = 83, .id = 68, .groups = G01, .ops = OpL | OpR, .defaults = {0}});

    // ---- emulation, injector current and times
    t.push_back({.number = 84,
                 .id = 70,
                 .section = "Emulazione",
                 .key = "Prt0002",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .defaults = {51}});
    t.push_back({.number = 85,
                 .id = 71,
                 .section = "Emulazione",
                 .key = "LivelloAlto",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .defaults = {51}});
    t.push_back({.number = 86,
                 .id = 72,
                 .section = "Emulazione",
                 .key = "LivelloBasso",
                 .keyForm = TKeyForm::Scalar,
                 .groups = G20 | G40,
                 .defaults = {5}});
    t.push_back({.number = 87,
                 .id = 73,
                 .section = "Arricchimento",
                 .key = "TempoMaxCorrenteCutoff",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .hooks = afterDefaultsHook(computedDefaults({ms(5.5)}))});
    // Keys and defaults go in the same order: TempoMaxCorrente gets 3.0 ms and TempoMaxCorrente1
    // gets 0.
    t.push_back({.number = 88,
                 .id = 74,
                 .section = "Arricchimento",
                 .keys = {"TempoMaxCorrente", "TempoMaxCorrente1"},
                 .keyForm = TKeyForm::PerElement,
                 .bits = 16,
                 .cols = 2,
                 .groups = G20 | G40,
                 .hooks = afterDefaultsHook(computedDefaults({ms(3.0), ms(0)}))});
    // This is the parameter 75 from which headerAfterRead takes the displacement; its default
    // equals the 1600 used by loadHeader.
    t.push_back({.number = 89,
                 .id = 75,
                 .section = "Generale",
                 .key = "Cilindrata",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G20 | G40,
                 .defaults = {1600}});
    {
        TTransferBlock b{.number = 90, .id = 78, .groups = G01, .layout = TBlockLayout::Standard, .ops = OpR};
        b.hooks.afterRead = zeroWhenAbsent();
        t.push_back(std::move(b));
    }
    t.push_back({.number = 91,
                 .id = 79,
                 .section = "Iniezione",
                 .key = "Prt0000",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Standard,
                 .defaults = {0}});
    // Valid for both layouts, so there is one entry without a layout limit, and the hook puts the
    // two pairs in the right order.
    t.push_back({.number = 92,
                 .id = 81,
                 .section = "Diagnosi",
                 .key = "TempDiagnosi",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 4,
                 .groups = G20,
                 .hooks = afterDefaultsHook(diagnosisTemperatureDefaults)});
    t.push_back({.number = 93,
                 .id = 82,
                 .section = "Iniezione",
                 .key = "TempoChiusuraIniettore",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G20 | G40,
                 .defaults = {0}});
    t.push_back({.number = 94,
                 .id = 83,
                 .section = "Iniezione",
                 .key = "TempoAperturaIniettore",
                 .keyForm = TKeyForm::Scalar,
                 .bits = 16,
                 .groups = G20 | G40,
                 .hooks = afterDefaultsHook(computedDefaults({ms(1.5)}))});
    {
        TTransferBlock b{
            .number = 95, .id = 85, .bits = 16, .groups = G01, .layout = TBlockLayout::Standard, .ops = OpR | OpW};
        b.hooks.atEnd = scriptConstant(0);
        t.push_back(std::move(b));
    }
    {
        // 1080 appears both as the default and as the script constant. Keep the two equal,
        // otherwise a load and a script would give different values.
        TTransferBlock b{.number = 96,
                         .id = 88,
                         .bits = 16,
                         .groups = G01,
                         .layout = TBlockLayout::Standard,
                         .ops = OpL | OpR | OpW,
                         .defaults = {1080}};
        b.hooks.atEnd = scriptConstant(1080);
        t.push_back(std::move(b));
    }
    // The counterpart of block 57: the standard layout has the reducer points in Rif and the gas
    // points here in RifMot. Block 98 reverses this for the alternate layout, so a change to one
    // list of points affects both layouts.
    t.push_back({.number = 97,
                 .id = 92,
                 .section = "Temperatura",
                 .key = "RifMot",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 10,
                 .groups = G20,
                 .layout = TBlockLayout::Standard,
                 .hooks = afterDefaultsHook(computedDefaults(gasBreakpoints()))});
    t.push_back({.number = 98,
                 .id = 92,
                 .section = "Temperatura",
                 .key = "RifMot",
                 .keyForm = TKeyForm::Indexed,
                 .cols = 10,
                 .groups = G20 | G40,
                 .layout = TBlockLayout::Alternate,
                 .loadOnFileOnly = true,
                 .hooks = afterDefaultsHook(computedDefaults(reducerBreakpoints()))});
    return t;
}
