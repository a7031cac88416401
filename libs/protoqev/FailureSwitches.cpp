/*
 * Turns key=value text into fields of a SimSettings. loadProfile reads a whole file and hands it
 * to applyText, which cuts it into lines and passes each pair to apply; apply looks the key up in
 * kKeys and runs that entry's setter on a copy of the settings. The setters share split, intIn and
 * parseInt, and write their target only once the whole value has been accepted. No mutable state
 * is kept between calls, so line order matters only when two lines set the same field: the later
 * one wins.
 */
#include "FailureSwitches.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace protoqev {

namespace {

// The set includes '\r' because loadProfile opens the file in binary mode, so each line of a CRLF
// file still ends in one.
std::string trim(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    // An all-blank string must leave here: substr with npos as its start would throw
    // std::out_of_range.
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    // Both positions are inclusive, hence the + 1: for " ab " b is 1 and e is 2, which gives a
    // length of 2.
    return s.substr(b, e - b + 1);
}

// Cuts at every separator and trims each part. An empty part in the middle is kept, so "1,,2"
// gives three parts, but getline yields nothing after a final separator, so "1," gives one. Empty
// input gives an empty vector.
std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, sep))
        out.push_back(trim(part));
    return out;
}

// Both limits are inclusive. A number outside them is still written to out, so callers parse into
// a local and copy it on only after success.
bool intIn(const std::string &v, int64_t lo, int64_t hi, int64_t &out)
{
    return FailureSwitches::parseInt(v, out) && out >= lo && out <= hi;
}

// T is deduced from the field, and T(x) is not checked: the limits passed in must fit that type.
// For example, 0xFFFFFFFF is a valid upper limit for a uint32_t field but not for an int.
template <typename T>
bool setInt(const std::string &v, int64_t lo, int64_t hi, T &field)
{
    int64_t x = 0;
    if (!intIn(v, lo, hi, x))
        return false;
    field = T(x);
    return true;
}

// Matching is case-sensitive, so "True" is refused. On refusal the field keeps its old value.
bool setBool(const std::string &v, bool &field)
{
    if (v == "1" || v == "true" || v == "yes" || v == "on") {
        field = true;
        return true;
    }
    if (v == "0" || v == "false" || v == "no" || v == "off") {
        field = false;
        return true;
    }
    return false;
}

// A comma-separated list of serial codes (0..511); empty clears it.
bool setCodes(const std::string &v, std::set<int> &field)
{
    // Collected apart from the field so that one bad code rejects the whole list. "171,230,171"
    // ends as {171, 230}, replacing the previous set rather than adding to it.
    std::set<int> codes;
    if (!v.empty()) {
        for (const auto &p : split(v, ',')) {
            int64_t c = 0;
            if (!intIn(p, 0, 511, c))
                return false;
            codes.insert(int(c));
        }
    }
    field = codes;
    return true;
}

// The operation names that lose_link_at accepts, spelled exactly as the link's methods. A name not
// listed here, such as "Connect", makes the value bad.
const char *const kOperations[] = {
    "ReadIdentification", "SendCommand",      "ReadValue",          "ReadIndexedValue", "ReadMatrixValue",
    "ReadPacket",         "ReadValueByAddress", "WriteArray",       "WriteValue",       "WriteIndexedValue",
    "WriteMatrixValue",   "WriteRow",         "WriteValueByAddress", "ReprogramFromImage", "ReprogramFromFile",
};

// Takes "name[:count]": "WriteRow:3" stores the name WriteRow and the count 3, and a bare
// "WriteRow" stores the count 1.
bool setOperation(SimSettings &s, const std::string &v)
{
    if (v.empty()) {
        // The empty name alone switches this off; the old count stays behind, and the next
        // non-empty value overwrites it.
        s.loseLinkAt.clear();
        return true;
    }
    // v is not empty here, so split returns at least one part and parts[0] below exists.
    const auto parts = split(v, ':');
    if (parts.size() > 2)
        return false;
    int64_t n = 1;
    if (parts.size() == 2 && !intIn(parts[1], 1, 1000000, n))
        return false;
    for (const char *op : kOperations) {
        if (parts[0] == op) {
            s.loseLinkAt = op;
            s.loseLinkAtCount = int(n);
            return true;
        }
    }
    return false;
}

