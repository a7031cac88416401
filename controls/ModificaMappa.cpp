/*
 * A fixed-size dialog that takes one number and one of three modes. Both buttons end in done(),
 * which checks the number on OK, keeps the chosen mode through FormClose() and only then lets
 * QDialog close. The setters write straight into the field and the radio buttons.
 */
#include "ModificaMappa.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "CellValueField.h"
#include "NumberFormat.h"

TFormModMappa::TFormModMappa(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormModMappa"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Modifica valore"));
    setFixedSize(231, 144);

    EditValore = new QLineEdit(this);
    EditValore->setObjectName(QStringLiteral("EditValore"));
    EditValore->setGeometry(8, 8, 215, 23);
    m_field = new qev::TCellValueField(EditValore);

    GroupModalita = new QGroupBox(QString::fromUtf8("Modalità"), this);
    GroupModalita->setObjectName(QStringLiteral("GroupModalita"));
    GroupModalita->setGeometry(8, 36, 215, 70);
    const char *items[3] = {"A&ssoluta", "&Relativa", "&Percentuale"};
    for (int i = 0; i < 3; ++i) {
        Modes[i] = new QRadioButton(QString::fromLatin1(items[i]), GroupModalita);
        Modes[i]->setGeometry(10, 16 + 17 * i, 195, 17);
    }
    // Radio buttons with the same parent exclude each other, so one checked here means ItemIndex()
    // starts at 0.
    Modes[0]->setChecked(true);

    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(36, 112, 75, 25);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(120, 112, 75, 25);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

int TFormModMappa::ItemIndex() const
{
    for (int i = 0; i < 3; ++i)
        if (Modes[i]->isChecked())
            return i;
    return -1;
}

void TFormModMappa::SetItemIndex(int i)
{
    // An index outside 0 to 2 is ignored, so passing -1 does not clear the choice.
    if (i >= 0 && i < 3)
        Modes[i]->setChecked(true);
}

void TFormModMappa::SetItemText(int i, const QString &text)
{
    if (i >= 0 && i < 3)
        Modes[i]->setText(text);
}

void TFormModMappa::SetDouble(double x)
{
    EditValore->setText(qev::floatToStr(x));
}

double TFormModMappa::GetDouble() const
{
    double v = 0;
    // Unreadable text gives the same 0.0 as a typed zero; the caller cannot tell them apart from
    // this result.
    return m_field->ReadReal(&v) ? v : 0.0;
}

void TFormModMappa::SetInt(int n)
{
    EditValore->setText(QString::number(n));
}

int TFormModMappa::GetInt() const
{
    int32_t n = 0;
    return qev::parseCellInteger(EditValore->text(), &n) ? n : 0;
}

void TFormModMappa::FormClose()
{
    // ModeIndex() reports this copy, so a SetItemIndex() call shows there only after the dialog
    // has closed.
    m_modeIndex = ItemIndex();
}

void TFormModMappa::done(int r)
{
    // Returning without QDialog::done() keeps the dialog open. A cancelled run skips the number
    // check, so unfinished text cannot hold the dialog, but it still stores the mode.
    if (r == QDialog::Accepted && !m_field->ConfirmNumber())
        return;
    FormClose();
    QDialog::done(r);
}
