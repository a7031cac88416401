// The BENZINA page's show and handlers: petrol at idle and at high rpm, the
// changeover options, the advanced injection sequence with its grid, split
// fuel, and the return to petrol with the MIL on with its fault-code list.
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cmath>
#include <algorithm>
#include <functional>

#include "ConfigS.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "PanelImage.h"
#include "PetrolSequenceHandlers.h"
#include "Personalisation.h"
#include "QevCheckBox.h"
#include "QevConnection.h"
#include "QevPacketData.h"
#include "QevDrawGrid.h"
#include "RetropassaggioMil.h"
#include "Shape.h"
#include "TabBenzina.h"
#include "TabCambio.h"
#include "Windows1252.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

// Truncated toward zero, as the page shows integers.
int whole(double v) { return int(std::trunc(v)); }

constexpr int kTextSplitFuel = 841;
// The two pairs are alternatives for the same two labels: showHighRpmGroup takes the contribution
// pair when that radio button is on and the petrol pair otherwise.
constexpr int kTextRpmPetrol = 573, kTextTimesPetrol = 574, kTextRpmContribution = 618,
              kTextTimesContribution = 619;

}  // namespace

bool TTabBenzina::feature(uint32_t mask) const
{
    return Form().DataModule().Personalisation().HasPersFeature(mask);
}

void TTabBenzina::messageBox(int textId, int icon)
{
    Form().Dialogs().messageBox(Form().MessageText(textId), Form().windowTitle(), qev::MsgIcon(icon), qev::BtnOk);
}

// The earlier value of FillingControls is put back instead of false, so a call from inside
// TabShow's own filling block does not end that block early.
void TTabBenzina::setQuietly(QAbstractButton *box, bool checked)
{
    bool &filling = Form().State.FillingControls;
    const bool was = filling;
    filling = true;
    box->setChecked(checked);
    filling = was;
}

IScreenContext &TTabBenzina::sequenceScreen() const
{
    return Form().PageScreen();
}

// The braces fill the structure by position, so this order has to stay that of the fields in
// TSequenceControls.
petrolseq::TSequenceControls TTabBenzina::sequenceControls() const
{
    return {CheckModificaSequenza, CheckGoToPetrolWhenTGasMin, GridSequenza, ComboSequenza,
            ImageFixedSeq,         ImageFixedLargeSeq,         ImageCellSeq, ImageGraySeq};
}

// setChecked does not emit clicked, the signal the handlers hang on, so the handler is called by
// hand. A button that is already on returns at once, which leaves the ECU's stored values
// untouched.
void TTabBenzina::checkAndRun(QRadioButton *radio, void (TTabBenzina::*handler)(QRadioButton *))
{
    if (radio->isChecked())
        return;
    radio->setChecked(true);
    (this->*handler)(radio);
}

// ---- show --------------------------------------------------------------------

