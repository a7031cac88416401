// The caption check of CaptionFit.h taught the controls library: a picture
// button's drawn caption, a picture panel's caption, and a numeric edit's or
// key combo box's back shape and unit label. Only for tests that link
// `controls`.
//
//   const QStringList faults = qevtest::controlCaptionFaults(&form);
#pragma once

#include "ButtonImage.h"
#include "CaptionFit.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Shape.h"
#include "SkinFrame.h"

namespace qevtest {

inline TSkinFrame *controlSkinFrame(QWidget *f)
{
    if (auto *e = qobject_cast<TNumericEdit *>(f))
        return e->Frame();
    if (auto *c = qobject_cast<TKeyComboBox *>(f))
        return c->Frame();
    return nullptr;
}

// A picture button's or picture panel's caption; nothing for other widgets.
inline std::optional<QString> controlCutCaption(QWidget *w)
{
    if (auto *b = qobject_cast<TButtonImage *>(w)) {
        if (b->Caption().isEmpty())
            return QString();
        const QRect c = b->CaptionRect();
        const QRect br = b->fontMetrics().boundingRect(c, b->CaptionFlags(), b->Caption());
        if (br.width() > c.width())
            return captionFault(b->Caption(), "width", br.width(), c.width());
        return br.bottom() > c.bottom() ? captionFault(b->Caption(), "height", br.height(), c.height()) : QString();
    }
    if (auto *p = qobject_cast<TPanelImage *>(w)) {
        // Drawn on one line over the whole panel.
        if (p->Caption().isEmpty())
            return QString();
        const QRect br =
            p->fontMetrics().boundingRect(p->rect(), int(p->Alignment()) | Qt::TextSingleLine, p->Caption());
        if (br.width() > p->width())
            return captionFault(p->Caption(), "width", br.width(), p->width());
        return br.height() > p->height() ? captionFault(p->Caption(), "height", br.height(), p->height()) : QString();
    }
    return std::nullopt;
}

inline CaptionFitHooks controlHooks()
{
    CaptionFitHooks hooks;
    hooks.cutCaption = controlCutCaption;
    hooks.fieldExtent = [](QWidget *f, QWidget *root) {
        TSkinFrame *frame = controlSkinFrame(f);
        if (frame && frame->BackShape() && frame->BackShape()->isVisibleTo(root))
            return QRect(frame->BackShape()->mapTo(root, QPoint(0, 0)), frame->BackShape()->size());
        return QRect();
    };
    hooks.ownLabel = [](QWidget *f) -> QWidget * {
        TSkinFrame *frame = controlSkinFrame(f);
        return frame ? frame->UnitLabel() : nullptr;
    };
    return hooks;
}

inline QString controlCutCaptionText(QWidget *w)
{
    return cutCaption(w, controlHooks());
}

inline QStringList controlCaptionFaults(QWidget *root)
{
    return captionFaults(root, controlHooks());
}

}  // namespace qevtest
