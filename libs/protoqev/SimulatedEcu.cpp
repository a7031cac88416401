/*
 * Plays an ECU on a diagnostic link without hardware: m_memory holds the parameters, m_engine the
 * running engine, m_calibration the calibration runs, and m_settings the switches that shape
 * answers and failures. State catches up with the clock when a call reaches update(). Parameter
 * reads, writes and commands first pass begin(), which refreshes the state, checks the link and
 * fires scripted losses; fail() and done() record the outcome in m_status. Reads need a link
 * opened by Connect() or by a boot probe that finds an application, while writes made offline are
 * range-checked and accepted without being stored.
 */
#include "SimulatedEcu.h"

#include "FirmwareSRecords.h"
#include "InjectionSequence.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace protoqev {

namespace {

// Parameter code of the fault bytes, elements 0 to 4. Bits 0 and 1 of byte 0 are paired with the
// gas and petrol injector masks below, and syncInjectorFaults() keeps them consistent.
constexpr int kFaultCode = 29;
constexpr int kGasInjectorMask = 32;
constexpr int kPetrolInjectorMask = 33;
constexpr int kSequenceCode = 14;
// Fills the elements of kSequenceCode that have no injector, so it must stay distinct from the
// real slot numbers.
constexpr int kNoSlot = 182;

// The unused argument gives it the shape of an injected time source. A steady clock is used
// because wall-clock adjustments must not move simulated time.
int64_t steadyNow(void *)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

SimulatedEcu::SimulatedEcu() { ResetSimulation(); }

// The pointer is kept for later resets, so the object must outlive its use here. The switch
// settings return to their defaults as well, so set switches after this call, not before.
void SimulatedEcu::useConfiguredMemory(const ConfiguredMemory *configured)
{
    m_configured = configured;
    ResetSimulation();
}

// An unset or empty variable counts as success, since having no profile is a normal case. False
// means that a named profile failed to load.
bool SimulatedEcu::applyEnvironmentProfile()
{
    const char *path = std::getenv("QEV_SIM_PROFILE");
    if (!path || !*path)
        return true;
    return LoadProfile(path);
}

// Lets switches be changed while the simulation runs. It is called on connecting, on probing and
// at the start of each gated operation, so the modification time is compared first and an
// unchanged file is not parsed again.
void SimulatedEcu::applyLiveSwitches()
{
    const char *path = std::getenv("QEV_SIM_LIVE");
    if (!path || !*path)
        return;
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(path, ec);
    // A file that is missing or cannot be queried is ignored here, so the live file may be created
    // later, while the program is running.
    if (ec || stamp == m_liveStamp)
        return;
    m_liveStamp = stamp;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Text after '#' is dropped; without a '#', find() gives npos and substr() keeps the whole
        // line. A line "model = 93 # test" ends up as key "model" and value "93".
        line = line.substr(0, line.find('#'));
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const auto trim = [](std::string t) {
            // The carriage return is in the set so that files with Windows line ends work too. A
            // string of blanks has no first character to keep and becomes empty.
            const auto b = t.find_first_not_of(" \t\r");
            const auto e = t.find_last_not_of(" \t\r");
            return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
        };
        const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        // A rejected line is reported and the loop goes on, so one bad switch does not hold back
        // those after it.
        if (!SetSwitch(key.c_str(), value.c_str()))
            std::fprintf(stderr, "QEV_SIM_LIVE: %s\n", m_error.c_str());
    }
}

// ---- time and state --------------------------------------------------------

int64_t SimulatedEcu::now()
{
    // The first call after a reset fixes the origin, so simulated time starts at 0 whatever the
    // source reads.
    const int64_t src = m_nowFn ? m_nowFn(m_nowCtx) : steadyNow(nullptr);
    if (!m_originSet) {
        m_origin = src;
        m_originSet = true;
    }
    // Keeps time from running backwards if the source does: the largest value reached so far is
    // returned until the source passes it.
    m_lastNow = std::max(m_lastNow, src - m_origin);
    return m_lastNow;
}

void SimulatedEcu::SetTimeSource(ecu::SimNowFn nowMs, void *ctx)
{
    // Must be read from the old source before the switch. If time stands at 500 and the new source
    // reads 10000, the origin becomes 9500 and the next now() carries on from 500.
    const int64_t t = now();
    m_nowFn = nowMs;
    m_nowCtx = ctx;
    // Simulated time goes on from where it stood.
    m_origin = (m_nowFn ? m_nowFn(m_nowCtx) : steadyNow(nullptr)) - t;
}

// Puts settings, memory, engine, link and clock back to the start. The time source and the
// configured memory are kept. Settings are reset first because the memory and engine resets read
// them, and applySettingsToMemory() comes last because it writes on top of the fresh memory.
void SimulatedEcu::ResetSimulation()
{
    m_settings = SimSettings();
    m_memory.reset(m_settings.model, m_settings.cng, m_configured);
    m_engine.reset(m_settings.seed);
    m_calibration.reset();
    m_originSet = false;
    m_lastNow = 0;
    m_connected = false;
    m_reconnecting = false;
    m_applicationPresent = true;
    m_downUntil = 0;
    m_readyAt = 0;
    m_lost = false;
    m_calibrationDone = false;
    m_initialising = false;
    // -1 means that no fuel is forced; afterWrite() sets 0 or 1.
    m_forcedFuel = -1;
    m_status = ecu::kStatusOk;
    m_calls = 0;
    m_opCalls = 0;
    m_error.clear();
    applySettingsToMemory();
}

