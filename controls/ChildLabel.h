// TChildLabel: the caption label that a bound control keeps beside itself. It
// is a sibling of the control and places itself from the control's bounds by
// LabelPosition, LabelSpacing and Alignment, keeping its own size:
//
//   position  left              top
//   lpAbove   OL                OT - LH - S
//   lpBelow   OL                OT + OH + S
//   lpLeft    OL - S            OT + (OH - LH) / 2
//   lpRight   OL + OW + S       OT + (OH - LH) / 2
//
// Right alignment then moves it by (OW - LW) above and below, by -LW left and
// right; centring by half of that. Clicking it gives the focus to the control.
// It follows its control: moves and resizes with it, takes its parent, shows
// and hides with it and, when asked, is enabled with it.
#pragma once

#include <QLabel>
#include <QPointer>

enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The label's top-left corner for a control at `owner` and a label of `size`.
QPoint childLabelPosition(const QRect &owner, const QSize &size, TLabelPosition position, int spacing,
                          TAlignment alignment);

class TChildLabel : public QLabel {
    Q_OBJECT
public:
    // The caption of `owner`: named "ChildLabel", captioned with the owner's
    // name, a sibling of the owner (it takes the owner's parent now and on
    // every call of Update).
    explicit TChildLabel(QWidget *owner);

    QWidget *Owner() const { return m_owner; }
    QWidget *FocusControl() const { return m_owner; }

    TLabelPosition LabelPosition() const { return m_position; }
    void SetLabelPosition(TLabelPosition p);
    int LabelSpacing() const { return m_spacing; }
    void SetLabelSpacing(int pixels);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment a);
    // The caption; the label fits its text (auto-size) and places itself again.
    void SetCaption(const QString &text);
    // Whether the label is enabled and disabled with its control (default off).
    void SetFollowEnabled(bool v);
    // Sizes keep the other coordinates.
    void SetWidth(int w);
    void SetHeight(int h);

    // Places the label again from its owner's bounds (the owner calls it after
    // it moves); takes the owner's parent when it differs.
    void Update();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_owner;
    TLabelPosition m_position = lpLeft;
    int m_spacing = 80;
    TAlignment m_alignment = taLeftJustify;
    bool m_followEnabled = false;
};
