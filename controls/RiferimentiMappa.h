// TFormRiferimenti: the map grid's axis dialog. One numeric edit per
// breakpoint in a scroll box; OK refuses an axis out of the required order
// (message box, focus on the first edit of the offending pair) and keeps the
// dialog open.
#pragma once

#include <QDialog>
#include <QList>

#include "GridTypes.h"

class QLabel;
class QScrollArea;
class QPushButton;
class TNumericEdit;
namespace qev {
class IDialogService;
}

class TFormRiferimenti : public QDialog {
    Q_OBJECT
public:
    // Message boxes go through `dialogs` (not null).
    TFormRiferimenti(QWidget *parent, qev::IDialogService *dialogs);

    QLabel *LabelTitolo;
    QScrollArea *BoxRiferimenti;
    QPushButton *ButtonOk;
    QPushButton *ButtonAnnulla;

    QString SortErrorText;
    TRefSortType SortType = stNone;
    int RefCount() const { return int(m_edits.size()); }

    // Adds breakpoint edit i ("Edit" + i) with its label; the edits are
    // chained Up and Down in the order added.
    TNumericEdit *AddReference(const QString &label, double value, bool disableLimit, double minValue, double maxValue,
                               double precision);
    TNumericEdit *Edit(int i) const { return (i >= 0 && i < m_edits.size()) ? m_edits[i] : nullptr; }
    // The values of the edits (system units).
    QList<double> Values() const;

public slots:
    // The order check of OK: false (after the message box) keeps the dialog open.
    bool FormCloseQuery();

protected:
    void done(int r) override;

private:
    qev::IDialogService *m_dialogs;
    QWidget *m_box;
    QList<TNumericEdit *> m_edits;
};
