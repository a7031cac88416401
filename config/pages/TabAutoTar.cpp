/*
 * Builds the calibration page, connects its controls and fills them from the form's data module.
 * The constructor creates the widgets, ConnectHandlers then attaches callbacks to them, and
 * TabShow reloads the values. Most clicks are forwarded to the calibchange functions, which get
 * the screen and a bundle of this page's controls. The manual carburation corrections are handled
 * here: a Tag on each edit identifies its load and zone, writes go through a TWriteRow, and the
 * edits are then refreshed from the data module.
 */
#include "TabAutoTar.h"

#include <QApplication>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "CalibrationChangeHandlers.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "PageHandlers.h"
#include "PageKit.h"
#include "QevLabel.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

// Parameters and flags of the page.
constexpr int kLeanOutParam = 22;
// One press of an arrow changes a correction by this much, in the same unit as the edits.
constexpr int kCarbStep = 5;
// Matches the -50 to 50 limits given to the carburation edits in the constructor; change them
// together.
constexpr int kCarbLimit = 50;

}  // namespace

// Forwards to the shared conversion, so the page and the shared handlers use one rounding rule.
int TTabAutoTar::ExtraInjectionPosition(double ms)
{
    return calibchange::ExtraInjectionPosition(ms);
}

// Creates the two buttons and merges their clicks into one signal that carries the direction. No
// layout or geometry is set here, so the owner must size both buttons, as the page constructor
// does for UpDownMap.
TUpDown::TUpDown(QWidget *parent) : QWidget(parent)
{
    UpButton = new QToolButton(this);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    UpButton->setArrowType(Qt::UpArrow);
    DownButton = new QToolButton(this);
    DownButton->setObjectName(QStringLiteral("DownButton"));
    DownButton->setArrowType(Qt::DownArrow);
    connect(UpButton, &QToolButton::clicked, this, [this] { emit Click(true); });
    connect(DownButton, &QToolButton::clicked, this, [this] { emit Click(false); });
}

