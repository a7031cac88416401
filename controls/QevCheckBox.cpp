/*
 * Maps a number to a check state and a check state back to a number. Reading goes through refresh,
 * which fetches the item's value and hands it to applyCondition; writing goes through Click, which
 * flips the box, calls OnClick, and then lets writeState send the result. Signals are blocked
 * whenever the code here sets the state. Handlers and item writes may destroy objects, so the box
 * and the item are held by guarded pointers across those calls.
 */
#include "QevCheckBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "WinMessages.h"

namespace {

// The integer part, toward zero (0 for what no integer holds).
int64_t intPart(double v)
{
    // Written as a negated range test so that NaN, for which each comparison is false, also gives
    // 0. The bound lies just under 2^63, beyond which the cast is undefined.
    if (!(v > -9.2e18 && v < 9.2e18))
        return 0;
    return int64_t(std::trunc(v));
}

}  // namespace

bool checkConditionHolds(TCheckCondition c, double v, double conditionValue, double checkedValue)
{
    switch (c) {
    case ccEqualTo:
        return v == conditionValue;
    case ccNotEqualTo:
        return v != conditionValue;
    case ccMinorOf:
        return v < conditionValue;
    case ccGreaterOf:
        return v > conditionValue;
    case ccMaskedBit:
        // With v = 6, mask 4 and checkedValue 4, 6 & 4 = 4, so the box is checked; v = 3 gives 0
        // and unchecks it.
        return double(intPart(v) & intPart(conditionValue)) == checkedValue;
    }
    return false;
}

TQevCheckBox::TQevCheckBox(QWidget *parent) : QCheckBox(parent)
{
    m_resizer = new TResizer(this, this);  // once every member exists
}

TQevCheckBox::~TQevCheckBox() = default;

void TQevCheckBox::SetValue(TQevNumber *item)
{
    m_item.Set(item);
}

void TQevCheckBox::SetCondition(TCheckCondition c)
{
    m_condition = c;
    if (m_item) {
        // Dropping the cached value first makes the read in refresh go to the ECU.
        m_item->SetValid(false);
        refresh();
    }
}

void TQevCheckBox::SetConditionValue(double v)
{
    m_conditionValue = v;
    if (m_item) {
        m_item->SetValid(false);
        refresh();
    }
}

void TQevCheckBox::SetCheckedZero(bool v)
{
    m_checkedZero = v;
    if (v)
        m_checkedValue = 0;
}

void TQevCheckBox::SetPictureChecked(const QPixmap &p)
{
    m_pictureChecked = p;
    update();
}

void TQevCheckBox::SetPictureNotChecked(const QPixmap &p)
{
    m_pictureNotChecked = p;
    update();
}

void TQevCheckBox::SetTransparent(bool v)
{
    m_transparent = v;
    update();
}

void TQevCheckBox::SetAutoAdjustTheme(bool v)
{
    m_autoAdjustTheme = v;
    if (v)
        m_disablePartialDraw = false;
}

// ---- state ----

void TQevCheckBox::applyCondition(double v)
{
    const QSignalBlocker quiet(this);  // showing a state writes nothing
    setChecked(checkConditionHolds(m_condition, v, m_conditionValue, m_checkedValue));
    update();
}

void TQevCheckBox::refresh()
{
    if (!m_item)
        return;
    double v = 0;
    m_item->ReadUserValue(&v);  // the cached value also when the read failed
    applyCondition(v);
}

bool TQevCheckBox::writeState()
{
    if (!m_item)
        return false;
    // The item may be destroyed during its own SetValue, so it is tested again before its limits
    // flag is restored.
    QPointer<TQevNumber> item = m_item.get();
    if (m_condition != ccMaskedBit) {
        const bool saved = item->DisableLimits();
        // The checked and unchecked values are written with the item's limits off, and the
        // previous setting is put back after the write.
        item->SetDisableLimits(true);
        const bool ok = item->SetValue(isChecked() ? m_checkedValue : m_uncheckedValue);
        if (item)
            item->SetDisableLimits(saved);
        return ok;
    }
    double current = 0;
    if (!item->ReadUserValue(&current))
        return false;  // the other bits are unknown: nothing is written
    const int64_t a = intPart(current);
    const int64_t m = intPart(m_conditionValue);
    const int64_t c = intPart(isChecked() ? m_checkedValue : m_uncheckedValue);
    // Bits outside the mask come from the current value, those inside from the new one. With
    // current 10, mask 2 and new value 0: (10 & ~2) | (0 & 2) = 8.
    return item->SetValue(double((a & ~m) | (c & m)));
}

void TQevCheckBox::Click()
{
    // OnClick or the write may delete this box, so each is followed by a check before any member
    // is touched.
    QPointer<TQevCheckBox> self(this);
    {
        const QSignalBlocker quiet(this);
        setChecked(!isChecked());
    }
    if (OnClick)
        OnClick(this);
    if (!self)
        return;
    const bool written = writeState();
    if (!self)
        return;
    // A click that did not reach the ECU never leaves a state the item does
    // not hold.
    if (!written && m_item)
        applyCondition(m_item->GetUserValue());
    update();
}

// ---- input ----

void TQevCheckBox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && isEnabled())
        Click();  // the press toggles; the native button takes neither it nor the focus
}

void TQevCheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void TQevCheckBox::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void TQevCheckBox::keyPressEvent(QKeyEvent *event)
{
    event->ignore();  // no key toggles the box
}

void TQevCheckBox::keyReleaseEvent(QKeyEvent *event)
{
    event->ignore();
}

bool TQevCheckBox::event(QEvent *e)
{
    if (e->type() == qev::TMessageEvent::eventType()) {
        auto *m = static_cast<qev::TMessageEvent *>(e);
        if (m->msg == qev::CM_PACKETARRIVED && m_item && m->wParam) {
            // Here wParam carries the address of the packet data, of which 4 bytes are handed
            // over, so the buffer must still be alive when the message is handled.
            m_item->SetRawFromBuffer(reinterpret_cast<const uint8_t *>(m->wParam), 4);
            refresh();
        } else if (m->msg == qev::CM_DATACHANGED) {
            refresh();
        }
        return true;
    }
    // Handled before the base class, whose own shortcut handling would toggle the box without
    // going through Click.
    if (e->type() == QEvent::Shortcut) {
        // Alt+letter is a click: it writes, or shows the state the item holds.
        e->accept();
        if (isEnabled())
            Click();
        return true;
    }
    if (e->type() == QEvent::EnabledChange)
        update();
    return QCheckBox::event(e);
}

void TQevCheckBox::paintEvent(QPaintEvent *event)
{
    const QPixmap &pic = isChecked() ? m_pictureChecked : m_pictureNotChecked;
    // Without a picture for the current state the native look is used, even when the box is
    // transparent.
    if (!m_transparent || pic.isNull()) {
        QCheckBox::paintEvent(event);
        return;
    }
    QPainter p(this);
    const bool disabled = !isEnabled() || (parentWidget() && !parentWidget()->isEnabled());
    p.setOpacity(disabled ? 150 / 255.0 : 1.0);
    p.drawPixmap(0, (height() - pic.height()) / 2, pic);
    p.setOpacity(1.0);
    p.setFont(font());
    p.setPen(disabled ? QColor(Qt::gray) : palette().color(QPalette::WindowText));
    // The text starts 5 pixels right of the picture and takes the remaining width.
    const QRect textRect(pic.width() + 5, 0, width() - pic.width() - 5, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
}
