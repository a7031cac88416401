/*
 * Shows three axes of breakpoints in a modal dialog and writes them back on OK. The constructor
 * makes the edits, fills them from the data module, links them for Enter and Tab and takes over
 * translated texts. ButtonOkClick reads the edits into lists, checks the order of the values and
 * only then writes. Whether the edition has time rows is read once into m_timeRows, which decides
 * their visibility, their place in the Enter chain, their check and their writing.
 */
#include "CentriCelle.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <span>

#include "BreakpointEdits.h"
#include "Dialogs.h"
#include "NumericEdit.h"
#include "Translator.h"
#include "Personalisation.h"
#include "Windows1252.h"
#include "iodata.h"
#include "WriteRow.h"

namespace {

constexpr uint32_t kFeatureTimeRows = 0x10000;

// A caption beside each edit of a group: the point's number.
void pointLabel(QWidget *group, int i, int top)
{
    auto *l = new QLabel(QString::number(i + 1), group);
    l->setGeometry(14, top, 30, 24);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

TFormCentriCelle::TFormCentriCelle(QWidget *owner, TStreamDati &dm, qev::IDialogService &dialogs)
    : QDialog(owner), m_dm(dm), m_dialogs(dialogs)
{
    using namespace breakpoints;
    setObjectName(QStringLiteral("FormCentriCelle"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Centri celle per le emissioni"));
    setFixedSize(468, 514);
    setModal(true);

    GroupRifGiri = new QGroupBox(QStringLiteral("Colonne dei GIRI (rpm)"), this);
    GroupRifGiri->setObjectName(QStringLiteral("GroupRifGiri"));
    GroupRifGiri->setGeometry(8, 8, 220, 498);
    TNumericEdit *previous = nullptr;
    for (int i = 0; i < 12; ++i) {
        // The last of the twelve rows starts at 30 + 38 * 11 = 448 and ends at 472, inside the
        // group's height of 498. A larger pitch or another row needs a taller group and dialog.
        const int top = 30 + 38 * i;
        pointLabel(GroupRifGiri, i, top);
        // One assignment both stores the edit and makes it the predecessor of the next, so the
        // chain follows the array order.
        previous = EditRifGiri[size_t(i)] = AddEdit(GroupRifGiri, QStringLiteral("EditRifGiri%1").arg(i), 56, top,
                                                    120, 200, 8000, 1, previous);
        previous->SetIntValue(dm.GetRifGiri(i));
    }

    GroupRifMap = new QGroupBox(QStringLiteral("Righe del MAP (bar)"), this);
    GroupRifMap->setObjectName(QStringLiteral("GroupRifMap"));
    GroupRifMap->setGeometry(240, 8, 220, 190);
    // Starting from null gives each group a chain of its own; the links from one group to the next
    // are set further down, once all edits exist.
    previous = nullptr;
    for (int i = 0; i < 4; ++i) {
        const int top = 30 + 38 * i;
        pointLabel(GroupRifMap, i, top);
        previous = NumEditRifMap[size_t(i)] =
            AddEdit(GroupRifMap, QStringLiteral("NumEditRifMap%1").arg(i), 56, top, 120, 0, 3, 0.001, previous);
        previous->SetValue(dm.GetEmissionMapRowMap(i));
    }

    GroupRifTime = new QGroupBox(QStringLiteral("Righe dei tempi (ms)"), this);
    GroupRifTime->setObjectName(QStringLiteral("GroupRifTime"));
    GroupRifTime->setGeometry(240, 206, 220, 190);
    previous = nullptr;
    for (int i = 0; i < 4; ++i) {
        const int top = 30 + 38 * i;
        pointLabel(GroupRifTime, i, top);
        previous = NumEditRifTime[size_t(i)] =
            AddEdit(GroupRifTime, QStringLiteral("NumEditRifTime%1").arg(i), 56, top, 120, 0, 30, 0.001, previous);
        previous->SetValue(dm.GetEmissionMapRowTime(i));
    }
    // The time edits are created and filled even when their group is hidden, so the loops over
    // NumEditRifTime need no null checks.
    m_timeRows = dm.Personalisation().HasPersFeature(kFeatureTimeRows);
    GroupRifTime->setVisible(m_timeRows);

    ButtonOk = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(240, 466, 104, 32);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(356, 466, 104, 32);
    connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    // Enter walks each group's edits; the last one of the engine speeds leads
    // to the pressures, the last pressure (or time) to OK.
    EditRifGiri[11]->SetNextControl(NumEditRifMap[0]);
    // The cast gives both arms of the conditional a common type, since an edit and a button
    // convert to QWidget but not to each other.
    NumEditRifMap[3]->SetNextControl(m_timeRows ? static_cast<QWidget *>(NumEditRifTime[0]) : ButtonOk);
    NumEditRifTime[3]->SetNextControl(ButtonOk);
    // setTabOrder only joins two widgets, so `order` carries the last one placed from group to
    // group. Hidden time edits stay in the sequence, and Qt passes over them when Tab is pressed.
    QWidget *order = EditRifGiri[0];
    for (size_t i = 1; i < EditRifGiri.size(); ++i) {
        setTabOrder(order, EditRifGiri[i]);
        order = EditRifGiri[i];
    }
    for (TNumericEdit *e : NumEditRifMap) {
        setTabOrder(order, e);
        order = e;
    }
    for (TNumericEdit *e : NumEditRifTime) {
        setTabOrder(order, e);
        order = e;
    }
    setTabOrder(order, ButtonOk);
    setTabOrder(ButtonOk, ButtonAnnulla);

    // The translated texts replace the captions set above, which remain when there is no
    // translator. The order messages are stored here for ButtonOkClick.
    if (TTranslator *tr = dm.Translator()) {
        setWindowTitle(tr->GetString(77));
        ButtonOk->setText(tr->GetString(80));
        ButtonAnnulla->setText(tr->GetString(81));
        GroupRifGiri->setTitle(tr->GetString(79));
        GroupRifMap->setTitle(tr->GetString(558));
        GroupRifTime->setTitle(tr->GetString(84));
        m_rpmOrderText = tr->GetString(78);
        m_pressureOrderText = tr->GetString(557);
        m_timeOrderText = tr->GetString(83);
    }
    EditRifGiri[0]->setFocus();
}

bool TFormCentriCelle::ButtonOkClick()
{
    using namespace breakpoints;
    // Engine speeds are rounded to int first and kept as double, which holds every int exactly, so
    // one check serves the three axes and the later cast back loses nothing.
    QList<double> rpm, pressure, time;
    for (TNumericEdit *e : EditRifGiri)
        rpm.append(EnteredInt(e));
    for (TNumericEdit *e : NumEditRifMap)
        pressure.append(EnteredValue(e));
    for (TNumericEdit *e : NumEditRifTime)
        time.append(EnteredValue(e));
    // The entries refer to the local lists and to the members, so the table must not outlive this
    // call. The edits go in as plain pointers because the arrays differ in length. The times must
    // stay last: the loop leaves them out by taking only the first two entries.
    const struct {
        const QList<double> &values;
        const QString &message;
        TNumericEdit *const *edits;
    } axes[] = {{rpm, m_rpmOrderText, EditRifGiri.data()},
                {pressure, m_pressureOrderText, NumEditRifMap.data()},
                {time, m_timeOrderText, NumEditRifTime.data()}};
    // Every axis is checked before any is written: a refused OK writes nothing.
    // Without the edition's time rows the user sees none of them: they are
    // neither checked nor written.
    for (const auto &axis : std::span(axes).first(m_timeRows ? 3 : 2)) {
        // The index fits both the list and the edits: pressures 0.4, 0.9, 0.9, 1.2 give 1, and the
        // second pressure edit takes the focus.
        const int bad = FirstNotRising(axis.values);
        if (bad >= 0) {
            m_dialogs.messageBox(axis.message, qev::fromWindows1252(m_dm.Personalisation().GetAppName()), qev::MsgIcon::Error, qev::BtnOk);
            axis.edits[bad]->setFocus(Qt::OtherFocusReason);
            // The dialog stays open here with the typed values, unlike after a refused write,
            // which also returns false but closes it.
            return false;
        }
    }
    // One row: the first refusal ends it, is told, and the dialog closes
    // without OK (the grids show the axes the ECU holds).
    TWriteRow writes(m_dm);
    for (int i = 0; i < 12; ++i)
        writes.Step([&] { return m_dm.SetRifGiri(i, int(rpm[i])); });
    // The data module keeps pressures within 3 bar and times within 0..30 ms.
    for (int i = 0; i < 4; ++i)
        writes.Step([&] { return m_dm.SetEmissionMapRowMap(i, pressure[i]); });
    for (int i = 0; m_timeRows && i < 4; ++i)
        writes.Step([&] { return m_dm.SetEmissionMapRowTime(i, time[i]); });
    if (!writes.Taken()) {
        TellWriteRefused(m_dm, m_dialogs, windowTitle());
        reject();
        return false;
    }
    accept();
    return true;
}