// Copies the settings that a PC can read back into parameters. It runs again after identity
// switches and profile loads, so flag words are read, changed in one bit and written back, which
// leaves their other bits alone.
void SimulatedEcu::applySettingsToMemory()
{
    const SimSettings &s = m_settings;
    // Another model or fuel is another car: it starts from its own
    // configuration, when one is known.
    if (m_configured && (s.model != m_memory.model() || s.cng != m_memory.cng()) &&
        (m_configured->find(s.model, s.cng) || m_configured->find(m_memory.model(), m_memory.cng())))
        m_memory.reset(s.model, s.cng, m_configured);
    m_memory.setModel(s.model);
    m_memory.setPressDiffBytes(s.pressDiffBytes);
    int32_t control = 0;
    m_memory.get(1, 0, &control);
    m_memory.set(1, 0, s.blank ? (control | 1) : (control & ~1));
    // 255 is the customer code shown while the ECU is factory-blank; the configured one appears
    // when this runs again after that state has ended.
    const int customer = s.factoryBlank ? 255 : s.customer;
    m_memory.set(64, 0, customer);
    // A negative sub-customer means that the parameter does not exist, which lookup() answers as
    // absent. The stored value is merely kept from going negative.
    m_memory.set(51, 0, std::max(0, s.subCustomer));
    m_memory.set(21, 0, s.subVersion);
    m_memory.set(76, 0, s.minPcVersion);
    m_memory.set(91, 0, s.recPcVersion);
    int32_t flag1 = 0;
    m_memory.get(3, 0, &flag1);
    m_memory.set(3, 0, s.cng ? (flag1 | 2) : (flag1 & ~2));
    const int32_t block[] = {s.model, customer, s.firmwareMajor, s.firmwareMinor, s.subVersion};
    // Bytes 5..19 tell one car's ECU from another's: the serial number in
    // bytes 5..8 when one is set, else a pattern of the seed.
    const auto idByte = [&s](int i) -> int32_t {
        // The serial goes in low byte first: 0x12345678 gives 0x78 in byte 5 and 0x12 in byte 8.
        // Bytes 9 to 19 follow the seed even when a serial is set.
        if (s.serial && i < 9)
            return int32_t((s.serial >> (8 * (i - 5))) & 0xFF);
        // With seed 1, byte 5 is 31 + 85 + 90 = 206, or 0xCE. The same seed gives the same bytes,
        // so a simulated car keeps its identity between runs.
        return int32_t((s.seed * 31u + uint32_t(i) * 17u + 0x5Au) & 0xFF);
    };
    for (int i = 0; i < 20; ++i)
        m_memory.set(0, i, i < 5 ? block[i] : idByte(i));
    m_engine.setMode(s.engine);
    // Armed by the switch: bit 0 of parameter 217 set, the acquisition started.
    int32_t autocal = 0;
    if (s.advancedCalibration && m_memory.get(217, 0, &autocal)) {
        m_memory.set(217, 0, autocal | 1);
        // Started just from phase 0, because this method runs again for unrelated identity
        // switches and must not restart an acquisition in progress.
        if (m_calibration.adaptivePhase(now()) == 0)
            m_calibration.adaptiveRestart(now());
    }
}

// Brings the state up to the present and is run at the start of the public operations that depend
// on time. Several steps feed the next: faults fall due, a stale forced fuel is dropped, and then
// the engine advances with the inputs that result.
void SimulatedEcu::update()
{
    const int64_t t = now();
    // Parameter 2 reads 172 once the ECU is ready and 0 before that, so a PC can wait for
    // readiness after a restart.
    m_memory.set(2, 0, t >= m_readyAt ? 172 : 0);
    for (auto &f : m_settings.faults) {
        // The raised flag makes each scheduled fault fire once. Without it, a fault that the PC
        // has cleared would come back on the next call.
        if (!f.raised && t >= f.atMs) {
            f.raised = true;
            RaiseFault(f.faultByte, f.bit);
        }
    }
    // A forced fuel lasts as long as the engine runs. It is dropped before engineInputs() is
    // built, so the model does not see the old choice.
    if (!m_engine.running())
        m_forcedFuel = -1;
    m_engine.advanceTo(t, engineInputs());
    // This stays true on later calls too, so the slots are simply rewritten. With no table and
    // four cylinders the elements become 0, 1, 2, 3 and then 182 four times.
    if (m_calibration.sequenceDone(t, m_settings.sequenceMs)) {
        // The petrol injectors found in the slots of the injection type's
        // table; a type with no table fires one slot per cylinder.
        int32_t type = 0;
        m_memory.get(52, 0, &type);
        const int row = ecu::SequenceTableRow(type);
        const int cylinders = std::clamp(engineInputs().cylinders, 1, 8);
        for (int i = 0; i < 8; ++i)
            m_memory.set(kSequenceCode, i,
                          row >= 0 ? (ecu::kSequenceCylinderBits[row][i] ? ecu::kSequenceSlotNumbers[row][i] : kNoSlot)
                                   : (i < cylinders ? i : kNoSlot));
    }
}

// Derives the engine model's inputs from current memory and settings at each call, so a parameter
// written by the PC takes effect at the next update. A parameter that cannot be read leaves the
// default of EngineInputs in place.
EngineInputs SimulatedEcu::engineInputs() const
{
    EngineInputs in;
    int32_t v = 0;
    // The cylinders: the injection type (parameter 52) plus one, its low 4
    // bits; the count that the configuration screens show and write.
    int cylinderCode = 0;
    if (m_memory.get(52, 0, &v))
        cylinderCode = (v + 1) & 0x0F;
    if (cylinderCode)
        in.cylinders = cylinderCode;
    if (m_memory.get(15, 0, &v))
        in.changeoverRaw = v;
    if (m_memory.get(172, 0, &v))
        in.cutOutMask = v & 0x3FF;
    in.forcedFuel = m_forcedFuel;
    const int model = m_settings.model;
    // The injector positions follow the cylinder code; the four-injector
    // liquid ECU uses the first two of each bank.
    if (model == 99 && m_settings.subVersion == 0)
        in.positions = 0x033;
    else
        in.positions = EngineModel::injectorPositions(cylinderCode);
    // Without a known layout the first positions are used, one per cylinder: four cylinders give
    // (1 << 4) - 1 = 0x0F. The clamp keeps the mask between one and ten bits.
    if (in.positions == 0)
        in.positions = (1 << std::clamp(in.cylinders, 1, 10)) - 1;
    in.batteryRatio = (model == 93 || model == 94 || model == 99) ? 4.0 : 3.0;
    in.pump = model == 99;
    in.obdType = m_settings.obdType;
    return in;
}