// "ms:byte:bit" entries separated by commas; empty clears them.
bool setFaults(SimSettings &s, const std::string &v)
{
    std::vector<FaultEvent> faults;
    if (!v.empty()) {
        for (const auto &entry : split(v, ',')) {
            const auto f = split(entry, ':');
            int64_t at = 0, byte = 0, bit = 0;
            // The size test must come first, because the || chain then stops before f[0] to f[2]
            // are read from a shorter vector. "5000:1:3" becomes a fault at 5000 ms in byte 1, bit
            // 3. The cast to int64_t is needed as well: an int cannot be shifted left by 40.
            if (f.size() != 3 || !intIn(f[0], 0, int64_t(1) << 40, at) || !intIn(f[1], 0, 4, byte) ||
                !intIn(f[2], 0, 7, bit))
                return false;
            faults.push_back({at, int(byte), int(bit), false});
        }
    }
    s.faults = faults;
    return true;
}

// The two parts are separate whole numbers, not a decimal fraction: "4.1" means minor 1 and "4.10"
// means minor 10. Both parts are required, so "4" and "4." are refused.
bool setFirmware(SimSettings &s, const std::string &v)
{
    const auto p = split(v, '.');
    int64_t major = 0, minor = 0;
    if (p.size() != 2 || !intIn(p[0], 0, 255, major) || !intIn(p[1], 0, 255, minor))
        return false;
    s.firmwareMajor = int(major);
    s.firmwareMinor = int(minor);
    return true;
}

bool setModel(SimSettings &s, const std::string &v)
{
    // Any model byte but 3 (the marker of the extended byte): refusing a model
    // is the program's business.
    int64_t m = 0;
    if (!intIn(v, 1, 255, m) || m == 3)
        return false;
    s.model = int(m);
    return true;
}

// The position in kModes is the stored number: off is 0, auto 1, idle 2 and manual 3. Reordering
// the names would change the meaning of the field, whose default is 1. A new mode also needs the
// loop limit raised.
bool setEngine(SimSettings &s, const std::string &v)
{
    static const char *const kModes[] = {"off", "auto", "idle", "manual"};
    for (int i = 0; i < 4; ++i) {
        if (v == kModes[i]) {
            s.engine = i;
            return true;
        }
    }
    return false;
}

bool setCalibrationError(SimSettings &s, const std::string &v)
{
    const auto p = split(v, ':');
    int64_t bits = 0, detail = 0;
    // An empty value splits into no parts, so p.empty() has to be tested before p[0] is read.
    // Without a second part detail stays 0, which means that "4" also clears a detail set earlier.
    if (p.empty() || p.size() > 2 || !intIn(p[0], 0, 255, bits) || (p.size() == 2 && !intIn(p[1], 0, 255, detail)))
        return false;
    s.calibrationError = int(bits);
    s.calibrationDetail = int(detail);
    return true;
}

// An empty value differs from "0": empty turns the scripted result off, while "0" scripts a result
// of 0. The limits are those of a 32-bit int, so the cast below loses nothing.
bool setReprogram(SimSettings &s, const std::string &v)
{
    if (v.empty()) {
        s.reprogramScripted = false;
        return true;
    }
    int64_t r = 0;
    if (!intIn(v, INT32_MIN, INT32_MAX, r))
        return false;
    s.reprogramScripted = true;
    s.reprogramResult = int(r);
    return true;
}

// "none" is the only way to store -1, since the numeric path starts at 0 and refuses a typed "-1".
bool setSubCustomer(SimSettings &s, const std::string &v)
{
    if (v == "none") {
        s.subCustomer = -1;
        return true;
    }
    return setInt(v, 0, 0xFFFF, s.subCustomer);
}

// 0/1: whether the ECU asks for initialisation; "new": a factory-fresh ECU
// that the PC has never initialised.
bool setBlank(SimSettings &s, const std::string &v)
{
    if (v == "new") {
        // The two flags exclude each other through this key: "new" clears blank, and an accepted
        // boolean clears factoryBlank. A refused value reaches neither assignment.
        s.blank = false;
        s.factoryBlank = true;
        return true;
    }
    if (!setBool(v, s.blank))
        return false;
    s.factoryBlank = false;
    return true;
}