void TTabBenzina::TabShow()
{
    // The edits are filled before the radio buttons because showIdleChoice and showHighRpmChoice
    // work out the choice from the numbers in the edits, not from the parameters.
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    const int model = dm.GetEcuModelCode();
    // 1.
    EditGiriMinimoPerBenzina->SetIntValue(whole(dm.GetParamElement(161, 0)));
    EditGiriPerBenzina->SetIntValue(whole(dm.GetParamElement(161, 1)));
    EditGiriSupBenzina->SetIntValue(whole(dm.GetParamValue(100)));
    EditGiriSupBenzina->setEnabled(dm.ParamPresent(100));
    for (TNumericEdit *e : {EditTempoBenzina1, EditTempoBenzina3, EditTempoBenzina0, EditTempoBenzina2})
        e->SetValue(dm.GetParamElement(160, e->property("Tag").toInt()));

    {
        // While this is true the handlers called below skip their writes, so showing the page does
        // not send back what was just read.
        bool &filling = form.State.FillingControls;
        const bool was = filling;
        filling = true;
        // 2.
        CheckModificaSequenza->setChecked(petrolseq::AdvancedSequenceShown(dm));
        // Called for its refresh part: the enable rules, the split-fuel box and its controls, and
        // the sequence grid.
        CheckModificaSequenzaClick();
        // 3.
        showIdleChoice();
        // 4.
        showHighRpmChoice();
        // 5.
        CheckIstantaneo->setChecked(!dm.GetGeneralFlag(22));
        CheckSplitFuel->setChecked(dm.GetGeneralFlag2(9));
        // Inverted like CheckIstantaneo with flag 22: the box is on while flag 23 is clear.
        // CheckSplitFuel follows its flag directly.
        CheckParzializza->setChecked(!dm.GetGeneralFlag(23));
        // 6.
        CheckGoToPetrolWhenTGasMin->setVisible(feature(0x200));
        // Relies on step 2 having set CheckModificaSequenza: the advanced sequence locks this
        // option.
        CheckGoToPetrolWhenTGasMin->setEnabled(dm.HasTempPetrolOnMinGasTime() && !CheckModificaSequenza->isChecked());
        CheckGoToPetrolWhenTGasMin->setChecked(dm.GetGeneralFlag2(15));
        // 7.
        filling = was;
    }
    // 8. The gas settings where the ECU offers nothing else (their handlers store them).
    if (dm.GetEcuSubVersion() < 2) {
        // FillingControls has its earlier value again, so unless the screen itself is still
        // filling, a change to gas is written. When gas is already shown, checkAndRun writes
        // nothing, so showing the page repeatedly does not repeat the writes.
        checkAndRun(RadioGas, &TTabBenzina::RadioGasClick);
        checkAndRun(RadioGasAltiGiri, &TTabBenzina::RadioGasAltiGiriClick);
    }
    if (model == 50 && RadioContributoAltiGiri->isChecked())
        checkAndRun(RadioGasAltiGiri, &TTabBenzina::RadioGasAltiGiriClick);
    // 9.
    ApplyEnableRules(false);
    // ApplyEnableRules(true), reached through CheckModificaSequenzaClick in step 2, sets this
    // button's visibility by model; here it is shown for every model.
    RadioContributoAltiGiri->setVisible(true);
    // 10.
    UpdateSplitFuelControls();
    // 11. The MIL boxes as stored: their handlers then only refresh the page.
    PanelRetropassaggioMil->setVisible(dm.HasMilBackSwitch());
    // Split fuel takes the MIL panel's place when that is hidden.
    {
        const QRect mil = PanelRetropassaggioMil->geometry();
        // QRect::bottom() is top + height - 1, hence the + 1. As built, the gap is 320 - 312 = 8.
        const int gap = mil.top() - (PanelAltiGiriBenzina->geometry().bottom() + 1);
        // With the MIL panel shown, split fuel goes to 395 + 1 + 8 = 404; with it hidden, to 320.
        // isHidden() is asked and not isVisible(), which is also false while the page itself is
        // not on the screen.
        PanelSplitFuel->move(PanelSplitFuel->x(), PanelRetropassaggioMil->isHidden() ? mil.top() : mil.bottom() + 1 + gap);
    }
    showMilChoice();
    const bool cutoffTime = dm.HasCutoffExitPetrolTime();
    EditTempoBenzinaCutOffDefBaf->setVisible(cutoffTime);
    LabelTempoBenzinaCutOffDefBaf->setVisible(cutoffTime);
    // Parameter 247 holds thousandths of the shown unit and the integer division drops the rest:
    // 3500 shows as 3.
    EditTempoBenzinaCutOffDefBaf->SetIntValue(whole(dm.GetParamValue(247)) / 1000);
}