double SimulatedEcu::tickMs() const
{
    int32_t base = 0;
    if (!m_memory.get(121, 0, &base) || base <= 0)
        base = 2560;
    return base * 0.004 * 0.00025;
}

// ---- link ------------------------------------------------------------------

void SimulatedEcu::post(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (m_notify.window && m_notify.post)
        m_notify.post(m_notify.window, msg, wParam, lParam);
}

// Prefers the send callback and falls back to post when there is none. Without a window, progress
// is silently dropped.
void SimulatedEcu::sendProgress(int percent)
{
    if (!m_notify.window)
        return;
    if (m_notify.send)
        m_notify.send(m_notify.window, ecu::kMsgTransferProgress, percent, 0);
    else if (m_notify.post)
        m_notify.post(m_notify.window, ecu::kMsgTransferProgress, percent, 0);
}

// The window is told about changes of state, not about calls, so connecting twice posts one
// message. linkDown() follows the same rule.
void SimulatedEcu::linkUp()
{
    if (!m_connected) {
        m_connected = true;
        post(ecu::kMsgMainNotify, 0, 1);
    }
}

void SimulatedEcu::linkDown()
{
    if (m_connected) {
        m_connected = false;
        post(ecu::kMsgMainNotify, 0, 0);
    }
}

// Unlike a plain linkDown(), this records when the link broke. Connect() and
// ReadBootIdentification() then time out until linkDownMs has passed, or for good when it is
// negative. With a loss at 5000 and linkDownMs 2000, connecting works again from 7000.
void SimulatedEcu::loseLink()
{
    m_lost = true;
    m_lostAt = now();
    linkDown();
}

// Two deadlines follow a restart. At t = 1000 with downMs 500 and readyMs 300, the ECU answers
// again from 1500 and parameter 2 reads 172 from 1800. Calibration and sequence runs do not
// survive it.
void SimulatedEcu::restartEcu(int64_t downMs)
{
    const int64_t t = now();
    linkDown();
    m_calibration.stop();
    m_calibration.sequenceStop();
    m_downUntil = t + downMs;
    m_readyAt = m_downUntil + m_settings.readyMs;
    // Cleared at once, because update() would not correct the old ready value until the next call.
    m_memory.set(2, 0, 0);
}

// Clears the flag directly instead of calling linkDown(), so no message is posted to the window.
void SimulatedEcu::Shutdown() { m_connected = false; }

void SimulatedEcu::SetMessageText(const char *utf8, int32_t index)
{
    if (index >= 0 && index < int32_t(std::size(m_texts)))
        m_texts[index] = utf8 ? utf8 : "";
}

// Returns a reference, so an index out of range needs a string that outlives the call; the static
// one serves for that.
const std::string &SimulatedEcu::messageText(int index) const
{
    static const std::string empty;
    return (index >= 0 && index < int(std::size(m_texts))) ? m_texts[index] : empty;
}

// Refuses while the ECU is absent, has no application, is restarting, or is still inside the
// outage begun by loseLink(). Once that outage is over, the first successful attempt clears it.
bool SimulatedEcu::Connect()
{
    applyLiveSwitches();
    update();
    const int64_t t = now();
    // A factory-fresh ECU's application answers although it is not usable yet.
    if (m_settings.noEcu || !(IsApplicationPresent() || m_settings.factoryBlank) || t < m_downUntil)
        return fail(ecu::kStatusTimeout);
    if (m_lost) {
        if (m_settings.linkDownMs < 0 || t < m_lostAt + m_settings.linkDownMs)
            return fail(ecu::kStatusTimeout);
        m_lost = false;
    }
    linkUp();
    return done();
}

void SimulatedEcu::Disconnect() { linkDown(); }

bool SimulatedEcu::IsConnected()
{
    update();
    return m_connected;
}

// A factory-blank ECU counts as having no usable application, which is why Connect() tests
// factoryBlank separately.
bool SimulatedEcu::IsApplicationPresent()
{
    return m_applicationPresent && !m_settings.noApplication && !m_settings.factoryBlank;
}

// Does not require an application or an open link, so an ECU with nothing but its boot loader can
// still be identified. It obeys the same restart and outage times as Connect().
bool SimulatedEcu::ReadBootIdentification(ecu::BootIdentification *record)
{
    applyLiveSwitches();
    update();
    if (!record)
        return fail(ecu::kStatusBadArg);
    const int64_t t = now();
    const bool down = m_lost && (m_settings.linkDownMs < 0 || t < m_lostAt + m_settings.linkDownMs);
    if (m_settings.noEcu || t < m_downUntil || down)
        return fail(ecu::kStatusTimeout);
    m_lost = false;
    const int modelByte = m_settings.modelViaExt ? 3 : m_settings.model;
    int32_t customer = 0;
    m_memory.get(64, 0, &customer);
    *record = ecu::BootIdentification();
    // Customer code in the low byte, model in the next: customer 5 and model 99 give 0x6305. With
    // modelViaExt the model byte is 3, giving 0x0305, and the real model is found in bootExtWord.
    record->bootWord = uint32_t(customer & 0xFF) | (uint32_t(modelByte & 0xFF) << 8);
    record->bootExtWord = uint16_t(m_settings.model & 0xFF);
    // The probe opens the link to a running application.
    if (IsApplicationPresent())
        linkUp();
    return done();
}

// Returns false, as done() returns true, so that callers can set the status and leave in one
// statement.
bool SimulatedEcu::fail(int32_t status)
{
    m_status = status;
    return false;
}