bool setFuel(SimSettings &s, const std::string &v)
{
    if (v != "lpg" && v != "cng")
        return false;
    s.cng = v == "cng";
    return true;
}

// "packet:byte:value" entries separated by commas; empty clears them.
bool setPacketBytes(SimSettings &s, const std::string &v)
{
    std::map<std::pair<int, int>, int> bytes;
    if (!v.empty()) {
        for (const auto &entry : split(v, ',')) {
            const auto f = split(entry, ':');
            int64_t packet = 0, index = 0, value = 0;
            if (f.size() != 3 || !intIn(f[0], 1, 255, packet) || !intIn(f[1], 0, 255, index) ||
                !intIn(f[2], 0, 255, value))
                return false;
            // Assigning through the index lets a later entry for the same packet and byte replace
            // an earlier one: "1:11:5,1:11:0x81" leaves 129 at (1, 11).
            bytes[{int(packet), int(index)}] = int(value);
        }
    }
    s.packetBytes = bytes;
    return true;
}

// "packet[:count]"; empty: every read answers again.
bool setFailPacket(SimSettings &s, const std::string &v)
{
    if (v.empty()) {
        // Both fields go back to their defaults; -1 lies outside the 1..255 accepted below, so it
        // cannot be mistaken for a chosen packet.
        s.failPacket = -1;
        s.failPacketCount = 0;
        return true;
    }
    const auto p = split(v, ':');
    // A count left out stays 0, which the settings define as failing until changed. A typed count
    // must be at least 1, so "3:0" is refused while "3" fails packet 3 without limit.
    int64_t packet = 0, count = 0;
    if (p.size() > 2 || !intIn(p[0], 1, 255, packet) || (p.size() == 2 && !intIn(p[1], 1, 1000000, count)))
        return false;
    s.failPacket = int(packet);
    s.failPacketCount = int(count);
    return true;
}

// "command[:first data byte]" entries separated by commas; empty clears them.
bool setRefusedCommands(SimSettings &s, const std::string &v)
{
    std::set<std::pair<int, int>> refused;
    if (!v.empty()) {
        for (const auto &entry : split(v, ',')) {
            const auto f = split(entry, ':');
            int64_t command = 0, first = -1;
            if (f.size() > 2 || !intIn(f[0], 0, 255, command) || (f.size() == 2 && !intIn(f[1], 0, 255, first)))
                return false;
            // A command without a data byte keeps first at -1, the mark for any byte: "18,39:2"
            // stores (18, -1) and (39, 2).
            refused.insert({int(command), int(first)});
        }
    }
    s.refuseCommand = refused;
    return true;
}

