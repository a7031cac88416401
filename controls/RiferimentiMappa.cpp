/*
 * Builds a fixed-size dialog around a scrolled column of numeric edits and holds back its
 * acceptance while their values break the order set in SortType. Rows are appended one at a time,
 * and a row's index in m_edits gives its position on screen, its object name and its place in the
 * returned values. Closing runs through done, where only an accepted result meets the order check,
 * so cancelling works with values out of order.
 */
#include "RiferimentiMappa.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "Dialogs.h"
#include "NumericEdit.h"

TFormRiferimenti::TFormRiferimenti(QWidget *parent, qev::IDialogService *dialogs) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("FormRiferimenti"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Modifica riferimenti mappa"));
    setFixedSize(226, 355);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));  // the design's font (mapped at start-up)

    LabelTitolo = new QLabel(QStringLiteral("Riferimenti"), this);
    LabelTitolo->setObjectName(QStringLiteral("LabelTitolo"));
    LabelTitolo->setGeometry(16, 10, 193, 17);

    BoxRiferimenti = new QScrollArea(this);
    BoxRiferimenti->setObjectName(QStringLiteral("BoxRiferimenti"));
    BoxRiferimenti->setGeometry(16, 32, 193, 273);
    BoxRiferimenti->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent: setWidget below hands the box to the scroll area, which then owns it.
    m_box = new QWidget;
    m_box->setAutoFillBackground(true);
    QPalette pal = m_box->palette();
    pal.setColor(QPalette::Window, QColor(255, 251, 240));  // cream
    m_box->setPalette(pal);
    m_box->resize(170, 20);
    BoxRiferimenti->setWidget(m_box);

    ButtonOk = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(32, 318, 75, 25);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(120, 318, 75, 25);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

TNumericEdit *TFormRiferimenti::AddReference(const QString &label, double value, bool disableLimit, double minValue,
                                             double maxValue, double precision)
{
    // The count before appending is the new row's index. Rows stand 32 pixels apart, so row 2 has
    // its label at y 84 and its edit at y 76.
    const int i = int(m_edits.size());
    auto *l = new QLabel(label, m_box);
    // Room for a label of a word and a two-digit number.
    l->setGeometry(6, 32 * i + 20, 90, 15);
    auto *e = new TNumericEdit(m_box);
    e->setObjectName(QStringLiteral("Edit") + QString::number(i));
    e->SetBounds(100, 32 * i + 12, 60, 23);
    e->SetValidation(false);
    e->SetDisableLimit(disableLimit);
    e->SetMaxValue(maxValue);
    e->SetMinValue(minValue);
    e->SetPrecision(precision);
    e->SetValue(value);
    if (!m_edits.isEmpty()) {
        m_edits.last()->SetNextControl(e);
        e->SetPrevControl(m_edits.last());
    }
    m_edits.append(e);
    // The scroll area does not resize its widget, so the box must grow with the rows for the last
    // ones to be reachable: three rows make it 116 pixels high.
    m_box->resize(170, 32 * (i + 1) + 20);
    return e;
}

QList<double> TFormRiferimenti::Values() const
{
    QList<double> out;
    for (const TNumericEdit *e : m_edits)
        out.append(e->GetValue());
    return out;
}

// The comparison is strict, so equal neighbours are refused: 10, 20, 20 ascending fails at the
// second edit. A SortType other than stNone and stAscent is checked as descending, and fewer than
// two values pass.
bool TFormRiferimenti::FormCloseQuery()
{
    if (SortType == stNone)
        return true;
    const QList<double> v = Values();
    for (int i = 0; i + 1 < v.size(); ++i) {
        const bool ok = SortType == stAscent ? v[i + 1] > v[i] : v[i + 1] < v[i];
        if (!ok) {
            m_dialogs->messageBox(SortErrorText, windowTitle(), qev::MsgIcon::Error, qev::BtnOk);
            m_edits[i]->setFocus(Qt::OtherFocusReason);
            BoxRiferimenti->ensureWidgetVisible(m_edits[i]);
            return false;
        }
    }
    return true;
}

// QDialog's accept and reject both end here. Returning before the base call leaves the dialog open
// with its edits untouched.
void TFormRiferimenti::done(int r)
{
    if (r == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(r);
}