bool SimulatedEcu::done()
{
    m_status = ecu::kStatusOk;
    return true;
}

// Gate for operations that need the link. Live switches come first, so that a change made in the
// file already affects this call, and update() follows with the new settings.
bool SimulatedEcu::begin(const char *op, Access access)
{
    applyLiveSwitches();
    update();
    if (!m_connected) {
        // A write without a link still returns false here, but the flag lets the write gate carry
        // on in offline mode. A link lost further down leaves the flag false, so that write fails
        // instead of passing as an offline edit.
        m_offlineWrite = access == Access::Write;
        return fail(ecu::kStatusTimeout);
    }
    m_offlineWrite = false;
    ++m_calls;
    bool lose = false;
    // Counts calls made while connected, since the last reset: with loseLinkAfter 3, three calls
    // pass and the fourth loses the link.
    if (m_settings.loseLinkAfter > 0 && m_calls > m_settings.loseLinkAfter) {
        m_settings.loseLinkAfter = 0;  // fires once
        lose = true;
    }
    // The counter advances when the operation name matches, so a loseLinkAtCount of 2 lets the
    // first such call through and breaks the second. Clearing the name makes this fire once.
    if (!m_settings.loseLinkAt.empty() && m_settings.loseLinkAt == op &&
        ++m_opCalls >= m_settings.loseLinkAtCount) {
        m_settings.loseLinkAt.clear();
        m_opCalls = 0;
        lose = true;
    }
    if (lose) {
        loseLink();
        return fail(ecu::kStatusTimeout);
    }
    return true;
}

// Finds the layout for a descriptor's code, or sets the absent status and returns null, so callers
// can just return false. Codes switched off in the settings look the same as codes that the model
// lacks.
const CodeLayout *SimulatedEcu::lookup(uint32_t descriptor)
{
    const int code = ecu::descCode(descriptor);
    const CodeLayout *l = m_memory.layout(code);
    if (!l || m_settings.absent.count(code) || (code == 51 && m_settings.subCustomer < 0)) {
        fail(ecu::kStatusAbsent);
        return nullptr;
    }
    return l;
}

bool SimulatedEcu::ReadIdentification(ecu::EcuIdentification *record)
{
    if (!record)
        return fail(ecu::kStatusBadArg);
    if (!begin("ReadIdentification", Access::Read))
        return false;
    int32_t customer = 0, sub = 0;
    m_memory.get(64, 0, &customer);
    m_memory.get(51, 0, &sub);
    *record = ecu::EcuIdentification();
    record->customerCode = uint8_t(customer);
    record->modelCode = uint8_t(m_settings.modelViaExt ? 3 : m_settings.model);
    record->firmwareMinor = uint8_t(m_settings.firmwareMinor);
    record->firmwareMajor = uint8_t(m_settings.firmwareMajor);
    record->secondModelCode = uint8_t(m_settings.model);
    // A real sub-customer code is masked to 16 bits, so 0x10000 cannot be mistaken for one and
    // stands for an absent parameter.
    record->subCustomerCode = m_settings.subCustomer < 0 || m_settings.absent.count(51) ? 0x10000 : (sub & 0xFFFF);
    return done();
}

// ---- reads -----------------------------------------------------------------

int SimulatedEcu::elementIndex(const CodeLayout &l, int row, int col) const
{
    if (row < 0 || col < 0)
        return -1;
    // Maps are stored row by row: with 12 columns, row 2 and column 3 give element 27. A position
    // outside the map gives -1.
    if (l.cols > 0)
        return (col < l.cols && row < l.count / l.cols) ? row * l.cols + col : -1;
    // A vector read as a one-row or one-column map.
    if (row == 0 && col < l.count)
        return col;
    if (col == 0 && row < l.count)
        return row;
    return -1;
}

bool SimulatedEcu::ReadValue(uint32_t descriptor, int32_t *values, int32_t capacity)
{
    // The arguments are checked before begin(), so a malformed request does not count towards a
    // scripted link loss.
    const int n = (descriptor & ecu::kDescArray) ? ecu::descCount(descriptor) : 1;
    if (!values || n < 1 || n > capacity)
        return fail(ecu::kStatusBadArg);
    if (!begin("ReadValue", Access::Read))
        return false;
    const CodeLayout *l = lookup(descriptor);
    if (!l)
        return false;
    if (n > l->count)
        return fail(ecu::kStatusBadArg);
    for (int i = 0; i < n; ++i) {
        int32_t v = 0;
        m_memory.get(l->code, i, &v);
        values[i] = EcuMemory::asDescriptor(descriptor, v);
    }
    return done();
}

// On a vector the index picks one element; on a map it picks a row and several values come back.
// The caller's buffer must have room for them, which capacity enforces.
bool SimulatedEcu::ReadIndexedValue(uint32_t descriptor, int32_t *values, int32_t capacity, int32_t index)
{
    if (!values || capacity < 1 || index < 0)
        return fail(ecu::kStatusBadArg);
    if (!begin("ReadIndexedValue", Access::Read))
        return false;
    const CodeLayout *l = lookup(descriptor);
    if (!l)
        return false;
    int first = index, n = 1;
    if (l->cols > 0) {
        // A map answers a row: its own row length, or fewer when the request asks fewer.
        if (index >= l->count / l->cols)
            return fail(ecu::kStatusBadArg);
        first = index * l->cols;
        n = l->cols;
        // The shortest of row length, requested count and capacity wins. With 12 columns, index 2
        // and a requested count of 4, elements 24 to 27 are read.
        if (ecu::descCount(descriptor) > 0)
            n = std::min(n, ecu::descCount(descriptor));
        n = std::min(n, capacity);
    } else if (index >= l->count) {
        return fail(ecu::kStatusBadArg);
    }
    for (int i = 0; i < n; ++i) {
        int32_t v = 0;
        m_memory.get(l->code, first + i, &v);
        values[i] = EcuMemory::asDescriptor(descriptor, v);
    }
    return done();
}

