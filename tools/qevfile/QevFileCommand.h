// The commands of qevfile. Each source file of tools/qevfile registers its
// own commands with one line at namespace scope:
//
//   static const TQevFileCommandRegistrar fileCommands({{"name", "IN OUT", 2, runName, "help", "example"}, ...});
//
// A command gets its arguments (after its name, already counted) and answers
// true, or false with a one-line reason in *error; it must write no output
// file on failure.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct TQevFileCommand {
    const char *name;
    const char *arguments; // for the usage text
    int argumentCount;
    bool (*run)(const QStringList &args, QString *error);
    // What the command does and what each argument is, one line each, for
    // the usage text.
    const char *help = nullptr;
    // One whole command line that works, from "qevfile" on (files relative
    // to the current folder), for the usage text.
    const char *example = nullptr;
};

// Every registered command, in the order of registration.
QList<TQevFileCommand> &qevFileCommands();

struct TQevFileCommandRegistrar {
    explicit TQevFileCommandRegistrar(std::initializer_list<TQevFileCommand> commands)
    {
        qevFileCommands().append(QList<TQevFileCommand>(commands));
    }
};

// Helpers for commands: whole-file read, and a write through a temporary
// file renamed over the target (no half file on failure).
bool readWholeFile(const QString &fileName, QByteArray *bytes, QString *error);
bool writeWholeFile(const QString &fileName, const QByteArray &bytes, QString *error);
