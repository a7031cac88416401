// The engine over the five transfer tables together: the transfer order has
// every block once, and a whole run's progress ends at exactly the grand total.
#include <algorithm>

#include "TransferContext.h"
#include "TransferTables.h"
#include "TransferTestFixture.h"

namespace {

TEST(TransferTables, CoverTheTransferOrderOnce)
{
    const TTransferTable &all = transferTables();
    ASSERT_FALSE(all.empty());
    // In order, from block 0 to block 287, no block skipped; a row may repeat
    // the number its neighbour ends with (a range's last block).
    int next = 0;
    for (const TTransferBlock &b : all) {
        EXPECT_TRUE(b.number == next || b.number == next - 1) << "block " << b.number << " after " << next - 1;
        EXPECT_GE(b.last(), b.number);
        next = std::max(next, b.last() + 1);
    }
    EXPECT_EQ(next, 288);
}

class AllTables : public TransferFixture {
protected:
    std::vector<intptr_t> progress() const
    {
        std::vector<intptr_t> p;
        for (const auto &m : window.of(qev::WM_TRANSFER_PROGRESS))
            p.push_back(m.wParam);
        return p;
    }
};

TEST_F(AllTables, WholeRunsEndAtTheGrandTotal)
{
    makeEngine();
    EXPECT_EQ(dm->GrandTotal(), TTransferEngine::GrandTotal(*dm, transferTables()));

    // A load of the coded defaults, offline, then a read from the simulated ECU.
    ASSERT_TRUE(engine->TransferConfiguration(TransferRead, QString(), 0, GroupAll, true))
        << qPrintable(dialogs.boxes.value(0).text);
    EXPECT_EQ(dm->RunningTotal(), dm->GrandTotal());
    std::vector<intptr_t> p = progress();
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p.front(), 0);
    EXPECT_EQ(p[p.size() - 2], 100);  // the last block, before the closing 100
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));

    window.clear();
    ASSERT_TRUE(engine->TransferConfiguration(TransferLoad, QString(), 0, 0x60, true));
    EXPECT_EQ(dm->RunningTotal(), dm->GrandTotal());
    p = progress();
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p[p.size() - 2], 100);
}

}  // namespace

// The configuration's modified mark after a transfer, from an edit not
// saved: a whole load of a default leaves what that default is; a read, or a
// default's K map loaded over the rest (the map resets), leaves a
// configuration that no file holds, still to be saved before a road
// replaces it.
struct ModifiedRow {
    const char *name;
    uint32_t ops;
    uint32_t groups;
    bool defaultData;
    bool modified;
};

class ModifiedMark : public TransferFixture, public ::testing::WithParamInterface<ModifiedRow> {};

TEST_P(ModifiedMark, SaysWhetherAFileHoldsTheConfiguration)
{
    const ModifiedRow &row = GetParam();
    makeEngine();
    const int32_t prog = pers.GetPersProg(-1);
    const int id = row.defaultData ? pers.GetResourceId(55, pers.GetDefFuelType(prog), 0, pers.GetDefInjType(prog, 0),
                                                        pers.GetCliCode(), pers.GetSubCliCode())
                                   : 0;
    dm->SetModified();  // the user's edit
    ASSERT_TRUE(engine->TransferConfiguration(row.ops, QString(), id, row.groups, false)) << row.name;
    EXPECT_EQ(dm->IsModified(), row.modified) << row.name;
}

const ModifiedRow kModifiedRows[] = {
    {"whole default loaded", TransferLoad, GroupAll, true, false},
    {"whole default loaded and written", TransferLoad | TransferWrite, GroupAll, true, false},
    {"whole read", TransferRead, GroupAll, false, true},
    {"default K map loaded", TransferLoad, GroupKMap, true, true},
    {"default K map loaded and written (a map reset)", TransferLoad | TransferWrite, GroupKMap, true, true},
};

INSTANTIATE_TEST_SUITE_P(Transfer, ModifiedMark, ::testing::ValuesIn(kModifiedRows));
