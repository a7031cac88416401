// qevfile COMMAND ARGS...: maintenance of the program's file formats.
// Exit codes: 0 done, 1 the operation failed, 2 bad command line.
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <cstring>

#include "QevFileCommand.h"
#include "Windows1252.h"

// Runs the command named first on the command line, found by name in a shared list, with the
// arguments that follow it. main drops the program name, answers a help request, turns a key file
// into a plain key argument, and only then matches the name and the argument count. The list
// starts empty, so commands have to be added through qevFileCommands() before main walks it. A
// command that fails returns false with a text, which main prints on stderr as one line.
QList<TQevFileCommand> &qevFileCommands()
{
    // Built on the first call, so code that runs before main can already add to it, whatever the
    // order of static initialisation.
    static QList<TQevFileCommand> commands;
    return commands;
}

bool readWholeFile(const QString &fileName, QByteArray *bytes, QString *error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = fileName + QStringLiteral(": ") + f.errorString();
        return false;
    }
    *bytes = f.readAll();
    // readAll() returns what it got before a failure, so only the error state tells a short read
    // from a whole file.
    if (f.error() != QFileDevice::NoError) {
        *error = fileName + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

bool writeWholeFile(const QString &fileName, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes a temporary file and puts it in place at commit(), so a failed write leaves
    // an earlier file of that name as it was.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = fileName + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

namespace {

// One command's part of the usage text, on `out`.
void printCommand(std::FILE *out, const TQevFileCommand &c)
{
    std::fprintf(out, "\n  qevfile %s %s\n", c.name, c.arguments);
    if (c.help)
        for (const QByteArray &line : QByteArray(c.help).split('\n'))
            std::fprintf(out, "      %s\n", line.constData());
    if (c.example)
        std::fprintf(out, "      Example:\n        %s\n", c.example);
}

// The usage text, on `out`: every command, or the one named.
void printUsage(std::FILE *out, const TQevFileCommand *only = nullptr)
{
    std::fprintf(out, "usage:\n");
    for (const TQevFileCommand &c : qevFileCommands())
        if (!only || &c == only)
            printCommand(out, c);
    if (only)
        std::fprintf(out, "\n  qevfile %s --help | -h\n      this text\n", only->name);
    else
        std::fprintf(out, "\n  qevfile --help | -h\n      this text\n  qevfile COMMAND --help | -h\n"
                          "      the usage of one command\n");
    std::fprintf(out, "\nExit codes: 0 done, 1 the operation failed, 2 bad command line.\n");
}

bool isHelp(const QString &arg) { return arg == QLatin1String("--help") || arg == QLatin1String("-h"); }

// A bad command line: the usage on stderr.
int usage()
{
    printUsage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    if (isHelp(name)) {
        printUsage(stdout);
        return 0;
    }
    // "--key-file F" stands for the key text that is the first line of F.
    if (args.size() >= 2 && args[0] == QLatin1String("--key-file")) {
        QByteArray key;
        QString error;
        if (!readWholeFile(args[1], &key, &error)) {
            std::fprintf(stderr, "qevfile %s: %s\n", qPrintable(name), qPrintable(error.simplified()));
            return 1;
        }
        // Keeps the first line without its line end: "abc\r\nmore" has its '\n' at 4, is cut to
        // "abc\r" and then loses the '\r'.
        const qsizetype end = key.indexOf('\n');
        if (end >= 0)
            key.truncate(end);
        if (key.endsWith('\r'))
            key.chop(1);
        // Two arguments become one, so the count checked below is the same as with the key typed
        // on the command line.
        args.remove(0, 2);
        args.prepend(qev::fromWindows1252(key));
    }
    for (const TQevFileCommand &c : qevFileCommands()) {
        if (name != QLatin1String(c.name))
            continue;
        // Asked for, the command's usage goes to the standard output.
        if (args.size() == 1 && isHelp(args[0])) {
            printUsage(stdout, &c);
            return 0;
        }
        if (args.size() != c.argumentCount)
            return usage();
        QString error;
        if (!c.run(args, &error)) {
            std::fprintf(stderr, "qevfile %s: %s\n", c.name, qPrintable(error.simplified()));
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "qevfile: unknown command %s\n", qPrintable(name));
    return usage();
}
