/*
 * Asks for one number and one of three modes in a modal dialog, and works out a cell's new value
 * from such an entry. EditIntegerCell and EditRealCell keep the caller's pointers, fill the
 * controls and call run; a close then passes through done, where FormClose writes back through
 * those pointers. They are valid only until run returns, which clears them. ApplyCellChange and
 * PsiEntryInBar use no dialog state and share only the mode numbers with it.
 */
#include "ModMappa.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "CellValueField.h"
#include "MeasureUnit.h"
#include "NumberFormat.h"

TFormModificaMappa::TFormModificaMappa(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormModificaMappa"));
    setWindowTitle(QStringLiteral("Variazione cella"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(288, 181);
    setModal(true);

    EditData = new QLineEdit(QStringLiteral("0"), this);
    EditData->setObjectName(QStringLiteral("EditData"));
    EditData->setMaxLength(10);
    EditData->setGeometry(14, 24, 116, 28);
    m_field = new qev::TCellValueField(EditData);

    GroupModalita = new QGroupBox(QStringLiteral("Modalit\u00e0"), this);
    GroupModalita->setObjectName(QStringLiteral("GroupModalita"));
    GroupModalita->setGeometry(142, 6, 134, 114);
    // Each row carries the address of the member it fills, so the loop both creates the button and
    // assigns it. Their common parent, the group box, makes the three exclude one another.
    const struct {
        QRadioButton **radio;
        const char *name;
        const char *caption;
        int top;
    } radios[] = {{&RadioAssoluto, "RadioAssoluto", "A&ssoluto", 24},
                  {&RadioLineare, "RadioLineare", "&Lineare", 52},
                  {&RadioPercentuale, "RadioPercentuale", "&Percentuale", 80}};
    for (const auto &r : radios) {
        *r.radio = new QRadioButton(QString::fromUtf8(r.caption), GroupModalita);
        (*r.radio)->setObjectName(QString::fromLatin1(r.name));
        (*r.radio)->setGeometry(10, r.top, 120, 24);
    }
    RadioAssoluto->setChecked(true);

    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(40, 136, 96, 32);
    // Enter in the edit presses this button, so it takes the same path through accept and the
    // number check in done.
    ButtonOK->setDefault(true);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(152, 136, 96, 32);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(EditData, RadioAssoluto);
    hide();
}

int TFormModificaMappa::ItemIndex() const
{
    if (RadioLineare->isChecked())
        return ModeLinear;
    if (RadioPercentuale->isChecked())
        return ModePercent;
    return ModeAbsolute;
}

// A number outside the three modes selects Absolute, so a caller passing 7 gets 0 back when the
// dialog closes.
void TFormModificaMappa::SetItemIndex(int mode)
{
    (mode == ModeLinear ? RadioLineare : mode == ModePercent ? RadioPercentuale : RadioAssoluto)->setChecked(true);
}

bool TFormModificaMappa::RealMode() const { return m_field->RealMode(); }

void TFormModificaMappa::SetTexts(const QString &caption, const QString &group, const QString &absolute,
                                  const QString &linear, const QString &percent, const QString &ok,
                                  const QString &cancel)
{
    setWindowTitle(caption);
    GroupModalita->setTitle(group);
    RadioAssoluto->setText(absolute);
    RadioLineare->setText(linear);
    RadioPercentuale->setText(percent);
    ButtonOK->setText(ok);
    ButtonAnnulla->setText(cancel);
}

int TFormModificaMappa::EditIntegerCell(int32_t *value, int *mode)
{
    m_field->SetRealMode(false);
    // Just one of the two value pointers is set, and FormClose tells the kind of edit by it. A
    // null value shows 0 and a null mode shows Absolute; nothing is written back for either.
    m_intValue = value;
    m_realValue = nullptr;
    m_mode = mode;
    EditData->setText(QString::number(value ? *value : 0));
    SetItemIndex(mode ? *mode : ModeAbsolute);
    return run();
}

int TFormModificaMappa::EditRealCell(double *value, int *mode)
{
    m_field->SetRealMode(true);
    m_realValue = value;
    m_intValue = nullptr;
    m_mode = mode;
    EditData->setText(qev::floatToStrFixed(value ? *value : 0.0, 5, 3));
    SetItemIndex(mode ? *mode : ModeAbsolute);
    return run();
}

int TFormModificaMappa::run()
{
    EditData->selectAll();
    EditData->setFocus();
    // The dialog is reused, so the flag is still true from the last close and must be cleared
    // before the runner is judged by it.
    m_closed = false;
    setResult(0);
    int result = ResultCancel;
    if (m_runner) {
        show();
        EditData->setFocus();
        m_runner(this);
        if (!m_closed)
            reject();
        // The outcome is mapped because QDialog::Rejected is 0 while callers expect ResultCancel,
        // which is 2.
        result = this->result() == QDialog::Accepted ? ResultOk : ResultCancel;
    } else {
        result = exec() == QDialog::Accepted ? ResultOk : ResultCancel;
    }
    // The pointers may refer to locals of the caller, so a later close must not write through
    // them.
    m_intValue = nullptr;
    m_realValue = nullptr;
    m_mode = nullptr;
    return result;
}

// Accept, reject and the title bar's close button all arrive here. Returning before QDialog::done
// keeps the dialog open; only OK is checked, so Cancel works with any text.
void TFormModificaMappa::done(int r)
{
    if (r == QDialog::Accepted && !m_field->ConfirmNumber())
        return;
    FormClose();
    m_closed = true;
    QDialog::done(r);
}

void TFormModificaMappa::FormClose()
{
    // After a cancel the text may be unreadable, since done did not check it; the caller's
    // variable then becomes 0 and does not keep its old value.
    if (m_realValue) {
        double v = 0;
        *m_realValue = m_field->ReadReal(&v) ? v : 0.0;
    } else if (m_intValue) {
        int32_t v = 0;
        *m_intValue = m_field->ReadInteger(&v) ? v : 0;
    }
    if (m_mode)
        *m_mode = ItemIndex();
    EditData->setFocus();
}

std::optional<double> ApplyCellChange(double cell, double entered, int mode, const TCellChangeRule &rule)
{
    double v = 0;
    switch (mode) {
    case TFormModificaMappa::ModeAbsolute:
        v = rule.absoluteValue ? std::fabs(entered) : entered;
        break;
    case TFormModificaMappa::ModeLinear:
        v = cell + entered;
        break;
    case TFormModificaMappa::ModePercent:
        // With a cell of 15 and an entry of 10 this gives 15 x 1.1 = 16.5, or 16 when the rule
        // truncates; an entry of -50 halves the cell.
        v = cell * (entered * 0.01 + 1);
        if (rule.truncatePercent)
            v = std::trunc(v);
        break;
    default:
        return std::nullopt;
    }
    // Must come before the clamp, which would let NaN through and turn an infinity into a
    // plausible limit.
    if (!std::isfinite(v))
        return std::nullopt;
    // std::clamp requires rule.min not to exceed rule.max. For a range of 0 to 255, a cell of 250
    // raised by 20 gives 255.
    return std::clamp(v, rule.min, rule.max);
}

double PsiEntryInBar(double entered, int mode)
{
    if (mode == TFormModificaMappa::ModeAbsolute)
        return ConvertMeasureUnit(muPsi, muBar, entered, 0.01);
    if (mode == TFormModificaMappa::ModeLinear)
        return ConvertMeasureUnit(muPsi, muBar, entered, 0.0);
    // A percentage scales the cell whatever its unit. An unknown mode also passes unchanged, and
    // ApplyCellChange then returns no value for it.
    return entered;
}
