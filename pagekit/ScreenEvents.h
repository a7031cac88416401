// The window events both configuration screens (the vehicle one and the
// liquid-injection one) answer alike: the opening when shown, the close
// question and Escape, the frame at the window's size. `Form` is the screen's form (its FormShow,
// FormCloseQuery, FormClose, FormKeyDown and ActivePage); `base` runs the
// base widget's own handler, which only the form itself may call:
//
//   void TFormX::showEvent(QShowEvent *e) { screenevents::Show(*this, e, [this, e] { QWidget::showEvent(e); }); }
#pragma once

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QWidget>

#include "EscapePreview.h"
#include "TabOrder.h"

namespace screenevents {

template <class Form, class Base>
void Show(Form &form, QShowEvent *event, Base base)
{
    // Escape closes the screen whatever has the focus.
    qev::InstallEscapePreview(&form, [&form] { form.FormKeyDown(Qt::Key_Escape); });
    // Tab follows the active page as it stands.
    qev::InstallTabOrderByLayout(&form, [&form]() -> QWidget * { return form.ActivePage(); });
    base();
    if (!event->spontaneous()) {
        form.FormShow();
        // The keyboard starts on the page's first field, in this window: the
        // window system leaves the keys with the window that opened it.
        qev::FocusFirstControl(form.ActivePage());
        form.activateWindow();
    }
}

// The screen closes only when its close question lets it.
template <class Form>
void Close(Form &form, QCloseEvent *event)
{
    if (!form.FormCloseQuery()) {
        event->ignore();
        return;
    }
    form.FormClose();
    event->accept();
}

template <class Form, class Base>
void KeyPress(Form &form, QKeyEvent *event, Base base)
{
    if (event->key() == Qt::Key_Escape) {
        form.FormKeyDown(event->key());
        event->accept();
        return;
    }
    base();
}

// The frame as the design aligns it, at whatever size the window takes (the
// main window's): the status bar along the bottom edge across the whole
// width, the page buttons' column down the left edge to the bar. The page
// area, the screen's own, fills what is left.
inline void AlignFrame(QWidget *window, QWidget *buttonColumn, QWidget *statusBar)
{
    if (!window || !buttonColumn || !statusBar)
        return;
    const int barHeight = statusBar->height();
    statusBar->setGeometry(0, window->height() - barHeight, window->width(), barHeight);
    buttonColumn->resize(buttonColumn->width(), window->height() - barHeight);
}

}  // namespace screenevents
