/*
 * Runs the dialog for the ECU's service reminder: the hours to the next service, a note, the gas
 * inhibit and the PIN that protects them. The widgets decide little themselves: the handlers pass
 * the user's actions to a ServiceState, and refresh() then shows the panel, ticks and enabled
 * fields that the state reports. The constructor builds the widgets, creates the state and only
 * then fills the widgets from it. However the dialog is ended, done() runs FormClose(), which
 * hands over the last typed hours and closes the state.
 */
#include "Service.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <cmath>

#include "ButtonImage.h"
#include "Dialogs.h"
#include "Logging.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "PersPictures.h"
#include "Personalisation.h"
#include "Translator.h"
#include "Windows1252.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

constexpr int kFormWidth = 440;
// The editing panel runs from 10 to 274 and the bottom buttons from 284 to 320, which leaves gaps
// of 10 pixels. A change of one height has to be carried through to the others.
constexpr int kFormHeight = 330;
// The panels' places: the PIN row and the data view below it; the editing
// panel takes the PIN row's top, the new-PIN panel the data view's.
constexpr int kTopRow = 10;
// The PIN row starts at 10 and is 64 high, so it ends at 74, 10 pixels above this row.
constexpr int kSecondRow = 84;
constexpr int kPanelWidth = 420;

// Text ids of the dialog.
enum : int {
    TxtCaption = 844,
    TxtInsPin = 845,
    TxtHours = 846,
    TxtHoursUnit = 847,
    TxtNote = 848,
    TxtExit = 849,
    TxtEnableService = 850,
    TxtDisableGas = 851,
    TxtServicePin = 852,
    TxtModifyPin = 853,
    TxtPin = 854,
    TxtPin2 = 855,
    // This text and the next caption the confirm and cancel buttons of the new-PIN panel, not its
    // input boxes.
    TxtNewPin = 856,
    TxtOldPin = 857,
    TxtPinMismatch = 858,
    TxtServicesDone = 955,
    TxtEmergencyStarts = 956,
    TxtResetCount = 957,
};

// Like the three helpers after it, this returns a widget owned by its parent, so the dialog never
// deletes one itself.
QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &r)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(r);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &r)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    // Push buttons in a QDialog are auto-default at first, and Enter would click one of them; here
    // keyPressEvent() decides what Enter does.
    b->setAutoDefault(false);
    return b;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption, const QRect &r)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(r);
    return c;
}

// A PIN box: four digits, shown as "*" where asked.
QLineEdit *pinEdit(QWidget *parent, const char *name, const QRect &r, bool masked)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(r);
    e->setMaxLength(4);
    // The pattern also accepts an empty or partly typed PIN, so an accepted text is not yet a
    // complete one; that is judged when the box is read. The validator belongs to the box and is
    // destroyed with it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), e));
    if (masked) {
        e->setEchoMode(QLineEdit::Password);
        // The style sheet wants the character as a code: 42 is "*".
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    return e;
}

TPanelImage *panel(QWidget *parent, const char *name, int top, int height)
{
    auto *p = new TPanelImage(parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(10, top, kPanelWidth, height);
    p->SetColor(QColor(240, 240, 240));
    return p;
}

}  // namespace

TFormService::TFormService(TStreamDati &dm, QWidget *owner) : QDialog(owner), m_dm(dm)
{
    setObjectName(QStringLiteral("FormService"));
    build();
    // The state receives the ECU reset as a callback, whose result is dropped. The callback holds
    // `dm` by reference, so `dm` must outlive the dialog.
    m_state = std::make_unique<ServiceState>(dm, IsPinRequired(dm), [&dm] { (void)dm.ResetEcu(); });

    // The read-only view shows what the ECU holds.
    LabelCurrHours->setText(QString::number(m_state->storedHours()));
    // The state keeps the note as Windows-1252 bytes; it is converted here for display and back
    // again in EditDataChange().
    LabelCurrData->setText(qev::fromWindows1252(m_state->storedNote()));
    // The state can be unlocked from the start. The fields are then filled at once, since no PIN
    // entry will come to do it.
    if (m_state->unlocked())
        UnlockServiceData();
    // This hiding is final: refresh() only ticks and enables these two and does not show them
    // again.
    if (!m_state->pinRequired()) {
        CheckServicePin->hide();
        ButtonModifyPin->hide();
    }
    // This has to follow build(), because the captions set there are the fallbacks for missing
    // translations.
    TranslateCaptions();
    // The box already holds its four digits, the most it takes, so they are selected for the first
    // key typed to replace them.
    EditInsPin->selectAll();
    showCounters();
    refresh();
}

