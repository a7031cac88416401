// The whole configuration through every transfer table: defaults -> save ->
// load gives the same image (both layouts); image -> write into the simulated
// ECU -> read back gives the same image; a full save of the defaults equals
// the reviewed golden file; the progress ends at 100 %; a full read and a
// full write make exactly the link calls of their blocks; a link lost at any
// call fails the transfer.
#include <QFile>
#include <cstdio>
#include <map>
#include <set>

#include "ConfigFile.h"
#include "EcuSim.h"
#include "TransferContext.h"
#include "TransferTables.h"
#include "TransferTestFixture.h"

namespace {

// The image place of a block as the engine sees it.
std::span<int32_t> place(TStreamDati &dm, const TTransferBlock &b)
{
    std::span<int32_t> slot = dm.ImageSlot(b.imageIdOrId(), b.imageForm);
    if (b.imageOffset >= int(slot.size()))
        return {};
    slot = slot.subspan(size_t(b.imageOffset));
    return slot.first(std::min(slot.size(), size_t(b.count())));
}

bool runsUnder(const TTransferBlock &b, bool alternate)
{
    return b.layout == TBlockLayout::Any || (b.layout == TBlockLayout::Alternate) == alternate;
}

// Blocks whose file keys carry every element as it stands: the plain ones,
// and those whose hooks only compute defaults.
bool takesAnyValue(const TTransferBlock &b)
{
    const TBlockHooks &h = b.hooks;
    return b.serialCode < 0 && b.keyForm != TKeyForm::None && (b.ops & OpL) && (b.ops & OpS) &&
           b.kmap == TKMapDependence::None && !b.relayout && !b.condition && !h.run && !h.afterLoad && !h.afterRead &&
           !h.beforeSave && !h.beforeWrite && !h.atEnd && b.number != 0;
}

// A value of element i that fits every width and sign, negative on odd
// elements of a signed block.
int32_t sample(const TTransferBlock &b, int i)
{
    const int32_t v = 41 + (i * 7 + b.number * 3) % 50;
    return (b.sign && (i % 2)) ? -v : v;
}

using Places = std::map<int, std::vector<int32_t>>;  // block number -> values

class RoundTrip : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        makeEngine();
        refuseRetries();
    }
    bool run(uint32_t ops, const QString &file = QString(), bool notify = false)
    {
        return engine->TransferConfiguration(ops, file, 0, GroupAll, notify);
    }
    // Every block that takes any value gets values of its own.
    void fillImage(bool alternate)
    {
        for (const TTransferBlock &b : engine->Table()) {
            if (!runsUnder(b, alternate) || !takesAnyValue(b))
                continue;
            const std::span<int32_t> p = place(*dm, b);
            for (size_t i = 0; i < p.size(); ++i)
                p[i] = sample(b, int(i));
        }
        dm->GetInjectorNameBuffer() = "INJ-7";
        dm->SetRawValue(148, 0, 7);
        dm->SetRawValue(148, 1, 7);
    }
    Places places(bool alternate)
    {
        Places out;
        for (const TTransferBlock &b : engine->Table()) {
            if (!runsUnder(b, alternate) || b.serialCode >= 0)
                continue;
            const std::span<int32_t> p = place(*dm, b);
            out[b.number] = {p.begin(), p.end()};
        }
        return out;
    }
    // The blocks whose values differ, each with both forms.
    static QStringList differences(const Places &want, const Places &got, const std::set<int> &except = {})
    {
        QStringList out;
        for (const auto &[number, values] : want) {
            if (except.count(number) || got.at(number) == values)
                continue;
            QStringList w, g;
            for (int32_t v : values)
                w << QString::number(v);
            for (int32_t v : got.at(number))
                g << QString::number(v);
            out << QStringLiteral("block %1: %2 != %3").arg(number).arg(w.join(','), g.join(','));
        }
        return out;
    }
    QByteArray plainOf(const QString &file) const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return qev::scrambler::unscramble(f.readAll(), pers.GetPass());
    }
    void offline() { dm->QevConnection()->Link()->Disconnect(); }

};

class RoundTripLayouts : public RoundTrip, public ::testing::WithParamInterface<bool> {};

