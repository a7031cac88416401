// The firmware command of the qevfile tool, built as its usage text shows:
// the file its examples make is one the program takes for the simulated ECU.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "Edition.h"
#include "EncryptedFile.h"
#include "FirmwareCheck.h"
#include "QevFileTool.h"
#include "SimulatedEcu.h"

namespace {

using qevtest::qevfile;
using qevtest::ToolRun;

// The example the usage gives for argument `name` of the firmware command:
// what follows "e.g. " in its lines, up to a comma, a semicolon or a bracket.
QString example(const QString &usage, const QString &name)
{
    const QRegularExpression line(QStringLiteral("\\n *%1 +((?:[^\\n]|\\n {9,})*)").arg(name));
    const QString text = line.match(usage).captured(1);
    return QRegularExpression(QStringLiteral("e\\.g\\. ([^,;)\\s]+)")).match(text).captured(1);
}

}  // namespace

// MODEL, VERSION, HWMASK and MINPC as the usage's examples, OUT named as its
// example is: the program's checks take the file for the simulated ECU (its
// extension, its model, the ECU's sub-version in the mask, this program's
// version), and the file holds a program to write.
TEST(QevFileFirmware, TheUsagesExampleFitsTheSimulatedEcu)
{
    ASSERT_TRUE(QFile::exists(qevtest::kQevFileTool));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString all = qevfile({}).err;
    const QString usage = all.mid(all.indexOf(QLatin1String("qevfile firmware")));
    QStringList args;
    for (const char *name : {"MODEL", "VERSION", "HWMASK", "MINPC", "OUT"}) {
        args << example(usage, QLatin1String(name));
        ASSERT_FALSE(args.last().isEmpty()) << "no example of " << name << " in:\n" << all.toStdString();
    }
    const QString out = dir.filePath(args.last());
    args.last() = out;
    const ToolRun built = qevfile(QStringList{QStringLiteral("firmware")} + args);
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();

    qevtest::SimulatedEcu ecu;
    ASSERT_TRUE(ecu.load(false)) << ecu.errorString().toStdString();
    ecu::BootIdentification boot;
    ASSERT_TRUE(ecu.link()->ReadBootIdentification(&boot));
    const QString name = QFileInfo(out).fileName();
    EXPECT_TRUE(CheckFirmwareExtension(name.mid(name.lastIndexOf(QLatin1Char('.'))), boot,
                                       [](int model) { return QByteArray(pers::Edition::standard().progExt(model)); }))
        << name.toStdString();

    void *raw = nullptr;
    ASSERT_TRUE(DecryptFileToBuffer(out, &raw) && raw);
    uint32_t size = 0;
    memcpy(&size, raw, sizeof size);
    const auto *payload = static_cast<const uint8_t *>(raw) + sizeof size;
    const int subVersion = ecu.peek(21);
    EXPECT_TRUE(FirmwareHasProgramRecords(payload, size));
    EXPECT_EQ(CheckFirmwareImage(payload, size, boot, [&] { return subVersion; }, QEV_PROGRAM_VERSION_WORD), 0)
        << "sub-version " << subVersion << ", " << args.join(QLatin1Char(' ')).toStdString();
    FreeEncryptedBuffer(raw);
}
