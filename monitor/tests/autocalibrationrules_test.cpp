// The auto-calibration's reply texts and progress, the reducer pressure, the
// injector hint and the K map's average.
#include <gtest/gtest.h>

#include <QLocale>

#include "AutocalibrationRules.h"

using namespace autocal;

namespace {
// Text n reads "<n>", so a message shows which texts it joined.
QString ids(int id) { return QStringLiteral("<%1>").arg(id); }

// The phase is narrowed to one byte, so 255 is the highest a case can pass. The error bytes
// default to 0, so a call with a phase alone gives a reply without errors.
TStatusReply reply(int phase, uint8_t errors = 0, uint8_t detail = 0)
{
    return DecodeStatusReply({uint8_t(phase), errors, detail, 0, 0});
}
}  // namespace

// Phases 11 and 12 share text 437, so only the kind LastPhase tells them apart.
TEST(AutocalibrationRules, PhasesAndProgress)
{
    // Up to phase 11 the progress is phase * 100 / 13 cut to a whole number: 6 gives 600 / 13 =
    // 46. Phase 12 would give 92 but is expected at 95, and from 13 on it stays at 100. In phase 2
    // the text depends on the rpm: above 1000 it names a band of 300 either side (1001 gives
    // 701-1301), at 1000 or below it is text 540.
    const struct {
        int phase;
        int rpm;
        TStatusView::TKind kind;
        QString text;
        int progress;
    } cases[] = {
        {0, 2500, TStatusView::Phase, "<432>", 0},
        {1, 2500, TStatusView::Phase, "<432>", 7},
        {2, 2500, TStatusView::Phase, "<433> 2200-2800 <434>", 15},
        {2, 1001, TStatusView::Phase, "<433> 701-1301 <434>", 15},
        {2, 1000, TStatusView::Phase, "<540>", 15},
        {2, 900, TStatusView::Phase, "<540>", 15},
        {3, 2500, TStatusView::Phase, "<435>", 23},
        {6, 2500, TStatusView::Phase, "<435>", 46},
        {9, 2500, TStatusView::Phase, "<435>", 69},
        {10, 2500, TStatusView::Phase, "<436>", 76},
        {11, 2500, TStatusView::Phase, "<437>", 84},
        {12, 2500, TStatusView::LastPhase, "<437>", 95},
        {13, 2500, TStatusView::Beyond, "", 100},
        {255, 2500, TStatusView::Beyond, "", 100},
    };
    for (const auto &c : cases) {
        const TStatusView v = StatusView(reply(c.phase), c.rpm, false, ids);
        EXPECT_EQ(v.kind, c.kind) << c.phase;
        EXPECT_EQ(v.text, c.text) << c.phase;
        EXPECT_EQ(v.progress, c.progress) << c.phase;
    }
}

TEST(AutocalibrationRules, ErrorTexts)
{
    // 0x05 sets bits 0 and 2 yet gives texts 440 and 443, so a text number is not 440 plus the
    // bit. For bit 7, detail bit 0 wins over bit 1: 0x03 gives 969 alone.
    const struct {
        uint8_t errors, detail;
        bool feature;
        QString text;
    } cases[] = {
        {0x05, 0, false, "<439>\n<440>\n<443>"},
        {0x7F, 0, true, "<439>\n<440>\n<441>\n<442>\n<443>\n<444>\n<510>\n<511>"},
        // Bit 7 names its detail only in the edition with feature bit 17.
        {0x80, 0x01, false, "<439>"},
        {0x80, 0x01, true, "<439>\n<969>"},
        {0x80, 0x03, true, "<439>\n<969>"},
        {0x80, 0x02, true, "<439>\n<970>"},
        {0x80, 0x00, true, "<439>"},
        {0x00, 0x03, true, ""},  // no error bits: no error
    };
    for (const auto &c : cases) {
        const TStatusView v = StatusView(reply(6, c.errors, c.detail), 2500, c.feature, ids);
        // An empty text marks the row without an error; the view then carries the text of phase 6,
        // so only its kind is compared.
        if (c.text.isEmpty()) {
            EXPECT_EQ(v.kind, TStatusView::Phase);
            continue;
        }
        // The cast prints the byte as a number, not as a character.
        EXPECT_EQ(v.kind, TStatusView::Error) << int(c.errors);
        EXPECT_EQ(v.text, c.text) << int(c.errors);
    }
    // An error in the last phase is still an error.
    EXPECT_EQ(StatusView(reply(12, 0x01), 2500, false, ids).kind, TStatusView::Error);
}

TEST(AutocalibrationRules, ReplyPressure)
{
    // The last two bytes are millibar, high byte first and unsigned: 0x05DC is 1500, so 1.5 bar.
    EXPECT_DOUBLE_EQ(ReplyPressureBar(DecodeStatusReply({3, 0, 0, 0x05, 0xDC})), 1.5);
    EXPECT_DOUBLE_EQ(ReplyPressureBar(DecodeStatusReply({3, 0, 0, 0xFF, 0xFF})), 65.535);
    EXPECT_DOUBLE_EQ(ReplyPressureBar(DecodeStatusReply({3, 0, 0, 0, 0})), 0.0);
}

TEST(AutocalibrationRules, InjectorHintAndNote)
{
    // The expected times need a decimal point whatever the machine's locale.
    QLocale::setDefault(QLocale::c());
    // Elements 0, 1 and 5 are zero even where a hint is due, so only a zero among 2 to 4
    // suppresses it. The second row's time is 3 x 1.20.
    const struct {
        bool read;
        std::array<int32_t, 6> e;
        QString hint;
    } cases[] = {
        {true, {0, 0, 20, 10, 10, 0}, "<970> (t.gas 3.30ms)"},  // element 4 < element 2: 3 x 1.10
        {true, {0, 0, 10, 10, 20, 0}, "<969> (t.gas 3.60ms)"},  // element 3 < element 4
        {true, {0, 0, 10, 20, 20, 0}, ""},                       // neither
        {true, {0, 0, 0, 10, 20, 0}, ""},                        // a zero element
        {false, {0, 0, 20, 10, 10, 0}, ""},                      // not read
    };
    for (const auto &c : cases)
        EXPECT_EQ(InjectorHint(c.read, c.e, 3.0, ids), c.hint);

    // The hint replaces text 438 only when the flag is true; otherwise text 451 stands even with a
    // hint.
    EXPECT_EQ(NoteBaseText(true, QStringLiteral("hint"), ids), "hint");
    EXPECT_EQ(NoteBaseText(true, QString(), ids), "<438>");
    EXPECT_EQ(NoteBaseText(false, QStringLiteral("hint"), ids), "<451>");
}

TEST(AutocalibrationRules, KMapAverage)
{
    double avg = 0;
    // Cells differ by row and column, so swapped indices would change the average.
    ASSERT_TRUE(KMapAverage([](int r, int c) { return r * 10 + c; }, 2, 3, &avg));
    EXPECT_DOUBLE_EQ(avg, 6.0);  // (0+1+2+10+11+12) / 6
    // A map without rows or columns has no average (and divides by nothing).
    EXPECT_FALSE(KMapAverage([](int, int) { return 1; }, 0, 12, &avg));
    EXPECT_FALSE(KMapAverage([](int, int) { return 1; }, 13, 0, &avg));
}