TFormService::~TFormService() = default;

// The feature works as a waiver: when the personalisation enables it, no PIN is required.
bool TFormService::IsPinRequired(TStreamDati &dm)
{
    TPersonalisation &pers = dm.Personalisation();
    return !pers.IsPersFeatureEnabled(pers.GetPersCodeMask8000());
}

void TFormService::Execute(TStreamDati &dm, QWidget *owner)
{
    TFormService form(dm, owner);
    TPersonalisation &pers = dm.Personalisation();
    // The module's pictures are used only when it defines a colour of its own (not 0). Otherwise
    // the panels and the exit button keep their plain look.
    if (pers.GetDefInterColor() != 0) {
        // The frame is loaded once, into the PIN panel, and copied to the other three. Passing
        // false accepts an incomplete set of pictures.
        LoadPanelFrame(pers, *form.PanelPin, false);
        for (TPanelImage *p : {form.PanelData, form.PanelService, form.PanelNewPin})
            p->CopyPictures(*form.PanelPin);
        const QPixmap selected = LoadPersPng(pers, 123);
        form.ButtonExit->SetPictureNotSelected(LoadPersPng(pers, 122));
        form.ButtonExit->SetPictureSelected(selected);
        form.ButtonExit->SetPictureFocused(selected);
    }
    // exec() returns only after the dialog has ended, so FormClose() has run before the form goes
    // out of scope. The dialog's result is not used.
    form.exec();
}

