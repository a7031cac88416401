/*
 * Decides whether a widget can take the focus and, from a field, walks its next or previous links
 * to the first control that can.
 */
#include "FocusChain.h"

namespace qev {

bool canTakeFocus(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

namespace {

QWidget *walk(QWidget *first, bool next)
{
    return walkFocusChain(
        first,
        [next](QWidget *w) -> QWidget * {
            // QWidget and TChainedField are unrelated types, so only a dynamic_cast can find the
            // field part; other controls have no link.
            auto *c = dynamic_cast<TChainedField *>(w);
            return c ? (next ? c->NextControl() : c->PrevControl()) : nullptr;
        },
        [](QWidget *w) { return canTakeFocus(w); },
        [](QWidget *w) { return dynamic_cast<TChainedField *>(w) != nullptr; });
}

}  // namespace

QWidget *findNextControl(const TChainedField *from)
{
    return from ? walk(from->NextControl(), true) : nullptr;
}

QWidget *findPrevControl(const TChainedField *from)
{
    return from ? walk(from->PrevControl(), false) : nullptr;
}

}  // namespace qev