bool SimulatedEcu::ReadMatrixValue(uint32_t descriptor, int32_t *value, int32_t row, int32_t col)
{
    if (!value)
        return fail(ecu::kStatusBadArg);
    if (!begin("ReadMatrixValue", Access::Read))
        return false;
    const CodeLayout *l = lookup(descriptor);
    if (!l)
        return false;
    const int i = elementIndex(*l, row, col);
    if (i < 0)
        return fail(ecu::kStatusBadArg);
    int32_t v = 0;
    m_memory.get(l->code, i, &v);
    *value = EcuMemory::asDescriptor(descriptor, v);
    return done();
}

// On entry length holds the buffer size, on success the number of bytes copied; a longer packet is
// cut to fit. The content comes from the models as begin() has just updated them.
bool SimulatedEcu::ReadPacket(int32_t packet, uint8_t *data, int32_t *length)
{
    if (!data || !length || *length < 1)
        return fail(ecu::kStatusBadArg);
    if (!begin("ReadPacket", Access::Read))
        return false;
    const int p = (packet & int32_t(ecu::kDescPacket)) ? (packet & 0xFF) : packet;
    if (p == m_settings.failPacket) {
        // A positive count is used up by refusals: with 2, two reads fail and the third works. A
        // count of 0 is never decremented, so the packet goes on being refused.
        if (m_settings.failPacketCount > 0 && --m_settings.failPacketCount == 0)
            m_settings.failPacket = -1;
        return fail(ecu::kStatusRefused);
    }
    const int64_t t = now();
    const EngineInputs in = engineInputs();
    std::vector<uint8_t> bytes;
    switch (p) {
    case 1: bytes = m_engine.livePacket(in, tickMs()); break;
    case 2: bytes = m_engine.mapPacket(); break;
    case 3: bytes = m_calibration.statusPacket(t); break;
    case 4: bytes = m_engine.injectionPacket(false, in, tickMs()); break;
    case 5: bytes = m_engine.injectionPacket(true, in, tickMs()); break;
    case 8: bytes = m_engine.obdPacket(in); break;
    default: return fail(ecu::kStatusAbsent);
    }
    // Overrides from the settings are laid over the finished packet. A negative offset turns into
    // a huge size_t and is skipped like one beyond the end.
    for (const auto &[where, value] : m_settings.packetBytes)
        if (where.first == p && size_t(where.second) < bytes.size())
            bytes[size_t(where.second)] = uint8_t(value);
    const int32_t n = std::min<int32_t>(int32_t(bytes.size()), *length);
    std::memcpy(data, bytes.data(), size_t(n));
    *length = n;
    return done();
}

bool SimulatedEcu::ReadValueByAddress(uint32_t descriptor, int32_t address, int32_t *value)
{
    if (!value)
        return fail(ecu::kStatusBadArg);
    if (!begin("ReadValueByAddress", Access::Read))
        return false;
    return m_memory.readAddress(descriptor, address, value) ? done() : fail(ecu::kStatusBadArg);
}

// Answers from the layout without touching the link or the status. Unknown and absent codes give
// -1, 8-bit elements 1 and wider ones 2.
int8_t SimulatedEcu::GetElementSize(uint32_t descriptor, int32_t)
{
    const int bits = m_memory.elementBits(ecu::descCode(descriptor));
    if (bits == 0 || m_settings.absent.count(ecu::descCode(descriptor)))
        return -1;
    return bits == 8 ? 1 : 2;
}

// ---- writes ----------------------------------------------------------------

bool SimulatedEcu::storeChecked(uint32_t descriptor, int first, const int32_t *values, int count)
{
    // Common end of the descriptor-based writes. Values are checked against the descriptor first,
    // since that is the one check possible offline, and against the code's own limits once the
    // layout is known.
    for (int i = 0; i < count; ++i) {
        if (!EcuMemory::fitsDescriptor(descriptor, values[i]))
            return fail(ecu::kStatusRange);
    }
    if (m_offlineWrite)  // no ECU: offline editing keeps the value on the PC
        return done();
    const CodeLayout *l = lookup(descriptor);
    if (!l)
        return false;
    if (l->readOnly || m_settings.refuseWrite.count(l->code))
        return fail(ecu::kStatusRefused);
    // Written as a subtraction so that first + count cannot overflow. With 14 elements and 4
    // values, first may be at most 10.
    if (first < 0 || count < 1 || count > l->count || first > l->count - count)
        return fail(ecu::kStatusBadArg);
    // The values are checked in a pass of their own before any is stored, so a value out of range
    // cannot leave an array half written.
    for (int i = 0; i < count; ++i) {
        if (!m_memory.fitsCode(l->code, values[i]))
            return fail(ecu::kStatusRange);
    }
    for (int i = 0; i < count; ++i)
        m_memory.set(l->code, first + i, values[i]);
    // Side effects come before the report, so the listener is called with the write's consequences
    // already in place.
    afterWrite(l->code);
    taken(ecu::SimTaken::kWrite, l->code, values[0]);
    return done();
}

// Writes pass the gate when connected; offline they are checked against the
// descriptor only and accepted.
#define QEV_WRITE_GATE(op)                                         \
    if (!begin(op, Access::Write) && !m_offlineWrite)              \
        return false;

bool SimulatedEcu::WriteArray(uint32_t descriptor, const int32_t *values, int32_t count)
{
    // The count must be the one the descriptor declares (a plain descriptor
    // declares one element; the descriptor's count field keeps 8 bits).
    const int declared = (descriptor & ecu::kDescArray) ? ecu::descCount(descriptor) : 1;
    if (!values || count < 1 || (count & 0xFF) != declared)
        return fail(ecu::kStatusBadArg);
    QEV_WRITE_GATE("WriteArray")
    return storeChecked(descriptor, 0, values, count);
}