// The grid follows the stored flag and not the tick in the box, so a setting the ECU did not take
// cannot open it. Handlers that may change the flag call this afterwards.
void TTabBenzina::UpdateSplitFuelControls()
{
    TStreamDati &dm = Form().DataModule();
    // Split fuel is offered only with parameter 196 present, flag 27 clear and a model other than
    // 93. The next line reads this enabled state back, so it has to be set first.
    CheckSplitFuel->setEnabled(dm.ParamPresent(196) && !dm.GetGeneralFlag(27) && dm.GetEcuModelCode() != 93);
    const bool grid = dm.GetGeneralFlag2(9) && CheckSplitFuel->isEnabled();
    for (QWidget *w : std::initializer_list<QWidget *>{DrawGridSplitFuel, LabelRifSplitFuel, LabelCoeffSplitFuel,
                                                       ImageRifSplitFuel, ImageCoeffSplitFuel})
        w->setVisible(grid);
    // The rpm field needs parameter 200 as well, so the grid can be shown without it.
    const bool rpm = grid && dm.ParamPresent(200);
    EditRpmForSplitFuel->setVisible(rpm);
    LabelRpmForSplitFuel->setVisible(rpm);
    // The panel closes up to its check box while the grid is hidden.
    const QWidget *last = grid ? static_cast<QWidget *>(DrawGridSplitFuel) : CheckSplitFuel;
    // The box's distance from the top is repeated below the last control. With the grid at 40 and
    // 52 high, the panel becomes 91 + 1 + 8 = 100 px high.
    PanelSplitFuel->resize(PanelSplitFuel->width(), last->geometry().bottom() + 1 + CheckSplitFuel->y());
    EditRpmForSplitFuel->SetIntValue(whole(dm.GetParamValue(200)));
}

// The advanced sequence or a sub-version below 2 locks all the petrol choices; flag 23
// additionally locks the three high-rpm radio buttons. TabShow passes false, the box handlers
// true. The state of CheckModificaSequenza is read from the box, so the box must be right before
// the call.
void TTabBenzina::ApplyEnableRules(bool fromHandler)
{
    TStreamDati &dm = Form().DataModule();
    const int model = dm.GetEcuModelCode();
    const bool advanced = CheckModificaSequenza->isChecked();
    const bool recent = dm.GetEcuSubVersion() >= 2;
    // Flag 23 is the inverse of CheckParzializza: it is set while the box is off.
    const bool partial = dm.GetGeneralFlag(23);
    if (!fromHandler)
        CheckModificaSequenza->setEnabled(model != 53);
    const bool gas = !advanced && recent;
    for (QWidget *w : std::initializer_list<QWidget *>{RadioGas, RadioRientro, RadioBenzina, CheckParzializza,
                                                       CheckIstantaneo})
        w->setEnabled(gas);
    // CheckParzializza itself does not depend on flag 23. If it were locked along with these
    // buttons, the user could not undo the setting.
    RadioGasAltiGiri->setEnabled(gas && !partial);
    RadioBenzinaAltiGiri->setEnabled(gas && !partial);
    RadioContributoAltiGiri->setEnabled(!advanced && recent && !partial);
    if (fromHandler)
        RadioContributoAltiGiri->setVisible(model != 50);
}

// Inverse of what RadioGasClick stores. Flag 21 clear with 0 rpm is gas, clear with 1100 is the
// return to petrol, set with 1100 is petrol. The remaining pair, flag set with 0 rpm, also shows
// as the return to petrol. The idle edit must hold the ECU's value before the call.
void TTabBenzina::showIdleChoice()
{
    const int idle = EditGiriMinimoPerBenzina->GetIntValue();
    const bool flag21 = Form().DataModule().GetGeneralFlag(21);
    setQuietly(flag21 && idle != 0 ? RadioBenzina : !flag21 && idle == 0 ? RadioGas : RadioRientro, true);
    showIdleGroup();
}

// Flag 20 alone decides for the contribution. Otherwise gas needs both limits: 8500 rpm with 30 ms
// is gas, while 4500 rpm with 15 ms, or 8500 rpm with 15 ms, is petrol. The two edits must be up
// to date, and the limits must agree with the gas row of the presets in RadioGasAltiGiriClick.
void TTabBenzina::showHighRpmChoice()
{
    QRadioButton *high = Form().DataModule().GetGeneralFlag(20) ? RadioContributoAltiGiri
                         : EditGiriPerBenzina->GetIntValue() >= 8500 && EditTempoBenzina3->GetIntValue() >= 30
                             ? RadioGasAltiGiri
                             : RadioBenzinaAltiGiri;
    setQuietly(high, true);
    showHighRpmGroup();
}

