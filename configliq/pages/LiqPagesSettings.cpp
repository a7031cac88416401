// CAMBIO, LAMBDA, SENSORI and PRESSIONE of the liquid-injection screen.
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>

#include "ButtonImage.h"
#include "GridReference.h"
#include "KeyComboBox.h"
#include "LiqPages.h"
#include "PageKit.h"
#include "QevGrid.h"
#include "ValueEditEx.h"
#include "iodata.h"

using namespace pagekit;

namespace liq {

namespace {

// Gives a group box the two things the pages rely on: an object name, by which a child can later
// be found with findChild, and a fixed geometry in the parent's pixels. No layout is involved, so
// a box does not grow with its contents and its height must already cover the rows placed in it.
// The name is read as Latin-1, while the title arrives as a ready QString. The parent owns the
// box, so callers need not delete it.
QGroupBox *group(QWidget *parent, const char *name, const QString &title, int left, int top, int width, int height)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(left, top, width, height);
    return g;
}

}  // namespace

// Builds the page in two columns of fixed rectangles on the scrolling content: general settings,
// emergency starts and reset on the left, thresholds and notes on the right, and the warning
// across the bottom. Controls are kept in members where other code needs them, and are otherwise
// known by object name alone. The constructor sets up structure, ranges and first visibility; some
// combos are created without entries, so their lists have to be filled before a choice can be
// made.
TTabCambio::TTabCambio(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(dm, TLiqPage::Cambio, "TabCambio", "ScrollBoxCambio", "CAMBIO", parent)
{
    QWidget *c = Content();
    constexpr int lx = 14, lw = 170, fx = 190, fw = 200, pitch = 30;
    // Top of row i inside a panel: 12 pixels of margin plus 30 a row, so row(0) is 12 and row(5)
    // is 162. The panels and the button of the left column are placed with it too, so a change of
    // pitch moves them along.
    auto row = [](int i) { return 12 + i * pitch; };

    // The general settings.
    PanelGeneral = panel(c, "PanelGeneral", 8, 8, 420, row(6) + 4);
    // The current panel; it is pointed at the next one before that panel's controls are made, so
    // the order of the blocks decides which parent a control gets.
    QWidget *p = PanelGeneral;
    label(p, "LabelCarburante", QStringLiteral("Carburante"), lx, row(0), lw);
    ComboCarburante = combo(p, "ComboCarburante", {QStringLiteral("GPL"), QStringLiteral("Metano")}, fx, row(0), fw,
                            kCompactFieldHeight);
    label(p, "LabelTipoIniettore", QStringLiteral("Tipo iniettori"), lx, row(1), lw);
    ComboTipoIniettore = combo(p, "ComboTipoIniettore", {}, fx, row(1), fw, kCompactFieldHeight);
    // The injector's name and code sit over the injector list (hidden).
    LabelNameIniettore = label(p, "LabelNameIniettore", QStringLiteral("Nome iniettore"), lx, row(1), lw);
    // Reaches two pixels beyond the edit on all four sides, as a frame: 188 to 392 across for an
    // edit from 190 to 390. It is made before EditNameIniettore so that the edit lies over it.
    // Both share row(1) with ComboTipoIniettore, so showing them together with the list would
    // cover it.
    ShapeNameIniettore = backShape(p, "ShapeNameIniettore", fx - 2, row(1) - 2, fw + 4, kCompactFieldHeight + 4);
    EditNameIniettore = textEdit(p, "EditNameIniettore", fx, row(1), fw);
    // The numbers after the width are precision, minimum and maximum; here whole codes from 0 to
    // 255, the range of one unsigned byte.
    EditCodeIniettore = AddEdit(p, "EditCodeIniettore", fx, row(1), 60, 1, 0, 255);
    EditCodeIniettore->hide();
    label(p, "LabelCilindri", QStringLiteral("Cilindri"), lx, row(2), lw);
    ComboCilindri = combo(p, "ComboCilindri", {}, fx, row(2), fw, kCompactFieldHeight);
    LabelAccensione = label(p, "LabelAccensione", QStringLiteral("Accensione"), lx, row(3), lw);
    ComboAccensione = combo(p, "ComboAccensione", {}, fx, row(3), fw, kCompactFieldHeight);
    LabelSegnaleGiri = label(p, "LabelSegnaleGiri", QStringLiteral("Segnale giri"), lx, row(4), lw);
    ComboSegnaleGiri = combo(p, "ComboSegnaleGiri", {}, fx, row(4), fw, kCompactFieldHeight);
    LabelSegnaleGiri->hide();
    LabelRiduttore = label(p, "LabelRiduttore", QStringLiteral("Riduttore"), lx, row(5), lw);
    ComboRiduttore = combo(p, "ComboRiduttore", {QStringLiteral("STD"), QStringLiteral("MP"), QStringLiteral("HP")}, fx,
                           row(5), 80, kCompactFieldHeight);
    EditRiduttore = AddEdit(p, "EditRiduttore", fx + 90, row(5), 60, 0.01, 0.6, 9.0, QStringLiteral("bar"));
    // A braced list in a range-for needs one common element type, hence the casts to QWidget. The
    // three make up a single row and are hidden as one, so code that shows the row must show all
    // three.
    for (QWidget *w : {static_cast<QWidget *>(LabelRiduttore), static_cast<QWidget *>(ComboRiduttore),
                       static_cast<QWidget *>(EditRiduttore)})
        w->hide();

    // The changeover thresholds and the delay by temperature.
    PanelTipoCambio = panel(c, "PanelTipoCambio", 436, 8, 430, 250);
    p = PanelTipoCambio;
    // Unlike AddEdit, AddValueEdit makes the caption and the unit along with the field and is
    // handed the value of dm it belongs to. The four fields stand 30 pixels apart, from 12 to 102.
    EditGiriMinPassGas = AddValueEdit(p, "EditGiriMinPassGas", QStringLiteral("Giri min passaggio"),
                                      QStringLiteral("rpm"), dm.GiriMinPassGas, lx, 12, 250);
    EditGiriMaxPassGas = AddValueEdit(p, "EditGiriMaxPassGas", QStringLiteral("Giri max passaggio"),
                                      QStringLiteral("rpm"), dm.GiriMaxPassGas, lx, 42, 250);
    EditPressMinPassGas = AddValueEdit(p, "EditPressMinPassGas", QStringLiteral("Pressione min passaggio gas"),
                                       QStringLiteral("mbar"), dm.PressMinPassGas, lx, 72, 250);
    EditPressMaxPassGas = AddValueEdit(p, "EditPressMaxPassGas", QStringLiteral("Pressione max passaggio gas"),
                                       QStringLiteral("mbar"), dm.PressMaxPassGas, lx, 102, 250);
    heading(p, "LabelRitardoPassGas", QStringLiteral("Ritardo cambio"), lx, 138, 300);
    label(p, "LabelRefRitardoCambio", QString::fromUtf8("°C"), lx, 166, 30);
    DrawGridRitardoCambio = AddMapGrid(p, "DrawGridRitardoCambio", 6, 2, 60, 26, 46, 162);
    DrawGridRitardoCambio->SetData(dm.CoeffRitardoCambio);
    // Each cell takes one extra pixel for its line and the grid four more for its border: six
    // columns of 60 give 6 * 61 + 4 = 370, two rows of 26 give 2 * 27 + 4 = 58. A change of the
    // cell size or count in AddMapGrid has to be repeated here, or cells are cut off.
    DrawGridRitardoCambio->resize(6 * 61 + 4, 2 * 27 + 4);

    // The emergency starts.
    PanelParametriCambio = panel(c, "PanelParametriCambio", 8, row(6) + 20, 420, 80);
    p = PanelParametriCambio;
    LabelPartenzeEmergenza = label(p, "LabelPartenzeEmergenza", QStringLiteral("Partenze in emergenza"), lx, 12, 230);
    // Right-aligned and ending at 290, just before the edit at 296, so that the two read as one
    // fraction: a count, the slash, then the editable number.
    LabelPartenze =
        label(p, "LabelPartenze", QStringLiteral("0/"), 250, 12, 40, kRowHeight, Qt::AlignRight | Qt::AlignVCenter);
    EditPartenzeEmergenza = AddEdit(p, "EditPartenzeEmergenza", 296, 12, 50, 1, 0, 255);
    ButtonPartenze = button(p, "ButtonPartenze", QStringLiteral("Azzera partenze"), lx, 44, 180, 30);

    // The notes of the configuration and the ECU reset.
    PanelNote = panel(c, "PanelNote", 436, 266, 430, 190);
    p = PanelNote;
    heading(p, "LabelTitleNoteConfig", QStringLiteral("Note configurazione"), lx, 8, 400);
    label(p, "LabelNoteConfig", QString(), lx, 30, 400);
    MemoNoteConfig = memo(p, "MemoNoteConfig", lx, 54, 400, 124);
    MemoNoteConfig->setTabChangesFocus(true);  // a tab is no character of the notes
    MemoNoteConfig->hide();
    // A child of the page content and not of the notes panel, although it is made in that block:
    // its top of 302 is ten pixels below PanelParametriCambio, in the left column.
    ButtonReset = button(c, "ButtonReset", QStringLiteral("Azzera centralina"), 8, row(6) + 110, 200, 34);

    // The warning about the pump and the reserve.
    ImageAttenzione = picture(c, "ImageAttenzione", 4, 474, 40, 40, true);
    ImageAttenzione->setPixmap(warningPicture(36));
    ImageAttenzione->setAlignment(Qt::AlignCenter);
    LabelRedAttention = heading(c, "LabelRedAttention", QStringLiteral("ATTENZIONE"), 48, 478, 300);
    {
        // The palette is changed in a copy and set back, which leaves its other colours as the
        // heading had them. The picture then takes the same palette.
        QPalette pal = LabelRedAttention->palette();
        pal.setColor(QPalette::WindowText, colour(0x261FE1));
        LabelRedAttention->setPalette(pal);
        ImageAttenzione->setPalette(pal);
    }
    LabelAttention = note(c, "LabelAttention",
                          QStringLiteral("Non staccare la pompa e non andare in riserva di benzina!"), 48, 500, 800);
}

// Stacks three panels in one column: the kind of probe and its inputs, the number of banks with
// the corrector of the second, and the reference values. The last panel is filled from a table,
// and its edits are not kept in members, so their object names are the way to reach them.
TTabLambda::TTabLambda(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(dm, TLiqPage::Lambda, "TabLambda", "ScrollBoxLambda", "LAMBDA", parent)
{
    QWidget *c = Content();
    constexpr int lx = 14, lw = 250, fx = 270, fw = 200, pitch = 30;
    auto row = [](int i) { return 10 + i * pitch; };
    // Shared by both probe combos so that an index means the same in each: 0 not connected, 1
    // front, 2 rear. Reordering the texts changes the meaning of an index in both.
    const QStringList probeInputs = {QStringLiteral("Non connessa"), QStringLiteral("Anteriore"),
                                     QStringLiteral("Posteriore")};

    // A panel for n rows is row(n) high, the top of the first row that no longer belongs to it:
    // three rows give 10 + 3 * 30 = 100. Adding a row therefore means raising the height and
    // moving the panels below.
    TPanelImage *p = panel(c, "PanelLambdaType", 8, 8, 500, row(3));
    label(p, "LabelTipoLambda", QStringLiteral("Tipo di sonda Lambda"), lx, row(0), lw);
    ComboTipoLambda = combo(p, "ComboTipoLambda", {}, fx, row(0), fw, kCompactFieldHeight);
    label(p, "LabelTipoSonda1", QStringLiteral("Sonda Lambda 1"), lx, row(1), lw);
    ComboSonda1 = combo(p, "ComboSonda1", probeInputs, fx, row(1), fw, kCompactFieldHeight);
    label(p, "LabelTipoSonda2", QStringLiteral("Sonda Lambda 2"), lx, row(2), lw);
    ComboSonda2 = combo(p, "ComboSonda2", probeInputs, fx, row(2), fw, kCompactFieldHeight);

    p = panel(c, "PanelBancate", 8, row(3) + 16, 500, row(2));
    label(p, "LabelNumeroSonde", QStringLiteral("Numero bancate"), lx, row(0), lw);
    ComboNumeroSonde =
        combo(p, "ComboNumeroSonde", {QStringLiteral("1"), QStringLiteral("2")}, fx, row(0), 60, kCompactFieldHeight);
    LabelCorrBancata2 = label(p, "LabelCorrBancata2", QString::fromUtf8("Correttore 2° bancata"), lx, row(1), lw);
    EditCorrBancata2 = AddBoundEdit(p, "EditCorrBancata2", fx, row(1), 56);

    PanelLambdaParam = panel(c, "PanelLambdaParam", 8, row(5) + 24, 500, row(7));
    p = PanelLambdaParam;
    constexpr int px = 380, pw = 56;
    // One entry makes one row, in the order shown. The minimum is 0 throughout and is passed in
    // the loop. The voltages run to 5 V at a precision of 0.02, which makes 250 steps; the two
    // times are whole seconds up to 255. A new entry also needs a higher PanelLambdaParam, whose
    // row(7) fits exactly these seven.
    const struct {
        const char *label, *edit, *caption;
        double precision, max;
        const char *unit;
    } refs[] = {
        {"LabelRitardoLambda", "EditRitardoLbd", "Ritardo lettura sonda Lambda", 1, 255, "s"},
        {"LabelRifLambda", "EditRifLambda", "Riferimento sonda Lambda", 0.02, 5, "V"},
        {"LabelRifSupCalda", "EditRifSupCalda", "Riferimento superiore per scaldarsi", 0.02, 5, "V"},
        {"LabelRifInfCalda", "EditRifInfCalda", "Riferimento inferiore per scaldarsi", 0.02, 5, "V"},
        {"LabelRifSupFredda", "EditRifSupFredda", "Riferimento superiore per raffreddarsi", 0.02, 5, "V"},
        {"LabelRifInfFredda", "EditRifInfFredda", "Riferimento inferiore per raffreddarsi", 0.02, 5, "V"},
        {"LabelTempoSondaFredda", "EditSondaFredda", "Tempo per ritenere sonda fredda", 1, 255, "s"},
    };
    for (int i = 0; i < int(std::size(refs)); ++i) {
        // The caption spans 14 to 374 and so stops short of the edit at px = 380; a longer text
        // would be clipped, not pushed aside.
        label(p, refs[i].label, QString::fromUtf8(refs[i].caption), lx, row(i), 360);
        AddEdit(p, refs[i].edit, px, row(i), pw, refs[i].precision, 0, refs[i].max, QString::fromLatin1(refs[i].unit));
    }
}

// Puts the level and gas pressure sensors on the left and the engine-temperature sensor on the
// right. Several parts begin hidden or disabled, and the page's later behaviour consists of
// showing and enabling them, so the first states set here matter as much as the positions.
TTabSensore::TTabSensore(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(dm, TLiqPage::Sensore, "TabSensore", "ScrollBoxSensori", "SENSORI", parent)
{
    QWidget *c = Content();
    constexpr int lx = 14, pitch = 28;
    auto row = [](int i) { return 24 + i * pitch; };

    // The level sensor and its references.
    TPanelImage *p = panel(c, "PanelLivello", 8, 8, 420, 300);
    label(p, "LabelSensoreLivello", QStringLiteral("Sensore livello"), lx, 10, 150);
    ComboSensore = combo(p, "ComboSensore", {}, 170, 10, 200, kCompactFieldHeight);
    GroupRifSensore = group(p, "GroupRifSensore", QString(), lx, 42, 390, 170);
    // Makes the quarter marks 1/4 to 4/4 with names numbered from 1: i = 0 gives LabelSensore1 and
    // EditLivello1 at top 24 - 6 = 18. The edits are not stored, so code that needs them must
    // build the same names.
    for (int i = 0; i < 4; ++i) {
        const QByteArray l = "LabelSensore" + QByteArray::number(i + 1);
        const QByteArray e = "EditLivello" + QByteArray::number(i + 1);
        label(GroupRifSensore, l.constData(), QString::number(i + 1) + QStringLiteral("/4"), 12, row(i) - 6, 90);
        AddEdit(GroupRifSensore, e.constData(), 110, row(i) - 6, 50, 1, 0, 255);
    }
    button(GroupRifSensore, "ButtonAccetta", QStringLiteral("Accetta"), 200, 18, 170, 30);
    label(GroupRifSensore, "LabelLivelloAD", QStringLiteral("Livello A/D"), 200, 56, 170);
    button(p, "ButtonMinLevel", QStringLiteral("MIN level"), lx, 222, 90, 30);
    LabelMinLevel = label(p, "LabelMinLevel", QStringLiteral("0"), 110, 226, 50);
    button(p, "ButtonMaxLevel", QStringLiteral("MAX level"), 170, 222, 90, 30);
    LabelMaxLevel = label(p, "LabelMaxLevel", QStringLiteral("0"), 266, 226, 50);
    button(p, "ButtonFindLevel", QStringLiteral("FIND"), lx, 260, 90, 30);
    LabelCommutatore = label(p, "LabelCommutatore", QStringLiteral("Commutatore"), 120, 264, 150);
    ComboCommutatore = combo(p, "ComboCommutatore", {}, 274, 264, 130, kCompactFieldHeight);
    LabelCommutatore->hide();
    ComboCommutatore->hide();

    // The gas pressure sensor.
    GroupSensorePressione = group(c, "GroupSensorePressione", QStringLiteral("Sensore pressione"), 8, 318, 420, 90);
    label(GroupSensorePressione, "LabelOffsetDiff", QStringLiteral("Offset"), 12, 26, 110);
    EditOffsetDiff =
        AddEdit(GroupSensorePressione, "EditOffsetDiff", 130, 26, 60, 1, -8000, 8000, QStringLiteral("mbar"));
    EditOffsetDiff->setProperty("Tag", 4);
    // Five characters are just enough for the longest entries, counting the minus sign: "-8000"
    // here and "12000" in the slope below. A wider range would need a larger limit.
    EditOffsetDiff->setMaxLength(5);
    label(GroupSensorePressione, "LabelPendenzaDiff", QStringLiteral("Pendenza"), 12, 56, 110);
    EditPendenzaDiff =
        AddEdit(GroupSensorePressione, "EditPendenzaDiff", 130, 56, 60, 1, 0, 12000, QStringLiteral("mbar/V"));
    EditPendenzaDiff->setProperty("Tag", 5);
    EditPendenzaDiff->setMaxLength(5);
    GroupSensorePressione->hide();

    // The engine-temperature sensor: parameters and curve.
    ShapeParametriTemp = shape(c, "ShapeParametriTemp", 436, 4, 432, 178);
    ShapeParametriTemp->hide();
    GroupParametriTemp =
        group(c, "GroupParametriTemp", QStringLiteral("Parametri sensore temperatura"), 440, 8, 424, 170);
    // The member pointer tells the loop which field of the page receives the new edit, so one
    // table covers name, caption, range and unit as well as the assignment.
    const struct {
        TNumericEdit *TTabSensore::*member;
        const char *name, *caption;
        double min, max;
        const char *unit;
    } temps[] = {{&TTabSensore::EditRPullUp, "EditRPullUp", "R pull-up", 1, 5000, "ohm"},
                 {&TTabSensore::EditDeltaT, "EditDeltaT", "Delta T", 1, 100, "\u00b0C"},
                 {&TTabSensore::EditTMin, "EditTMin", "T min", -40, 120, "\u00b0C"},
                 {&TTabSensore::EditTMax, "EditTMax", "T max", -40, 180, "\u00b0C"}};
    for (int i = 0; i < 4; ++i) {
        // Skips the four letters "Edit" and puts "Label" in their place: EditRPullUp gives
        // LabelRPullUp. Names in the table must therefore begin with that prefix.
        const QByteArray l = QByteArray("Label") + (temps[i].name + 4);
        label(GroupParametriTemp, l.constData(), QString::fromUtf8(temps[i].caption), 12, row(i), 150);
        this->*temps[i].member = AddEdit(GroupParametriTemp, temps[i].name, 170, row(i), 60, 1, temps[i].min,
                                         temps[i].max, QString::fromUtf8(temps[i].unit));
        (this->*temps[i].member)->setReadOnly(true);
    }
    // Disabling the group blocks its children, and the edits are read-only besides. Both have to
    // be lifted before the user can type: enabling the group alone shows the values as active but
    // still not editable.
    GroupParametriTemp->setEnabled(false);
    ShapeCaratteristicaTemp = shape(c, "ShapeCaratteristicaTemp", 436, 186, 432, 304);
    ShapeCaratteristicaTemp->hide();
    GroupCaratteristicaTemp = group(c, "GroupCaratteristicaTemp",
                                    QStringLiteral("Caratteristica sensore di temperatura motore"), 440, 190, 424, 296);
    label(GroupCaratteristicaTemp, "LabelInstr", QString(), 12, 22, 400);
    // The grid takes the height of all its points; its box shows nine whole
    // rows of them within the group and scrolls the rest, room kept for the
    // scroll bar.
    constexpr int curveRows = 9, curveHeight = 236 / curveRows * curveRows;
    ScrollBoxCaratteristicaTemp = new QScrollArea(GroupCaratteristicaTemp);
    ScrollBoxCaratteristicaTemp->setObjectName(QStringLiteral("ScrollBoxCaratteristicaTemp"));
    ScrollBoxCaratteristicaTemp->setFrameShape(QFrame::NoFrame);
    ScrollBoxCaratteristicaTemp->setFocusPolicy(Qt::NoFocus);
    // The grid must keep its own size here; a resizable widget would be fitted to the viewport
    // instead of simply scrolling at the height it was given.
    ScrollBoxCaratteristicaTemp->setWidgetResizable(false);
    ScrollBoxCaratteristicaTemp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBoxCaratteristicaTemp->setGeometry(12, 48, 400, curveHeight);
    // The width of a scroll bar depends on the style in use, so it is asked for, not assumed. The
    // grid is made narrower by that much, which keeps its last column clear of the vertical bar
    // and makes a horizontal one needless.
    const int bar = ScrollBoxCaratteristicaTemp->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    DrawGridTemp =
        AddDrawGrid(GroupCaratteristicaTemp, "DrawGridTemp", 4, curveRows, 0, 1, 0, 0, 400 - bar, curveHeight);
    // The grid was created as a child of the group; setWidget moves it into the scroll area, which
    // owns it from then on. Its position is from now on relative to the scrolled view.
    ScrollBoxCaratteristicaTemp->setWidget(DrawGridTemp);
    GroupCaratteristicaTemp->setEnabled(false);
    // This button and the next span the width of the group above, 440 to 690 and 700 to 864, with
    // a gap of ten pixels.
    ButtonNuoviParametri = button(c, "ButtonNuoviParametri", QStringLiteral("Nuovi parametri"), 440, 494, 250, 46);
    ButtonAccettaParametriTemp = button(c, "ButtonAccettaParametriTemp", QStringLiteral("Conferma"), 700, 494, 164, 46);
    CheckTempRiduttore = check(c, "CheckTempRiduttore", QStringLiteral("Temperatura riduttore"), 14, 420, 400);
    CheckTempGas = check(c, "CheckTempGas", QStringLiteral("Temperatura gas"), 14, 446, 400);
}

// Builds one panel with the choice of pressure gauge, the MAP selection and the guided search,
// then hides all the feature controls, so that the page opens with an empty panel until they are
// shown.
TTabPressione::TTabPressione(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(dm, TLiqPage::Pressione, "TabPressione", "ScrollBoxPressione", "PRESSIONE", parent)
{
    QWidget *c = Content();
    TPanelImage *p = panel(c, "PanelPressione", 8, 8, 520, 250);
    constexpr int lx = 14, fx = 260, fw = 220;
    label(p, "LabelTipoMisuratorePressione", QStringLiteral("Tipo misuratore pressione"), lx, 12, 240);
    ComboMisuratorePressione = combo(p, "ComboMisuratorePressione", {}, fx, 12, fw, kCompactFieldHeight);
    label(p, "LabelTipoPressioneMisurata", QStringLiteral("Tipo pressione misurata"), lx, 42, 240);
    ComboPressioneMisurata = combo(p, "ComboPressioneMisurata", {}, fx, 42, fw, kCompactFieldHeight);
    LabelTipoMap = label(p, "LabelTipoMap", QStringLiteral("Tipo MAP"), lx, 72, 240);
    // Qt makes radio buttons with the same parent exclude one another, so both belong to the panel
    // itself; a further pair for another choice would need a parent of its own.
    RadioMapInterno = radio(p, "RadioMapInterno", QStringLiteral("Interno"), fx, 72, 110);
    RadioMapEsterno = radio(p, "RadioMapEsterno", QStringLiteral("Esterno"), fx + 110, 72, 110);
    // The guided search of the external MAP's parameters: its button, and
    // while it runs the prompt with the cancel button beside it.
    GroupParametri = group(p, "GroupParametri", QStringLiteral("Parametri"), lx, 104, 490, 130);
    ButtonRicercaParametri = button(GroupParametri, "ButtonRicercaParametri", QStringLiteral("Ricerca parametri"), 12,
                                    24, 300, 36);
    LabelProcGuidata = note(GroupParametri, "LabelProcGuidata", QString(), 12, 68, 340);
    // The prompt and the cancel button are hidden one by one and are absent from FeatureControls,
    // so showing that whole list does not bring them up outside a running search.
    LabelProcGuidata->hide();
    ButtonAnnullaRicerca = pushButton(GroupParametri, "ButtonAnnullaRicerca", QStringLiteral("&Annulla"), 364, 72,
                                      110, 30);
    ButtonAnnullaRicerca->hide();
    // Must come after the controls are made, because FeatureControls finds them by name among the
    // existing children.
    for (QWidget *w : FeatureControls())
        w->hide();
}

// Collects the controls that are shown or hidden as one feature, by object name, searching the
// content at any depth; ButtonRicercaParametri is found although it sits inside GroupParametri. A
// name without a match is left out silently, so renaming a control above without changing this
// list drops it from the set. The button is listed besides its group because a widget hidden
// explicitly stays hidden when its parent is shown again.
QList<QWidget *> TTabPressione::FeatureControls() const
{
    QList<QWidget *> list;
    for (const char *name : {"LabelTipoMisuratorePressione", "ComboMisuratorePressione", "LabelTipoPressioneMisurata",
                             "ComboPressioneMisurata", "LabelTipoMap", "RadioMapInterno", "RadioMapEsterno",
                             "GroupParametri", "ButtonRicercaParametri"})
        if (QWidget *w = Content()->findChild<QWidget *>(QString::fromLatin1(name)))
            list.append(w);
    return list;
}

}  // namespace liq