void TFormService::build()
{
    setWindowTitle(QStringLiteral("Gestione tagliandi"));
    setFixedSize(kFormWidth, kFormHeight);

    PanelPin = panel(this, "PanelPin", kTopRow, 64);
    LabelInsPin = label(PanelPin, "LabelInsPin", QStringLiteral("Inserire PIN"), {16, 10, 300, 18});
    EditInsPin = pinEdit(PanelPin, "EditInsPin", {16, 32, 70, 22}, true);
    // setText() does not emit textEdited, so this initial value is not tried as a PIN.
    EditInsPin->setText(QStringLiteral("0000"));
    connect(EditInsPin, &QLineEdit::textEdited, this, &TFormService::EditInsPinChange);

    PanelData = panel(this, "PanelData", kSecondRow, 150);
    LabelHours = label(PanelData, "LabelHours", QStringLiteral("Ore al prossimo tagliando"), {16, 12, 220, 18});
    LabelCurrHours = label(PanelData, "LabelCurrHours", QString(), {240, 12, 60, 18});
    LabelCurrHours->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabCurrHours = label(PanelData, "LabCurrHours", QStringLiteral("ore"), {306, 12, 100, 18});
    LabelData = label(PanelData, "LabelData", QStringLiteral("Note"), {16, 40, 220, 18});
    LabelCurrData = label(PanelData, "LabelCurrData", QString(), {16, 62, 390, 18});
    LabelTagliandiEffettuatiData =
        label(PanelData, "LabelTagliandiEffettuatiData", QStringLiteral("Tagliandi effettuati:"), {16, 100, 220, 18});
    LabelNumTagliandiEffettuatiData =
        label(PanelData, "LabelNumTagliandiEffettuatiData", QString(), {240, 100, 60, 18});
    LabelNumTagliandiEffettuatiData->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // This panel covers the area of both the PIN row and the data view, so they must not be
    // visible together; refresh() sees to that.
    PanelService = panel(this, "PanelService", kTopRow, 264);
    PanelService->hide();
    CheckEnableService =
        check(PanelService, "CheckEnableService", QStringLiteral("Abilita promemoria tagliando"), {16, 10, 390, 20});
    LabelEditHours =
        label(PanelService, "LabelEditHours", QStringLiteral("Ore al prossimo tagliando"), {16, 40, 200, 18});
    EditCurrHours = new TNumericEdit(PanelService);
    EditCurrHours->setObjectName(QStringLiteral("EditCurrHours"));
    EditCurrHours->SetBounds(220, 37, 70, 22);
    EditCurrHours->SetPrecision(1);
    EditCurrHours->SetMaxValue(ServiceState::MaxHours);
    // Five characters are enough for the largest value, 20000.
    EditCurrHours->setMaxLength(5);
    // Leaving the field keeps what was typed: the hours are written on close.
    EditCurrHours->SetValidation(false);
    EditCurrHours->SetUseUnitLabel(true);
    QPalette unit = EditCurrHours->UnitLabel()->palette();
    unit.setColor(QPalette::WindowText, Qt::black);  // on the light panel
    EditCurrHours->UnitLabel()->setPalette(unit);
    EditCurrHours->Frame()->SetUnitText(QStringLiteral("ore"));
    LabelMemoData = label(PanelService, "LabelMemoData", QStringLiteral("Note"), {16, 70, 200, 18});
    MemoData = new QLineEdit(PanelService);
    MemoData->setObjectName(QStringLiteral("MemoData"));
    MemoData->setGeometry(220, 67, 186, 22);
    // Windows-1252 uses one byte for a character, so the limit in bytes also serves as the limit
    // in characters.
    MemoData->setMaxLength(ServiceState::NoteBytes);
    CheckDisableGas = check(PanelService, "CheckDisableGas", QStringLiteral("Disabilita il gas a tagliando scaduto"),
                            {16, 100, 390, 20});
    LabelPartenzeGasConsentite = label(PanelService, "LabelPartenzeGasConsentite",
                                       QStringLiteral("Partenze a gas di emergenza consentite"), {36, 126, 250, 18});
    LabelPartenzeGasEffettuate = label(PanelService, "LabelPartenzeGasEffettuate", QString(), {290, 126, 46, 18});
    LabelPartenzeGasEffettuate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditPartenzeEmergenza = new TNumericEdit(PanelService);
    EditPartenzeEmergenza->setObjectName(QStringLiteral("EditPartenzeEmergenza"));
    EditPartenzeEmergenza->SetBounds(340, 123, 50, 22);
    EditPartenzeEmergenza->SetPrecision(1);
    EditPartenzeEmergenza->SetMaxValue(ServiceState::MaxEmergencyStarts);
    EditPartenzeEmergenza->setMaxLength(4);
    EditPartenzeEmergenza->SetDataCode(237);
    EditPartenzeEmergenza->SetDataIndex(2);
    // Carriage return (13) is the key that hands this number to the state, whereas the hours and
    // the note are handed over at each edit.
    EditPartenzeEmergenza->OnKeyPress = [this](QObject *, QChar &key) {
        if (key.unicode() == 13)
            EditStandardKeyPress();
    };
    CheckServicePin = check(PanelService, "CheckServicePin", QStringLiteral("Protezione con PIN"), {16, 158, 230, 20});
    ButtonModifyPin = button(PanelService, "ButtonModifyPin", QStringLiteral("Modifica PIN"), {260, 154, 146, 28});
    LabelTagliandiEffettuatiService = label(PanelService, "LabelTagliandiEffettuatiService",
                                            QStringLiteral("Tagliandi effettuati:"), {16, 196, 160, 18});
    LabelNumTagliandiEffettuatiService =
        label(PanelService, "LabelNumTagliandiEffettuatiService", QString(), {180, 196, 60, 18});
    ButtonAzzeraNumeroTagliandiEffettuati = button(PanelService, "ButtonAzzeraNumeroTagliandiEffettuati",
                                                   QStringLiteral("Azzera conteggio"), {260, 190, 146, 28});
    ButtonAzzeraNumeroTagliandiEffettuati->hide();

    PanelNewPin = panel(this, "PanelNewPin", kSecondRow, 150);
    PanelNewPin->hide();
    LabelPin = label(PanelNewPin, "LabelPin", QStringLiteral("Nuovo PIN"), {16, 14, 200, 18});
    EditPin = pinEdit(PanelNewPin, "EditPin", {230, 11, 70, 22}, true);
    LabelPin2 = label(PanelNewPin, "LabelPin2", QStringLiteral("Conferma PIN"), {16, 44, 200, 18});
    EditPin2 = pinEdit(PanelNewPin, "EditPin2", {230, 41, 70, 22}, true);
    ButtonNewPin = button(PanelNewPin, "ButtonNewPin", QStringLiteral("OK"), {16, 96, 120, 32});
    ButtonOldPin = button(PanelNewPin, "ButtonOldPin", QStringLiteral("Cancella"), {150, 96, 120, 32});

    // Clearing the PIN is offered only once the dialog is unlocked (see refresh()).
    ButtonResetPin = button(this, "ButtonResetPin", QStringLiteral("Reset"), {10, 284, 100, 36});
    ButtonResetPin->hide();
    ButtonExit = new TButtonImage(this);
    ButtonExit->setObjectName(QStringLiteral("ButtonExit"));
    ButtonExit->setGeometry(330, 284, 100, 36);
    ButtonExit->SetCaption(QStringLiteral("Esci"));
    ButtonExit->SetCaptionCenter(true);
    ButtonExit->setAutoDefault(false);

    // Only the user's own actions run the handlers (clicked, textEdited).
    connect(ButtonExit, &QPushButton::clicked, this, &TFormService::ButtonExitClick);
    connect(ButtonResetPin, &QPushButton::clicked, this, &TFormService::ButtonResetPinClick);
    connect(CheckEnableService, &QCheckBox::clicked, this, &TFormService::CheckEnableServiceClick);
    connect(CheckDisableGas, &QCheckBox::clicked, this, &TFormService::CheckDisableGasClick);
    connect(CheckServicePin, &QCheckBox::clicked, this, &TFormService::CheckServicePinClick);
    connect(ButtonModifyPin, &QPushButton::clicked, this, &TFormService::ButtonModifyPinClick);
    connect(EditPin, &QLineEdit::textEdited, this, &TFormService::EditPinChange);
    connect(EditPin2, &QLineEdit::textEdited, this, &TFormService::EditPin2Change);
    connect(ButtonNewPin, &QPushButton::clicked, this, &TFormService::ButtonNewPinClick);
    connect(ButtonOldPin, &QPushButton::clicked, this, &TFormService::ButtonOldPinClick);
    connect(EditCurrHours, &QLineEdit::textEdited, this, &TFormService::EditDataChange);
    connect(MemoData, &QLineEdit::textEdited, this, &TFormService::EditDataChange);
    connect(ButtonAzzeraNumeroTagliandiEffettuati, &QPushButton::clicked, this,
            &TFormService::ButtonAzzeraNumeroTagliandiEffettuatiClick);
}

