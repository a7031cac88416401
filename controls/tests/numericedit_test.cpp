// The plain functions behind the numeric fields: snapping, number text, the
// keystroke filter, the focus-chain walk and the child label's placement.
#include <gtest/gtest.h>

#include <QLocale>
#include <map>

#include "ChildLabel.h"
#include "FocusChain.h"
#include "NumberFormat.h"
#include "NumericKeyFilter.h"

using namespace qev;

namespace {

// Every test runs in a known locale; some switch to one with ',' as decimal.
class LocaleScope {
public:
    // The old default is saved in m_old by the initializer list, before the body replaces it, so
    // nested scopes unwind in reverse order and each puts back what it found.
    explicit LocaleScope(QLocale::Language l) : m_old(QLocale()) { QLocale::setDefault(QLocale(l)); }
    ~LocaleScope() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

struct SnapCase {
    double value, precision, expected;
};

TEST(Snap, NearestMultipleHalfGoesUp)
{
    // Ties go towards plus infinity, also below zero: -125 / 50 = -2.5 becomes -2 steps, so -100,
    // while -126 / 50 = -2.52 becomes -3 steps, so -150. A step of 0 returns the value as it is.
    // 1e307 / 0.01 does not fit in a double, so that value must come back unchanged rather than as
    // infinity.
    const SnapCase cases[] = {
        {125, 50, 150},     {-125, 50, -100},     {124, 50, 100},     {-126, 50, -150},       {0.05, 0.02, 0.06},
        {0.03, 0.02, 0.04}, {-0.03, 0.02, -0.02}, {0.06, 0.02, 0.06}, {1.234, 0.01, 1.23},    {2.5, 1, 3},
        {-2.5, 1, -2},      {-2.51, 1, -3},       {7.3, 0, 7.3},      {0.0025, 0.005, 0.005}, {1e6 + 0.5, 1, 1e6 + 1},
        {1e307, 0.01, 1e307},
    };
    // EXPECT_DOUBLE_EQ tolerates a few units in the last place; the two EXPECT_EQ checks after the
    // loop demand the exact double.
    for (const SnapCase &c : cases)
        EXPECT_DOUBLE_EQ(snapToPrecision(c.value, c.precision), c.expected) << c.value << " step " << c.precision;
    // A multiple comes out as the double of its decimal text.
    EXPECT_EQ(snapToPrecision(0.06, 0.02), 0.06);
    // 0.01 has no exact binary form, so multiplying 235 steps by it may land on a neighbouring
    // double; the result has to equal the literal 2.35 bit for bit.
    EXPECT_EQ(snapToPrecision(2.351, 0.01), 2.35);
}

TEST(Precision, DecimalsOfTheStepItself)
{
    // The double keys are only walked through, never looked up, so their inexact values do no harm
    // here.
    const std::map<double, int> cases = {{1, 0}, {50, 0}, {0.1, 1}, {0.01, 2}, {0.02, 2}, {0.005, 3}, {0.001, 3}};
    for (const auto &[p, d] : cases)
        EXPECT_EQ(precisionDecimals(p), d) << p;
    EXPECT_EQ(roundToPrecisionDecimals(34.0838, 0.01), 34.08);
    // Step 0.005 has three decimals, and -0.0049 rounded to three decimals is -0.005.
    EXPECT_EQ(roundToPrecisionDecimals(-0.0049, 0.005), -0.005);
    EXPECT_EQ(roundToPrecisionDecimals(68.4, 1), 68);
    // Step 0 means no rounding at all, as in snapToPrecision.
    EXPECT_EQ(roundToPrecisionDecimals(3.3333, 0), 3.3333);
}

TEST(NumberText, GeneralFormatAndLocaleSeparators)
{
    LocaleScope it(QLocale::Italian);
    EXPECT_EQ(floatToStr(2.35), QStringLiteral("2,35"));
    // Negative zero must lose its sign, or a field could show "-0".
    EXPECT_EQ(floatToStr(-0.0), QStringLiteral("0"));
    EXPECT_EQ(floatToStr(120), QStringLiteral("120"));
    EXPECT_EQ(floatToStr(0.1 + 0.2), QStringLiteral("0,3"));  // 15 significant digits
    // The general format writes no thousands separator, which fits the parser below: it refuses
    // grouped text such as "1.000,5".
    EXPECT_EQ(floatToStr(1234567.5), QStringLiteral("1234567,5"));

    double v = 0;
    // Spaces around the number are ignored, but text made only of spaces is refused in the list
    // below.
    EXPECT_TRUE(tryStrToFloat(QStringLiteral(" 2,35 "), &v));
    EXPECT_DOUBLE_EQ(v, 2.35);
    EXPECT_TRUE(tryStrToFloat(QStringLiteral("-7"), &v));
    EXPECT_EQ(v, -7);
    // Under the Italian locale '.' is the thousands separator, so "2.35" and "1.500" are refused
    // instead of being read as 235 or 1500. "1e999" is beyond the range of a double, and the words
    // for non-finite values are no numbers either.
    for (const char *bad : {"", "  ", "abc", "1,2,3", "1.000,5", "1.500", "2.35", "12x", "-", "1e999", "nan", "inf"}) {
        // Set again for each text, so the check below proves that a failed parse leaves the
        // caller's variable untouched.
        v = 42;
        EXPECT_FALSE(tryStrToFloat(QString::fromLatin1(bad), &v)) << bad;
        EXPECT_EQ(v, 42) << bad;
    }
}

TEST(NumberText, PictureFormats)
{
    LocaleScope c(QLocale::C);
    // '0' forces a digit and '#' shows one only if needed: 0.5 gives ".5" with "#.##", and 0 gives
    // "0.00" with "#0.00". Halves round away from zero, -1.25 to -1.3, unlike snapToPrecision. A
    // section after ';' serves negative values and brings its own sign, so -2 gives "(2.0)".
    // Quoted text is copied, and an empty picture falls back to the general format.
    struct Case {
        const char *picture;
        double value;
        const char *expected;
    } cases[] = {
        {"#0.00", 3.456, "3.46"}, {"####0", 812.6, "813"},    {"0", 0.4, "0"},       {"#0.0", -1.25, "-1.3"},
        {"##0 %", 42.4, "42 %"},  {"#0.00", 0, "0.00"},       {"#.##", 0.5, ".5"},   {"#,##0", 12345, "12,345"},
        {"", 2.5, "2.5"},         {"0.0;(0.0)", -2, "(2.0)"}, {"\"T=\"0", 7, "T=7"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(formatFloat(QString::fromLatin1(k.picture), k.value), QString::fromLatin1(k.expected)) << k.picture;
    // Declared after c, so it is destroyed first: the default returns to C and then to the locale
    // from before the test.
    LocaleScope it(QLocale::Italian);
    EXPECT_EQ(formatFloat(QStringLiteral("#0.00"), 3.456), QStringLiteral("3,46"));
}

// The step and the limits are not handed to the filter; the loop first turns them into the two
// permission flags of NumericKeyContext.
struct KeyCase {
    const char *name;
    QChar key;
    const char *text;
    int selStart, selLength;
    double precision;
    bool disableLimit;
    double min, max;
    QChar expected;  // null: refused
};

TEST(KeyFilter, WhatEachKeyBecomes)
{
    LocaleScope c(QLocale::C);  // '.' decimal, ',' thousands
    const QChar none;
    const QChar dot('.'), minus('-');
    // The key replaces the selected text, so a separator or minus inside the selection does not
    // count as already present. In "1.25" with one character selected at 3, only the '5' goes, the
    // '.' stays and a second one is refused. A minimum and maximum both 0 mean no limits, which is
    // why the minus passes with 0, 0 but not with 0, 100.
    const KeyCase cases[] = {
        {"digit", '7', "12", 2, 0, 1, false, 0, 100, '7'},
        {"backspace", QChar(8), "12", 2, 0, 1, false, 0, 100, QChar(8)},
        {"enter", QChar(13), "12", 2, 0, 1, false, 0, 100, QChar(13)},
        {"letter", 'a', "12", 2, 0, 0, false, 0, 0, none},
        {"separator, integer step", '.', "12", 2, 0, 1, false, 0, 0, none},
        {"separator, step 50", '.', "12", 2, 0, 50, false, 0, 0, none},
        {"separator, step 0.02", '.', "12", 2, 0, 0.02, false, 0, 0, dot},
        {"separator, no step", '.', "12", 2, 0, 0, false, 0, 0, dot},
        {"thousands key types the decimal", ',', "12", 2, 0, 0.01, false, 0, 0, dot},
        {"thousands key, integer step", ',', "12", 2, 0, 1, false, 0, 0, none},
        {"second separator", '.', "1.2", 3, 0, 0.01, false, 0, 0, none},
        {"second separator, first selected", '.', "1.2", 1, 1, 0.01, false, 0, 0, dot},
        {"second separator, other text selected", '.', "1.25", 3, 1, 0.01, false, 0, 0, none},
        {"minus at 0, no limits", '-', "5", 0, 0, 1, false, 0, 0, minus},
        {"minus at 0, negative minimum", '-', "5", 0, 0, 1, false, -20, 120, minus},
        {"minus at 0, minimum 0", '-', "5", 0, 0, 1, false, 0, 100, none},
        {"minus at 0, limits off", '-', "5", 0, 0, 1, true, 0, 100, minus},
        {"minus inside", '-', "5", 1, 0, 1, false, -20, 120, none},
        {"minus at 0, one already", '-', "-5", 0, 0, 1, false, -20, 120, none},
        {"minus at 0, the old one selected", '-', "-5", 0, 1, 1, false, -20, 120, minus},
        {"minus at 0, all selected", '-', "-5", 0, 2, 1, false, -20, 120, minus},
    };
    for (const KeyCase &k : cases) {
        NumericKeyContext f;
        f.text = QString::fromLatin1(k.text);
        f.selStart = k.selStart;
        f.selLength = k.selLength;
        // Steps 1 and 50 rule the separator out; 0.02 allows it, and so does 0, which stands for
        // no step.
        f.decimalAllowed = precisionAllowsDecimals(k.precision);
        // With the limits disabled the minus passes even though the minimum is 0.
        f.minusAllowed = limitsAllowMinus(k.disableLimit, k.min, k.max);
        EXPECT_EQ(filterNumericKey(k.key, f), k.expected) << k.name;
    }
}

TEST(KeyFilter, CommaLocaleTakesTheDotKeyAsDecimal)
{
    LocaleScope it(QLocale::Italian);  // ',' decimal, '.' thousands
    // Only the text and the caret are set; the expected results rely on the context's defaults
    // allowing decimals and selecting nothing.
    NumericKeyContext f;
    f.text = QStringLiteral("2");
    f.selStart = 1;
    EXPECT_EQ(filterNumericKey(QLatin1Char('.'), f), QLatin1Char(','));
    EXPECT_EQ(filterNumericKey(QLatin1Char(','), f), QLatin1Char(','));
    // The dot key counts as the decimal separator here too, so it is refused once the text holds a
    // ','.
    f.text = QStringLiteral("2,3");
    EXPECT_TRUE(filterNumericKey(QLatin1Char('.'), f).isNull());
}

// A chain of plain nodes: the walk alone, without windows.
struct Node {
    bool focusable = false;
    bool chained = true;  // passes the walk on when it cannot take the focus
    Node *next = nullptr;
};

// The walk begins at the node after from, so from itself is considered only when the chain leads
// back to it.
Node *walk(Node *from)
{
    return walkFocusChain(
        from->next, [](Node *n) { return n->next; }, [](Node *n) { return n->focusable; },
        [](Node *n) { return n->chained; });
}

TEST(FocusChainWalk, SkipsHiddenFieldsStopsAtOthersEndsLoops)
{
    Node a, b, c, d;
    a.next = &b;
    b.next = &c;
    c.focusable = true;
    EXPECT_EQ(walk(&a), &c);  // b cannot take the focus and passes on

    b.chained = false;  // another kind of control: the walk ends
    EXPECT_EQ(walk(&a), nullptr);

    b.chained = true;
    c.focusable = false;
    // a lies outside this loop, so a walk that only watched for its return to the starting node
    // would never end.
    c.next = &b;  // b -> c -> b: a loop of fields that cannot take the focus
    EXPECT_EQ(walk(&a), nullptr);

    a.next = &a;  // a field chained to itself
    EXPECT_EQ(walk(&a), nullptr);
    a.focusable = true;
    EXPECT_EQ(walk(&a), &a);

    // With no next node the walk starts from null and must return null without calling the node
    // functions on it.
    d.next = nullptr;
    EXPECT_EQ(walk(&d), nullptr);
}

TEST(ChildLabelPlacement, ByPositionSpacingAndAlignment)
{
    const QRect owner(500, 100, 80, 20);  // left 500, top 100, 80 x 20
    const QSize label(60, 14);
    struct Case {
        TLabelPosition pos;
        int spacing;
        TAlignment align;
        QPoint expected;
    } cases[] = {
        {lpLeft, 400, taLeftJustify, {100, 103}}, {lpLeft, 400, taRightJustify, {40, 103}},
        {lpLeft, 80, taCenter, {390, 103}},       {lpRight, 10, taLeftJustify, {590, 103}},
        {lpAbove, 5, taLeftJustify, {500, 81}},   {lpAbove, 5, taRightJustify, {520, 81}},
        {lpBelow, 3, taCenter, {510, 123}},       {lpLeft, 0, taLeftJustify, {500, 103}},
    };
    // To the left, spacing runs from the owner's left edge to the label's anchor: 500 - 400 = 100
    // is the label's left edge, its right edge (x = 100 - 60 = 40) or its centre, depending on the
    // alignment. To the right it starts at 500 + 80 = 580. Both centre vertically: 100 + (20 - 14)
    // / 2 = 103. Above gives y = 100 - 5 - 14 = 81, below 100 + 20 + 3 = 123, and the alignment
    // then works within the owner's width.
    for (const Case &c : cases)
        EXPECT_EQ(childLabelPosition(owner, label, c.pos, c.spacing, c.align), c.expected)
            << int(c.pos) << " " << c.spacing << " " << int(c.align);
}

}  // namespace