void TTabBenzina::showMilChoice()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    {
        bool &filling = form.State.FillingControls;
        const bool was = filling;
        filling = true;
        CheckRetropassaggioBenzinaMilOn->setChecked(dm.GetGeneralFlag2(24));
        // setChecked does not run the handlers, so they are called by hand to set each other's
        // enabled state. With FillingControls true they return before their writes; this also
        // keeps a refused write, which calls this method, from starting another one.
        CheckRetropassaggioBenzinaMilOnClick();
        CheckRetropassaggioSelettivoBenzinaMilOn->setChecked(dm.GetGeneralFlag3(0));
        CheckRetropassaggioSelettivoBenzinaMilOnClick();
        filling = was;
    }
    const bool selective = CheckRetropassaggioSelettivoBenzinaMilOn->isChecked();
    ButtonBafErrorsHandling->setEnabled(selective);
    ButtonBafErrorsHandling->setVisible(selective);
}

// Gas stores 0 rpm, so there is no speed to edit then.
void TTabBenzina::showIdleGroup()
{
    const bool shown = !RadioGas->isChecked();
    LabelGiriMinimoPerBenzina->setVisible(shown);
    EditGiriMinimoPerBenzina->setVisible(shown);
}

void TTabBenzina::showHighRpmGroup()
{
    TFormConfig &form = Form();
    const bool gas = RadioGasAltiGiri->isChecked(), contribution = RadioContributoAltiGiri->isChecked();
    // Gas hides the whole group, petrol shows the rpm range with times 0, 2 and 3, and the
    // contribution adds time 1.
    for (QWidget *w : std::initializer_list<QWidget *>{LabelGiriPerBenzina, EditGiriPerBenzina, LabelRpmRangeStart,
                                                       LabelRpmRangeStop, EditGiriSupBenzina, ShapeBenzina})
        w->setVisible(!gas);
    LabelTempiBenzina->setVisible(RadioBenzinaAltiGiri->isChecked() || contribution);
    EditTempoBenzina3->setVisible(RadioBenzinaAltiGiri->isChecked() || contribution);
    LabelTempoBenzina1->setVisible(contribution);
    EditTempoBenzina1->setVisible(contribution);
    EditTempoBenzina0->setVisible(!gas);
    EditTempoBenzina2->setVisible(!gas);
    const QString rpmCaption = form.MessageText(contribution ? kTextRpmContribution : kTextRpmPetrol);
    const QString timesCaption = form.MessageText(contribution ? kTextTimesContribution : kTextTimesPetrol);
    // An empty text leaves the label as it is, so a missing message does not blank the caption.
    if (!rpmCaption.isEmpty())
        LabelGiriPerBenzina->setText(rpmCaption);
    if (!timesCaption.isEmpty())
        LabelTempiBenzina->setText(timesCaption);
}

// ---- handlers ----------------------------------------------------------------

