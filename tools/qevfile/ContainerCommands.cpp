// encrypt / decrypt: the encrypted container.
#include "EncryptedFile.h"
#include "QevFileCommand.h"

namespace {

// Both indexes exist because the registration below asks for exactly two arguments.
bool encrypt(const QStringList &args, QString *error)
{
    QByteArray plain;
    if (!readWholeFile(args[0], &plain, error))
        return false;
    return writeWholeFile(args[1], EncryptContainer(plain), error);
}

bool decrypt(const QStringList &args, QString *error)
{
    QByteArray container, payload;
    if (!readWholeFile(args[0], &container, error))
        return false;
    // Checked before any write, so a refused input leaves OUT untouched. The reason is worded here
    // because DecryptContainer only answers true or false, while the file helpers are handed error
    // themselves.
    if (!DecryptContainer(container, &payload)) {
        *error = args[0] + QStringLiteral(": not an encrypted container");
        return false;
    }
    return writeWholeFile(args[1], payload, error);
}

// Constructing this object adds both commands to the shared list during static initialisation, so
// no other code has to name them.
const TQevFileCommandRegistrar containerCommands(
    {{"encrypt", "IN OUT", 2, encrypt,
      "Encrypts a file into the program's encrypted container.\n"
      "IN   the plain file to encrypt\n"
      "OUT  the container to write",
      "qevfile encrypt notes.txt notes.bin"},
     {"decrypt", "IN OUT", 2, decrypt,
      "Opens an encrypted container and writes what it holds.\n"
      "IN   the encrypted container\n"
      "OUT  the plain file to write",
      "qevfile decrypt notes.bin notes.txt"}});

}  // namespace
