// The chart's marker, cursor and zoom rules and the trace settings' merge.
#include <gtest/gtest.h>

#include <QLocale>

#include "IniFile.h"
#include "ScopeMarkers.h"
#include "TraceSettings.h"

TEST(ScopeMarkers, NavigationFromNoneAndAtTheEnds)
{
    TScopeMarkers m;
    EXPECT_EQ(m.Previous(), -1);  // no markers: nothing to show
    m.Add(10, MarkerManual);
    m.Add(20, MarkerAuto);
    m.Add(30, MarkerEcu);
    EXPECT_EQ(m.Previous(), 0);  // from none: the first
    EXPECT_EQ(m.Previous(), 0);
    EXPECT_EQ(m.Next(), 1);
    EXPECT_EQ(m.Next(), 2);
    EXPECT_EQ(m.Next(), 2);  // the last stays
    m.Reset(0, 15);
    EXPECT_EQ(m.CurrentIndex(), -1);
    EXPECT_EQ(m.Next(), 0);  // next from none: the first as well
    m.Clear();
    EXPECT_EQ(m.Count(), 0);

    double low = 55, high = 75;  // 20 s wide
    CentreTimeAxis(75, low, high);
    EXPECT_DOUBLE_EQ(low, 65);
    EXPECT_DOUBLE_EQ(high, 85);
}

TEST(ScopeMarkers, HeightsRedrawOnlyWhenTheExtremesGrow)
{
    TScopeMarkers m;
    m.Reset(-1.5, 15.9);
    EXPECT_EQ(m.Top(), 15);
    EXPECT_EQ(m.Bottom(), -1);
    // The first rescale stores the heights (the stored ones start at 0).
    EXPECT_TRUE(m.Rescale(-1.5, 15.9, true, 0.2, 3));
    EXPECT_EQ(m.Top(), 15);
    EXPECT_EQ(m.Bottom(), 0);  // the larger of the axis minimum and the lowest value
    EXPECT_FALSE(m.Rescale(-1.5, 15.9, true, 0.2, 14));
    EXPECT_TRUE(m.Rescale(-1.5, 15.9, true, 0.2, 22.7));
    EXPECT_EQ(m.Top(), 22);
    EXPECT_FALSE(m.Rescale(-1.5, 15.9, true, 0.2, 22.9));
    EXPECT_FALSE(m.Rescale(-1.5, 15.9, true, -0.5, 20));  // the top lower: no redraw
    EXPECT_EQ(m.Top(), 20);
    EXPECT_TRUE(m.Rescale(-1.5, 15.9, true, -3.7, 20));   // the bottom lower
    EXPECT_EQ(m.Bottom(), -1);
}

TEST(ScopeMarkers, CursorSnapsToTheNearerSampleAndClamps)
{
    const std::vector<double> t = {0, 0.02, 0.04, 0.06};
    auto at = [&](int i) { return t[size_t(i)]; };
    const struct {
        double time;
        int index;
    } cases[] = {{0.03, 2}, {0.029, 1}, {0.031, 2}, {0.06, 3}, {-5, 0}, {99, 3}, {0.02, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(SnapCursor(at, int(t.size()), c.time), c.index) << c.time;
    EXPECT_EQ(SnapCursor(at, 0, 1), -1);
}

TEST(ScopeMarkers, CursorValueText)
{
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(CursorValueText(2.5, 1000), QStringLiteral("2500"));
    EXPECT_EQ(CursorValueText(0.876, 1), QStringLiteral("0.87"));
    EXPECT_EQ(CursorValueText(0.7, 10), QStringLiteral("7"));
    EXPECT_EQ(CursorValueText(-1.234, 1), QStringLiteral("-1.24"));  // rounded down
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(CursorValueText(1234.5, 1), QStringLiteral("1234,5"));  // the user's locale, no grouping
    QLocale::setDefault(QLocale::c());
}

TEST(ScopeZoom, InOutFloorAndRearm)
{
    TScopeZoom z;
    EXPECT_EQ(z.In(), 110);
    EXPECT_EQ(z.In(), 120);
    EXPECT_EQ(z.In(), 130);
    bool apply = true;
    EXPECT_EQ(z.Out(apply), 90);
    EXPECT_FALSE(apply);  // armed: the first zoom out does not zoom
    z.MouseZoomed();
    for (int expected : {80, 70, 60, 50, 40, 30, 20, 10, 10}) {
        EXPECT_EQ(z.Out(apply), expected);
        EXPECT_TRUE(apply);
    }
    z.Rearm();
    EXPECT_EQ(z.Percent(), 100);
    EXPECT_TRUE(z.OutArmed());
    EXPECT_EQ(z.In(), 110);
}

TEST(TraceSettings, CompleteKeepsWhatIsThere)
{
    TQevIniFile ini;
    ini.writeInteger(QStringLiteral("GIRI"), QStringLiteral("Checked"), 0);
    ini.writeString(QStringLiteral("LAMBDA"), QStringLiteral("Other"), QStringLiteral("x"));  // no Checked
    ini.writeString(QStringLiteral("MINE"), QStringLiteral("Key"), QStringLiteral("kept"));
    CompleteTraceSettings(ini, false);
    const auto visible = TraceVisibility(ini);
    EXPECT_FALSE(visible[0]);   // as the file says
    EXPECT_FALSE(visible[1]);   // a section without Checked: hidden, not completed
    EXPECT_FALSE(ini.valueExists(QStringLiteral("LAMBDA"), QStringLiteral("Checked")));
    EXPECT_TRUE(visible[2]);
    EXPECT_FALSE(visible[12]);  // one bank: the second bank's defaults are 0
    EXPECT_FALSE(visible[17]);
    EXPECT_EQ(ini.readString(QStringLiteral("MINE"), QStringLiteral("Key")), QStringLiteral("kept"));
    EXPECT_EQ(ini.sections().size(), 19);

    TQevIniFile two;
    CompleteTraceSettings(two, true);
    EXPECT_TRUE(TraceVisibility(two)[17]);
    std::array<bool, kTraceCount> shown{};
    shown[3] = true;
    StoreTraceVisibility(two, shown);
    EXPECT_EQ(two.readInteger(QStringLiteral("BENZ"), QStringLiteral("Checked")), 1);
    EXPECT_EQ(two.readInteger(QStringLiteral("OX2"), QStringLiteral("Checked")), 0);
}
