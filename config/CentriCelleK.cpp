/*
 * Edits the two axes of the K map in a modal dialog, optionally with a linear fill for each axis.
 * The constructor reads the map's size, creates twelve edits per axis and shows, fills and chains
 * only those the map uses. On showing, FormShow either shortens the dialog or presets the fill
 * maxima from the last point of each axis. The fill buttons change only the edits, and
 * ButtonOkClick reads them, checks both axes and then writes. m_columns and m_rows bound the loops
 * that fill, read and write the points.
 */
#include "CentriCelleK.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <cmath>

#include "BreakpointEdits.h"
#include "Dialogs.h"
#include "NumericEdit.h"
#include "Translator.h"
#include "Personalisation.h"
#include "Windows1252.h"
#include "iodata.h"
#include "WriteRow.h"

namespace {

constexpr int kWidth = 477;
constexpr int kGroupHeight = 425;
constexpr int kRowTop = 28;
constexpr int kRowPitch = 33;
constexpr int kFullButtonsTop = 607;
constexpr int kShortButtonsTop = 446;

// Slot 0 lies at 28 and slot 11 at 28 + 33 * 11 = 391; an edit 24 high then ends at 415, within
// kGroupHeight.
int slotTop(int slot)
{
    return kRowTop + kRowPitch * slot;
}

QLabel *numberLabel(QWidget *group, const QString &name, int number, int top)
{
    auto *l = new QLabel(QString::number(number), group);
    l->setObjectName(name);
    l->setGeometry(12, top, 30, 24);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

TFormCentriCelleK::TFormCentriCelleK(QWidget *owner, TStreamDati &dm, qev::IDialogService &dialogs)
    : QDialog(owner), m_dm(dm), m_dialogs(dialogs)
{
    using namespace breakpoints;
    setObjectName(QStringLiteral("FormCentriCelleK"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Centri celle mappa dei coefficienti k"));
    setFixedSize(kWidth, FullHeight);
    setModal(true);
    // Both counts must stay within 1 to 12: they index arrays of twelve, the last point is taken
    // at count - 1, and the fills divide by them.
    m_columns = std::clamp(dm.GetKMapColCount(), 1, 12);
    m_rows = std::clamp(dm.GetKMapRowCount(), 1, 12);

    GroupRifGiri = new QGroupBox(QStringLiteral("Colonne dei GIRI (rpm)"), this);
    GroupRifGiri->setObjectName(QStringLiteral("GroupRifGiri"));
    GroupRifGiri->setGeometry(8, 8, 226, kGroupHeight);
    GroupRifTempi = new QGroupBox(QStringLiteral("Righe dei tempi inj (sec)"), this);
    GroupRifTempi->setObjectName(QStringLiteral("GroupRifTempi"));
    GroupRifTempi->setGeometry(243, 8, 226, kGroupHeight);

    // With six columns or fewer the engine speeds use every other slot, so
    // that they spread over the group's height.
    const int spread = m_columns < 7 ? 2 : 1;
    TNumericEdit *previous = nullptr;
    for (int i = 0; i < 12; ++i) {
        // Six columns take slots 0, 2, 4 to 10, so their tops run from 28 to 358. Edits beyond the
        // count keep their own slot; they overlap shown ones but are hidden below.
        const int top = slotTop(i < m_columns ? i * spread : i);
        LabelGiri[size_t(i)] = numberLabel(GroupRifGiri, QStringLiteral("LabelGiri%1").arg(i + 1), i + 1, top);
        // An unused edit gets no predecessor and never becomes `previous`, so Enter does not lead
        // into a hidden field.
        TNumericEdit *e = AddEdit(GroupRifGiri, QStringLiteral("EditRifGiri%1").arg(i), 52, top, 120, 200, 8000, 1,
                                  i < m_columns ? previous : nullptr);
        EditRifGiri[size_t(i)] = e;
        const bool shown = i < m_columns;
        e->setVisible(shown);
        LabelGiri[size_t(i)]->setVisible(shown);
        if (shown) {
            e->SetIntValue(dm.GetRifGiriK(i));
            previous = e;
        }
    }
    // Never null, because there is at least one column; the same holds for lastTime and the rows.
    TNumericEdit *lastRpm = previous;
    previous = nullptr;
    for (int i = 0; i < 12; ++i) {
        const int top = slotTop(i);
        QLabel *l = numberLabel(GroupRifTempi, QStringLiteral("LabelTempi%1").arg(i + 1), i + 1, top);
        TNumericEdit *e = AddEdit(GroupRifTempi, QStringLiteral("NumEditRifMap%1").arg(i), 52, top, 120, 0, 30, 0.01,
                                  i < m_rows ? previous : nullptr);
        NumEditRifMap[size_t(i)] = e;
        const bool shown = i < m_rows;
        e->setVisible(shown);
        l->setVisible(shown);
        if (shown) {
            e->SetValue(dm.GetRifTempiK(i));
            previous = e;
        }
    }
    TNumericEdit *lastTime = previous;
    // Enter from the last engine speed goes on to the first time row.
    lastRpm->SetNextControl(NumEditRifMap[0]);
    // AddEdit could not make this link, since `previous` was reset for the second group. Setting
    // both directions lets the two axes act as one chain.
    NumEditRifMap[0]->SetPrevControl(lastRpm);

    // Makes one fill group. The pointers come in by reference so that the widgets land in the
    // dialog's members, and the calls below differ only in names, position, caption and limits.
    auto fillGroup = [this](QGroupBox *&group, const char *groupName, int left, QLabel *&label, const char *labelName,
                            const QString &caption, TNumericEdit *&edit, const char *editName, double minValue,
                            double maxValue, QPushButton *&button, const char *buttonName) {
        group = new QGroupBox(QStringLiteral("Interpolazione"), this);
        group->setObjectName(QString::fromLatin1(groupName));
        group->setGeometry(left, 441, 226, 150);
        label = new QLabel(caption, group);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setGeometry(12, 26, 202, 22);
        edit = breakpoints::AddEdit(group, QString::fromLatin1(editName), 12, 54, 120, minValue, maxValue, 1, nullptr);
        button = new QPushButton(QStringLiteral("Interpola"), group);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setGeometry(12, 98, 120, 32);
        edit->SetNextControl(button);
        // The handler keeps its own copy of the pointer and so does not depend on fillGroup's
        // parameters once that call has ended.
        edit->OnEnter = [edit](QObject *) { breakpoints::ShowRangeBalloon(edit); };
        edit->OnExit = [](QObject *) { breakpoints::HideRangeBalloon(); };
    };
    fillGroup(GroupBoxInterpolRpm, "GroupBoxInterpolRpm", 8, LabelMaxValRpm, "LabelMaxValRpm",
              QStringLiteral("Valore massimo giri"), EditMaxValRpm, "EditMaxValRpm", 200, 8000, ButtonInterpolRpm,
              "ButtonInterpolRpm");
    fillGroup(GroupBoxInterpolInj, "GroupBoxInterpolInj", 243, LabelMaxValInj, "LabelMaxValInj",
              QStringLiteral("Valore massimo tempi"), EditMaxValInj, "EditMaxValInj", 5, 30, ButtonInterpolInj,
              "ButtonInterpolInj");
    connect(ButtonInterpolRpm, &QPushButton::clicked, this, &TFormCentriCelleK::ButtonInterpolRpmClick);
    connect(ButtonInterpolInj, &QPushButton::clicked, this, &TFormCentriCelleK::ButtonInterpolInjClick);

    ButtonOk = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(243, kFullButtonsTop, 104, 32);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(365, kFullButtonsTop, 104, 32);
    connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // Enter goes from the last time straight to OK. The fill edits stand outside this chain, each
    // leading to its own button, but Tab does reach them.
    lastTime->SetNextControl(ButtonOk);

    // Tab walks the engine speeds, the times, the two fills, OK and Cancel.
    QList<QWidget *> order;
    // Only shown edits enter the Tab order, which keeps it in step with the counts read above.
    for (int i = 0; i < m_columns; ++i)
        order.append(EditRifGiri[size_t(i)]);
    for (int i = 0; i < m_rows; ++i)
        order.append(NumEditRifMap[size_t(i)]);
    order << EditMaxValRpm << ButtonInterpolRpm << EditMaxValInj << ButtonInterpolInj << ButtonOk << ButtonAnnulla;
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    if (TTranslator *tr = dm.Translator()) {
        setWindowTitle(tr->GetString(82));
        ButtonOk->setText(tr->GetString(80));
        ButtonAnnulla->setText(tr->GetString(81));
        GroupRifGiri->setTitle(tr->GetString(79));
        GroupRifTempi->setTitle(tr->GetString(84));
        GroupBoxInterpolRpm->setTitle(tr->GetString(983));
        GroupBoxInterpolInj->setTitle(tr->GetString(982));
        LabelMaxValRpm->setText(tr->GetString(984));
        LabelMaxValInj->setText(tr->GetString(985));
        ButtonInterpolRpm->setText(tr->GetString(986));
        ButtonInterpolInj->setText(tr->GetString(986));
        m_rpmOrderText = tr->GetString(78);
        m_timeOrderText = tr->GetString(83);
    }
    ShowInterpolation = false;
}

void TFormCentriCelleK::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window.
    // Running FormShow for those would move the focus and overwrite a maximum the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void TFormCentriCelleK::FormShow()
{
    EditRifGiri[0]->setFocus(Qt::OtherFocusReason);
    if (!ShowInterpolation) {
        HideInterpolation();
        return;
    }
    // The presets come from what the edits show, not from the data module. The time is rounded to
    // a whole number to match the maximum's step of 1: 12.6 becomes 13.
    EditMaxValRpm->SetIntValue(breakpoints::EnteredInt(EditRifGiri[size_t(m_columns - 1)]));
    EditMaxValInj->SetIntValue(int(std::lround(breakpoints::EnteredValue(NumEditRifMap[size_t(m_rows - 1)]))));
}

void TFormCentriCelleK::HideInterpolation()
{
    // The size is fixed, so it must be set again rather than resized. The buttons then move up
    // into the space of the fill groups, which are hidden and moved far off to the left. Nothing
    // here undoes this, so the dialog stays short for its lifetime.
    setFixedSize(kWidth, ShortHeight);
    GroupRifGiri->resize(GroupRifGiri->width(), kGroupHeight);
    GroupRifTempi->resize(GroupRifTempi->width(), kGroupHeight);
    ButtonOk->move(ButtonOk->x(), kShortButtonsTop);
    ButtonAnnulla->move(ButtonAnnulla->x(), kShortButtonsTop);
    for (QGroupBox *g : {GroupBoxInterpolRpm, GroupBoxInterpolInj}) {
        g->hide();
        g->move(-10000, g->y());
    }
}

void TFormCentriCelleK::ButtonInterpolRpmClick()
{
    const int m = breakpoints::EnteredInt(EditMaxValRpm);
    // Whole-number division drops the remainder, which ends up in the last interval. For 8000 over
    // six columns the step is 1333, the points are 1333, 2666, 3999, 5332 and 6665, and the last
    // is set to 8000 itself.
    const int step = m / m_columns;
    for (int i = 0; i + 1 < m_columns; ++i)
        EditRifGiri[size_t(i)]->SetIntValue((i + 1) * step);
    EditRifGiri[size_t(m_columns - 1)]->SetIntValue(m);
}

void TFormCentriCelleK::ButtonInterpolInjClick()
{
    const double m = breakpoints::EnteredValue(EditMaxValInj);
    const double step = m / m_rows;
    double sum = 0;
    for (int i = 0; i + 1 < m_rows; ++i) {
        // The unrounded sum is carried on, so snapping errors do not add up. For 20 over twelve
        // rows the step is 1.666..., and the eleventh row gets about 18.33; adding a snapped 1.67
        // each time would reach 18.37.
        sum += step;
        NumEditRifMap[size_t(i)]->SetValue(sum);  // snapped to the edit's 0.01
    }
    // Set directly, so that the last row holds the maximum without the rounding of repeated
    // additions. With a single row the loop is skipped and this is the only value set.
    NumEditRifMap[size_t(m_rows - 1)]->SetValue(m);
}

bool TFormCentriCelleK::ButtonOkClick()
{
    using namespace breakpoints;
    // Only shown points are read, since hidden edits were never filled. They are the first ones of
    // each array, so an index into a list is also the index of its edit.
    QList<double> rpm, time;
    for (int i = 0; i < m_columns; ++i)
        rpm.append(EnteredInt(EditRifGiri[size_t(i)]));
    for (int i = 0; i < m_rows; ++i)
        time.append(EnteredValue(NumEditRifMap[size_t(i)]));
    // Both axes are checked before either is written: a refused OK writes nothing.
    const struct {
        const QList<double> &values;
        const QString &message;
        const std::array<TNumericEdit *, 12> &edits;
    } axes[] = {{rpm, m_rpmOrderText, EditRifGiri}, {time, m_timeOrderText, NumEditRifMap}};
    for (const auto &axis : axes) {
        // Speeds 800, 1500, 1500, 2200 give 1, so the focus goes to the second edit, the first of
        // the equal pair. An axis with a single point passes.
        const int bad = FirstNotRising(axis.values);
        if (bad >= 0) {
            m_dialogs.messageBox(axis.message, qev::fromWindows1252(m_dm.Personalisation().GetAppName()), qev::MsgIcon::Error, qev::BtnOk);
            axis.edits[size_t(bad)]->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // One row: the first refusal ends it, is told, and the dialog closes
    // without OK (the map shows the axes the ECU holds).
    TWriteRow writes(m_dm);
    // The cast is exact, because EnteredInt supplied these values.
    for (int i = 0; i < m_columns; ++i)
        writes.Step([&] { return m_dm.SetRifGiriK(i, int(rpm[i])); });
    for (int i = 0; i < m_rows; ++i)
        writes.Step([&] { return m_dm.SetRifTempiK(i, time[i]); });
    // A failed order check leaves the dialog open for correction; here it closes as rejected. The
    // caller of ButtonOkClick gets false in both cases.
    if (!writes.Taken()) {
        TellWriteRefused(m_dm, m_dialogs, windowTitle());
        reject();
        return false;
    }
    accept();
    return true;
}
