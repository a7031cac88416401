// qevdefaultsgen: writes the edition's built-in default configurations.
//
// Run by the build before the personalisation library is linked. For every id
// that the edition's _GetResourceId answers (each ECU model, both fuels, with
// and without the full-group flag, each offered injector type), the program's
// own transfer engine loads the tables' coded defaults into the parameter
// image of a data module, with the fuel, the full-group flag and the injector
// type of that id held in force from the first block on, and saves the image, scrambled with the edition's key, as
// <out>/256/<id>.cfg. The library then embeds them as type 256 resources.
//
// The generator binds the edition's getters from the library's own sources
// (the static logic library and its export shell) rather than loading the
// library it is building: no cycle. It needs the communication library (the
// offline link) and the language library beside it, as the program does.
//
// With a memory file named, it then sets up the communication library's
// simulated ECU of every model and fuel as the program sets up a blank ECU at
// start-up (the default configuration of that ECU loaded, then written whole
// into it) and writes what the ECU then holds, code by code: the simulated
// ECU starts from that file, so it answers as a car configured from the very
// defaults the program offers.
//
// Its data modules and the simulated ECU run on a fake clock: the waits for
// the ECU (the pause after a transfer, the restart after a write) advance
// simulated time instead of sleeping, so the run takes the time of its work,
// and its day is a fixed one, so the files are the same on any day.
//
// Usage: qevdefaultsgen <output folder> [<library folder> [<memory file>]]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <span>
#include <string>

#include "Clock.h"
#include "Edition.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "ResourceTable.h"
#include "TransferContext.h"
#include "TransferEngine.h"
#include "TransferTables.h"
#include "EcuSim.h"
#include "iodata.h"

