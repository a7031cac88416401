/*
 * Edits a list of fault codes directly in its line edits: the texts of the slots below m_count are
 * the list, and no separate copy is kept. The constructor builds the widgets, then turns the
 * stored elements into texts with ReadStoredList; ButtonOkClick takes the way back through Codes()
 * and ElementsToWrite. m_count separates confirmed slots from free ones, and the slot at m_count
 * is the one place where typing can be open. Each change of m_count is followed by placeAddButton,
 * so the add button stays beside that slot.
 */
#include "RetropassaggioMil.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

#include "ButtonImage.h"
#include "Dialogs.h"
#include "PageHandlers.h"
#include "PanelImage.h"
#include "PersPicture.h"
#include "Personalisation.h"
#include "Translator.h"
#include "iodata.h"
#include "WriteRow.h"

namespace {

constexpr int kClientWidth = 700, kClientHeight = 320;
constexpr int kColumnLefts[] = {57, 225, 393, 561};
// The grid fits the panel: the fifth row ends at 30 + 4 * 38 + 26 = 208, below the panel height of
// 232.
constexpr int kFirstRow = 30, kRowPitch = 38, kEditWidth = 72, kEditHeight = 26, kButtonSize = 30;
// Distance from an edit's left edge back to the add button. At 30 pixels wide the button leaves a
// gap of 12 before the edit, and in the second column it starts at 225 - 42 = 183, clear of the
// first column's remove buttons.
constexpr int kAddOffset = 42;
constexpr int kParam = 246;

}  // namespace

TFormRetropassaggioMil::TFormRetropassaggioMil(QWidget *owner, TStreamDati &dm, qev::IDialogService &dialogs)
    : QDialog(owner), m_dm(dm), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("FormRetropassaggioMil"));
    setWindowTitle(QStringLiteral("Gestione errori per retropassaggio"));
    setFixedSize(kClientWidth, kClientHeight);

    PanelEditErrors = new TPanelImage(this);
    PanelEditErrors->setObjectName(QStringLiteral("PanelEditErrors"));
    PanelEditErrors->setGeometry(8, 8, kClientWidth - 16, 232);
    {
        QPalette pal = PanelEditErrors->palette();
        pal.setColor(QPalette::Window, Qt::white);
        PanelEditErrors->setPalette(pal);
        // The Window colour is painted only when the widget fills its own background.
        PanelEditErrors->setAutoFillBackground(true);
    }
    for (int k = 0; k < SlotCount; ++k) {
        auto *e = new QLineEdit(PanelEditErrors);
        e->setObjectName(QStringLiteral("EditError%1").arg(k + 1));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setGeometry(slotRect(k));
        // Slots start disabled because typingSlot reads the enabled state: an enabled edit at
        // m_count means that a code is being typed.
        e->setEnabled(false);
        e->installEventFilter(this);
        EditError[size_t(k)] = e;
        auto *b = new TButtonImage(PanelEditErrors);
        b->setObjectName(QStringLiteral("ButtonRemove%1").arg(k + 1));
        b->SetCaption(QStringLiteral("\u2212"));
        b->SetCaptionCenter(true);
        // A push button in a QDialog is autoDefault unless told otherwise, and Enter could then
        // press it. Enter is needed here to confirm a code.
        b->setAutoDefault(false);
        b->setProperty("Tag", k);
        b->setGeometry(slotRect(k).right() + 5, slotRect(k).top() - 2, kButtonSize, kButtonSize);
        b->hide();
        // The slot number is captured by value and stays fixed to the button. Removing a code
        // moves texts between the edits, not the widgets.
        connect(b, &QPushButton::clicked, this, [this, k] { ButtonRemoveClick(k); });
        ButtonRemove[size_t(k)] = b;
    }
    ButtonAdd = new TButtonImage(PanelEditErrors);
    ButtonAdd->setObjectName(QStringLiteral("ButtonAdd"));
    ButtonAdd->SetCaption(QStringLiteral("+"));
    ButtonAdd->SetCaptionCenter(true);
    ButtonAdd->setAutoDefault(false);
    ButtonAdd->resize(kButtonSize, kButtonSize);
    connect(ButtonAdd, &QPushButton::clicked, this, &TFormRetropassaggioMil::ButtonAddClick);

    ButtonOk = new TButtonImage(this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->SetCaption(QStringLiteral("OK"));
    ButtonOk->SetCaptionCenter(true);
    ButtonOk->setAutoDefault(false);
    ButtonOk->setGeometry(kClientWidth / 2 - 130, 260, 110, 40);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormRetropassaggioMil::ButtonOkClick);
    ButtonAnnulla = new TButtonImage(this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->SetCaption(QStringLiteral("Annulla"));
    ButtonAnnulla->SetCaptionCenter(true);
    ButtonAnnulla->setAutoDefault(false);
    ButtonAnnulla->setGeometry(kClientWidth / 2 + 20, 260, 110, 40);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    BalloonHint = new TRangeBalloon(this);
    BalloonHint->setObjectName(QStringLiteral("BalloonHint"));

    // Both calls work on the buttons and the panel made above, so they must come after the widgets
    // are built.
    translateCaptions();
    applySkin();

    // The stored list, packed from slot 0 (a list with empty elements between
    // codes closes up; OK clears what it vacated).
    std::array<int, SlotCount> elements{};
    for (int i = 0; i < SlotCount; ++i)
        elements[size_t(i)] = int(std::trunc(m_dm.GetParamElement(kParam, i)));
    const faultcodes::TStoredList stored = faultcodes::ReadStoredList(elements);
    for (int k = 0; k < stored.codes.size(); ++k) {
        EditError[size_t(k)]->setText(stored.codes[k]);
        ButtonRemove[size_t(k)]->show();
    }
    // m_count follows the user's changes, while m_countAtOpen keeps what was found at opening, so
    // that OK can tell which elements have been vacated.
    m_count = int(stored.codes.size());
    m_countAtOpen = stored.countAtOpen;
    placeAddButton();
    if (owner)
        move(owner->geometry().center() - rect().center());
}

