/*
 * An entry field that holds a number in system units and shows it as text in user units.
 * showText() remembers the text it displayed, and while the field still reads the same, the held
 * value counts instead of the text. Typed characters pass filterKey() and then OnKeyPress before
 * they are inserted. Enter makes the typed value the held one through validateAndShow(), while
 * leaving the field either restores the held value or takes the typed one, depending on
 * m_validation.
 */
#include "NumericEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <cmath>

#include "NumberFormat.h"
#include "NumericKeyFilter.h"

namespace {

// Units as the edit converts them: untouched when equal or either is unset;
// otherwise converted and rounded to the decimals of the step.
double convertUnits(TEnumMeasureUnit from, TEnumMeasureUnit to, double v, double precision)
{
    if (from == to || from == muNone || to == muNone)
        return v;
    // Rounds to the decimals of the step, not to its multiples, so a converted value need not be a
    // multiple of the step. A precision of 0 leaves it unrounded.
    return qev::roundToPrecisionDecimals(ConvertMeasureUnit(from, to, v, 0), precision);
}

int truncToInt(double v)
{
    // The bounds are those whose truncated value still fits an int: 2147483647.9 is accepted and
    // cut to 2147483647. Written as a negated test so that NaN also gives 0.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    return int(std::trunc(v));
}

// Halves away from zero, as the numbers of the data items round.
int roundToInt(double v)
{
    // Half a unit inside the bounds of truncToInt(), because 2147483647.5 would round up to a
    // number that does not fit.
    if (!(v > -2147483648.5 && v < 2147483647.5))
        return 0;
    return int(std::round(v));
}

}  // namespace

TNumericEdit::TNumericEdit(QWidget *parent) : QLineEdit(parent), TSkinFramed(this)
{
    SetValue(0);
}

TNumericEdit::~TNumericEdit() = default;

// ---- conversions ----

double TNumericEdit::toUser(double system) const
{
    return m_unitEnable ? convertUnits(m_unitSystem, m_unitUser, system, m_precision) : system;
}

double TNumericEdit::toSystem(double user) const
{
    return m_unitEnable ? convertUnits(m_unitUser, m_unitSystem, user, m_precision) : user;
}

void TNumericEdit::showText(const QString &t)
{
    // Recorded before setText(), whose change signal may lead a listener to call GetValue().
    // Callers set m_value before showText() for the same reason.
    m_shownText = t;
    m_shown = true;
    if (text() != t)  // an unchanged text keeps its selection and caret
        setText(t);
}

void TNumericEdit::SetMeasureUnitUser(TEnumMeasureUnit u)
{
    if (u == m_unitUser)
        return;
    const bool asShown = textAsShown();
    m_unitUser = u;
    // Only the text changes. The held value stays in system units, so switching units back and
    // forth loses nothing.
    if (asShown && m_unitEnable)
        showText(qev::floatToStr(toUser(m_value)));
}

// ---- value operations ----

double TNumericEdit::GetValue() const
{
    if (textAsShown())
        return m_value;
    double v = 0;
    if (!qev::tryStrToFloat(text(), &v))
        return m_value;
    // The step applies to the number as typed, in user units, and the conversion follows. Limits
    // are not applied here; validateAndShow() does that.
    return toSystem(qev::snapToPrecision(v, m_precision));
}

void TNumericEdit::SetValue(double v)
{
    // Snaps in system units and does not clamp, so a value set by the program may lie outside the
    // limits.
    m_value = qev::snapToPrecision(v, m_precision);
    showText(qev::floatToStr(toUser(m_value)));
}

int TNumericEdit::GetIntValue() const
{
    return roundToInt(m_value);
}

void TNumericEdit::SetIntValue(int n)
{
    m_value = n;
    // The text may show less than is held: if n converts to 34.8 the field shows 34, yet
    // GetValue() still returns n because the text reads as shown.
    showText(QString::number(truncToInt(toUser(n))));
}

double TNumericEdit::GetValueUser() const
{
    return convertUnits(m_unitSystem, m_unitUser, GetValue(), m_precision);
}

double TNumericEdit::GetMinValueUser() const
{
    return convertUnits(m_unitSystem, m_unitUser, m_min, m_precision);
}

double TNumericEdit::GetMaxValueUser() const
{
    return convertUnits(m_unitSystem, m_unitUser, m_max, m_precision);
}

double TNumericEdit::GetLimit(int index) const
{
    return index == 1 ? m_max : index == 2 ? m_min : 0;
}

