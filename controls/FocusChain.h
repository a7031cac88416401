// The focus chain of the fields (NextControl / PrevControl), walked by Enter,
// Up and Down.
//
// From a field the walk takes its next (or previous) control: one that can take
// the focus ends the walk there; a chained field that cannot (hidden or
// disabled) passes the walk on along its own chain; any other control that
// cannot ends the walk with nothing. A chain that comes back to a control
// already visited ends with nothing, so a loop through hidden fields never
// runs forever.
#pragma once

#include <QWidget>
#include <unordered_set>

namespace qev {

// A control that takes part in chains (the numeric edit, the key combo box).
class IFocusChainControl {
public:
    virtual ~IFocusChainControl() = default;
    virtual QWidget *NextControl() const = 0;
    virtual QWidget *PrevControl() const = 0;
};

// The walk itself, over any node type: link(n) is the node's next (or
// previous) control (null: none), canFocus(n) whether it can take the focus,
// passesOn(n) whether a node that cannot passes the walk on. first is the
// start's own next (or previous) control.
template <class Node, class Link, class CanFocus, class PassesOn>
Node *walkFocusChain(Node *first, Link link, CanFocus canFocus, PassesOn passesOn)
{
    std::unordered_set<const Node *> visited;
    for (Node *n = first; n; n = link(n)) {
        if (!visited.insert(n).second)
            return nullptr;  // a loop: nothing in it can take the focus
        if (canFocus(n))
            return n;
        if (!passesOn(n))
            return nullptr;
    }
    return nullptr;
}

// The platform's "can take the focus": shown (with all its parents) and enabled.
bool canTakeFocus(const QWidget *w);
// The control that Enter / Down (next) or Up (previous) moves to from `from`,
// or null.
QWidget *findNextControl(const IFocusChainControl *from);
QWidget *findPrevControl(const IFocusChainControl *from);

}  // namespace qev
