/*
 * Checks how a TQevConnection finds, accepts, refuses and unloads its library, and how link
 * notifications reach a window. The loading tests point LibraryLoader at a folder of small test
 * libraries, set the DLL name and then load, with ScriptedDialogs collecting message boxes where
 * failures matter. The search folder is shared static state, so each test that sets it clears it
 * at the end. The unload test watches the library from inside through counters that it hands over
 * before the connection loads it.
 */
#include <gtest/gtest.h>

#include <QLibrary>

#include "Dialogs.h"
#include "LibraryLoader.h"
#include "LinkNotify.h"
#include "MessageRecorder.h"
#include "QevConnection.h"

namespace {

// Handed to the library as a plain int pointer, so the fields must stay ints in this order.
// `connected` is set by the test; the others are counts it reads back.
struct LinkState {
    int created, destroyed, disconnects, shutdowns, connected;
};

// Points the counters of a loaded test library at `state`.
bool attach(QLibrary &lib, LinkState *state)
{
    using Fn = void (*)(int *);
    // resolve() gives null when the library does not export the symbol; the result of attach()
    // reports that. A null `state` detaches the counters again.
    auto fn = reinterpret_cast<Fn>(lib.resolve("TestLinkState"));
    if (fn)
        fn(reinterpret_cast<int *>(state));
    return fn != nullptr;
}

struct VersionCase {
    const char *folder;
    const char *dllName;
    bool accepted;
};

class VersionRule : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionRule, AcceptsByMajorAndExactName)
{
    const auto &c = GetParam();
    qev::LibraryLoader::setSearchFolder(QString(QEV_TESTLIBS_DIR) + "/" + c.folder);
    // Declared outside the inner block so that it outlives the connection, which is given its
    // address.
    qev::ScriptedDialogs dialogs;
    {
        TQevConnection conn;
        conn.SetDialogs(&dialogs);
        // The name has to be set before loading, since a loaded connection ignores a new one.
        conn.SetDllName(c.dllName);
        EXPECT_EQ(conn.LoadDll(), c.accepted);
        EXPECT_EQ(conn.IsLoaded(), c.accepted);
        EXPECT_EQ(conn.Link() != nullptr, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(dialogs.boxes.isEmpty());
            conn.SetDllName("Else.dll");  // ignored while loaded
            EXPECT_EQ(conn.DllName(), QString(c.dllName));
        } else {
            // ASSERT rather than EXPECT, because the lines below index the first box.
            ASSERT_EQ(dialogs.boxes.size(), 1);
            EXPECT_EQ(dialogs.boxes[0].text, "SER dll not found or out of date!");
            EXPECT_EQ(dialogs.boxes[0].caption, "Connection");
            EXPECT_EQ(dialogs.boxes[0].icon, qev::MsgIcon::Error);
        }
    }
    qev::LibraryLoader::setSearchFolder({});
}

// The version decides only for the exact name SerQevDL.dll: v100 and v499 are refused under it,
// while serqevdl.dll and Other.dll load from folders with the same version numbers. A library
// without a version is refused under the exact name too.
INSTANTIATE_TEST_SUITE_P(Libraries, VersionRule,
                         ::testing::Values(VersionCase{"v100", "SerQevDL.dll", false},
                                           VersionCase{"v499", "SerQevDL.dll", false},
                                           VersionCase{"v500", "SerQevDL.dll", true},
                                           VersionCase{"v100lower", "serqevdl.dll", true},
                                           VersionCase{"v499other", "Other.dll", true},
                                           VersionCase{"noversion", "SerQevDL.dll", false},
                                           VersionCase{"v100", "Missing.dll", false}));

TEST(Connection, EmptyNameFailsWithoutBox)
{
    qev::ScriptedDialogs dialogs;
    TQevConnection conn;
    conn.SetDialogs(&dialogs);
    EXPECT_FALSE(conn.LoadDll());
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST(Connection, FailureBoxShownOnceAndImplicitLoadsDoNotRetry)
{
    qev::LibraryLoader::setSearchFolder(QString(QEV_TESTLIBS_DIR) + "/v499");
    qev::ScriptedDialogs dialogs;
    TQevConnection conn;
    conn.SetDialogs(&dialogs);
    conn.SetDllName("SerQevDL.dll");
    // This first failure is the one that shows the box; the total below stays at 1 after all three
    // attempts.
    EXPECT_FALSE(conn.EnsureLoaded());
    EXPECT_FALSE(conn.EnsureLoaded());
    EXPECT_FALSE(conn.LoadDll());  // an explicit retry, quiet
    EXPECT_EQ(dialogs.boxes.size(), 1);
    // Once the library is there, an explicit load succeeds.
    qev::LibraryLoader::setSearchFolder(QString(QEV_TESTLIBS_DIR) + "/v500");
    EXPECT_TRUE(conn.LoadDll());
    EXPECT_TRUE(conn.EnsureLoaded());
    qev::LibraryLoader::setSearchFolder({});
}

class Unload : public ::testing::TestWithParam<bool> {};

TEST_P(Unload, DisconnectsWhenConnectedElseShutsDown)
{
    const bool connected = GetParam();
    const QString folder = QString(QEV_TESTLIBS_DIR) + "/v499other";
    qev::LibraryLoader::setSearchFolder(folder);
    // A second handle on the same library keeps it in memory after the connection unloads, so its
    // counters can still be checked and detached.
    QLibrary keep(folder + "/" + qev::LibraryLoader::fileNameFor("Other.dll"));
    ASSERT_TRUE(keep.load());
    LinkState state{0, 0, 0, 0, connected ? 1 : 0};
    LinkState *s = &state;
    // Attached before LoadDll(), or the creation of the link would not be counted.
    ASSERT_TRUE(attach(keep, s));
    {
        TQevConnection conn;
        conn.SetDllName("Other.dll");
        ASSERT_TRUE(conn.LoadDll());
        EXPECT_EQ(s->created, 1);
        // The lock is recursive: a nested acquire does not dead-lock.
        conn.Acquire();
        conn.Acquire();
        conn.Release();
        conn.Release();
    }
    // Checked after the block, because destroying the connection is what unloads the library.
    EXPECT_EQ(s->destroyed, 1);
    EXPECT_EQ(s->disconnects, connected ? 1 : 0);
    EXPECT_EQ(s->shutdowns, connected ? 0 : 1);
    // `state` is a local, so the library must not keep its address beyond this test.
    attach(keep, nullptr);
    qev::LibraryLoader::setSearchFolder({});
}

INSTANTIATE_TEST_SUITE_P(States, Unload, ::testing::Bool());

}  // namespace

// The library's view of a window: what it posts is queued, what it sends
// arrives at once, as the program's own window messages.
TEST(LinkNotify, PostsAndSendsAsWindowMessages)
{
    qevtest::MessageRecorder window;
    const ecu::NotifyTarget t = qev::notifyTargetFor(&window);
    t.post(t.window, ecu::kMsgMainNotify, 0, 1);
    t.send(t.window, ecu::kMsgTransferProgress, 50, 0);
    ASSERT_EQ(window.got.size(), 1u);  // the sent one arrived, the posted one waits
    EXPECT_EQ(window.count(qev::WM_TRANSFER_PROGRESS), 1);
    window.deliverPosted();
    ASSERT_EQ(window.got.size(), 2u);
    EXPECT_EQ(window.countNotify(qev::NotifyLinkUp), 1);
    EXPECT_EQ(qev::notifyTargetFor(nullptr).window, nullptr);
}
