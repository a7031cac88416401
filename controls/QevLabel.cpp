/*
 * Turns the bound item's value into label text. A change message reaches event, which calls
 * dataChanged to copy the value into the label's own fields, and render then builds the caption
 * from those fields alone, apart from the item's kind and its cached raw value. Most property
 * setters store their value and call render, so they need no new data to show it.
 */
#include "QevLabel.h"

#include <QByteArray>
#include <cmath>

#include "NumberFormat.h"
#include "ScaleControls.h"
#include "QevVector.h"
#include "WinMessages.h"
#include "Windows1252.h"

TQevLabel::TQevLabel(QWidget *parent) : QLabel(parent)
{
    // Made here, once every member exists: a new child is an event for the label.
    m_resizer = new TResizer(this, this);
    // Both colours start as the normal text colour, so a flag changes colour only once one of them
    // is set.
    m_onColor = m_offColor = palette().color(QPalette::WindowText);
    m_child = new TChildLabel(this);
    render();
}

TQevLabel::~TQevLabel()
{
    // The QPointer is null if the caption label has already been destroyed, and deleting null does
    // nothing.
    delete m_child.data();
}

void TQevLabel::SetValue(TQevSerialData *item)
{
    if (item && item->Kind() != skVector && !TQevSerialData::IsPacketData(item))
        return;
    m_item.Set(item);
}

void TQevLabel::SetStyle(TLabelStyle s)
{
    m_style = s;
    if (s == lsValue || s == lsFlag) {
        // Deleting the object clears the QPointer, so a later change to a labelled style finds it
        // null and makes a new one.
        delete m_child.data();
    } else if (!m_child) {
        m_child = new TChildLabel(this);
    }
    render();
}

void TQevLabel::SetOnText(const QString &t)
{
    m_onText = t;
    render();
}

void TQevLabel::SetOffText(const QString &t)
{
    m_offText = t;
    render();
}

void TQevLabel::SetOnColor(const QColor &c)
{
    m_onColor = c;
    render();
}

void TQevLabel::SetOffColor(const QColor &c)
{
    m_offColor = c;
    render();
}

void TQevLabel::SetDataFormat(const QString &f)
{
    m_format = f;
    render();
}

void TQevLabel::SetState(bool s)
{
    m_state = s;
    render();
}

void TQevLabel::SetMeasureUnitUser(TEnumMeasureUnit u)
{
    m_unitUser = u;
    render();
}

void TQevLabel::SetUseUnitLabel(bool v)
{
    m_useUnit = v;
    render();
}

void TQevLabel::SetUnitLabel(const QString &t)
{
    m_unitText = t;
    render();
}

void TQevLabel::SetForceFixedText(bool on)
{
    if (on == m_forceFixed)
        return;
    m_forceFixed = on;
    render();
}

void TQevLabel::SetAutoSize(bool v)
{
    m_autoSize = v;
    if (v)
        adjustSize();
}

void TQevLabel::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
    // The caption label is a separate widget and has to be placed again after the move.
    if (m_child)
        m_child->Update();
}

void TQevLabel::ChangeScale(int m, int d)
{
    ChangeControlScale(this, m, d);
}

// ---- refresh ----

QString TQevLabel::vectorText() const
{
    auto *v = qobject_cast<TQevVector *>(m_item.get());
    if (!v)
        return m_vectorText;
    QByteArray bytes;
    for (int i = 0; i < v->ArrayDimension(); ++i) {
        double user = 0;
        if (!v->GetElementValue(&user, i))
            break;
        // Rounds by adding a half: 65.4 gives 65, the letter A, and 65.5 gives 66, the letter B.
        const double r = std::trunc(user + 0.5);
        // Keeps the conversion to int within range. The negated form also stops at NaN, for which
        // both comparisons are false.
        if (!(r > -2147483649.0 && r < 2147483648.0))
            break;
        // One byte per element; a 0 byte ends the text.
        const int code = int(r) & 0xFF;
        if (code == 0)
            break;
        bytes.append(char(code));
    }
    return qev::fromWindows1252(bytes);
}

void TQevLabel::dataChanged()
{
    if (!m_item)
        return;
    if (TQevSerialData::IsPacketData(m_item)) {
        // Flag styles draw from m_state and the other styles from m_number, so just the one in use
        // is refreshed.
        if (m_style == lsFlag || m_style == lsLabeledFlag)
            m_state = m_item->GetRoundedUserValue() != 0;
        else
            m_number = m_item->GetUserValue();
    } else if (m_item->Kind() == skVector) {
        m_vectorText = vectorText();
    }
    render();
}

void TQevLabel::setCaption(const QString &text)
{
    setText(text);
    // The size is fitted after the text is set, since it follows from the new text.
    if (m_autoSize)
        adjustSize();
}

void TQevLabel::render()
{
    // A vector is shown as its text whatever the style.
    if (m_item && m_item->Kind() == skVector) {
        setCaption(m_vectorText);
        return;
    }
    switch (m_style) {
    case lsValue:
    case lsLabeledValue: {
        // The fixed text replaces the number when forced, or when the raw value, before any
        // scaling, equals m_fixedEcuValue.
        const bool fixed = m_forceFixed || (m_fixedEnable && TQevSerialData::IsPacketData(m_item) &&
                                            m_item->CachedRawValue() == m_fixedEcuValue);
        if (fixed) {
            setCaption(m_fixedText);
            break;
        }
        double shown = m_number;
        // Only the shown copy is converted; m_number stays in the item's unit, so repeated renders
        // do not convert twice.
        if (m_unitEnable)
            shown = ConvertMeasureUnit(m_unitSystem, m_unitUser, shown, 0);
        QString t = m_format.isEmpty() ? qev::floatToStr(shown) : qev::formatFloat(m_format, shown);
        if (m_useUnit)
            t += QLatin1Char(' ') + m_unitText;
        setCaption(t);
        break;
    }
    case lsFlag:
    case lsLabeledFlag: {
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, m_state ? m_onColor : m_offColor);
        setPalette(pal);
        setCaption(m_state ? m_onText : m_offText);
        break;
    }
    case lsEnum: {
        const QString n = qev::floatToStr(m_number);
        // The number is matched as text, and its position picks the user text. If an ECU value is
        // listed twice, the last one counts: in "0", "1", "1" the number 1 gives position 2.
        const int i = int(m_enumEcu.lastIndexOf(n));
        // An unlisted number, or one with no user text at its position, is shown with a mark: 7
        // becomes "7 (?)".
        if (i < 0 || i >= m_enumUser.size())
            setCaption(n + QStringLiteral(" (?)"));
        else
            setCaption(m_enumUser.at(i));
        break;
    }
    }
}

bool TQevLabel::event(QEvent *e)
{
    if (e->type() == qev::TMessageEvent::eventType()) {
        if (static_cast<qev::TMessageEvent *>(e)->msg == qev::CM_DATACHANGED)
            dataChanged();
        // Message events of other kinds end here too and do not reach QLabel.
        return true;
    }
    return QLabel::event(e);
}