// Looks up a translation and falls back to `design` when there is no translator or its text is
// empty. Callers mostly pass the widget's current caption, so a text missing from the language
// leaves that caption unchanged.
QString TFormService::text(int id, const QString &design) const
{
    TTranslator *t = m_dm.Translator();
    const QString s = t ? t->GetString(id) : QString();
    return s.isEmpty() ? design : s;
}

void TFormService::TranslateCaptions()
{
    setWindowTitle(text(TxtCaption, windowTitle()));
    LabelInsPin->setText(text(TxtInsPin, LabelInsPin->text()));
    LabelHours->setText(text(TxtHours, LabelHours->text()));
    LabelEditHours->setText(text(TxtHours, LabelEditHours->text()));
    LabCurrHours->setText(text(TxtHoursUnit, LabCurrHours->text()));
    EditCurrHours->Frame()->SetUnitText(text(TxtHoursUnit, EditCurrHours->UnitLabel()->text()));
    LabelData->setText(text(TxtNote, LabelData->text()));
    LabelMemoData->setText(text(TxtNote, LabelMemoData->text()));
    ButtonExit->SetCaption(text(TxtExit, ButtonExit->Caption()));
    CheckEnableService->setText(text(TxtEnableService, CheckEnableService->text()));
    CheckDisableGas->setText(text(TxtDisableGas, CheckDisableGas->text()));
    CheckServicePin->setText(text(TxtServicePin, CheckServicePin->text()));
    ButtonModifyPin->setText(text(TxtModifyPin, ButtonModifyPin->text()));
    LabelPin->setText(text(TxtPin, LabelPin->text()));
    LabelPin2->setText(text(TxtPin2, LabelPin2->text()));
    ButtonNewPin->setText(text(TxtNewPin, ButtonNewPin->text()));
    ButtonOldPin->setText(text(TxtOldPin, ButtonOldPin->text()));
    // No widget holds this message until it is needed, so its fallback is spelled out here.
    PinMismatchText = text(TxtPinMismatch, QStringLiteral("I due PIN non coincidono."));
    LabelTagliandiEffettuatiData->setText(text(TxtServicesDone, LabelTagliandiEffettuatiData->text()));
    LabelTagliandiEffettuatiService->setText(text(TxtServicesDone, LabelTagliandiEffettuatiService->text()));
    LabelPartenzeGasConsentite->setText(text(TxtEmergencyStarts, LabelPartenzeGasConsentite->text()));
    ButtonAzzeraNumeroTagliandiEffettuati->setText(text(TxtResetCount, ButtonAzzeraNumeroTagliandiEffettuati->text()));
}

