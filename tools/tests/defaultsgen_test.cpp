// The defaults generator, run as the build runs it: every file it writes is
// the one of the stored list, and the waits for the simulated ECU cost it no
// real time.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {

const QString kGenerator = QStringLiteral(QEV_BIN_DIR "/qevdefaultsgen");

// "<sha256>  <relative path>" lines; '#' starts a comment.
std::map<QString, QByteArray> storedHashes()
{
    std::map<QString, QByteArray> out;
    QFile f(QStringLiteral(QEV_TEST_DATA "/defaultsgen.sha256"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype gap = line.indexOf(' ');
        out[QString::fromUtf8(line.mid(gap).trimmed())] = line.left(gap);
    }
    return out;
}

std::map<QString, QByteArray> hashesUnder(const QDir &root)
{
    std::map<QString, QByteArray> out;
    const QStringList names = {QStringLiteral("ProtoQevMemory.txt")};
    QStringList files = root.entryList(names, QDir::Files);
    for (const QString &cfg : QDir(root.filePath(QStringLiteral("256"))).entryList(QDir::Files))
        files << QStringLiteral("256/") + cfg;
    for (const QString &rel : files) {
        QFile f(root.filePath(rel));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        out[rel] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    }
    return out;
}

// The generator's leaks are not this test's concern. A check of the link
// order switched off in our environment stays off for it: a preload (such
// as faketime's, which runs the suite on another day) would stop it.
QString generatorAsanOptions(const QProcessEnvironment &env)
{
    QString options = QStringLiteral("detect_leaks=0");
    const QString linkOrder = QStringLiteral("verify_asan_link_order=");
    for (const QString &option : env.value(QStringLiteral("ASAN_OPTIONS")).split(QLatin1Char(':')))
        if (option.startsWith(linkOrder))
            options += QLatin1Char(':') + option;
    return options;
}

}  // namespace

TEST(DefaultsGenerator, WritesTheStoredFilesWithoutWaitingOnTheRealClock)
{
    ASSERT_TRUE(QFile::exists(kGenerator));
    const std::map<QString, QByteArray> stored = storedHashes();
    ASSERT_GT(stored.size(), 1u);

    // The libraries it loads, in a folder of their own: the communication
    // library must find no memory file beside it, as in the build, where the
    // simulated ECU starts from its built-in values.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("lib")));
    for (const char *lib : {"libProtoQev.so", "libLanguages.so"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QEV_BIN_DIR "/") + QLatin1StringView(lib),
                                root.filePath(QStringLiteral("lib/")) + QLatin1StringView(lib)))
            << lib;

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"), generatorAsanOptions(env));
    env.remove(QStringLiteral("QEV_SIM_PROFILE"));
    p.setProcessEnvironment(env);
    QElapsedTimer wall;
    wall.start();
    p.start(kGenerator, {root.filePath(QStringLiteral("out")), root.filePath(QStringLiteral("lib")),
                         root.filePath(QStringLiteral("out/ProtoQevMemory.txt"))});
    ASSERT_TRUE(p.waitForFinished(240000));
    const qint64 elapsed = wall.elapsed();
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    const std::map<QString, QByteArray> written = hashesUnder(QDir(root.filePath(QStringLiteral("out"))));
    for (const auto &[file, hash] : stored) {
        const auto it = written.find(file);
        if (it == written.end())
            ADD_FAILURE() << qPrintable(file) << " was not written";
        else
            EXPECT_EQ(it->second, hash) << qPrintable(file) << " differs from the stored one";
    }
    for (const auto &[file, hash] : written)
        EXPECT_TRUE(stored.count(file)) << qPrintable(file) << " is not in the stored list";

    // The run's length is no check: a loaded machine stretches it as much as
    // real waits would (on the system clock the waits alone, a pause after
    // every transfer and a restart after every write into the simulated ECU,
    // took over a minute). The files show the clock instead: a generator on
    // the system clock stamps the writes into the ECU with the day it runs,
    // not the fixed day of the stored files, and a simulated ECU left on its
    // own clock is not back from a restart when the fake waits end, which
    // fails the generator.
    std::printf("the generator ran for %lld ms\n", static_cast<long long>(elapsed));
}