// Creates the whole page once, including panels that start hidden, so the widget pointers are
// valid for the handlers and for TabShow whatever is visible. Coordinates are relative to the
// direct parent, usually a panel.
TTabAutoTar::TTabAutoTar(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::AutoTar, "TabAutoTar", "MODIFICA CALIBR", parent)
{
    using namespace pagekit;
    // Set on the page itself, so child widgets inherit the 14 pixel size unless they set their
    // own.
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);

    // OBD options across the top: the connection type and the correctors on
    // the left, fault clearing and the adaptivity lock on the right.
    PanelObd = panel(this, "PanelObd", 8, 8, 798, 229);
    LabelTipoObd = label(PanelObd, "LabelTipoObd", QStringLiteral("Tipo OBD"), 12, 12, 120);
    // The number in an item's text is not its index: 4 and 5 are missing from the list, so "6: CAN
    // Standard 250 kbps" sits at index 4 and "None" at index 8. Code that turns a stored type into
    // a selection has to allow for this.
    ComboTipoObd =
        combo(PanelObd, "ComboTipoObd",
              {QStringLiteral("Auto"), QStringLiteral("1: ISO9141-2"), QStringLiteral("2: KWP-2000 Fast Init"),
               QStringLiteral("3: KWP-2000 Slow Init"), QStringLiteral("6: CAN Standard 250 kbps"),
               QStringLiteral("7: CAN Extended 250 kbps"), QStringLiteral("8: CAN Standard 500 kbps"),
               QStringLiteral("9: CAN Extended 500 kbps"), QStringLiteral("None")},
              140, 11, 220);
    LabelCurrObdConnectionType =
        label(PanelObd, "LabelCurrObdConnectionType", QStringLiteral("Tipo connessione trovata:"), 12, 44, 190);
    // The type found, as the list names it, up to the right column.
    LabelCurrObdConnectionTypeResult = label(PanelObd, "LabelCurrObdConnectionTypeResult", QString(), 204, 44, 196);
    // Caption and result start hidden, and the result empty, as no connection type is known when
    // the page is built.
    LabelCurrObdConnectionType->setVisible(false);
    LabelCurrObdConnectionTypeResult->setVisible(false);
    CheckAdattativita = check(PanelObd, "CheckAdattativita", QStringLiteral("Adattativit\u00E0"), 12, 74, 368);
    LabelTipoCorrettori = label(PanelObd, "LabelTipoCorrettori", QStringLiteral("Correttori benzina"), 12, 102, 368);
    // Each note beside its radio button, on as many lines as its text takes
    // (two at most), its first line level with the radio button's caption.
    RadioAdattaDiritti = radio(PanelObd, "RadioAdattaDiritti", QStringLiteral("diritti"), 24, 128, 110, 0);
    LabelAdattaNota1 = note(PanelObd, "LabelAdattaNota1", QStringLiteral("(+ = arricchimento)"), 140, 130, 244);
    RadioAdattaInvertiti = radio(PanelObd, "RadioAdattaInvertiti", QStringLiteral("invertiti"), 24, 174, 110, 1);
    LabelAdattaNota2 = note(PanelObd, "LabelAdattaNota2", QStringLiteral("(+ = smagrimento)"), 140, 176, 244);
    // Left edge and width of the right column: 404 + 382 = 786, which leaves 12 pixels to the edge
    // of the 798 wide panel.
    constexpr int ox = 404, ow = 382;
    CheckAzzeraErroriObd = check(PanelObd, "CheckAzzeraErroriObd",
                                 QStringLiteral("Abilita la cancellazione errori completa"), ox, 12, ow);
    CheckAzzeraBlackListObd = check(PanelObd, "CheckAzzeraBlackListObd",
                                    QStringLiteral("Abilita la cancellazione selettiva degli errori"), ox, 42, ow);
    CheckBloccoAdattativitaAlMinimo = check(PanelObd, "CheckBloccoAdattativitaAlMinimo",
                                            QStringLiteral("Blocco adattativit\u00E0 al minimo"), ox, 72, ow);
    LabelSogliaGiriPerAdattativita = label(PanelObd, "LabelSogliaGiriPerAdattativita",
                                           QStringLiteral("Soglia giri per adattativit\u00E0"), ox, 104, 230);
    EditSogliaGiriPerAdattativita = edit(PanelObd, "EditSogliaGiriPerAdattativita", ox + 240, 103, 64, 1, 0, 8000);
    ButtonObdTool = pushButton(PanelObd, "ButtonObdTool", QStringLiteral("OBD Scan tool"), ox, 180, 160, 30);
    ButtonObdTool->setVisible(false);  // the scan tool is not offered
    // Shown by the layout for the ECUs that have them.
    for (QWidget *w : std::initializer_list<QWidget *>{CheckAzzeraErroriObd, CheckAzzeraBlackListObd,
                                                       CheckBloccoAdattativitaAlMinimo, LabelSogliaGiriPerAdattativita,
                                                       EditSogliaGiriPerAdattativita})
        w->setVisible(false);

    // Below: the extra injections (left), the acceleration enrichment and the
    // lean-out (right). For model 93 the OBD panel goes and both rows of
    // panels move up to its place.
    const int lx = 8, lw = 398, rx = 414, rw = 392, top = 8 + Model93PanelShift;
    // top already contains Model93PanelShift, so moving this panel up by the same shift brings it
    // to 8, the top of PanelObd.
    PanelExtraInj = panel(this, "PanelExtraInj", lx, top, lw, 158);
    CheckExtraInj =
        check(PanelExtraInj, "CheckExtraInj", QStringLiteral("Sensibilit\u00E0 extrainiettate"), 12, 8, 374);
    // Has its own coordinate origin: the minus button at 8, 6 in here appears at 12, 40 in
    // PanelExtraInj.
    PanelTrackInj = new QWidget(PanelExtraInj);
    PanelTrackInj->setObjectName(QStringLiteral("PanelTrackInj"));
    PanelTrackInj->setGeometry(4, 34, 390, 44);
    ButtonMinusExtraInj = pushButton(PanelTrackInj, "ButtonMinusExtraInj", QStringLiteral("-"), 8, 6, 32, 30);
    // Positions 0 to 18 cover the 0 to 3.6 ms of the edit beside it at 0.2 ms a step; 1.4 ms is
    // position 7. Changing one range means changing the other and the conversion.
    TrackBarExtraInj = trackBar(PanelTrackInj, "TrackBarExtraInj", 0, 18, 48, 8, 190);
    ButtonPlusExtraInj = pushButton(PanelTrackInj, "ButtonPlusExtraInj", QStringLiteral("+"), 246, 6, 32, 30);
    EditTempoExtrainiettate =
        edit(PanelTrackInj, "EditTempoExtrainiettate", 292, 9, 48, 0.02, 0, 3.6, QStringLiteral("ms"));
    EditTempoExtrainiettate->setEnabled(false);
    CheckTagliaExtraIniettate =
        check(PanelExtraInj, "CheckTagliaExtraIniettate", QStringLiteral("Taglio extrainiettate"), 12, 84, 374);
    LabelRiconoscimentoExtrainiettate = label(PanelExtraInj, "LabelRiconoscimentoExtrainiettate",
                                              QStringLiteral("Riconoscimento extrainiettate"), 12, 118, 222);
    // The page base creates the bound edit at 0, 0; place then moves it into its panel, and the
    // position given there is the one that counts.
    EditRiconoscimentoExtrainiettate =
        place(AddBoundEdit("EditRiconoscimentoExtrainiettate", 0, 0, 56), PanelExtraInj, 244, 117);

    PanelArricchimentoAcc = panel(this, "PanelArricchimentoAcc", rx, top, rw, 88);
    LabelArricchimento = heading(PanelArricchimentoAcc, "LabelArricchimento",
                                 QStringLiteral("Arricchimento in accelerazione"), 12, 8, 330);
    ShapeArricchimentoOn = shape(PanelArricchimentoAcc, "ShapeArricchimentoOn", 348, 10, 30, 18, stEllipse);
    ShapeArricchimentoOn->SetBrushColor(Qt::yellow);
    ShapeArricchimentoOn->setVisible(false);
    ButtonMinus = pushButton(PanelArricchimentoAcc, "ButtonMinus", QStringLiteral("-"), 12, 42, 32, 30);
    TrackBarArricchimento = trackBar(PanelArricchimentoAcc, "TrackBarArricchimento", -50, 50, 52, 44, 288);
    ButtonPlus = pushButton(PanelArricchimentoAcc, "ButtonPlus", QStringLiteral("+"), 348, 42, 32, 30);

    // 96 is the 88 pixel height of the enrichment panel plus a gap of 8. The right column then
    // ends at 96 + 56 = 152, within the 158 of the panel on the left.
    PanelSmagrimento = panel(this, "PanelSmagrimento", rx, top + 96, rw, 56);
    ShapeBackSmagrimento = shape(PanelSmagrimento, "ShapeBackSmagrimento", 8, 14, 6, 28, stRectangle);
    ShapeBackSmagrimento->SetBrushColor(colour(kShapeColour));
    LabelSmagrimento =
        label(PanelSmagrimento, "LabelSmagrimento", QStringLiteral("Smagrimento motori Mazda"), 22, 17, 210);
    EditSmagrimento = place(AddBoundEdit("EditSmagrimento", 0, 0, 56), PanelSmagrimento, 240, 16);

    // Carburation: the four loads top to bottom, idle and off-idle columns;
    // the ball runs down the scale between the captions and the edits. Its
    // edits are kept filled and highlighted, but the panel is not offered.
    PanelCarburazione = panel(this, "PanelCarburazione", lx, top + 166, lw, 260);
    LabelCarbCorr =
        heading(PanelCarburazione, "LabelCarbCorr", QStringLiteral("Correzioni carburazione (%)"), 12, 8, 374);
    LabelCorrMinimo =
        label(PanelCarburazione, "LabelCorrMinimo", QStringLiteral("Minimo"), 190, 36, 80, 22, Qt::AlignCenter);
    LabelCorrFuoriMinimo = label(PanelCarburazione, "LabelCorrFuoriMinimo", QStringLiteral("Fuori minimo"), 270, 36,
                                 104, 22, Qt::AlignCenter);
    ImagePallino = picture(PanelCarburazione, "ImagePallino", 160, 62, 16, 184, true);
    ImagePallino->setStyleSheet(QStringLiteral("background-color: #d8d8d8; border-radius: 4px;"));
    // Both balls start at the top of the scale, with only the green one visible. They are created
    // after the scale because later siblings are stacked above earlier ones.
    ImageGreenBall = picture(PanelCarburazione, "ImageGreenBall", 160, 62, 16, 16, true);
    ImageGreenBall->setStyleSheet(QStringLiteral("background-color: #20b020; border-radius: 8px;"));
    ImageRedBall = picture(PanelCarburazione, "ImageRedBall", 160, 62, 16, 16, false);
    ImageRedBall->setStyleSheet(QStringLiteral("background-color: #e11f26; border-radius: 8px;"));
    ImageMappa = picture(PanelCarburazione, "ImageMappa", 0, 0, 60, 24);
    ImageMappaSel = picture(PanelCarburazione, "ImageMappaSel", 0, 0, 60, 24);
    // Holds the addresses of the member pointers, so the loop below can create a row's widgets and
    // store them in the page's fields.
    const struct {
        const char *label, *caption, *idle, *offIdle;
        QLabel **l;
        TNumericEdit **m, **fm;
    } rows[] = {{"LabelCorrCarbMinimo", "Carico molto basso", "EditCorrCarbMinimoM", "EditCorrCarbMinimoFM",
                 &LabelCorrCarbMinimo, &EditCorrCarbMinimoM, &EditCorrCarbMinimoFM},
                {"LabelCorrCarbBasso", "Basso carico", "EditCorrCarbBassoM", "EditCorrCarbBassoFM", &LabelCorrCarbBasso,
                 &EditCorrCarbBassoM, &EditCorrCarbBassoFM},
                {"LabelCorrCarbMedio", "Medio carico", "EditCorrCarbMedioM", "EditCorrCarbMedioFM", &LabelCorrCarbMedio,
                 &EditCorrCarbMedioM, &EditCorrCarbMedioFM},
                {"LabelCorrCarbMassimo", "Massima potenza", "EditCorrCarbMassimoM", "EditCorrCarbMassimoFM",
                 &LabelCorrCarbMassimo, &EditCorrCarbMassimoM, &EditCorrCarbMassimoFM}};
    // Tags count through the rows, idle before off-idle, so tag = 2 * load + zone. The off-idle
    // edit of "Medio carico" gets 5, which is decoded as load 5 / 2 = 2 and zone 5 % 2 = 1.
    // Reordering the rows would make edits read and write another cell.
    int y = 66, tag = 0;
    for (const auto &r : rows) {
        *r.l = label(PanelCarburazione, r.label, QString::fromUtf8(r.caption), 12, y, 144);
        *r.m = edit(PanelCarburazione, r.idle, 202, y - 1, 56, 1, -50, 50);
        *r.fm = edit(PanelCarburazione, r.offIdle, 294, y - 1, 56, 1, -50, 50);
        (*r.m)->setProperty("Tag", tag++);
        (*r.fm)->setProperty("Tag", tag++);
        // Rows land at 66, 114, 162 and 210, inside the ball's scale, which runs from 62 to 246.
        y += 48;
    }
    UpDownMap = new TUpDown(PanelCarburazione);
    UpDownMap->setObjectName(QStringLiteral("UpDownMap"));
    UpDownMap->setGeometry(362, 66, 24, 56);
    // The two buttons split the 56 pixel height into equal halves, up above down.
    UpDownMap->UpButton->setGeometry(0, 0, 24, 28);
    UpDownMap->DownButton->setGeometry(0, 28, 24, 28);
    // Only visibility changes: the edits stay alive, so ShowCarbCorrections can go on filling
    // them.
    PanelCarburazione->setVisible(false);
}