bool SimulatedEcu::WriteValue(uint32_t descriptor, int32_t value)
{
    QEV_WRITE_GATE("WriteValue")
    return storeChecked(descriptor, 0, &value, 1);
}

bool SimulatedEcu::WriteIndexedValue(uint32_t descriptor, int32_t index, int32_t value)
{
    QEV_WRITE_GATE("WriteIndexedValue")
    return storeChecked(descriptor, index, &value, 1);
}

bool SimulatedEcu::WriteMatrixValue(uint32_t descriptor, int32_t row, int32_t col, int32_t value)
{
    QEV_WRITE_GATE("WriteMatrixValue")
    if (m_offlineWrite)
        return storeChecked(descriptor, 0, &value, 1);
    const CodeLayout *l = lookup(descriptor);
    if (!l)
        return false;
    const int i = elementIndex(*l, row, col);
    return i < 0 ? fail(ecu::kStatusBadArg) : storeChecked(descriptor, i, &value, 1);
}

bool SimulatedEcu::WriteRow(uint32_t descriptor, const int32_t *values, int32_t count, int32_t row)
{
    if (!values || count < 1 || row < 0)
        return fail(ecu::kStatusBadArg);
    QEV_WRITE_GATE("WriteRow")
    if (m_offlineWrite)
        return storeChecked(descriptor, 0, values, count);
    const CodeLayout *l = lookup(descriptor);
    if (!l)
        return false;
    // A shorter count is allowed and fills the start of the row. Vectors, with zero columns, are
    // refused before the division by cols.
    if (l->cols == 0 || count > l->cols || row >= l->count / l->cols)
        return fail(ecu::kStatusBadArg);
    return storeChecked(descriptor, row * l->cols, values, count);
}

bool SimulatedEcu::WriteValueByAddress(uint32_t descriptor, int32_t address, int32_t value)
{
    QEV_WRITE_GATE("WriteValueByAddress")
    if (!EcuMemory::fitsDescriptor(descriptor, value))
        return fail(ecu::kStatusRange);
    if (m_offlineWrite)
        return done();
    if (!m_memory.writeAddress(descriptor, address, value))
        return fail(ecu::kStatusBadArg);
    taken(ecu::SimTaken::kWrite, ecu::descCode(descriptor), value);
    return done();
}

#undef QEV_WRITE_GATE

// Does what the ECU would do of its own accord after a parameter changes. It runs for writes by
// code that succeeded while connected; offline writes return before reaching it.
void SimulatedEcu::afterWrite(int code)
{
    int32_t v = 0;
    if (code == kFaultCode) {
        syncInjectorFaults();
    } else if (code == 1 && m_settings.factoryBlank && m_memory.get(1, 0, &v)) {
        // The PC asks a fresh ECU for initialisation (bit 0 set) and, once the
        // configuration is written, clears the bit: the ECU is initialised.
        if (v & 1)
            m_initialising = true;
        else if (m_initialising)
            m_settings.factoryBlank = false;
    } else if (code == 3 && m_memory.get(3, 0, &v) && (v & (1 << 11))) {
        // The manual fuel switch: general flag 4 raised, flag 5 names the fuel.
        m_forcedFuel = (v & (1 << 12)) ? 1 : 0;
    } else if (code == 217 && m_memory.get(217, 0, &v) && (v & 1) &&
               m_calibration.adaptivePhase(now()) == 0) {
        m_calibration.adaptiveRestart(now());
    }
}

// Reports an accepted write, command or firmware to the listener, together with the identity of
// the car that took it. The record is a local variable, so the listener must copy what it wants to
// keep.
void SimulatedEcu::taken(int32_t kind, int32_t code, int32_t argument)
{
    if (!m_onTaken)
        return;
    ecu::SimTaken t;
    t.kind = kind;
    t.code = code;
    t.argument = argument;
    // Identity is byte 0 followed by bytes 5 onwards: i = 1 reads byte 5. Bytes 1 to 4 are left
    // out because customer and version can change on the same car.
    for (int i = 0; i < ecu::SimTaken::kIdentityBytes; ++i)
        m_memory.get(0, i == 0 ? 0 : i + 4, &t.identity[i]);
    m_onTaken(m_onTakenCtx, &t);
}

// When the PC clears a fault bit, the matching injector mask is cleared too. A mask whose bit is
// still set is left alone.
void SimulatedEcu::syncInjectorFaults()
{
    int32_t f0 = 0;
    m_memory.get(kFaultCode, 0, &f0);
    if (!(f0 & 1))
        m_memory.set(kGasInjectorMask, 0, 0);
    if (!(f0 & 2))
        m_memory.set(kPetrolInjectorMask, 0, 0);
}

// Sets one bit and keeps the faults already there; arguments out of range are ignored. Byte 0 with
// bit 1 adds 0x02 to that byte and also sets the petrol mask, so the fault names an injector.
void SimulatedEcu::RaiseFault(int32_t faultByte, int32_t bit)
{
    if (faultByte < 0 || faultByte > 4 || bit < 0 || bit > 7)
        return;
    int32_t v = 0;
    m_memory.get(kFaultCode, faultByte, &v);
    m_memory.set(kFaultCode, faultByte, v | (1 << bit));
    if (faultByte == 0 && bit == 0)
        m_memory.set(kGasInjectorMask, 0, 0x01);
    if (faultByte == 0 && bit == 1)
        m_memory.set(kPetrolInjectorMask, 0, 0x02);
}

// ---- commands --------------------------------------------------------------

