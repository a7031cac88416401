// scramble / unscramble: the configuration-file scrambler.
//
//   qevfile scramble KEY IN OUT    the configuration file the program writes for
//                                  the plain INI text IN (a first line
//                                  "DECRYPTED_QNDR_FILE" in IN is skipped)
//   qevfile unscramble KEY IN OUT  the plain copy the program makes of the
//                                  configuration file IN: the line
//                                  "DECRYPTED_QNDR_FILE", then the plain text
//
// KEY is the 8-bit key text (1 to 49 characters): the edition's key for a
// configuration file, the command-script key for a command script. In its
// place "--key-file F" takes the key from the file F (its first line), so
// that the key shows neither in the process list nor in the shell history.
// A scrambled file that is cut is refused, not unscrambled into a shorter copy.
#include "ConfigFile.h"
#include "QevFileCommand.h"
#include "Windows1252.h"

namespace {

using Transform = bool (*)(QByteArrayView in, QByteArrayView key, QByteArray *out);

bool run(const QStringList &args, Transform transform, QString *error)
{
    const QByteArray key = qev::toWindows1252(args[0]);
    if (!qev::scrambler::isUsableKey(key)) {
        *error = QStringLiteral("KEY must have 1 to %1 characters").arg(qev::scrambler::kMaxKeyLength);
        return false;
    }
    QByteArray in, out;
    if (!readWholeFile(args[1], &in, error))
        return false;
    if (!transform(in, key, &out)) {
        *error = args[1] + QStringLiteral(": the scrambled file is cut");
        return false;
    }
    return writeWholeFile(args[2], out, error);
}

bool scrambleText(QByteArrayView in, QByteArrayView key, QByteArray *out)
{
    *out = qev::scrambler::scramble(in, key);
    return true;
}

bool unscrambleText(QByteArrayView in, QByteArrayView key, QByteArray *out)
{
    QByteArray plain;
    if (!qev::scrambler::unscrambleWhole(in, key, &plain))
        return false;
    *out = QByteArray(qev::scrambler::kPlainMarker.data(), qev::scrambler::kPlainMarker.size()) + "\r\n" + plain;
    return true;
}

bool scramble(const QStringList &args, QString *error)
{
    return run(args, &scrambleText, error);
}

bool unscramble(const QStringList &args, QString *error)
{
    return run(args, &unscrambleText, error);
}

const TQevFileCommandRegistrar scrambleCommands(
    {{"scramble", "KEY|--key-file F IN OUT", 3, scramble,
      "Scrambles a plain configuration file as the program writes it.\n"
      "KEY          the scrambling key text; or\n"
      "--key-file F the key is the first line of file F (keeps it off the command line)\n"
      "IN           the plain configuration file\n"
      "OUT          the scrambled file to write",
      "qevfile scramble --key-file key.txt plain.txt scrambled.txt"},
     {"unscramble", "KEY|--key-file F IN OUT", 3, unscramble,
      "Unscrambles a configuration file into plain text.\n"
      "KEY          the scrambling key text; or\n"
      "--key-file F the key is the first line of file F (keeps it off the command line)\n"
      "IN           the scrambled configuration file\n"
      "OUT          the plain file to write",
      "qevfile unscramble --key-file key.txt scrambled.txt plain.txt"}});

}  // namespace
