// firmware: builds a firmware file for the simulated ECU: an encrypted
// container holding S-record text with our firmware header.
#include "EncryptedFile.h"
#include "FirmwareHeader.h"
#include "QevFileCommand.h"

namespace {

// "4.12" -> 4 * 256 + 12; false for anything else (each part 0..255).
bool parseVersion(const QString &text, uint16_t *value)
{
    // Empty parts are kept, so "4." still splits in two and then fails as a number, while "4.1.2"
    // fails on the count.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 2)
        return false;
    bool okMajor = false, okMinor = false;
    const uint major = parts[0].toUInt(&okMajor, 10), minor = parts[1].toUInt(&okMinor, 10);
    // Without the range check a large minor would spill into the major: 4.256 would pack as 1024 |
    // 256 = 1280, which reads as 5.0.
    if (!okMajor || !okMinor || major > 255 || minor > 255)
        return false;
    *value = uint16_t(major << 8 | minor);
    return true;
}

// A byte in decimal, or hexadecimal with 0x.
bool parseByte(const QString &text, uint8_t *value)
{
    bool ok = false;
    // The prefix alone selects the base: "0x04" is 4 and "010" is decimal 10. A bare "0x" leaves
    // an empty string, which does not convert.
    const uint v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toUInt(&ok, 16)
                                                                               : text.toUInt(&ok, 10);
    if (!ok || v > 255)
        return false;
    *value = uint8_t(v);
    return true;
}

// Checks the arguments in order and stops at the first bad one with a message quoting it. OUT is
// written by the last statement only, so a rejected argument leaves no file behind.
bool firmware(const QStringList &args, QString *error)
{
    TFirmwareBuild build;
    uint16_t minPc = 0;
    if (!parseByte(args[0], &build.modelCode)) {
        *error = QStringLiteral("model: a number 0..255 expected, not ") + args[0];
        return false;
    }
    if (!parseVersion(args[1], &build.version)) {
        *error = QStringLiteral("version: major.minor expected, not ") + args[1];
        return false;
    }
    if (!parseByte(args[2], &build.hardwareMask)) {
        *error = QStringLiteral("hardware mask: a number 0..255 expected, not ") + args[2];
        return false;
    }
    if (!parseVersion(args[3], &minPc)) {
        *error = QStringLiteral("minimum PC program: major.minor expected, not ") + args[3];
        return false;
    }
    // Undoes parseVersion's packing, since the build takes the two parts as separate bytes: "4.12"
    // arrives as 1036 and splits into 4 and 12.
    build.minPcMajor = uint8_t(minPc >> 8);
    build.minPcMinor = uint8_t(minPc & 0xFF);
    // A small program of its own: 512 bytes that differ per model and version.
    for (int i = 0; i < 512; ++i)
        build.program.append(char((i * 7 + build.modelCode + build.version) & 0xFF));
    // The payload is built from the finished fields and program, then encrypted as a whole. For
    // model 55 and version 4.13 (1037) the loop's first byte is (0 + 55 + 1037) & 0xFF = 68.
    return writeWholeFile(args[4], EncryptContainer(BuildFirmwarePayload(build)), error);
}

// The count 5 must stay in step with args[0] to args[4] above, which are read without a size
// check. QEV_PROGRAM_MAJOR_MINOR has to be a string literal, because it is joined to its
// neighbours at compile time.
const TQevFileCommandRegistrar firmwareCommands(
    {{"firmware", "MODEL VERSION HWMASK MINPC OUT", 5, firmware,
      "Builds a firmware file that the simulated ECU takes for reprogramming.\n"
      "MODEL    ECU model code, 0..255 (e.g. 55)\n"
      "VERSION  firmware version, major.minor (e.g. 4.12)\n"
      "HWMASK   hardware mask, 0..255 (a number, 0x.. for hexadecimal): bit N set lets an ECU\n"
      "         of sub-version N take the firmware (e.g. 0x04 for sub-version 2, the simulated\n"
      "         ECU's; 0xFF for 0..7); 0 fits no ECU\n"
      "MINPC    oldest PC program that may load it, major.minor (e.g. " QEV_PROGRAM_MAJOR_MINOR
      ", this program's version;\n"
      "         a program older than MINPC refuses the firmware)\n"
      "OUT      the firmware file to write (an encrypted container), named with the\n"
      "         extension of the ECU model's firmware (e.g. firmware.q55 for model 55)",
      "qevfile firmware 55 4.13 0x04 " QEV_PROGRAM_MAJOR_MINOR " firmware.q55"}});

}  // namespace
