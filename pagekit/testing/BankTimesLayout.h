// The injection times of both banks in a configuration screen's status bar
// (the second-probe layout): each time's row reads its caption, bank 1 and
// bank 2 as columns, each text clear of the next by two spaces.
//
//   faults += qevtest::bankTimesFaults(form.PanelBarra, {{form.RtLabelApMot, form.RtLabelApMot2}, ...});
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "CaptionFit.h"
#include "ChildLabel.h"
#include "QevLabel.h"

namespace qevtest {

// The faults of each (bank 1, bank 2) pair shown with two banks, in `bar`:
// bank 1 without a caption of its own, on the row of bank 2's caption,
// between that caption and bank 2.
inline QStringList bankTimesFaults(QWidget *bar, const QList<QPair<TQevLabel *, TQevLabel *>> &banks)
{
    QStringList faults;
    for (const auto &[first, second] : banks) {
        if (!first->isVisibleTo(bar) || !second->isVisibleTo(bar) || first->ChildLabel()->isVisibleTo(bar)) {
            faults << QStringLiteral("%1: not shown as bank 1 of two").arg(first->objectName());
            continue;
        }
        const QRect caption = labelTextRect(second->ChildLabel(), bar);
        const QRect one = labelTextRect(first, bar), two = labelTextRect(second, bar);
        const int gap = 2 * first->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        if (one.center().y() != caption.center().y() || two.center().y() != caption.center().y())
            faults << QStringLiteral("%1 off the row of \"%2\"").arg(first->objectName(), second->ChildLabel()->text());
        if (caption.right() + gap >= one.left() || one.right() + gap >= two.left())
            faults << QStringLiteral("\"%1\" %2..%3, %4 %5..%6, %7 %8..%9")
                          .arg(second->ChildLabel()->text())
                          .arg(caption.left())
                          .arg(caption.right())
                          .arg(first->text())
                          .arg(one.left())
                          .arg(one.right())
                          .arg(second->text())
                          .arg(two.left())
                          .arg(two.right());
    }
    return faults;
}

}  // namespace qevtest