// Fills the editing fields from the state once access is granted. Setting the note and the PIN by
// setText() does not emit textEdited, so neither EditDataChange() nor EditInsPinChange() runs as
// if the user had typed.
void TFormService::UnlockServiceData()
{
    EditCurrHours->SetIntValue(m_state->hours());
    MemoData->setText(qev::fromWindows1252(m_state->note()));
    EditInsPin->setText(m_state->pinText());
    m_editsShown = true;
}

// Shows the counters of services and emergency starts, or hides the service ones when the state
// has none available. It is called again after a reset so that the labels show the state's present
// count.
void TFormService::showCounters()
{
    const bool counters = m_state->countersAvailable();
    for (QWidget *w :
         std::initializer_list<QWidget *>{LabelTagliandiEffettuatiData, LabelNumTagliandiEffettuatiData,
                                          LabelTagliandiEffettuatiService, LabelNumTagliandiEffettuatiService})
        w->setVisible(counters);
    ButtonAzzeraNumeroTagliandiEffettuati->setVisible(counters);
    if (!counters)
        return;
    const QString done = QString::number(m_state->servicesDone());
    LabelNumTagliandiEffettuatiData->setText(done);
    LabelNumTagliandiEffettuatiService->setText(done);
    // The number made ends in a slash and the edit beside it holds the number allowed: 2 made of 5
    // allowed reads "2/" followed by a box with 5.
    LabelPartenzeGasEffettuate->setText(QString::number(m_state->emergencyStartsMade()) + QLatin1Char('/'));
    LabelPartenzeGasEffettuate->adjustSize();
    // The label is fitted to its text and then placed so that it ends 4 pixels before the edit.
    // With the edit at 340 and a label 20 wide, it starts at 340 - 4 - 20 = 316.
    LabelPartenzeGasEffettuate->move(EditPartenzeEmergenza->x() - 4 - LabelPartenzeGasEffettuate->width(),
                                     LabelPartenzeGasEffettuate->y());
    EditPartenzeEmergenza->SetIntValue(m_state->emergencyStartsAllowed());
}