// The export shell's getters (Exports.cpp is compiled into this tool).
extern "C" {
void _InitPers();
int32_t _GetPersData(const char *);
int32_t _GetPersProg(int32_t);
uint8_t _GetCliCode(const char *);
uint16_t _GetSubCliCode();
int32_t _GetPersIndex(uint32_t);
const char *_GetPersEcu(uint8_t);
void _GetPersCode(char *, int32_t, uint32_t);
const char *_GetStringCliCode();
int32_t _GetMaxPers();
const char *_GetPass();
const char *_GetPassIndex(int32_t);
const char *_GetLoginData(int32_t);
const char *_GetConfExt(uint8_t);
const char *_GetConfExtIndex(int32_t);
const char *_GetProgExt(int32_t);
uint8_t _GetDefInjType(int32_t, int32_t);
uint8_t _GetDefFuelType(int32_t);
const char *_GetInjName(uint8_t);
uint8_t _GetInjCode(const char *);
int8_t _GetDefRowKMap();
int8_t _GetDefColKMap();
const char *_GetRegKey();
const char *_GetAppName();
int32_t _GetResourceId(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t _GetCalibratingId(int32_t);
uint32_t _GetDefInterColor();
const uint32_t *_GetInjParam(uint8_t);
}

// The tool embeds no resources of its own.
std::span<const pers::EmbeddedResource> pers::embeddedResources()
{
    return {};
}

namespace {

TPersGetters editionGetters()
{
    TPersGetters g;
    g.InitPers = &_InitPers;
    g.GetPersData = &_GetPersData;
    g.GetPersProg = &_GetPersProg;
    g.GetCliCode = &_GetCliCode;
    g.GetSubCliCode = &_GetSubCliCode;
    g.GetPersIndex = &_GetPersIndex;
    g.GetPersEcu = &_GetPersEcu;
    g.GetPersCode = &_GetPersCode;
    g.GetStringCliCode = &_GetStringCliCode;
    g.GetMaxPers = &_GetMaxPers;
    g.GetPass = &_GetPass;
    g.GetPassIndex = &_GetPassIndex;
    g.GetLoginData = &_GetLoginData;
    g.GetConfExt = &_GetConfExt;
    g.GetConfExtIndex = &_GetConfExtIndex;
    g.GetProgExt = &_GetProgExt;
    g.GetDefInjType = &_GetDefInjType;
    g.GetDefFuelType = &_GetDefFuelType;
    g.GetInjName = &_GetInjName;
    g.GetInjCode = &_GetInjCode;
    g.GetDefRowKMap = &_GetDefRowKMap;
    g.GetDefColKMap = &_GetDefColKMap;
    g.GetRegKey = &_GetRegKey;
    g.GetAppName = &_GetAppName;
    g.GetResourceId = &_GetResourceId;
    g.GetCalibratingId = &_GetCalibratingId;
    g.GetDefInterColor = &_GetDefInterColor;
    g.GetInjParam = &_GetInjParam;
    return g;
}

// What one default configuration stands for.
struct DefaultOf {
    int model;
    int fuel;
    bool fullGroup;
    int injector;
};

// Every id of the edition's table, each with the first case that names it.
// The models the program sets offline come first, so each family's default
// is made under the identity that an offline load gives.
std::map<int, DefaultOf> resourceIds(const TPersonalisation &pers)
{
    std::vector<int> models = {55, 56, 37, 38, 99};
    for (const pers::EcuModelEntry &m : pers::Edition::models())
        if (std::find(models.begin(), models.end(), int(m.code)) == models.end())
            models.push_back(m.code);
    const int prog = pers.GetPersProg(-1);
    std::vector<int> injectors;
    for (int i = 0; i < 256; ++i) {
        const uint8_t t = pers.GetDefInjType(prog, i);
        if (t == pers::kNoInjector)
            break;
        injectors.push_back(t);
    }
    if (injectors.empty())
        injectors.push_back(0);
    std::map<int, DefaultOf> out;
    for (int model : models)
        for (int fuel : {0, 1})
            for (bool full : {false, true})
                for (int inj : injectors) {
                    const int id =
                        pers.GetResourceId(model, fuel, full ? 1 : 0, inj, pers.GetCliCode(), pers.GetSubCliCode());
                    if (id != 0 && !out.count(id))
                        out[id] = {model, fuel, full, inj};
                }
    return out;
}

// The identity of a default held in force through a load: after every block,
// so each block that computes its defaults from the fuel, the full-group flag
// or the injector type sees the values of the default it is part of, even
// after an earlier block of the same load has put its own coded defaults
// (the flag words, the injector block) over them. False when a value did not
// go in (offline, the library keeps every write: a fault of the generator).
bool holdIdentity(TStreamDati &dm, const DefaultOf &d)
{
    bool held = true;
    if (dm.GetGeneralFlag(1) != (d.fuel == 1))
        held = dm.SetGeneralFlag(1, d.fuel == 1) && held;
    if (dm.GetGeneralFlag(18) != d.fullGroup)
        held = dm.SetGeneralFlag(18, d.fullGroup) && held;
    for (int bank : {0, 1})
        if (dm.RawValue(148, bank) != d.injector)
            held = dm.SetInjectorType(bank, d.injector) && held;
    return held;
}

// The transfer tables with holdIdentity after each block.
TTransferTable holdingTables(TStreamDati &dm, const DefaultOf *const &current)
{
    TTransferTable table = transferTables();
    for (TTransferBlock &b : table) {
        const auto hold = [&dm, &current](TTransferContext &ctx, const TTransferBlock &) {
            if (current && !holdIdentity(dm, *current))
                ctx.fail(QStringLiteral("the default's identity did not go into the image"));
        };
        if (b.hooks.run) {
            b.hooks.run = [run = b.hooks.run, hold](TTransferContext &ctx, const TTransferBlock &block) {
                run(ctx, block);
                hold(ctx, block);
            };
        } else {
            b.hooks.atEnd = [atEnd = b.hooks.atEnd, hold](TTransferContext &ctx, const TTransferBlock &block) {
                if (atEnd)
                    atEnd(ctx, block);
                hold(ctx, block);
            };
        }
    }
    return table;
}

bool writeDefault(TStreamDati &dm, TTransferEngine &engine, const DefaultOf &d, const DefaultOf *&current,
                  const QString &path)
{
    dm.SetOfflineIdentity(d.model);
    current = &d;
    const bool loaded =
        holdIdentity(dm, d) && engine.TransferConfiguration(TransferLoad, QString(), 0, GroupAll, false);
    current = nullptr;
    if (!loaded || !dm.SetConfigurationName(QByteArrayLiteral("DEFAULT")))
        return false;
    return engine.TransferConfiguration(TransferSave, path, 0, GroupAll, false);
}

// The serial codes a simulated ECU can hold.
constexpr int kLastSerialCode = 300;
constexpr int kConfigurationName = 53;

// The day every engine of the generator stamps its writes with: the date
// stamp a load gives, so the files it writes are the same on any day.
QDate generatorDay()
{
    return TTransferEngine::DateStampOrigin().addDays(TTransferEngine::DefaultDateStamp);
}

// The simulated ECU of `model` and `fuel` after the default configuration
// `cfg` was written into it, as lines of the memory file.
int64_t fakeNow(void *clock)
{
    return static_cast<qev::FakeClock *>(clock)->nowMs();
}

bool simulatedCar(TStreamDati &dm, qev::FakeClock &clock, int model, int fuel, const QString &cfg, QByteArray &text)
{
    ecu::EcuLink *link = dm.QevConnection()->Link();
    ecu::EcuSimulation *sim = link ? link->Simulation() : nullptr;
    if (!sim)
        return false;
    sim->ResetSimulation();
    sim->SetTimeSource(&fakeNow, &clock);
    if (!sim->SetSwitch("model", std::to_string(model).c_str()) || !sim->SetSwitch("fuel", fuel ? "cng" : "lpg") ||
        !link->Connect() || !dm.IdentifyEcu())
        return false;
    bool ok = false;
    {
        TTransferEngine engine(dm);
        dm.SetLoadWithoutEcuWrite(true);
        ok = engine.TransferConfiguration(TransferLoad, cfg, 0, GroupAll, false);
        dm.SetLoadWithoutEcuWrite(false);
        ok = ok && engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false);
    }
    if (ok) {
        text += QStringLiteral("model %1 %2\n").arg(model).arg(fuel ? "cng" : "lpg").toLatin1();
        for (int code = 0; code <= kLastSerialCode; ++code) {
            // The configuration's name and official mark stay the ECU's own.
            if (code == kConfigurationName)
                continue;
            QByteArray line;
            int32_t v = 0;
            for (int i = 0; sim->PeekValue(code, i, &v); ++i)
                line += ' ' + QByteArray::number(v);
            if (!line.isEmpty())
                text += QByteArray::number(code) + line + '\n';
        }
    }
    link->Disconnect();
    sim->SetTimeSource(nullptr, nullptr);
    return ok;
}

// Every model the edition offers, both fuels, from the defaults just written
// in `out`: the memory file of the simulated ECU.
bool writeSimulatedCars(TPersonalisation &pers, const QDir &out, const QString &path)
{
    std::vector<int> models = {55, 56, 37, 38, 99};
    for (const pers::EcuModelEntry &m : pers::Edition::models())
        if (std::find(models.begin(), models.end(), int(m.code)) == models.end())
            models.push_back(m.code);
    const int injector = pers.GetDefInjType(pers.GetPersProg(-1), 0) & 0xFF;
    qev::FakeClock clock;
    clock.setToday(generatorDay());
    TStreamDati dm(pers, &clock, nullptr, nullptr);
    dm.SetTimerIOEnabled(false);
    QByteArray text = "# The simulated ECU of each model and fuel, configured from the program's\n"
                      "# built-in default: serial code, then its elements. Written by the build.\n";
    for (int model : models)
        for (int fuel : {0, 1}) {
            const int id = pers.GetResourceId(model, fuel, 0, injector, pers.GetCliCode(), pers.GetSubCliCode());
            const QString cfg = out.filePath(QStringLiteral("256/%1.cfg").arg(id));
            if (id == 0 || !QFile::exists(cfg))
                continue;
            if (!simulatedCar(dm, clock, model, fuel, cfg, text)) {
                std::fprintf(stderr, "qevdefaultsgen: the simulated ECU %d (%s) could not be configured\n", model,
                             fuel ? "cng" : "lpg");
                return false;
            }
        }
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: qevdefaultsgen <output folder> [<library folder>]\n");
        return 2;
    }
    // The data module opens settings: keep them away from the user's.
    QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    qev::LibraryLoader::setSearchFolder(args.size() > 2 ? args[2] : QCoreApplication::applicationDirPath());

    TPersonalisation pers;
    if (!pers.bind(editionGetters())) {
        std::fprintf(stderr, "qevdefaultsgen: %s\n", qPrintable(pers.errorString()));
        return 1;
    }
    pers.InitPers();
    pers.InitPersonalisation();
    qev::FakeClock clock;
    clock.setToday(generatorDay());
    TStreamDati dm(pers, &clock, nullptr, nullptr);
    dm.SetTimerIOEnabled(false);
    if (ecu::EcuLink *link = dm.QevConnection()->Link())
        link->Disconnect();
    const DefaultOf *current = nullptr;
    TTransferEngine engine(dm, holdingTables(dm, current));

    const QDir out(args[1]);
    if (!out.mkpath(QStringLiteral("256"))) {
        std::fprintf(stderr, "qevdefaultsgen: cannot create %s\n", qPrintable(out.filePath(QStringLiteral("256"))));
        return 1;
    }
    const std::map<int, DefaultOf> ids = resourceIds(pers);
    if (ids.empty()) {
        std::fprintf(stderr, "qevdefaultsgen: the edition names no default configuration\n");
        return 1;
    }
    for (const auto &[id, d] : ids) {
        const QString path = out.filePath(QStringLiteral("256/%1.cfg").arg(id));
        if (!writeDefault(dm, engine, d, current, path)) {
            std::fprintf(stderr, "qevdefaultsgen: default configuration %d could not be written\n", id);
            return 1;
        }
    }
    std::printf("qevdefaultsgen: %zu default configurations\n", ids.size());
    if (args.size() > 3) {
        if (!writeSimulatedCars(pers, out, args[3])) {
            std::fprintf(stderr, "qevdefaultsgen: %s could not be written\n", qPrintable(args[3]));
            return 1;
        }
        std::printf("qevdefaultsgen: the simulated ECU's memory in %s\n", qPrintable(args[3]));
    }
    return 0;
}