QRect TFormRetropassaggioMil::slotRect(int k) const
{
    // Slots run down a column before going on to the next. Slot 7 is column 7 / 5 = 1 and row 7 %
    // 5 = 2, which gives left 225 and top 30 + 2 * 38 = 106.
    return QRect(kColumnLefts[k / 5], kFirstRow + (k % 5) * kRowPitch, kEditWidth, kEditHeight);
}

void TFormRetropassaggioMil::translateCaptions()
{
    // Without a translator the captions set in the constructor stay, and the error texts stay
    // empty.
    TTranslator *tr = m_dm.Translator();
    if (!tr)
        return;
    auto text = [tr](int id) { return tr->GetString(id); };
    // An empty translation keeps the caption already set.
    if (!text(995).isEmpty())
        setWindowTitle(text(995));
    m_errorCaption = text(996);
    for (int i = 0; i < 4; ++i)
        m_texts[i] = text(997 + i);
    if (!text(80).isEmpty())
        ButtonOk->SetCaption(text(80));
    if (!text(81).isEmpty())
        ButtonAnnulla->SetCaption(text(81));
}

void TFormRetropassaggioMil::applySkin()
{
    const TPersonalisation &pers = m_dm.Personalisation();
    if (pers.GetDefInterColor() == 0)
        return;
    using P = TPanelImage;
    // Picture numbers follow this order: 20 is BottomLeft, 23 is CenterLeft and 27 is TopRight.
    // Reordering the array would put pictures on the wrong pieces.
    const P::TPiece order[] = {P::BottomLeft, P::BottomCenter, P::BottomRight, P::CenterLeft,
                               P::CenterRight, P::TopLeft, P::TopCenter, P::TopRight};
    for (int i = 0; i < 8; ++i)
        if (const QPixmap p = PersPicture(pers, pers::kResPng, 20 + i); !p.isNull())
            PanelEditErrors->SetPicture(order[i], p);
    const struct {
        TButtonImage *button;
        int first, second;
    } buttons[] = {{ButtonOk, 124, 125}, {ButtonAnnulla, 126, 127}};
    for (const auto &b : buttons) {
        const QPixmap a = PersPicture(pers, pers::kResPng, b.first), s = PersPicture(pers, pers::kResPng, b.second);
        if (!a.isNull())
            b.button->SetPictureNotSelected(a);
        // One picture serves both the selected and the focused state; a missing one leaves both as
        // they are.
        if (!s.isNull()) {
            b.button->SetPictureSelected(s);
            b.button->SetPictureFocused(s);
        }
    }
}

QStringList TFormRetropassaggioMil::Codes() const
{
    // Stops at m_count, so a code still being typed is left out.
    QStringList codes;
    for (int k = 0; k < m_count; ++k)
        codes.append(EditError[size_t(k)]->text());
    return codes;
}

void TFormRetropassaggioMil::placeAddButton()
{
    ButtonAdd->setProperty("Tag", m_count);
    if (m_count >= SlotCount) {
        ButtonAdd->hide();
        return;
    }
    // With 7 codes the button goes to slot 7: left 225 - 42 = 183, top 106 - 2 = 104.
    const QRect r = slotRect(m_count);
    ButtonAdd->move(r.left() - kAddOffset, r.top() - 2);
    ButtonAdd->show();
}