// Listed in tag order, but the callers go by the Tag property and not by the position in this
// list. The pointers are null until the constructor has created the edits.
QList<TNumericEdit *> TTabAutoTar::CarbEdits() const
{
    return {EditCorrCarbMinimoM, EditCorrCarbMinimoFM, EditCorrCarbBassoM, EditCorrCarbBassoFM,
            EditCorrCarbMedioM,  EditCorrCarbMedioFM,  EditCorrCarbMassimoM, EditCorrCarbMassimoFM};
}

// Needs the widgets from the constructor and should run once: a second call would connect the
// button signals again, and one click would then step twice. The callbacks fetch the screen and
// controls when they fire, not when they are connected.
void TTabAutoTar::ConnectHandlers()
{
    using TStep = void (*)(IScreenContext &, const calibchange::TCalibControls &, bool);
    // Minus and plus share one step function and differ only in the direction flag.
    const struct {
        QPushButton *button;
        TStep step;
        bool up;
    } steps[] = {{ButtonMinus, &calibchange::StepEnrichment, false},
                 {ButtonPlus, &calibchange::StepEnrichment, true},
                 {ButtonMinusExtraInj, &calibchange::StepExtraInjection, false},
                 {ButtonPlusExtraInj, &calibchange::StepExtraInjection, true}};
    // The function and direction are copied into the lambda, because the table is a local that is
    // gone by the time a button is clicked.
    for (const auto &s : steps)
        connect(s.button, &QPushButton::clicked, this,
                [this, step = s.step, up = s.up] { step(calibScreen(), calibControls(), up); });
    using THandler = void (*)(IScreenContext &, const calibchange::TCalibControls &);
    const struct {
        TQevCheckBox *box;
        THandler handler;
    } checks[] = {{CheckExtraInj, &calibchange::CheckExtraInjClick},
                  {CheckTagliaExtraIniettate, &calibchange::CheckTagliaExtraIniettateClick},
                  {CheckAdattativita, &calibchange::CheckAdattativitaClick},
                  {CheckAzzeraErroriObd, &calibchange::CheckAzzeraErroriObdClick},
                  {CheckAzzeraBlackListObd, &calibchange::CheckAzzeraBlackListObdClick},
                  {CheckBloccoAdattativitaAlMinimo, &calibchange::CheckBloccoAdattativitaAlMinimoClick}};
    // Assigning OnClick replaces an earlier callback, unlike connect, which adds one. The handler
    // pointer is captured by value for the same reason as above.
    for (const auto &c : checks)
        c.box->OnClick = [this, handler = c.handler](QObject *) { handler(calibScreen(), calibControls()); };
    // Both radio buttons share one handler, so the clicked button is passed along to tell them
    // apart.
    for (QRadioButton *r : {RadioAdattaDiritti, RadioAdattaInvertiti})
        connect(r, &QRadioButton::clicked, this, [this, r] { calibchange::RadioAdattaDirittiClick(calibScreen(), r); });
    // Character 13 is Enter. Picking another item in the list does not call this handler; the
    // choice has to be confirmed with the key.
    ComboTipoObd->OnKeyPress = [this](QObject *, QChar &k) {
        if (k.unicode() == 13)
            calibchange::ComboTipoObdKeyPress(calibScreen(), calibControls());
    };
    // Keys are passed on unfiltered here; the method itself looks for Enter.
    for (TNumericEdit *e : CarbEdits())
        e->OnKeyPress = [this, e](QObject *, QChar &k) { EditCorrCarbMinimoMKeyPress(e, k); };
    connect(UpDownMap, &TUpDown::Click, this, &TTabAutoTar::UpDownMapClick);
    EditSogliaGiriPerAdattativita->OnKeyPress = [this](QObject *, QChar &k) {
        if (k.unicode() == 13)
            calibchange::EditSogliaGiriPerAdattativitaKeyPress(calibScreen(), calibControls());
    };
    connect(ButtonObdTool, &QPushButton::clicked, this, &TTabAutoTar::ButtonObdToolClick);
}

