// TQevGrid: the axis dialog.
#include <QLabel>
#include <QPushButton>

#include "NumericEdit.h"
#include "QevGrid.h"
#include "RiferimentiMappa.h"

// Edits the column or row axis in a modal dialog with one entry per axis element. It opens only
// for a reference of type rtData whose axis exists and can be written.
void TQevGrid::EditReferences(bool columns)
{
    TGridReference *ref = columns ? m_colReferences : m_rowReferences;
    TQevVector *axis = ref->Data();
    if (ref->Type() != rtData || !axis || axis->ReadOnly())
        return;
    TFormRiferimenti dlg(this, &dialogs());
    dlg.SortType = ref->SortType();
    dlg.SortErrorText = ref->MsgString(QStringLiteral("SortError"));
    dlg.setWindowTitle(ref->MsgString(QStringLiteral("Caption")));
    dlg.LabelTitolo->setText(ref->MsgString(QStringLiteral("RefTitle")));
    dlg.ButtonOk->setText(ref->MsgString(QStringLiteral("ButtonOk")));
    dlg.ButtonAnnulla->setText(ref->MsgString(QStringLiteral("ButtonCancel")));
    const QString label = ref->MsgString(QStringLiteral("RefLabel"));
    for (int i = 0; i < axis->ArrayDimension(); ++i) {
        double v = 0;
        if (!axis->GetElementValue(&v, i))
            v = 0;
        // The caption counts from 1, so element 0 is shown as the label followed by "1". Values
        // must keep this order, as their position is the index written back below.
        dlg.AddReference(label + QLatin1Char(' ') + QString::number(i + 1), v, axis->DisableLimits(), axis->ValueMin(),
                         axis->ValueMax(), axis->Precision());
    }
    bool refused = false;
    if (runModal(&dlg) == QDialog::Accepted) {
        // One row: the first write the ECU refuses ends it.
        const QList<double> values = dlg.Values();
        const int failed = axis->FailedWrites();
        for (int i = 0; i < values.size() && !refused; ++i)
            refused = !axis->SetElementValue(values[i], i) && axis->FailedWrites() != failed;
    }
    update();
    if (refused && OnWriteRefused)
        OnWriteRefused();
}
