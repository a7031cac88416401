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

#include <QPointer>
#include <QWidget>
#include <unordered_set>

namespace qev {

class TChainedField;
QWidget *findNextControl(const TChainedField *from);
QWidget *findPrevControl(const TChainedField *from);

// A bound field that takes part in chains (the numeric edit, the key combo
// box): the data item it edits (DataCode / DataIndex) and its next and
// previous controls.
class TChainedField {
public:
    virtual ~TChainedField() = default;

    int DataCode() const { return m_dataCode; }
    void SetDataCode(int v) { m_dataCode = v; }
    int DataIndex() const { return m_dataIndex; }
    void SetDataIndex(int v) { m_dataIndex = v; }
    QWidget *NextControl() const { return m_next; }
    void SetNextControl(QWidget *w) { m_next = w; }
    QWidget *PrevControl() const { return m_prev; }
    void SetPrevControl(QWidget *w) { m_prev = w; }
    QWidget *FindNextControl() const { return findNextControl(this); }
    QWidget *FindPrevControl() const { return findPrevControl(this); }

private:
    int m_dataCode = -1;
    int m_dataIndex = -1;
    QPointer<QWidget> m_next;
    QPointer<QWidget> m_prev;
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
// findNextControl / findPrevControl: the control that Enter / Down (next) or
// Up (previous) moves to from `from`, or null.

}  // namespace qev