void TTabBenzina::ConnectHandlers()
{
    TFormConfig &form = Form();
    // The CAMBIO page and its two controls must exist before this runs: the pointers are used
    // without a check.
    TTabCambio *cambio = form.TabCambio;
    connect(cambio->CheckInjAcquisition, &QCheckBox::clicked, this, [&form] { form.CheckInjAcquisitionClick(); });
    connect(cambio->ButtonSequenceAcquisition, &QPushButton::clicked, this,
            [&form] { form.ButtonSequenceAcquisitionClick(); });

    // clicked is raised by the user's action but not by setChecked, so the page can set its
    // buttons without running the handlers. Code that wants the handler as well goes through
    // checkAndRun.
    for (QRadioButton *r : {RadioGas, RadioRientro, RadioBenzina})
        connect(r, &QRadioButton::clicked, this, [this, r] { RadioGasClick(r); });
    for (QRadioButton *r : {RadioGasAltiGiri, RadioBenzinaAltiGiri, RadioContributoAltiGiri})
        connect(r, &QRadioButton::clicked, this, [this, r] { RadioGasAltiGiriClick(r); });
    // A mouse click on these boxes comes as their OnClick; Enter and a click
    // from code as the button's clicked.
    const std::pair<TQevCheckBox *, void (TTabBenzina::*)()> checks[] = {
        {CheckIstantaneo, &TTabBenzina::CheckIstantaneoClick},
        {CheckParzializza, &TTabBenzina::CheckParzializzaClick},
        {CheckModificaSequenza, &TTabBenzina::CheckModificaSequenzaClick},
        {CheckSplitFuel, &TTabBenzina::CheckSplitFuelClick},
        {CheckGoToPetrolWhenTGasMin, &TTabBenzina::CheckGoToPetrolWhenTGasMinClick},
        {CheckRetropassaggioBenzinaMilOn, &TTabBenzina::CheckRetropassaggioBenzinaMilOnClick},
        {CheckRetropassaggioSelettivoBenzinaMilOn, &TTabBenzina::CheckRetropassaggioSelettivoBenzinaMilOnClick}};
    for (const auto &[box, handler] : checks) {
        connect(box, &QAbstractButton::clicked, this, handler);
        // The init capture copies the member pointer, because a structured binding cannot be
        // captured directly before C++20.
        box->OnClick = [this, h = handler](QObject *) { (this->*h)(); };
    }
    connect(ButtonBafErrorsHandling, &QPushButton::clicked, this, &TTabBenzina::ButtonBafErrorsHandlingClick);

    for (TNumericEdit *e : {EditGiriMinimoPerBenzina, EditGiriPerBenzina}) {
        // Only Enter (character 13) writes. A number typed and then left stays on the page alone
        // until the next refresh replaces it.
        e->OnKeyPress = [this, e](QObject *, QChar &k) {
            if (k.unicode() == 13)
                EditGiriPerBenzinaKeyPress(e);
        };
    }
    for (TNumericEdit *e : {EditTempoBenzina0, EditTempoBenzina1, EditTempoBenzina2, EditTempoBenzina3}) {
        e->OnKeyPress = [this, e](QObject *, QChar &k) {
            if (k.unicode() == 13)
                EditTempoBenzina0KeyPress(e);
        };
    }
    EditTempoBenzinaCutOffDefBaf->setMaxLength(5);
    // The limits are in seconds; the handler multiplies by 1000, so 15 is stored as 15000.
    EditTempoBenzinaCutOffDefBaf->SetLimits(0, 15);
    EditTempoBenzinaCutOffDefBaf->OnKeyPress = [this](QObject *, QChar &k) {
        if (k.unicode() == 13)
            EditTempoBenzinaCutOffDefBafKeyPress();
    };

    // The cells are painted by GridSequenzaDrawCell, so the grid's own drawing is switched off.
    GridSequenza->SetDefaultDrawing(false);
    GridSequenza->OnDrawCell = [this](QevDrawGrid *, int col, int row, const QRect &rect, unsigned,
                                      QPainter &canvas) { GridSequenzaDrawCell(col, row, rect, canvas); };
    GridSequenza->OnSelectCell = [this](QevDrawGrid *, int col, int row) { return GridSequenzaSelectCell(col, row); };
    ComboSequenza->OnChange = [this](QObject *) { ComboSequenzaChange(); };

    // Assigned here, so a replacement has to be set after ConnectHandlers or it is overwritten.
    ExecDialog = [](QDialog *d) { return d->exec(); };
}

// Stores the idle choice as a flag and a speed, then shows what the ECU holds. While the screen
// fills its controls nothing is written and only the edit and its visibility are refreshed.
void TTabBenzina::RadioGasClick(QRadioButton *sender)
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    // The flag, then the rpm: one row.
    TWriteRow writes(dm);
    if (!form.State.FillingControls) {
        const int tag = sender->property("Tag").toInt();
        if (tag >= 0 && tag < 3) {
            // Tag 0 stores flag off and 0 rpm, Tag 1 flag off and 1100, Tag 2 flag on and 1100.
            // showIdleChoice reads the choice back from exactly these pairs, so both have to
            // change together.
            writes.Step([&] { return dm.SetGeneralFlag(21, tag == 2); });
            writes.Step([&] { return dm.SetParamElement(161, 0, tag == 0 ? 0 : 1100); });
        }
    }
    // Read back before the branch below, because showIdleChoice takes the speed from this edit.
    EditGiriMinimoPerBenzina->SetIntValue(whole(dm.GetParamElement(161, 0)));
    if (writes.Taken()) {
        showIdleGroup();
    } else {
        showIdleChoice();  // the ECU's choice
        pagehandlers::TellRefused(form.PageScreen());
    }
}

