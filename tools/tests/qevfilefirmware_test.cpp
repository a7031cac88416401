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

// The whole command line the usage gives as its example: the line after
// "Example:".
QStringList example(const QString &usage)
{
    const QString line = QRegularExpression(QStringLiteral("Example:\\n *([^\\n]+)")).match(usage).captured(1);
    return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace

// Asked for, the firmware command's usage answers on the standard output
// with status 0; its example, run as it stands in a folder, writes a file
// that the program's checks take for the simulated ECU (its extension, its
// model, the ECU's sub-version in the mask, this program's version), and the
// file holds a program to write. A bad command line still gets the usage on
// the standard error with status 2.
TEST(QevFileFirmware, TheHelpsExampleFitsTheSimulatedEcu)
{
    ASSERT_TRUE(QFile::exists(qevtest::kQevFileTool));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *help : {"--help", "-h"}) {
        const ToolRun asked = qevfile({QStringLiteral("firmware"), QLatin1String(help)});
        EXPECT_EQ(asked.exitCode, 0) << help;
        EXPECT_EQ(asked.err, QString()) << help;
        EXPECT_TRUE(asked.out.contains(QLatin1String("qevfile firmware MODEL VERSION HWMASK MINPC OUT")))
            << asked.out.toStdString();
    }
    const ToolRun bad = qevfile({QStringLiteral("firmware"), QStringLiteral("55")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.out, QString());
    EXPECT_TRUE(bad.err.contains(QLatin1String("qevfile firmware MODEL VERSION HWMASK MINPC OUT")))
        << bad.err.toStdString();

    QStringList args = example(qevfile({QStringLiteral("firmware"), QStringLiteral("--help")}).out);
    ASSERT_EQ(args.size(), 7) << args.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(args.takeFirst(), QStringLiteral("qevfile"));
    ASSERT_EQ(args.first(), QStringLiteral("firmware"));
    const ToolRun built = qevfile(args, dir.path());
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    const QString out = dir.filePath(args.last());
    ASSERT_TRUE(QFile::exists(out)) << out.toStdString();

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
