// A bound control's link to its data item: while it stands, the item's
// notifications (CM_DATACHANGED, CM_ECUSTATUS, CM_PACKETARRIVED) reach the
// control. It goes with the control, and forgets an item destroyed first.
#pragma once

#include <QObject>
#include <QPointer>

template <class Item>
class TItemLink {
public:
    explicit TItemLink(QObject *control) : m_control(control) {}
    ~TItemLink()
    {
        if (m_item)
            m_item->RemoveLink(m_control);
    }
    TItemLink(const TItemLink &) = delete;
    TItemLink &operator=(const TItemLink &) = delete;

    Item *get() const { return m_item.data(); }
    operator Item *() const { return m_item.data(); }
    Item *operator->() const { return m_item.data(); }

    // Links to `item` (null: to nothing) and drops the old one; false when
    // it was linked already.
    bool Set(Item *item)
    {
        if (m_item == item)
            return false;
        if (m_item)
            m_item->RemoveLink(m_control);
        m_item = item;
        if (m_item)
            m_item->AddLink(m_control);
        return true;
    }

private:
    QObject *m_control;
    QPointer<Item> m_item;
};
