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
// configuration file, the command-script key for a command script.
#include "ConfigFile.h"
#include "QevFileCommand.h"
#include "Windows1252.h"

namespace {

using Transform = QByteArray (*)(QByteArrayView, QByteArrayView);

bool run(const QStringList &args, Transform transform, QString *error)
{
    const QByteArray key = qev::toWindows1252(args[0]);
    if (!qev::scrambler::isUsableKey(key)) {
        *error = QStringLiteral("KEY must have 1 to %1 characters").arg(qev::scrambler::kMaxKeyLength);
        return false;
    }
    QByteArray in;
    if (!readWholeFile(args[1], &in, error))
        return false;
    return writeWholeFile(args[2], transform(in, key), error);
}

bool scramble(const QStringList &args, QString *error)
{
    return run(args, &qev::scrambler::scramble, error);
}

bool unscramble(const QStringList &args, QString *error)
{
    return run(args, &qev::scrambler::unscrambleToPlainFile, error);
}

const TQevFileCommandRegistrar registrar({{"scramble", "KEY IN OUT", 3, scramble},
                                          {"unscramble", "KEY IN OUT", 3, unscramble}});

}  // namespace
