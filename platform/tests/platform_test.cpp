#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "Clock.h"
#include "DialogFilters.h"
#include "Dialogs.h"
#include "LibraryLoader.h"
#include "WinColor.h"
#include "WinMessages.h"

namespace {

// Records the number and both parameters of each message in order of arrival, and answers 42 so
// that a sender can be seen to get the receiver's result back.
class Receiver : public QObject {
public:
    QList<std::tuple<uint32_t, intptr_t, intptr_t>> got;
    bool event(QEvent *e) override
    {
        // The type must match before the static_cast; other events go on to QObject.
        if (e->type() == qev::TMessageEvent::eventType()) {
            auto *m = static_cast<qev::TMessageEvent *>(e);
            got.append({m->msg, m->wParam, m->lParam});
            m->result = 42;
            return true;
        }
        return QObject::event(e);
    }
};

TEST(Messages, SentIsDirectPostedIsQueued)
{
    int argc = 0;
    // Queued events need an application object. It keeps a reference to argc, so argc is declared
    // first and outlives it.
    QCoreApplication app(argc, nullptr);
    Receiver r;
    EXPECT_EQ(qev::sendMessage(&r, qev::CM_DATACHANGED, 1, 2), 42);
    ASSERT_EQ(r.got.size(), 1);
    qev::postMessage(&r, qev::WM_MAIN_NOTIFY, 0, qev::NotifyErrorBytes);
    // Still 1: the posted message waits until processEvents runs the queue.
    EXPECT_EQ(r.got.size(), 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(r.got.size(), 2);
    // The literals pin the values of WM_MAIN_NOTIFY (0x8190) and NotifyErrorBytes (9), so
    // renumbering either one fails here.
    EXPECT_EQ(r.got[1], std::make_tuple(0x8190u, intptr_t(0), intptr_t(9)));
}

TEST(Clock, FakeWaitsTakeNoTime)
{
    qev::FakeClock clock;
    qint64 seen = 0;
    clock.onAdvance = [&](qint64 now) { seen = now; };
    const qint64 start = clock.nowMs();
    clock.sleepMs(20000);
    EXPECT_EQ(clock.nowMs() - start, 20000);
    // The callback must get the time after the advance, not the time before it.
    EXPECT_EQ(seen, clock.nowMs());
    EXPECT_EQ(clock.sleeps, 1);
}

TEST(Dialogs, ScriptedAnswersThenDefaults)
{
    qev::ScriptedDialogs d;
    // One answer for three boxes: the first box uses it up, and the other two fall back to Yes
    // where it is offered and to Ok where no buttons are named.
    d.queueAnswer(qev::BtnNo);
    EXPECT_EQ(d.messageBox("save?", "App", qev::MsgIcon::Question, qev::BtnYes | qev::BtnNo | qev::BtnCancel),
              qev::BtnNo);
    EXPECT_EQ(d.messageBox("save?", "App", qev::MsgIcon::Question, qev::BtnYes | qev::BtnNo), qev::BtnYes);
    EXPECT_EQ(d.messageBox("x", "App", qev::MsgIcon::Error), qev::BtnOk);
    ASSERT_EQ(d.boxes.size(), 3);
    EXPECT_EQ(d.boxes[2].icon, qev::MsgIcon::Error);
}

// Dialog filters in the description|pattern form become name filters; the
// widget form passes through.
TEST(Dialogs, NameFiltersOfBothForms)
{
    // In the description|pattern form, semicolons become spaces and blank pieces vanish:
    // "Empty||Firmware| *.s19 ; " drops the pair with no pattern and the blank after the last
    // semicolon, leaving "Firmware (*.s19)".
    const struct {
        const char *filter;
        QStringList expected;
    } cases[] = {
        {"Firmware|*.s19;*.s28|Other|*.s37", {"Firmware (*.s19 *.s28)", "Other (*.s37)"}},
        {"Firmware|*.s19", {"Firmware (*.s19)"}},
        {"Firmware|*.s19|Dangling", {"Firmware (*.s19)"}},  // a description without patterns
        {"Empty||Firmware| *.s19 ; ", {"Firmware (*.s19)"}},
        {"Manuali (*.pdf)", {"Manuali (*.pdf)"}},
        {"A (*.a);;B (*.b)", {"A (*.a)", "B (*.b)"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qev::nameFilters(QString::fromLatin1(c.filter)), c.expected) << c.filter;
    qev::ScriptedDialogs d;
    d.openFileName("Open", "/x", "A|*.a|B|*.b", 2);
    // The scripted service keeps the filter as the caller wrote it, not converted to name filters.
    EXPECT_EQ(d.lastFilter, "A|*.a|B|*.b");
    EXPECT_EQ(d.lastFilterIndex, 2);
}

// A save dialog gives a name typed without an extension that of its filter,
// the scripted one as the real one.
TEST(Dialogs, SaveDialogsDefaultSuffix)
{
    // The first pattern decides, so "*.qe0;*.qe1" gives qe0; a wildcard extension gives no suffix.
    const struct {
        const char *filter, *suffix;
    } cases[] = {
        {"Acquisizioni in tempo reale|*.txt", "txt"},
        {"File bitmap |*.bmp", "bmp"},
        {"Configurazione LPG |*.qe0;*.qe1", "qe0"},
        {"ehcf (*.ehcf)", "ehcf"},
        {"All|*.*", ""},
        {"All|*", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qev::defaultSaveSuffix(QString::fromLatin1(c.filter)), QString::fromLatin1(c.suffix)) << c.filter;
    qev::ScriptedDialogs d;
    // Each save takes one name in order: the bare name gains .txt, a name with an extension keeps
    // it even when the filter differs (.dat), and the fourth call finds the queue empty.
    for (const char *name : {"/x/test", "/x/test.txt", "/x/test.dat"})
        d.queueFileName(QString::fromLatin1(name));
    EXPECT_EQ(d.saveFileName("Save", "/x", "Rec|*.txt"), "/x/test.txt");
    EXPECT_EQ(d.saveFileName("Save", "/x", "Rec|*.txt"), "/x/test.txt");
    EXPECT_EQ(d.saveFileName("Save", "/x", "Rec|*.txt"), "/x/test.dat");
    EXPECT_EQ(d.saveFileName("Save", "/x", "Rec|*.txt"), "");  // cancelled
}

// A file dialog opens in a folder that exists and offers no folder's name as
// the file name; a save keeps its proposed name.
TEST(Dialogs, StartInAnExistingFolderWithoutAFolderAsTheName)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = QDir::cleanPath(tmp.path());
    // The only folder made under root. Other locations climb to the nearest existing parent:
    // root/a/b/c goes up three levels to root.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("ConfigLPG")));
    const QString lpg = root + QStringLiteral("/ConfigLPG");
    const struct {
        QString location;
        bool forSave;
        QString folder, name;
    } cases[] = {
        {lpg, false, lpg, ""},
        {lpg + "/", true, lpg, ""},
        {root + "/Firmware", false, root, ""},
        {root + "/Documents", false, root, ""},
        {root + "/a/b/c", false, root, ""},
        {root + "/ConfigCNG/", true, root, ""},
        {root + "/Acquisizioni", true, root, ""},
        {root + "/MY CAR.ehcf", true, root, "MY CAR.ehcf"},
        {root + "/Acquisizioni/Acquisition.bmp", true, root, "Acquisition.bmp"},
        {lpg + "/old.qe0", false, lpg, ""},
    };
    for (const auto &c : cases) {
        // A name survives only for a save and only with an extension: "MY CAR.ehcf" is kept,
        // "Acquisizioni" is taken for a folder, and old.qe0 is dropped when opening.
        const qev::DialogStart start = qev::dialogStart(c.location, c.forSave);
        EXPECT_EQ(start.folder, c.folder) << qPrintable(c.location);
        EXPECT_EQ(start.name, c.name) << qPrintable(c.location);
    }
}

TEST(WinColor, ConvertsBgr)
{
    // The low byte is red: 0x261FE1 holds blue 26, green 1F, red E1, giving E11F26 under an opaque
    // FF alpha. The way back drops the alpha.
    EXPECT_EQ(qev::winColorToRgb(0x261FE1), 0xFFE11F26u);
    EXPECT_EQ(qev::rgbToWinColor(0xFFE11F26u), 0x261FE1u);
}

TEST(LibraryLoader, MapsLogicalNames)
{
#if defined(Q_OS_LINUX)
    EXPECT_EQ(qev::LibraryLoader::fileNameFor("ProtoQev.dll"), "libProtoQev.so");
    EXPECT_EQ(qev::LibraryLoader::fileNameFor("SerQevDL.dll"), "libSerQevDL.so");
#endif
    qev::LibraryLoader::setSearchFolder("/tmp/x");
    EXPECT_EQ(qev::LibraryLoader::searchFolder(), "/tmp/x");
    // An empty folder restores the default, the program's own folder, so no later test sees
    // /tmp/x.
    qev::LibraryLoader::setSearchFolder({});
    EXPECT_EQ(qev::LibraryLoader::searchFolder(), qev::programFolder());
}

}  // namespace