// Each entry pairs a key with its setter; lambdas without captures convert to the plain function
// pointer that Key holds. The help text is also user output, because apply quotes it when a value
// is bad, so keep it in step with the limits in the setter. A new switch needs a field in
// SimSettings and an entry here; apply finds it by searching this table.
const std::vector<FailureSwitches::Key> kKeys = {
    {"no_ecu", "0/1: nothing answers on the port", [](SimSettings &s, const std::string &v) { return setBool(v, s.noEcu); }},
    {"no_application", "0/1: the boot loader answers, no application runs",
     [](SimSettings &s, const std::string &v) { return setBool(v, s.noApplication); }},
    {"blank", "0/1: the ECU asks for initialisation (bit 0 of parameter 1); new: a factory-fresh ECU", setBlank},
    {"model", "ECU model code", setModel},
    {"model_ext", "0/1: the model travels as code 3 plus the extended model byte",
     [](SimSettings &s, const std::string &v) { return setBool(v, s.modelViaExt); }},
    {"customer", "customer code 0..255 (255: a blank ECU)",
     [](SimSettings &s, const std::string &v) { return setInt(v, 0, 255, s.customer); }},
    {"subcustomer", "sub-customer code 0..65535, or none", setSubCustomer},
    {"firmware", "firmware version major.minor", setFirmware},
    {"sub_version", "ECU sub-version 0..255 (parameter 21)",
     [](SimSettings &s, const std::string &v) { return setInt(v, 0, 255, s.subVersion); }},
    {"fuel", "lpg or cng", setFuel},
    {"min_pc_version", "PC program the ECU demands, major << 8 | minor (e.g. 0x0603)",
     [](SimSettings &s, const std::string &v) { return setInt(v, 0, 0xFFFF, s.minPcVersion); }},
    {"rec_pc_version", "PC program the ECU recommends",
     [](SimSettings &s, const std::string &v) { return setInt(v, 0, 0xFFFF, s.recPcVersion); }},
    {"absent", "codes this ECU lacks (status 4), e.g. 171,230",
     [](SimSettings &s, const std::string &v) { return setCodes(v, s.absent); }},
    {"refuse_write", "codes whose writes are refused, e.g. 53",
     [](SimSettings &s, const std::string &v) { return setCodes(v, s.refuseWrite); }},
    {"refuse_command", "commands refused with the link up, command[:first data byte][,...] (e.g. 18 or 39:2)",
     setRefusedCommands},
    {"lose_link_after", "the link drops at data call N + 1 (0: never)",
     [](SimSettings &s, const std::string &v) { return setInt(v, 0, 100000000, s.loseLinkAfter); }},
    {"lose_link_at", "the link drops at an operation, e.g. WriteRow or WriteRow:3", setOperation},
    {"link_down_ms", "how long a dropped link stays down (-1: until changed)",
     [](SimSettings &s, const std::string &v) { return setInt(v, -1, int64_t(1) << 40, s.linkDownMs); }},
    {"reprogram_result", "result of the next reprogramming (empty: a real check)", setReprogram},
    {"fault_at", "faults raised at simulated times, ms:byte:bit[,...]", setFaults},
    {"restart_ms", "link down after a restart, in ms",
     [](SimSettings &s, const std::string &v) { return setInt(v, 0, 600000, s.restartMs); }},
    {"ready_ms", "then parameter 2 reads 172 after this many ms",
     [](SimSettings &s, const std::string &v) { return setInt(v, 0, 600000, s.readyMs); }},
    {"wireless", "0/1: the wireless interface is present",
     [](SimSettings &s, const std::string &v) { return setBool(v, s.wireless); }},
    {"calibration_error", "error bits[:detail bits] of the standard calibration", setCalibrationError},
    {"obd_type", "OBD connection type that command 38 reports",
     [](SimSettings &s, const std::string &v) { return setInt(v, 0, 255, s.obdType); }},
    {"engine", "off, auto, idle or manual", setEngine},
    {"serial", "serial number in the identification block, 1..4294967295 (0: from the seed)",
     [](SimSettings &s, const std::string &v) { return setInt(v, 0, 0xFFFFFFFFLL, s.serial); }},
    {"seed", "seed of the engine's noise",
     [](SimSettings &s, const std::string &v) { return setInt(v, 1, 0xFFFFFFFFLL, s.seed); }},
    {"pressdiff_bytes", "0/1: parameter 124 holds 8-bit coefficients",
     [](SimSettings &s, const std::string &v) { return setBool(v, s.pressDiffBytes); }},
    {"packet_byte", "status-packet bytes reported as set, packet:byte:value[,...] (e.g. 1:11:0x81,8:10:3)",
     setPacketBytes},
    {"fail_packet", "reads of a status packet fail (status 2, link kept), packet[:count] (e.g. 3:1)",
     setFailPacket},
    {"sequence_result", "reply byte of a finished injection-sequence acquisition poll (bit 0x40 always set)",
     [](SimSettings &s, const std::string &v) { return setInt(v, 0, 255, s.sequenceResult); }},
    {"sequence_ms", "how long the injection-sequence acquisition runs, in ms (-1: until it is stopped)",
     [](SimSettings &s, const std::string &v) { return setInt(v, -1, 600000, s.sequenceMs); }},
    {"advanced_calibration", "0/1: the adaptive calibration is armed (bit 0 of parameter 217) and acquiring",
     [](SimSettings &s, const std::string &v) { return setBool(v, s.advancedCalibration); }},
};

}  // namespace