// Writes a complete preset for the chosen button, replacing the limits and times entered before.
// Times 0 and 2 are not part of a preset and keep their stored values.
void TTabBenzina::RadioGasAltiGiriClick(QRadioButton *sender)
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    bool refused = false;
    if (!form.State.FillingControls) {
        // flag 20, 161[1], 160[1], 160[3], parameter 100
        const struct {
            bool contribution;
            int lowerRpm;
            double contributionMs, petrolMs;
            int upperRpm;
        } presets[] = {{false, 8500, 0, 30, 9000}, {false, 4500, 0, 15, 9000}, {true, 4500, 2.0, 15, 9000}};
        // Tag 1, for example, clears flag 20 and stores 4500 rpm, 0 ms contribution, 15 ms petrol
        // and 9000 rpm as the upper end. The range check guards the table index.
        const int tag = sender->property("Tag").toInt();
        if (tag >= 0 && tag < 3) {
            // One row: the first refusal ends the preset.
            const auto &p = presets[tag];
            TWriteRow writes(dm);
            writes.Step([&] { return dm.SetGeneralFlag(20, p.contribution); });
            writes.Step([&] { return dm.SetParamElement(161, 1, p.lowerRpm); });
            writes.Step([&] { return dm.SetParamElement(160, 1, p.contributionMs); });
            writes.Step([&] { return dm.SetParamElement(160, 3, p.petrolMs); });
            writes.Step([&] { return dm.SetParamValue(100, p.upperRpm); });
            refused = !writes.Taken();
            if (refused)
                pagehandlers::TellRefused(form.PageScreen());
        }
    }
    // Read back in every case, since a row refused halfway may have left some of its values
    // stored. showHighRpmChoice below needs these edits to find the ECU's choice.
    EditGiriPerBenzina->SetIntValue(whole(dm.GetParamElement(161, 1)));
    EditGiriSupBenzina->SetIntValue(whole(dm.GetParamValue(100)));
    for (TNumericEdit *e : {EditTempoBenzina1, EditTempoBenzina3, EditTempoBenzina0, EditTempoBenzina2})
        e->SetValue(dm.GetParamElement(160, e->property("Tag").toInt()));
    if (refused)
        showHighRpmChoice();  // the ECU's choice
    else
        showHighRpmGroup();
}

// The box is the inverse of flag 22. If the write is refused, the box returns quietly to the
// stored setting, without a message.
void TTabBenzina::CheckIstantaneoClick()
{
    TStreamDati &dm = Form().DataModule();
    if (!Form().State.FillingControls && !dm.SetGeneralFlag(22, !CheckIstantaneo->isChecked()))
        setQuietly(CheckIstantaneo, !dm.GetGeneralFlag(22));
}

void TTabBenzina::CheckGoToPetrolWhenTGasMinClick()
{
    petrolseq::CheckGoToPetrolWhenTGasMinClick(sequenceScreen(), sequenceControls());
}

// Switching the box off sets flag 23, which moves the high rpm to gas and then locks its radio
// buttons. Switching it on clears the flag and leaves the high-rpm choice as it is.
void TTabBenzina::CheckParzializzaClick()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    if (!form.State.FillingControls) {
        // Partial petrol on (flag 23) puts the high rpm on gas, once the ECU
        // took it; refused, the box shows the ECU's setting.
        if (!dm.SetGeneralFlag(23, !CheckParzializza->isChecked()))
            setQuietly(CheckParzializza, !dm.GetGeneralFlag(23));
        else if (dm.GetGeneralFlag(23))
            checkAndRun(RadioGasAltiGiri, &TTabBenzina::RadioGasAltiGiriClick);
    }
    // ApplyEnableRules leaves this box alone when called from a handler, so its model rule is
    // applied here.
    CheckModificaSequenza->setEnabled(dm.GetEcuModelCode() != 53);
    ApplyEnableRules(true);
}

