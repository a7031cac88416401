#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Clock.h"
#include "DialogFilters.h"
#include "Dialogs.h"
#include "LibraryLoader.h"
#include "PageArena.h"
#include "WinColor.h"
#include "WinMessages.h"

namespace {

class Receiver : public QObject {
public:
    QList<std::tuple<uint32_t, intptr_t, intptr_t>> got;
    bool event(QEvent *e) override
    {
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
    QCoreApplication app(argc, nullptr);
    Receiver r;
    EXPECT_EQ(qev::sendMessage(&r, qev::CM_DATACHANGED, 1, 2), 42);
    ASSERT_EQ(r.got.size(), 1);
    qev::postMessage(&r, qev::WM_MAIN_NOTIFY, 0, qev::NotifyErrorBytes);
    EXPECT_EQ(r.got.size(), 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(r.got.size(), 2);
    EXPECT_EQ(r.got[1], std::make_tuple(0x8190u, intptr_t(0), intptr_t(9)));

    // The library's view of the same target.
    const ecu::NotifyTarget t = qev::notifyTargetFor(&r);
    t.post(t.window, ecu::kMsgMainNotify, 0, 1);
    t.send(t.window, ecu::kMsgTransferProgress, 50, 0);
    ASSERT_EQ(r.got.size(), 3);  // the sent one arrived, the posted one waits
    QCoreApplication::processEvents();
    EXPECT_EQ(r.got.size(), 4);
    EXPECT_EQ(qev::notifyTargetFor(nullptr).window, nullptr);
}

TEST(Clock, FakeWaitsTakeNoTime)
{
    qev::FakeClock clock;
    qint64 seen = 0;
    clock.onAdvance = [&](qint64 now) { seen = now; };
    const qint64 start = clock.nowMs();
    clock.sleepMs(20000);
    EXPECT_EQ(clock.nowMs() - start, 20000);
    EXPECT_EQ(seen, clock.nowMs());
    EXPECT_EQ(clock.sleeps, 1);
}

TEST(Dialogs, ScriptedAnswersThenDefaults)
{
    qev::ScriptedDialogs d;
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
    EXPECT_EQ(d.lastFilter, "A|*.a|B|*.b");
    EXPECT_EQ(d.lastFilterIndex, 2);
}

// A save dialog gives a name typed without an extension that of its filter,
// the scripted one as the real one.
TEST(Dialogs, SaveDialogsDefaultSuffix)
{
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
    for (const char *name : {"/x/test", "/x/test.txt", "/x/test.dat"})
        d.queueFileName(QString::fromLatin1(name));
    EXPECT_EQ(d.saveFileName("Save", "/x", "Rec|*.txt"), "/x/test.txt");
    EXPECT_EQ(d.saveFileName("Save", "/x", "Rec|*.txt"), "/x/test.txt");
    EXPECT_EQ(d.saveFileName("Save", "/x", "Rec|*.txt"), "/x/test.dat");
    EXPECT_EQ(d.saveFileName("Save", "/x", "Rec|*.txt"), "");  // cancelled
}

TEST(WinColor, ConvertsBgr)
{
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
    qev::LibraryLoader::setSearchFolder({});
    EXPECT_EQ(qev::LibraryLoader::searchFolder(), qev::programFolder());
}

}  // namespace

// The arena cuts allocations from a region only while a reservation is
// open, gives heap memory past it and outside, and gives a region back when
// the last allocation cut from it is freed.
TEST(PageArena, ReservationsRegionsAndTheHeap)
{
    qev::TPageArena arena;
    void *outside = arena.Allocate(1 << 20);
    EXPECT_FALSE(arena.Holds(outside));

    // Less than a huge page: the heap.
    arena.OpenReservation(1 << 20);
    void *small = arena.Allocate(1 << 19);
    arena.CloseReservation();
    EXPECT_EQ(arena.RegionCount(), 0u);
    EXPECT_FALSE(arena.Holds(small));

    arena.OpenReservation(3 << 20);  // a region of two huge pages
    ASSERT_EQ(arena.RegionCount(), 1u) << "the system gave no region";
    std::vector<char *> cut;
    for (int i = 0; i < 4; ++i)
        cut.push_back(static_cast<char *>(arena.Allocate(1 << 20)));
    char *past = static_cast<char *>(arena.Allocate(1 << 20));  // the region is full
    arena.CloseReservation();
    char *after = static_cast<char *>(arena.Allocate(100));
    for (char *p : cut) {
        EXPECT_TRUE(arena.Holds(p));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
        std::memset(p, 0x5A, 1 << 20);  // all of it is there to write
    }
    EXPECT_EQ(cut[1] - cut[0], 1 << 20);
    EXPECT_FALSE(arena.Holds(past));
    EXPECT_FALSE(arena.Holds(after));

    // An open reservation with nothing cut leaves no region behind.
    arena.OpenReservation(4 << 20);
    EXPECT_EQ(arena.RegionCount(), 2u);
    arena.CloseReservation();
    EXPECT_EQ(arena.RegionCount(), 1u);

    for (size_t i = 0; i + 1 < cut.size(); ++i)
        arena.Free(cut[i]);
    EXPECT_EQ(arena.RegionCount(), 1u);  // one allocation still lives in it
    arena.Free(cut.back());
    EXPECT_EQ(arena.RegionCount(), 0u);
    for (void *p : {outside, small, static_cast<void *>(past), static_cast<void *>(after)})
        arena.Free(p);
}

// Vectors over the arena: room reserved in a reservation lies in its region
// and stays there as they are filled, cleared and moved; one that outgrows
// it moves to the heap, and the region goes when no vector holds it.
TEST(PageArena, VectorsKeepTheirRoom)
{
    qev::TPageArena arena;
    using TFloats = std::vector<float, qev::TPageArenaAllocator<float>>;
    TFloats a{qev::TPageArenaAllocator<float>(&arena)}, b{qev::TPageArenaAllocator<float>(&arena)};
    constexpr size_t kCount = 400000;  // 1.6 MB each
    arena.OpenReservation(2 * kCount * sizeof(float) + 128);
    a.reserve(kCount);
    b.reserve(kCount);
    arena.CloseReservation();
    ASSERT_EQ(arena.RegionCount(), 1u) << "the system gave no region";
    for (size_t i = 0; i < kCount; ++i) {
        a.push_back(float(i));
        b.push_back(-float(i));
    }
    EXPECT_TRUE(arena.Holds(a.data()) && arena.Holds(b.data()));
    a.clear();
    a.push_back(1);
    TFloats moved(std::move(b));
    EXPECT_TRUE(arena.Holds(a.data()) && arena.Holds(moved.data()));
    EXPECT_EQ(moved[kCount - 1], -float(kCount - 1));

    a.resize(kCount + 1);  // outgrown
    EXPECT_FALSE(arena.Holds(a.data()));
    EXPECT_EQ(arena.RegionCount(), 1u);
    moved = TFloats(qev::TPageArenaAllocator<float>(&arena));
    EXPECT_EQ(arena.RegionCount(), 0u);
}
