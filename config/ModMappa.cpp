/*
 * Builds a modal dialog with a number field, three exclusive modes and two buttons. It applies
 * nothing itself: the buttons just end it as accepted or rejected, and the caller reads the field
 * and Mode() afterwards. SetTexts can replace the wording at any time without touching the value
 * or the chosen mode.
 */
#include "ModMappa.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "NumericEdit.h"

TFormModificaMappa::TFormModificaMappa(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormModificaMappa"));
    setWindowTitle(QStringLiteral("Variazione cella"));
    // The children sit at fixed coordinates with no layout, so the window must not change size.
    setFixedSize(300, 210);
    setModal(true);

    EditValore = new TNumericEdit(this);
    EditValore->setObjectName(QStringLiteral("EditValore"));
    EditValore->SetBounds(20, 20, 120, 26);
    EditValore->SetPrecision(1);

    GroupModalita = new QGroupBox(QStringLiteral("Modalit\u00e0"), this);
    GroupModalita->setObjectName(QStringLiteral("GroupModalita"));
    GroupModalita->setGeometry(160, 10, 125, 120);
    // Each entry points at the member pointer itself, so the loop below can store the new button
    // in it.
    const struct {
        QRadioButton **radio;
        const char *name;
        const char *caption;
        int top;
    } radios[] = {{&RadioAssoluto, "RadioAssoluto", "A&ssoluto", 24},
                  {&RadioLineare, "RadioLineare", "&Lineare", 54},
                  {&RadioPercentuale, "RadioPercentuale", "&Percentuale", 84}};
    // Sharing GroupModalita as parent is what makes the radio buttons exclude one another.
    for (const auto &r : radios) {
        *r.radio = new QRadioButton(QString::fromUtf8(r.caption), GroupModalita);
        (*r.radio)->setObjectName(QString::fromLatin1(r.name));
        (*r.radio)->setGeometry(10, r.top, 110, 24);
    }
    RadioAssoluto->setChecked(true);

    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(60, 155, 90, 32);
    ButtonOk->setDefault(true);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(160, 155, 90, 32);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    hide();
}

// Absolute is the fallback, so a mode is returned even if no button is checked.
TFormModificaMappa::TMode TFormModificaMappa::Mode() const
{
    if (RadioLineare->isChecked())
        return ModeLinear;
    if (RadioPercentuale->isChecked())
        return ModePercent;
    return ModeAbsolute;
}

// Checking one button unchecks the other two; a value outside the enum selects absolute.
void TFormModificaMappa::SetMode(TMode mode)
{
    (mode == ModeLinear ? RadioLineare : mode == ModePercent ? RadioPercentuale : RadioAssoluto)->setChecked(true);
}

// Geometry stays as built, so longer translations have to fit the existing widths. An ampersand in
// a button's text marks its shortcut key.
void TFormModificaMappa::SetTexts(const QString &caption, const QString &group, const QString &absolute,
                                  const QString &linear, const QString &percent, const QString &ok,
                                  const QString &cancel)
{
    setWindowTitle(caption);
    GroupModalita->setTitle(group);
    RadioAssoluto->setText(absolute);
    RadioLineare->setText(linear);
    RadioPercentuale->setText(percent);
    ButtonOk->setText(ok);
    ButtonAnnulla->setText(cancel);
}