// Gathers the page's controls, plus one label that belongs to the form, into a bundle returned by
// value. It is built anew on each call.
calibchange::TCalibControls TTabAutoTar::calibControls() const
{
    return calibchange::CalibControlsOf(*this, Form().RtLabelCorrGas);
}

IScreenContext &TTabAutoTar::calibScreen() const
{
    return Form().PageScreen();
}

// Refreshes the page from the data module each time it is shown. The shared values come first,
// then those handled here, then the request to redraw the marker, and last the one-time
// rearrangement for model 93.
void TTabAutoTar::TabShow()
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    // 1-5. The shared values; the manual carburation and the lean-out are
    // this screen's own.
    calibchange::ShowValues(calibScreen(), calibControls());
    ShowCarbCorrections();
    EditSmagrimento->SetValue(dm.GetParamValue(kLeanOutParam));
    // 6. The live tick's next call draws the carburation zone and its ball.
    f.MarkerRedrawCounter = 50;
    // 7. Model 93, once: no lean-out and no OBD, the panels below move up.
    if (dm.GetEcuModelCode() == 93 && f.AutoTarPanelsMovePending) {
        // The flag lives in the form and is cleared before the move, so showing the page again
        // does not shift the panels a second time.
        f.AutoTarPanelsMovePending = false;
        // The shift is a design measure, so it is converted to the form's current scale before the
        // panels are moved.
        calibchange::MoveModel93Panels({PanelSmagrimento, PanelObd}, PanelExtraInj, PanelArricchimentoAcc,
                                       f.ScaledDesignPixels(Model93PanelShift));
    }
}