// Brings the widgets into line with the state. Handlers call it after a change, including one that
// failed, because a click has already flipped the box and only the state knows what was accepted.
void TFormService::refresh()
{
    const ServiceState &s = *m_state;
    const ServiceState::Panel p = s.panel();
    // The PIN row and the data view are shown together, as the locked, read-only view; each of the
    // other two panels stands alone.
    PanelPin->setVisible(p == ServiceState::Panel::Pin);
    PanelData->setVisible(p == ServiceState::Panel::Pin);
    PanelService->setVisible(p == ServiceState::Panel::Service);
    PanelNewPin->setVisible(p == ServiceState::Panel::NewPin);
    // While a new PIN is being asked for, the only ways on are to confirm or to cancel, so the
    // exit button is hidden.
    ButtonExit->setVisible(p != ServiceState::Panel::NewPin);
    ButtonResetPin->setVisible(p == ServiceState::Panel::Service && s.resetOffered());
    // While locked, the editing fields stay as they are, and above all the PIN box: the setText()
    // at the end would overwrite the digits being typed.
    if (!s.unlocked())
        return;

    const bool on = s.enableService();
    CheckEnableService->setChecked(on);
    CheckDisableGas->setChecked(s.disableGas());
    // While the new PIN is asked for, the box stays ticked.
    CheckServicePin->setChecked(s.pinProtection() || p == ServiceState::Panel::NewPin);
    // CheckEnableService is left out of this list, since once disabled it could not be used to
    // turn the reminder on again.
    for (QWidget *w : std::initializer_list<QWidget *>{EditCurrHours, MemoData, CheckDisableGas, CheckServicePin,
                                                       ButtonAzzeraNumeroTagliandiEffettuati})
        w->setEnabled(on);
    // The colour comes from the dialog's palette and not from the field's own, which the loop
    // below changes; the normal background can therefore return when the reminder is enabled
    // again.
    const QColor back = on ? palette().color(QPalette::Base) : palette().color(QPalette::Midlight);
    for (QWidget *w : std::initializer_list<QWidget *>{EditCurrHours, MemoData}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, back);
        w->setPalette(pal);
    }
    ButtonModifyPin->setEnabled(s.modifyPinEnabled());
    const bool emergency = s.emergencyVisible();
    LabelPartenzeGasConsentite->setVisible(emergency);
    LabelPartenzeGasEffettuate->setVisible(emergency);
    EditPartenzeEmergenza->setVisible(emergency);
    EditInsPin->setText(s.pinText());
}

// Rounds the typed value to whole hours and forces it into 0 to MaxHours: 99.6 gives 100, -3 gives
// 0 and 25000 gives the maximum. The bounds are of type long because lround() returns long and
// clamp() needs a single type.
int TFormService::typedHours() const
{
    // The text as typed (not only once confirmed); the block keeps at most 20000.
    const double v = EditCurrHours->GetValue();
    return int(std::clamp(std::lround(v), 0L, long(ServiceState::MaxHours)));
}

// The write failures not told yet, once, with the dialog's caption: a
// refusal as such, a lost link as a link that does not answer.
void TFormService::writeRefused()
{
    // Without a dialog service there is nobody to tell, so the failure only goes to the log.
    if (qev::IDialogService *d = m_dm.Dialogs())
        TellWriteRefused(m_dm, *d, windowTitle());
    else
        qCWarning(lcUi) << "a write of the service data failed";
}

// ---- handlers

void TFormService::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFormService::FormShow()
{
    // The state is told of each show event before refresh(), so that the panel is chosen from what
    // it holds afterwards.
    m_state->formShown();
    refresh();
}

void TFormService::keyPressEvent(QKeyEvent *e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // In the new-PIN panel Escape cancels only the PIN change and Enter confirms it. Left to
    // QDialog, Escape would close the whole dialog.
    if (m_state->panel() == ServiceState::Panel::NewPin) {
        if (e->key() == Qt::Key_Escape) {
            ButtonOldPinClick();
            return;
        }
        if (enter) {
            ButtonNewPinClick();
            return;
        }
    } else if (e->key() == Qt::Key_Escape) {
        ButtonExitClick();
        return;
    }
    if (enter)
        return;  // Enter never closes the dialog by itself
    QDialog::keyPressEvent(e);
}

void TFormService::ButtonExitClick()
{
    // accept() and reject() both end in done(), so leaving by either way closes the state as well.
    accept();
}

void TFormService::done(int r)
{
    // Comes before the base class hides the dialog and ends exec(), so a failed write is reported
    // while the dialog is still up.
    FormClose();
    QDialog::done(r);
}

void TFormService::FormClose()
{
    if (m_closed)
        return;
    // Set before anything is written, so that a further done(), even one arriving while a failure
    // is being reported, does not close the state twice.
    m_closed = true;
    // The hours box is filled only on unlocking. Read while still locked, it would replace the
    // stored hours with a value nobody entered.
    if (m_state->unlocked() && m_state->serviceEdited())
        m_state->setHours(typedHours());
    // A failure is reported, but it does not keep the dialog open.
    if (!m_state->close())
        writeRefused();
}