bool TTabBenzina::AcquirePetrolSequence()
{
    return petrolseq::AcquirePetrolSequence(sequenceScreen());
}

// The function passed in holds the follow-up writes that WriteAdvancedSequence runs on success.
// The refresh after it runs in every case, so the page is also right after a failure has switched
// the box off again.
void TTabBenzina::CheckModificaSequenzaClick()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    // 1-4. On success this page's petrol choices go to gas.
    // One row: a refused idle choice leaves the high-rpm choice unwritten.
    petrolseq::WriteAdvancedSequence(sequenceScreen(), sequenceControls(), [this, &dm] {
        // This row has no steps of its own. It spans the rows inside the two radio handlers, which
        // is how the refusal of the first becomes known here.
        const TWriteRow choices(dm);
        checkAndRun(RadioGas, &TTabBenzina::RadioGasClick);
        if (choices.Taken())
            checkAndRun(RadioGasAltiGiri, &TTabBenzina::RadioGasAltiGiriClick);
    });
    // 5. The page follows the box.
    ApplyEnableRules(true);
    CheckGoToPetrolWhenTGasMin->setEnabled(dm.HasTempPetrolOnMinGasTime() && !CheckModificaSequenza->isChecked());
    // RadioGas stands for the rule that ApplyEnableRules has just applied, sequence not advanced
    // and sub-version at least 2, so this has to come after that call.
    if (TNumericEdit *instant = form.TabCambio->EditIstantaneoValue)
        instant->setEnabled(dm.ParamPresent(226) && RadioGas->isEnabled());
    // The box is brought in line with the stored flag before UpdateSplitFuelControls decides about
    // the grid from that same flag.
    setQuietly(CheckSplitFuel, dm.GetGeneralFlag2(9));
    UpdateSplitFuelControls();
    petrolseq::ShowSequenceGrid(dm, sequenceControls());
}

void TTabBenzina::CheckSplitFuelClick()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    if (!form.State.FillingControls) {
        // The notice only for a setting the ECU took.
        if (!dm.SetGeneralFlag2(9, CheckSplitFuel->isChecked()))
            pagehandlers::TellRefused(form.PageScreen());
        else if (CheckSplitFuel->isChecked())
            messageBox(kTextSplitFuel, int(qev::MsgIcon::Information));
    }
    // Runs after the write, and also while filling, because the grid depends on the flag as it is
    // now stored.
    UpdateSplitFuelControls();
    pagehandlers::NotifyScopeAutoEvent(dm);
}

void TTabBenzina::EditGiriPerBenzinaKeyPress(TNumericEdit *sender)
{
    TStreamDati &dm = Form().DataModule();
    // The idle edit is given no Tag, so it is told apart by its pointer; the high-rpm edit's Tag
    // is 1.
    const int index = sender == EditGiriMinimoPerBenzina ? 0 : sender->property("Tag").toInt();
    // Taken or not, the edit shows what the ECU holds.
    TWriteRow write(dm);
    write.Step([&] { return dm.SetParamElement(161, index, sender->GetIntValue()); });
    sender->SetIntValue(whole(dm.GetParamElement(161, index)));
}

void TTabBenzina::EditTempoBenzina0KeyPress(TNumericEdit *sender)
{
    TStreamDati &dm = Form().DataModule();
    // The Tag, 0 to 3, is the element of parameter 160, so one handler serves all four edits.
    const int index = sender->property("Tag").toInt();
    TWriteRow write(dm);
    write.Step([&] { return dm.SetParamElement(160, index, sender->GetValue()); });
    // The stored time as it is (2.5 ms shows 2.50): an integer here would be
    // written back by the next Enter.
    sender->SetValue(dm.GetParamElement(160, index));
}

// The opposite of the conversion in TabShow: 3 s is written as 3000, and the value read back is
// divided again, so after a refusal the old time returns.
void TTabBenzina::EditTempoBenzinaCutOffDefBafKeyPress()
{
    TStreamDati &dm = Form().DataModule();
    TWriteRow write(dm);
    write.Step([&] { return dm.SetParamValue(247, EditTempoBenzinaCutOffDefBaf->GetIntValue() * 1000); });
    EditTempoBenzinaCutOffDefBaf->SetIntValue(whole(dm.GetParamValue(247)) / 1000);
}

