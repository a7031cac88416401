/*
 * Builds chained numeric edits for axis dialogs and reads back what they show. AddEdit links each
 * edit to its predecessor, EnteredValue and EnteredInt turn the edits into numbers within their
 * limits, and FirstNotRising then judges the resulting list.
 */
#include "BreakpointEdits.h"

#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

#include "NumberFormat.h"
#include "NumericEdit.h"

namespace breakpoints {

int FirstNotRising(const QList<double> &values)
{
    // Empty and single-value axes return -1. The negated comparison also catches NaN: 1, 2, 2, 3
    // gives 1.
    for (int i = 0; i + 1 < values.size(); ++i)
        if (!(values[i] < values[i + 1]))
            return i;
    return -1;
}

double EnteredValue(const TNumericEdit *edit)
{
    double v = edit->GetValue();
    // Limits of 0 and 0 count as no limits; clamping to them would turn every value into 0.
    if (!edit->DisableLimit() && !(edit->MinValue() == 0 && edit->MaxValue() == 0))
        v = std::clamp(v, edit->MinValue(), edit->MaxValue());
    return v;
}

int EnteredInt(const TNumericEdit *edit)
{
    // An edit without limits may hold any number: the nearest int.
    const double v = std::floor(EnteredValue(edit) + 0.5);
    // std::clamp lets NaN through and converting NaN to int is undefined, so it is caught first.
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

TNumericEdit *AddEdit(QWidget *parent, const QString &name, int left, int top, int width, double minValue,
                      double maxValue, double precision, TNumericEdit *previous)
{
    auto *e = new TNumericEdit(parent);
    e->setObjectName(name);
    e->SetBounds(left, top, width, 24);
    e->SetPrecision(precision);
    e->SetMaxValue(maxValue);
    e->SetMinValue(minValue);
    // Leaving the edit keeps what was typed (within the limits).
    e->SetValidation(false);
    if (previous) {
        previous->SetNextControl(e);
        e->SetPrevControl(previous);
    }
    return e;
}

QString RangeText(const TNumericEdit *edit)
{
    return QStringLiteral("[") + qev::floatToStr(edit->GetLimit(2)) + QStringLiteral(" - ") +
           qev::floatToStr(edit->GetLimit(1)) + QStringLiteral("]");
}

void ShowRangeBalloon(TNumericEdit *edit)
{
    const QRect r(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    QToolTip::showText(r.bottomLeft(), RangeText(edit), edit, QRect(), 2000);
}

void HideRangeBalloon()
{
    QToolTip::hideText();
}

}  // namespace breakpoints