int TFormRetropassaggioMil::typingSlot() const
{
    // The bound is tested first because with a full list m_count is one past the last edit.
    return m_count < SlotCount && EditError[size_t(m_count)]->isEnabled() ? m_count : -1;
}

void TFormRetropassaggioMil::ButtonAddClick()
{
    if (m_count >= SlotCount)
        return;
    // Pressing the button again while the slot is open only gives it the focus back; the text
    // typed so far stays.
    QLineEdit *e = EditError[size_t(m_count)];
    e->setEnabled(true);
    e->setFocus(Qt::OtherFocusReason);
}

bool TFormRetropassaggioMil::ConfirmTypedCode()
{
    const int k = typingSlot();
    if (k < 0)
        return false;
    QLineEdit *e = EditError[size_t(k)];
    // The typed code is not yet in Codes(), since m_count still points at its slot, so it is
    // compared with the other codes and not with itself.
    const int error = faultcodes::CheckFaultCode(e->text(), Codes());
    if (error != 0) {
        // The check returns the number of the text to show, and m_texts starts at 997: a result of
        // 998 picks m_texts[1].
        m_dialogs.messageBox(m_texts[error - 997], m_errorCaption, qev::MsgIcon::Error, qev::BtnOk);
        e->clear();
        e->setEnabled(true);
        e->setFocus(Qt::OtherFocusReason);
        return false;
    }
    e->setText(e->text().toUpper());
    e->setEnabled(false);
    ButtonRemove[size_t(k)]->show();
    // Counting the slot makes it part of Codes(). placeAddButton reads the new count, so it has to
    // come afterwards.
    ++m_count;
    placeAddButton();
    return true;
}

void TFormRetropassaggioMil::ButtonRemoveClick(int k)
{
    if (m_count <= 0 || k < 0 || k >= m_count)
        return;
    // A slot opened for typing and not confirmed is given up.
    if (const int t = typingSlot(); t >= 0) {
        // This must happen before m_count drops: typingSlot looks only at the slot numbered
        // m_count, and the open edit would otherwise stay enabled one place beyond it.
        EditError[size_t(t)]->clear();
        EditError[size_t(t)]->setEnabled(false);
    }
    // With 5 codes and k = 1, the texts of slots 2 to 4 move to slots 1 to 3, then slot 4 is
    // emptied and its remove button hidden. Going upward reads each text before it is overwritten.
    for (int i = k; i < m_count - 1; ++i)
        EditError[size_t(i)]->setText(EditError[size_t(i + 1)]->text());
    QLineEdit *last = EditError[size_t(m_count - 1)];
    last->clear();
    last->setEnabled(false);
    ButtonRemove[size_t(m_count - 1)]->hide();
    --m_count;
    placeAddButton();
}

bool TFormRetropassaggioMil::ButtonOkClick()
{
    // A slot opened but left blank does not hold up OK; it is simply not part of the list.
    if (const int t = typingSlot(); t >= 0 && !EditError[size_t(t)]->text().trimmed().isEmpty()) {
        if (!ConfirmTypedCode())
            return false;
    }
    // Both counts matter: the current codes give the new values, and the count at opening shows
    // how far older ones reached. A negative element is skipped by the loop below.
    const auto elements = faultcodes::ElementsToWrite(Codes(), m_countAtOpen);
    // One row: the first refusal ends it, is told, and the dialog closes
    // without OK (the screen shows the codes the ECU holds).
    TWriteRow writes(m_dm);
    for (int i = 0; i < SlotCount; ++i)
        if (elements[size_t(i)] >= 0)
            writes.Step([&] { return m_dm.SetParamElement(kParam, i, elements[size_t(i)]); });
    if (!writes.Taken()) {
        TellWriteRefused(m_dm, m_dialogs, windowTitle());
        reject();
        return false;
    }
    accept();
    return true;
}

bool TFormRetropassaggioMil::eventFilter(QObject *watched, QEvent *event)
{
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only the slot open for typing takes Enter as a confirmation.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && typingSlot() >= 0 &&
            e == EditError[size_t(typingSlot())]) {
            ConfirmTypedCode();
            // The key ends here, so it does not travel on to the dialog's own handling of Enter.
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        BalloonHint->ShowFor(e, QStringLiteral("Pxxxx"));
        break;
    case QEvent::FocusOut:
        BalloonHint->HideFor(e);
        break;
    default:
        break;
    }
    // Focus events go on to the base class, as the balloon only accompanies them and the edit must
    // still receive them.
    return QDialog::eventFilter(watched, event);
}