const std::vector<FailureSwitches::Key> &FailureSwitches::keys() { return kKeys; }

// Strips the sign and any 0x prefix by hand, lets strtoll read the digits and then puts the sign
// back: "-0x10" is read as 16 in base 16 and becomes -16. The base is always given explicitly, so
// "010" is 10 and not octal. On failure out is left untouched.
bool FailureSwitches::parseInt(const std::string &text, int64_t &out)
{
    const std::string t = trim(text);
    if (t.empty())
        return false;
    // Decimal, or hexadecimal after "0x"; a leading zero is still decimal.
    size_t at = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    int base = 10;
    // At least one character must follow the prefix. A bare "0x" therefore stays in base 10, where
    // strtoll stops at the 'x' and the end check refuses it.
    if (t.size() > at + 2 && t[at] == '0' && (t[at + 1] == 'x' || t[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    // strtoll would itself skip blanks and take another sign, so "--5" or "- 5" would pass without
    // this test. A letter in base 10 gets past it but is refused by the end check below.
    if (at >= t.size() || !std::isxdigit(static_cast<unsigned char>(t[at])))
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    char *end = nullptr;
    const long long magnitude = std::strtoll(t.c_str() + at, &end, base);
    if (errno != 0 || *end != '\0')
        return false;
    // Negating cannot overflow, because the magnitude is at most the largest long long. The price
    // is that the most negative 64-bit value is refused.
    const long long v = t[0] == '-' ? -magnitude : magnitude;
    out = v;
    return true;
}

bool FailureSwitches::apply(SimSettings &s, const std::string &key, const std::string &value, std::string &error)
{
    const std::string k = trim(key), v = trim(value);
    for (const auto &entry : kKeys) {
        if (k == entry.name) {
            // The setter works on a copy, so a refused value leaves the caller's settings as they
            // were even if a setter had already changed something.
            SimSettings copy = s;
            if (!entry.apply(copy, v)) {
                error = "bad value for " + k + ": \"" + v + "\" (" + entry.help + ")";
                return false;
            }
            s = copy;
            return true;
        }
    }
    error = "unknown key \"" + k + "\"";
    return false;
}

// Good lines take effect even when others fail, so a false result can leave s partly updated.
// Empty text is a success.
bool FailureSwitches::applyText(SimSettings &s, const std::string &text, std::string &error)
{
    std::stringstream in(text);
    std::string line;
    bool ok = true;
    int number = 0;
    error.clear();
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the numbers in the messages match
        // those in the file.
        ++number;
        // The cut is made wherever '#' stands, so a value cannot contain one.
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        line = trim(line);
        if (line.empty())
            continue;
        // Only the first '=' separates, and any later one belongs to the value. "fault_at=" is a
        // valid line that passes an empty value, which clears the faults.
        const auto eq = line.find('=');
        std::string why;
        if (eq == std::string::npos)
            why = "no '=' in \"" + line + "\"";
        else if (apply(s, line.substr(0, eq), line.substr(eq + 1), why))
            continue;
        ok = false;
        // Messages from several bad lines are joined with "; ", so one pass reports them all.
        error += (error.empty() ? "" : "; ") + std::string("line ") + std::to_string(number) + ": " + why;
    }
    return ok;
}

// If the file cannot be opened, s is unchanged; after that the rules of applyText hold, and bad
// lines do not undo the good ones.
bool FailureSwitches::loadProfile(SimSettings &s, const char *path, std::string &error)
{
    // A null path becomes an empty name, which fails to open and so ends in the error below
    // instead of constructing a stream from null.
    std::ifstream f(path ? path : "", std::ios::binary);
    if (!f) {
        error = std::string("cannot read the profile \"") + (path ? path : "") + "\"";
        return false;
    }
    std::stringstream text;
    text << f.rdbuf();
    const bool ok = applyText(s, text.str(), error);
    // path cannot be null here, since a null one never gets past the open check.
    if (!ok)
        error = std::string("profile \"") + path + "\": " + error;
    return ok;
}

}  // namespace protoqev