bool SimulatedEcu::SendCommand(int32_t command, uint8_t *data, int32_t *replyLength, int32_t dataLength,
                               int32_t capacity)
{
    // The one buffer carries the arguments in and the reply out, so capacity has to cover both. A
    // null buffer is allowed only with zero capacity.
    if (!replyLength || dataLength < 0 || capacity < 0 || dataLength > capacity || (!data && capacity > 0))
        return fail(ecu::kStatusBadArg);
    if (!begin("SendCommand", Access::Other)) {
        *replyLength = 0;
        return false;
    }
    std::vector<uint8_t> reply;
    if (!runCommand(command, data, dataLength, reply)) {
        *replyLength = 0;
        return false;
    }
    // Has to come before the reply is copied, because the copy overwrites the argument in data[0].
    taken(ecu::SimTaken::kCommand, command, dataLength > 0 ? data[0] : -1);
    const int32_t n = std::min<int32_t>(int32_t(reply.size()), capacity);
    if (n > 0)
        std::memcpy(data, reply.data(), size_t(n));
    *replyLength = n;
    // The restart drops the link, so it waits until the reply has been handed over.
    if (command == 18)
        restartEcu(m_settings.restartMs);
    return done();
}

// Fills reply and returns true, or sets the status and returns false. A command that succeeds
// without a reply leaves the vector empty, which SendCommand() reports as length 0.
bool SimulatedEcu::runCommand(int32_t cmd, uint8_t *data, int32_t dataLength, std::vector<uint8_t> &reply)
{
    const int64_t t = now();
    // Arguments that were not sent read as 0, so cases for which 0 is meaningful check dataLength
    // themselves.
    const auto arg = [&](int i) { return i < dataLength ? data[i] : uint8_t(0); };
    // An entry with -1 refuses the command whatever its argument; otherwise the first argument
    // must match as well.
    if (m_settings.refuseCommand.count({cmd, -1}) ||
        (dataLength > 0 && m_settings.refuseCommand.count({cmd, int(arg(0))})))
        return fail(ecu::kStatusRefused);
    switch (cmd) {
    case 4: {  // K-map size: columns, rows + 1
        if (dataLength < 1 || arg(0) != 84)
            return fail(ecu::kStatusRefused);
        reply = {12, 13};
        return true;
    }
    case 17:
    case 18:
        reply = {1};
        return true;
    case 19:
        if (!m_engine.running() || m_calibration.running())
            return fail(ecu::kStatusRefused);
        m_calibration.start(t);
        m_calibrationDone = false;
        return true;
    case 20: {
        if (!m_calibration.running())
            return fail(ecu::kStatusRefused);
        const int phase = m_calibration.phase(t);
        // Pressure is sent in thousandths of a bar, high byte first: 1.5 bar is 1500, or 0x05DC,
        // sent as 0x05 and 0xDC.
        const int pressure = int(m_engine.gasPressureBar() * 1000.0);
        uint8_t errors = 0, detail = 0;
        if (m_settings.calibrationError && phase >= 3) {
            errors = uint8_t(m_settings.calibrationError);
            detail = uint8_t(m_settings.calibrationDetail);
            // This poll still delivers the error. The next one is refused, because no calibration
            // is running any more.
            m_calibration.stop();  // the ECU gives up by itself
        } else if (phase == CalibrationModel::kLastPhase && !m_calibrationDone) {
            // The calibrated K map: the ECU trims every cell a little.
            for (int i = 0; i < 168; ++i) {
                int32_t v = 0;
                if (m_memory.get(84, i, &v))
                    m_memory.set(84, i, std::clamp(v + 2, 0, 255));
            }
            m_calibrationDone = true;
        }
        reply = {uint8_t(phase), errors, detail, uint8_t((pressure >> 8) & 0xFF), uint8_t(pressure & 0xFF)};
        return true;
    }
    case 21:
        m_calibration.stop();
        return true;
    // A rejected argument or a failed end is reported as 0 in the reply, not as a failed command.
    case 36: {  // adaptive calibration: 1 reset, 2 restart, 3 end
        if (dataLength < 1)
            return fail(ecu::kStatusBadArg);
        int32_t state = 0;
        m_memory.get(217, 0, &state);
        bool ok = true;
        if (arg(0) == 1) {
            m_calibration.adaptiveReset();
            m_memory.set(217, 0, state & ~1);
        } else if (arg(0) == 2) {
            m_calibration.adaptiveRestart(t);
        } else if (arg(0) == 3) {
            ok = m_calibration.adaptiveEnd(t);
        } else {
            ok = false;
        }
        reply = {uint8_t(ok ? 1 : 0)};
        return true;
    }
    case 38:
        reply = {uint8_t(m_settings.obdType)};
        return true;
    case 39: {  // injection-sequence acquisition: 0 start, 1 poll, 2 stop
        if (dataLength < 1)
            return fail(ecu::kStatusBadArg);
        if (arg(0) == 0) {
            if (!m_engine.running())
                return fail(ecu::kStatusRefused);
            m_calibration.sequenceStart(t);
            reply = {0, arg(1), arg(2)};
        } else if (arg(0) == 1) {
            // 0x40 finished, with 0x10: the sequence was acquired.
            reply = {uint8_t(m_calibration.sequenceDone(t, m_settings.sequenceMs) ? (m_settings.sequenceResult | 0x40) : 0)};
        } else if (arg(0) == 2) {
            m_calibration.sequenceStop();
            reply = {0};
        } else {
            return fail(ecu::kStatusRefused);
        }
        return true;
    }
    default:
        return fail(ecu::kStatusRefused);
    }
}

// ---- reprogramming ---------------------------------------------------------

int32_t SimulatedEcu::ReprogramFromImage(const uint8_t *image, size_t imageSize, int32_t, int32_t, int32_t)
{
    if (!image || imageSize < 4) {
        fail(ecu::kStatusBadArg);
        return 2;
    }
    // The image starts with its payload length, low byte first: 00 10 00 00 means 4096 bytes.
    // Bytes beyond that length are ignored.
    const uint32_t length = uint32_t(image[0]) | (uint32_t(image[1]) << 8) | (uint32_t(image[2]) << 16) |
                            (uint32_t(image[3]) << 24);
    // The earlier minimum of 4 bytes keeps imageSize - 4 from wrapping below zero.
    if (length == 0 || length > imageSize - 4) {
        fail(ecu::kStatusBadArg);
        return 2;
    }
    return reprogram(image + 4, length);
}