void TTabAutoTar::SelectStoredObdType()
{
    calibchange::SelectStoredObdType(Form().DataModule(), ComboTipoObd);
}

// Reloads the carburation edits from the data module, overwriting whatever was typed but not
// confirmed with Enter. Used when the page is shown and after the arrows have moved the map.
void TTabAutoTar::ShowCarbCorrections()
{
    TStreamDati &dm = Form().DataModule();
    for (TNumericEdit *e : CarbEdits()) {
        const int tag = e->property("Tag").toInt();
        // Undoes the numbering of the constructor: tag 6 gives load 3 and zone 0, the idle edit of
        // "Massima potenza".
        e->SetIntValue(dm.GetCarbCorrection(tag / 2, tag % 2));
    }
}

// ---- manual carburation -------------------------------------------------------------

void TTabAutoTar::EditCorrCarbMinimoMKeyPress(TNumericEdit *sender, QChar key)
{
    // Other keys end here, so a half-typed number is not sent; a null sender is ignored too.
    if (key.unicode() != 13 || !sender)
        return;
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    // Stays on until the matching call below. A return added in between would leave the cursor
    // busy.
    f.Dialogs().setBusyCursor(true);
    const int tag = sender->property("Tag").toInt();
    const int load = tag / 2, zone = tag % 2;
    // Rounds to a whole number, halves away from zero: 12.5 becomes 13 and -12.5 becomes -13.
    const int typed = int(std::lround(sender->GetValue()));
    {
        // Taken or not, the edit shows what the ECU holds.
        TWriteRow write(dm);
        // AddCarbCorrection takes a change, not the new value, so the current correction is
        // subtracted. With 10 stored, typing 15 sends 5 and typing 0 sends -10.
        write.Step([&] { return dm.AddCarbCorrection(load, zone, typed - dm.GetCarbCorrection(load, zone)); });
    }
    // Read after the block has closed, so the write row is finished by then.
    sender->SetIntValue(dm.GetCarbCorrection(load, zone));
    f.Dialogs().setBusyCursor(false);
    f.repaint();
}

void TTabAutoTar::UpDownMapClick(bool up)
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    f.Dialogs().setBusyCursor(true);
    {
        // The whole map moves as one row: the first refusal ends it.
        TWriteRow writes(dm);
        // Goes through the cells in tag order, idle before off-idle for each load. If a write is
        // refused, the cells before it have already been moved.
        for (int load = 0; load < 4; ++load) {
            for (int zone = 0; zone < 2; ++zone) {
                const int c = dm.GetCarbCorrection(load, zone);
                // A cell at the limit is skipped while the others still move, so differences can
                // shrink: with 50 and 40, one press up gives 50 and 45, and a press down then
                // gives 45 and 40.
                if (up && c < kCarbLimit)
                    writes.Step([&] { return dm.AddCarbCorrection(load, zone, kCarbStep); });
                else if (!up && c > -kCarbLimit)
                    writes.Step([&] { return dm.AddCarbCorrection(load, zone, -kCarbStep); });
            }
        }
    }
    // Reads the whole map again instead of adding the step to the edits, so skipped or refused
    // cells show their real values.
    ShowCarbCorrections();
    f.Dialogs().setBusyCursor(false);
}
