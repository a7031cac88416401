// A picture (a label, a panel) that acts as a button for the mouse: a click is
// a left press and a left release over the picture, once per click. The second
// press of a double click makes no click of its own; a right or middle button,
// or a press dragged off the picture and released elsewhere, makes none.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

class TPictureClick : public QObject {
    Q_OBJECT
public:
    // Watches `picture` (and belongs to it); `onClick` runs on each click.
    TPictureClick(QWidget *picture, std::function<void()> onClick);
    // Makes `picture` act so; null is skipped.
    static TPictureClick *Install(QWidget *picture, std::function<void()> onClick);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_picture;
    std::function<void()> m_onClick;
    bool m_pressed = false;
};