// ---- the sequence grid ---------------------------------------------------------

QString TTabBenzina::FormatCylinderMask(int mask)
{
    return petrolseq::FormatCylinderMask(mask);
}

void TTabBenzina::FillSequenceCombo()
{
    petrolseq::FillSequenceCombo(Form().DataModule(), ComboSequenza);
}

void TTabBenzina::GridSequenzaDrawCell(int col, int row, const QRect &rect, QPainter &canvas)
{
    // The drawing works on the screen and the page's controls as passed in; the page keeps no
    // sequence state of its own for it.
    petrolseq::GridSequenzaDrawCell(sequenceScreen(), sequenceControls(), col, row, rect, canvas);
}

bool TTabBenzina::GridSequenzaSelectCell(int col, int row)
{
    return petrolseq::GridSequenzaSelectCell(Form().DataModule(), sequenceControls(), col, row);
}

void TTabBenzina::ComboSequenzaChange()
{
    petrolseq::ComboSequenzaChange(Form().DataModule(), sequenceControls());
}

// ---- return to petrol with the MIL on ------------------------------------------

void TTabBenzina::CheckRetropassaggioBenzinaMilOnClick()
{
    TFormConfig &form = Form();
    const bool plain = CheckRetropassaggioBenzinaMilOn->isChecked();
    // The two boxes exclude each other: while one is on, the other is disabled. Both handlers
    // write the same MIL back-switch setting, so without this lock switching one off would clear
    // it for the other.
    CheckRetropassaggioSelettivoBenzinaMilOn->setEnabled(!plain);
    const bool list = !plain && CheckRetropassaggioSelettivoBenzinaMilOn->isChecked();
    ButtonBafErrorsHandling->setEnabled(list);
    ButtonBafErrorsHandling->setVisible(list);
    // The enabled states above are set before this return because showMilChoice calls the handler
    // just for them.
    if (form.State.FillingControls)
        return;
    TStreamDati &dm = form.DataModule();
    // The back switch goes first and the flag that remembers the plain variant second, as one row;
    // a refusal of either brings both boxes back to the stored flags.
    TWriteRow writes(dm);
    writes.Step([&] { return dm.SetPetrolBackSwitchOnMil(plain); });
    writes.Step([&] { return dm.SetGeneralFlag2(24, plain); });
    if (!writes.Taken()) {
        showMilChoice();  // the ECU's choice
        pagehandlers::TellRefused(form.PageScreen());
    }
}

// The mirror of the plain handler: the same back switch, but the choice is kept in flag 0 of the
// third word. Only this variant has a list of errors to edit, so its button appears with it.
void TTabBenzina::CheckRetropassaggioSelettivoBenzinaMilOnClick()
{
    TFormConfig &form = Form();
    const bool selective = CheckRetropassaggioSelettivoBenzinaMilOn->isChecked();
    CheckRetropassaggioBenzinaMilOn->setEnabled(!selective);
    const bool list = !CheckRetropassaggioBenzinaMilOn->isChecked() && selective;
    ButtonBafErrorsHandling->setEnabled(list);
    ButtonBafErrorsHandling->setVisible(list);
    if (form.State.FillingControls)
        return;
    TStreamDati &dm = form.DataModule();
    TWriteRow writes(dm);
    writes.Step([&] { return dm.SetPetrolBackSwitchOnMil(selective); });
    writes.Step([&] { return dm.SetGeneralFlag3(0, selective); });
    if (!writes.Taken()) {
        showMilChoice();  // the ECU's choice
        pagehandlers::TellRefused(form.PageScreen());
    }
}

// The dialog lives on the stack and is gone when this method returns, so a replacement for
// ExecDialog must finish with it before returning. An empty ExecDialog opens nothing.
void TTabBenzina::ButtonBafErrorsHandlingClick()
{
    TFormConfig &form = Form();
    TFormRetropassaggioMil dialog(&form, form.DataModule(), form.Dialogs());
    if (ExecDialog)
        ExecDialog(&dialog);
}
