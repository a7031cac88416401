// Selecting a list's item from code, without the list's change signals.
#pragma once

#include <QComboBox>
#include <QSignalBlocker>

namespace qev {

// Item `index` of `combo` becomes the current one (an index outside the
// list leaves none selected) and no change signal is sent; nothing for no
// list.
inline void selectQuietly(QComboBox *combo, int index)
{
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// The item whose data is `object` becomes the current one (none when no item
// has it), without change signals; nothing for no list.
inline void selectByObject(QComboBox *combo, int object)
{
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(combo->findData(object));
}

}  // namespace qev