void TNumericEdit::SetLimit(int index, double x)
{
    // Order matters when moving a range: from 0..0 to 10..20 the maximum must be set first, as a
    // minimum of 10 would be above the old maximum and ignored. The held value is not clamped
    // again.
    if (index == 1 && x >= m_min)
        m_max = x;
    else if (index == 2 && x <= m_max)
        m_min = x;
}

void TNumericEdit::SetLimits(double minValue, double maxValue)
{
    if (minValue > maxValue)
        return;
    m_min = minValue;
    m_max = maxValue;
}

// ---- keys and focus ----

void TNumericEdit::validateAndShow()
{
    double v = GetValue();
    // Limits of 0 and 0 mean no limits. With 0..100, a typed 250 is held and shown as 100; text
    // that is no number brings back the held value.
    if (hasLimits()) {
        if (v < m_min)
            v = m_min;
        else if (v > m_max)
            v = m_max;
    }
    m_value = v;
    showText(qev::floatToStr(toUser(v)));
}

bool TNumericEdit::filterKey(QChar &key) const
{
    qev::NumericKeyContext f;
    f.text = text();
    // The filter needs the selection because the typed character will replace it; without one, the
    // caret is the place of insertion.
    f.selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    f.selLength = hasSelectedText() ? int(selectedText().size()) : 0;
    f.decimalAllowed = qev::precisionAllowsDecimals(m_precision);
    f.minusAllowed = qev::limitsAllowMinus(m_disableLimit, m_min, m_max);
    key = qev::filterNumericKey(key, f);
    return !key.isNull();
}

void TNumericEdit::pressEnter()
{
    // The handler may delete this edit, so the pointer is checked before any member is used again.
    // The value is settled first, so the handler already finds the new one.
    QPointer<TNumericEdit> self(this);
    validateAndShow();
    QChar key(13);
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (!self)
        return;
    if (QWidget *next = FindNextControl())
        next->setFocus(Qt::TabFocusReason);
    else
        selectAll();
}

void TNumericEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        SetValue(m_value);
        selectAll();
        QLineEdit::keyPressEvent(event);  // goes on to the form
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        QWidget *to = event->key() == Qt::Key_Up ? FindPrevControl() : FindNextControl();
        // At the end of the chain the key is still consumed. The move itself commits nothing;
        // DoExit() decides what becomes of typed text.
        if (to)
            to->setFocus(event->key() == Qt::Key_Up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        event->accept();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        pressEnter();
        return;
    case Qt::Key_Backspace: {
        QChar key(8);
        if (OnKeyPress)
            OnKeyPress(this, key);
        // The handler can stop the deletion by setting the key to null.
        if (!key.isNull())
            QLineEdit::keyPressEvent(event);
        return;
    }
    default:
        break;
    }
    const QString t = event->text();
    const bool typed = t.size() == 1 && t.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier);
    if (!typed) {
        QLineEdit::keyPressEvent(event);  // caret moves, shortcuts
        return;
    }
    QChar key = t.at(0);
    if (!filterKey(key)) {
        event->accept();
        return;
    }
    if (OnKeyPress)
        OnKeyPress(this, key);
    // The handler can suppress the character with a null key or by turning it into 13. Otherwise
    // insert() puts in whatever character it left, replacing the selection.
    if (key.isNull() || key.unicode() == 13)
        return;
    insert(QString(key));
}

void TNumericEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Coming back from another window or a popup is not an entry. focusOutEvent() skips the same
    // two reasons, so unfinished typing survives the switch.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    QPointer<TNumericEdit> self(this);
    DoEnter();
    // Entered by keyboard or by the program: typing replaces the whole value,
    // as in the platform's edit. A click keeps the caret where it fell.
    if (self && hasFocus() && reason != Qt::MouseFocusReason)
        selectAll();
}

void TNumericEdit::focusOutEvent(QFocusEvent *event)
{
    // Runs before the base class, which may emit editingFinished, so listeners find the text
    // already settled.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        DoExit();
    QLineEdit::focusOutEvent(event);
}

void TNumericEdit::DoEnter()
{
    double v = m_value;
    if (!textAsShown()) {
        double typed = 0;
        // Text that differs from what was shown is taken over as the value on entry, and
        // unreadable text counts as 0.
        v = qev::tryStrToFloat(text(), &typed) ? toSystem(typed) : 0.0;
    }
    SetValue(v);
    if (OnEnter)
        OnEnter(this);
}

void TNumericEdit::DoExit()
{
    // With validation on, only Enter commits: text typed and then left is replaced by the held
    // value.
    if (m_validation)
        SetValue(m_value);
    else
        validateAndShow();  // the typed value, within the limits as Enter takes it
    if (OnExit)
        OnExit(this);
}