TEST_P(RoundTripLayouts, SaveThenLoadGivesTheSameImage)
{
    const bool alternate = GetParam();
    offline();
    dm->SetAlternateLayout(alternate);
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "values of our own" : "defaults");
        ASSERT_TRUE(run(TransferLoad));
        if (filled)
            fillImage(alternate);
        const Places saved = places(alternate);
        const auto before = dm->TakeSnapshot();
        const QString file = path(filled ? "filled.qcf" : "defaults.qcf");
        ASSERT_TRUE(run(TransferSave, file));

        ASSERT_TRUE(run(TransferLoad));
        if (filled) {
            ASSERT_NE(places(alternate), saved);
        }
        ASSERT_TRUE(run(TransferLoad, file));
        EXPECT_EQ(differences(saved, places(alternate)), QStringList());
        const auto after = dm->TakeSnapshot();
        EXPECT_EQ(after.slotValues, before.slotValues);
        EXPECT_EQ(after.available, before.available);
        EXPECT_EQ(after.injectorName, before.injectorName);
        EXPECT_EQ(after.notesText, before.notesText);
        EXPECT_EQ(after.kMapRowCount, before.kMapRowCount);
        EXPECT_EQ(after.kMapColCount, before.kMapColCount);
    }
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_P(RoundTripLayouts, WriteThenReadBackGivesTheSameImage)
{
    const bool alternate = GetParam();
    dm->SetAlternateLayout(alternate);
    ASSERT_TRUE(run(TransferLoad));
    fillImage(alternate);
    const Places written = places(alternate);
    ASSERT_TRUE(run(TransferWrite)) << qPrintable(dialogs.boxes.value(0).text);
    ASSERT_TRUE(run(TransferLoad));
    ASSERT_NE(places(alternate), written);
    ASSERT_TRUE(run(TransferRead)) << qPrintable(dialogs.boxes.value(0).text);
    ASSERT_EQ(dm->IsAlternateLayout(), alternate);
    // What the tables never write: the identification block (12), the
    // capability block (14, whose write reads it), the rpm references of 206
    // (237) and, with the alternate layout, the sequence of code 13 (33).
    EXPECT_EQ(differences(written, places(alternate), {12, 14, 33, 237}).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(dm->RawValue(30), int(TTransferEngine::DateStampOrigin().daysTo(QDate(2026, 12, 16))));
}

INSTANTIATE_TEST_SUITE_P(Transfer, RoundTripLayouts, ::testing::Values(false, true),
                         [](const auto &p) { return p.param ? std::string("Alternate") : std::string("Standard"); });

// A full save of the built-in defaults, standard layout, as reviewed. The
// description texts of Sez0000 (program and system versions) are left out.
TEST_F(RoundTrip, FullSaveOfTheDefaultsEqualsTheGoldenFile)
{
    offline();
    dm->SetOfflineIdentity(55);
    ASSERT_TRUE(run(TransferLoad));
    const QString file = path("golden.qcf");
    ASSERT_TRUE(run(TransferSave, file));
    QList<QByteArray> lines = plainOf(file).split('\n');
    bool descriptions = false;
    for (QByteArray &line : lines) {
        if (line.startsWith('['))
            descriptions = line.startsWith("[Sez0000]");
        else if (descriptions && (line.startsWith("Prt0001=") || line.startsWith("Prt0002=")))
            line = line.left(8) + "<varies>\r";
    }
    const QByteArray plain = lines.join('\n');
    const QString golden = QStringLiteral(QEV_TEST_DATA "/standard_defaults.ini");
    if (qEnvironmentVariableIsSet("QEV_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(plain);
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << qPrintable(golden);
    const QList<QByteArray> want = in.readAll().split('\n');
    const QList<QByteArray> got = plain.split('\n');
    for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(got[i], want[i]) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
}

TEST_F(RoundTrip, ProgressOfAFullTransferEndsAtAHundred)
{
    for (uint32_t ops : {uint32_t(TransferRead), uint32_t(TransferLoad | TransferWrite)}) {
        window.clear();
        ASSERT_TRUE(run(ops, QString(), true));
        std::vector<intptr_t> percents;
        for (const auto &m : window.got)
            if (m.msg == qev::WM_TRANSFER_PROGRESS)
                percents.push_back(m.wParam);
        ASSERT_GT(percents.size(), 280u) << ops;
        EXPECT_EQ(percents.front(), 0);
        EXPECT_EQ(percents.back(), 100);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << ops;
        EXPECT_LE(*std::max_element(percents.begin(), percents.end()), 100);
        EXPECT_EQ(dm->RunningTotal(), dm->GrandTotal());
    }
}

TEST_F(RoundTrip, FullReadAndWriteMakeExactlyTheCallsOfTheirBlocks)
{
    ecu::EcuSimulation *sim = ecu.sim();
    // Calls the engine does not count itself: the data items of the
    // liquid-injection blocks, and the data module's reconnection after
    // command 18. A run over those blocks alone, less the frame's own calls
    // (a run over no block), gives them.
    TTransferTable itemBlocks;
    for (const TTransferBlock &b : engine->Table())
        if (b.serialCode >= 0)
            itemBlocks.push_back(b);
    ASSERT_EQ(itemBlocks.size(), 16u);
    const auto simCalls = [&](TTransferEngine &e, uint32_t ops) {
        const int before = sim->CallCount();
        EXPECT_TRUE(e.TransferConfiguration(ops, QString(), 0, GroupAll, false)) << ops;
        return sim->CallCount() - before;
    };
    TTransferEngine items(*dm, itemBlocks);
    for (uint32_t ops : {uint32_t(TransferRead), uint32_t(TransferWrite)}) {
        const int outside = simCalls(items, ops) - items.LastLinkCalls();
        const int calls = simCalls(*engine, ops);
        EXPECT_EQ(calls, engine->LastLinkCalls() + outside) << ops;
        RecordProperty(ops == TransferRead ? "full_read_calls" : "full_write_calls", calls);
        std::printf("full %s: %d link calls (%d by the blocks and the frame, %d by the data items%s)\n",
                    ops == TransferRead ? "read" : "write", calls, engine->LastLinkCalls(), outside,
                    ops == TransferWrite ? " and the reconnection" : "");
    }
    // The liquid-injection items of this ECU answer one read each.
    EXPECT_EQ(simCalls(items, TransferRead) - items.LastLinkCalls(), 45);
}

// Wherever the link is lost (at the first call of every block, and at every
// call from the last block on: the closing step, commands 17 and 18, the
// reconnection), the transfer reports failure.
TEST_F(RoundTrip, LinkLostAtAnyBlockFailsTheTransfer)
{
    ecu::EcuSimulation *sim = ecu.sim();
    // The ECU's call count as each block begins (its selection is asked first).
    std::vector<int> starts;
    TTransferTable table = engine->Table();
    for (TTransferBlock &b : table)
        b.condition = [&starts, sim, own = b.condition](const TTransferContext &ctx) {
            starts.push_back(sim->CallCount());
            return !own || own(ctx);
        };
    TTransferEngine marked(*dm, table);
    for (uint32_t ops : {uint32_t(TransferRead), uint32_t(TransferWrite)}) {
        ASSERT_TRUE(ecu.attach(dm->QevConnection()->Link()));
        ecu.useClock(&clock);
        starts.clear();
        const int before = sim->CallCount();
        ASSERT_TRUE(marked.TransferConfiguration(ops, QString(), 0, GroupAll, false));
        const int total = sim->CallCount() - before;
        std::set<int> lostAfter = {0};
        for (size_t k = 0; k + 1 < starts.size(); ++k)
            if (starts[k + 1] > starts[k])  // the block calls the link
                lostAfter.insert(starts[k] - before);
        for (int n = starts.back() - before; n < total; ++n)
            lostAfter.insert(n);
        ASSERT_GT(lostAfter.size(), 150u);
        for (int n : lostAfter) {
            ASSERT_TRUE(ecu.attach(dm->QevConnection()->Link()));
            ecu.useClock(&clock);
            if (n == 0)
                ASSERT_TRUE(ecu.setSwitch("lose_link_at", ops == TransferRead ? "ReadValue:1" : "SendCommand:1"));
            else
                ASSERT_TRUE(ecu.setSwitch("lose_link_after", QString::number(n)));
            dialogs.boxes.clear();
            dialogs.queueAnswer(qev::BtnNo);
            dialogs.queueAnswer(qev::BtnNo);  // a second box would show here, never as a retry
            ASSERT_FALSE(marked.TransferConfiguration(ops, QString(), 0, GroupAll, false))
                << "ops " << ops << ", link lost at call " << n + 1 << " of " << total;
            ASSERT_EQ(dialogs.boxes.size(), 1) << n;
        }
    }
}

}  // namespace
