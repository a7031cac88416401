// The range balloon of the screens' edits: "[min - max]" shown under a field
// while it has the focus, for at most two seconds. It is only a picture drawn
// over the field's window: the mouse goes through it to the control below, it
// never takes the focus, and any key or mouse press (other than on its own
// field) puts it away.
#pragma once

#include <QLabel>
#include <QPointer>

class QTimer;

namespace qev {

// "[min - max]" in the shortest general form with the locale's separator.
QString RangeTitle(double min, double max);

}  // namespace qev

class TRangeBalloon : public QLabel {
    Q_OBJECT
public:
    static constexpr int HideAfterMs = 2000;
    explicit TRangeBalloon(QWidget *owner);
    // The balloon under `field` with `title`.
    void ShowFor(QWidget *field, const QString &title);
    // Hides the balloon when it belongs to `field`.
    void HideFor(QWidget *field);
    QString Title() const { return text(); }
    QWidget *Field() const { return m_field; }
    QTimer *HideTimer() const { return m_timer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer;
    QPointer<QWidget> m_field;
    bool m_watching = false;
};