void TFormService::EditInsPinChange(const QString &entered)
{
    // Runs at each edit of the box, so an incomplete PIN is passed over in silence until more
    // digits arrive.
    switch (m_state->enterPin(entered)) {
    case ServiceState::PinEntry::Incomplete:
        return;
    case ServiceState::PinEntry::Accepted:
        // The fields are filled before refresh() brings their panel into view.
        UnlockServiceData();
        refresh();
        return;
    case ServiceState::PinEntry::Rejected:
        // A rejected PIN stays in the full box, selected, so that the next digit starts a new try.
        EditInsPin->selectAll();
        return;
    case ServiceState::PinEntry::Closed:
        // The state has ended the session; reject() leads through done() to FormClose() like any
        // other way out.
        reject();
        return;
    }
}

void TFormService::ButtonResetPinClick()
{
    // The offer is asked of the state again, independently of whether the button is visible.
    if (!m_state->resetOffered())
        return;
    if (!m_state->resetPin())
        writeRefused();
    refresh();
}

void TFormService::CheckEnableServiceClick(bool checked)
{
    // False also when the management changed but clearing the gas inhibit after it was refused.
    if (!m_state->setEnableService(checked))
        writeRefused();
    refresh();
}

void TFormService::CheckDisableGasClick(bool checked)
{
    if (!m_state->setDisableGas(checked))
        writeRefused();
    refresh();
}

void TFormService::CheckServicePinClick(bool checked)
{
    m_state->setPinProtection(checked);
    // Ticking the box can lead the state to ask for a new PIN first. The input boxes must then be
    // emptied as for the modify button, so that handler takes over, refresh included.
    if (m_state->panel() == ServiceState::Panel::NewPin)
        ButtonModifyPinClick();
    else
        refresh();
}

void TFormService::ButtonModifyPinClick()
{
    m_state->modifyPin();
    // When the state does not open the new-PIN panel, the boxes and the focus are left alone.
    if (m_state->panel() != ServiceState::Panel::NewPin)
        return;
    EditPin->clear();
    EditPin2->clear();
    // The panel is made visible before its first box is given the focus.
    refresh();
    EditPin->setFocus();
}

void TFormService::EditPinChange(const QString &t)
{
    // Four digits fill the box, so the focus moves on by itself, first to the confirmation and
    // from there to the OK button.
    if (t.size() == 4)
        EditPin2->setFocus();
}

void TFormService::EditPin2Change(const QString &t)
{
    if (t.size() == 4)
        ButtonNewPin->setFocus();
}

void TFormService::ButtonNewPinClick()
{
    switch (m_state->confirmNewPin(EditPin->text(), EditPin2->text())) {
    case ServiceState::NewPinEntry::Mismatch:
        // After a mismatch the panel stays open with both entries in place, so either can be
        // corrected.
        if (qev::IDialogService *d = m_dm.Dialogs())
            d->messageBox(PinMismatchText, windowTitle(), qev::MsgIcon::Error);
        return;
    case ServiceState::NewPinEntry::Invalid:
        // An invalid PIN brings no message, only the focus back in the first box.
        EditPin->setFocus();
        return;
    case ServiceState::NewPinEntry::Done:
        refresh();
        return;
    }
}

void TFormService::ButtonOldPinClick()
{
    m_state->cancelNewPin();
    // Also sets the protection box, kept ticked while the PIN was asked for, back to the
    // protection the state really has.
    refresh();
}

void TFormService::EditDataChange()
{
    // Both fields are handed over whichever of them was edited. The hours pass through
    // typedHours(), so the state receives a value within range even when the box shows a larger
    // one.
    m_state->setHours(typedHours());
    m_state->setNote(qev::toWindows1252(MemoData->text()));
}

void TFormService::ButtonAzzeraNumeroTagliandiEffettuatiClick()
{
    if (!m_state->resetServicesDone())
        writeRefused();
    // The count is read from the state again and not assumed to be zero, so a refused reset leaves
    // the real number on display.
    showCounters();
}

void TFormService::EditStandardKeyPress()
{
    if (!m_state->setEmergencyStartsAllowed(EditPartenzeEmergenza->GetIntValue()))
        writeRefused();
    // The box then shows the number the state holds, which need not be the one typed, for instance
    // after a refused write.
    EditPartenzeEmergenza->SetIntValue(m_state->emergencyStartsAllowed());
}
