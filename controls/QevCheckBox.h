// TQevCheckBox: a check box bound to an ECU value (a TQevNumber). Its checked
// state follows a condition on the item's value; a click writes the checked or
// unchecked value into the ECU through the item (for ccMaskedBit only the bits
// of the mask, read-modify-write). A click that could not be written shows at
// once the state the item really holds. No key toggles it but its Alt+letter,
// which clicks it. With Transparent
// and pictures it paints itself from the picture of its state.
#pragma once

#include <QCheckBox>
#include <QPixmap>
#include <QPointer>

#include "ComponentResizer.h"
#include "ItemLink.h"
#include "QevNumber.h"

enum TCheckCondition { ccEqualTo, ccNotEqualTo, ccMinorOf, ccGreaterOf, ccMaskedBit };

// Whether value v checks the box: ccMaskedBit compares (v AND mask), integer
// parts, with checkedValue; the others compare v with conditionValue.
bool checkConditionHolds(TCheckCondition c, double v, double conditionValue, double checkedValue);

class TQevCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TQevCheckBox(QWidget *parent = nullptr);
    ~TQevCheckBox() override;

    TResizer *Resizer() const { return m_resizer; }
    TQevNumber *Value() const { return m_item; }
    void SetValue(TQevNumber *item);

    TCheckCondition Condition() const { return m_condition; }
    // Stores, then reads the item from the ECU again and applies the condition.
    void SetCondition(TCheckCondition c);
    double ConditionValue() const { return m_conditionValue; }
    void SetConditionValue(double v);
    double CheckedValue() const { return m_checkedValue; }
    void SetCheckedValue(double v) { m_checkedValue = v; }
    double UncheckedValue() const { return m_uncheckedValue; }
    void SetUncheckedValue(double v) { m_uncheckedValue = v; }
    double ValueChecked() const { return m_checkedValue; }
    void SetValueChecked(double v) { m_checkedValue = v; }
    double ValueUnchecked() const { return m_uncheckedValue; }
    void SetValueUnchecked(double v) { m_uncheckedValue = v; }
    bool CheckedZero() const { return m_checkedZero; }
    // True also sets CheckedValue to 0.
    void SetCheckedZero(bool v);

    QPixmap PictureChecked() const { return m_pictureChecked; }
    void SetPictureChecked(const QPixmap &p);
    QPixmap PictureNotChecked() const { return m_pictureNotChecked; }
    void SetPictureNotChecked(const QPixmap &p);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool v);
    bool DisablePartialDraw() const { return m_disablePartialDraw; }
    void SetDisablePartialDraw(bool v) { m_disablePartialDraw = v; }
    bool AutoAdjustTheme() const { return m_autoAdjustTheme; }
    // Our drawing has no partial repaint to avoid: on also clears DisablePartialDraw.
    void SetAutoAdjustTheme(bool v);

    // The user's click: the state flips and is written.
    void Click();

    std::function<void(QObject *sender)> OnClick;

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Shows the state that value v gives; writes nothing.
    void applyCondition(double v);
    // Reads the item (from the ECU when its cache is not valid) and applies
    // the condition to its value.
    void refresh();
    // Writes the clicked state; false when nothing was written.
    bool writeState();

    TResizer *m_resizer = nullptr;
    TItemLink<TQevNumber> m_item{this};
    TCheckCondition m_condition = ccNotEqualTo;
    double m_conditionValue = 0;
    double m_checkedValue = 1.0;
    double m_uncheckedValue = 0;
    bool m_checkedZero = false;
    QPixmap m_pictureChecked;
    QPixmap m_pictureNotChecked;
    bool m_transparent = false;
    bool m_disablePartialDraw = false;
    bool m_autoAdjustTheme = false;
};