// Unlike an image in memory, a file has no length prefix: its whole content is the payload.
int32_t SimulatedEcu::ReprogramFromFile(const char *fileName8bit, int32_t, int32_t, int32_t)
{
    // Only a regular file of a sensible size is an image (a folder, a device
    // or a pipe is not).
    constexpr std::uintmax_t kMaxImageBytes = 64u << 20;
    std::error_code ec;
    const std::filesystem::path path(fileName8bit ? fileName8bit : "");
    const std::uintmax_t size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    std::ifstream f;
    if (!ec && size > 0 && size <= kMaxImageBytes)
        f.open(path, std::ios::binary);
    if (!f) {
        fail(ecu::kStatusBadArg);
        return 2;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    f.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(size));
    // Shrinks the buffer to what was really read, so a short read does not hand zero padding to
    // the record check.
    bytes.resize(size_t(std::max<std::streamsize>(f.gcount(), 0)));
    return reprogram(bytes.data(), bytes.size());
}

// Returns 0 on success, 1 when no ECU answers, -1 when the link is lost half way, and otherwise
// the result of the record check or the scripted one. An open link is not required, so an ECU
// without an application can be programmed.
int32_t SimulatedEcu::reprogram(const uint8_t *payload, size_t size)
{
    update();
    const int64_t t = now();
    if (m_settings.noEcu || t < m_downUntil) {
        fail(ecu::kStatusTimeout);
        return 1;
    }
    int32_t result = m_settings.reprogramScripted ? m_settings.reprogramResult : firmware::checkRecords(payload, size);
    // A payload that fails the check is turned down before the link is touched, so the connection
    // stays as it was. A scripted failure goes on and breaks off during the transfer instead.
    if (result != 0 && !m_settings.reprogramScripted) {
        fail(ecu::kStatusRefused);
        return result;
    }
    // The application stops while the boot loader writes.
    taken(ecu::SimTaken::kFirmware, 0, -1);
    linkDown();
    const bool lose = m_settings.loseLinkAt == "ReprogramFromImage" || m_settings.loseLinkAt == "ReprogramFromFile";
    for (int percent = 0; percent <= 100; percent += 10) {
        // A scripted loss is tested first and wins over a scripted failure. Either way the last
        // progress sent is 40.
        if (lose && percent == 50) {
            m_settings.loseLinkAt.clear();
            loseLink();
            fail(ecu::kStatusTimeout);
            return -1;
        }
        if (result != 0 && percent == 50)
            break;
        sendProgress(percent);
    }
    if (result != 0) {
        fail(ecu::kStatusRefused);
        return result;
    }
    m_applicationPresent = true;
    // Programming supplies the application, so an ECU that had just its boot loader can be
    // connected to after the restart.
    m_settings.noApplication = false;
    // The ECU runs the version that its new firmware's header names.
    if (const firmware::Header header = firmware::scanHeader(payload, size); header.fieldsValid) {
        // A version of 0x0307 becomes major 3 and minor 7. The identification bytes are written
        // here as well, because applySettingsToMemory() is not run on this path.
        m_settings.firmwareMajor = header.version >> 8;
        m_settings.firmwareMinor = header.version & 0xFF;
        m_memory.set(0, 2, m_settings.firmwareMajor);
        m_memory.set(0, 3, m_settings.firmwareMinor);
    }
    restartEcu(m_settings.restartMs);
    done();
    return 0;
}

// ---- simulation hooks ------------------------------------------------------

bool SimulatedEcu::SetSwitch(const char *key, const char *value)
{
    std::string error;
    if (!FailureSwitches::apply(m_settings, key ? key : "", value ? value : "", error)) {
        m_error = error;
        return false;
    }
    m_error.clear();
    // Identity switches show in the ECU's memory; the others act on the link.
    static const char *const kIdentity[] = {"model",   "model_ext",      "customer",       "subcustomer",
                                            "firmware", "sub_version",   "fuel",           "blank",
                                            "min_pc_version", "rec_pc_version", "pressdiff_bytes", "engine",
                                            "advanced_calibration", "serial"};
    // Treated apart from the other identity switches because a new serial may also have to drop
    // the link.
    if (std::strcmp(key, "serial") == 0) {
        applyAnotherCar();
        return true;
    }
    for (const char *k : kIdentity) {
        if (std::strcmp(k, key) == 0)
            applySettingsToMemory();
    }
    return true;
}

// Another car (another serial number in the identification block) is put
// on the cable by unplugging it from this one: the link drops.
void SimulatedEcu::applyAnotherCar()
{
    const auto address = [this] {
        std::array<int32_t, 16> a{};
        m_memory.get(0, 0, &a[0]);
        // Byte 0 goes to element 0 and bytes 5 to 19 to elements 1 to 15, the same bytes that
        // taken() starts its identity from.
        for (int i = 5; i < 20; ++i)
            m_memory.get(0, i, &a[size_t(i - 4)]);
        return a;
    };
    // Compared before and after, so setting the serial that is already in place keeps the link up.
    const auto before = address();
    applySettingsToMemory();
    if (address() != before)
        linkDown();
}

bool SimulatedEcu::LoadProfile(const char *path)
{
    const bool ok = FailureSwitches::loadProfile(m_settings, path, m_error);
    if (ok)
        m_error.clear();
    // Engine and memory are rebuilt even when loading failed, so that they match whatever the
    // settings now hold. The engine is reset first because applySettingsToMemory() then sets its
    // mode.
    m_engine.reset(m_settings.seed);
    applySettingsToMemory();
    return ok;
}

}  // namespace protoqev
