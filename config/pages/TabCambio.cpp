#include "TabCambio.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ButtonImage.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "Shape.h"

using namespace pagekit;

namespace {

// The warning sign beside the reset button (the edition's skin may replace it).
QPixmap warningPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tri;
    tri.moveTo(size / 2.0, 2);
    tri.lineTo(size - 2, size - 3);
    tri.lineTo(2, size - 3);
    tri.closeSubpath();
    p.fillPath(tri, QColor(0xF2, 0xC2, 0x00));
    p.setPen(QPen(QColor(0x40, 0x30, 0x00), 2));
    p.drawPath(tri);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(size / 2);
    p.setFont(f);
    p.drawText(QRect(0, size / 4, size, size * 3 / 4 - 2), Qt::AlignCenter, QStringLiteral("!"));
    return pm;
}

// An hourglass: the ECU is busy acquiring.
QPixmap busyPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal l = 3, r = size - 3, t = 1.5, b = size - 1.5, m = size / 2.0;
    QPainterPath glass;
    glass.moveTo(l, t);
    glass.lineTo(r, t);
    glass.lineTo(m + 1, m);
    glass.lineTo(r, b);
    glass.lineTo(l, b);
    glass.lineTo(m - 1, m);
    glass.closeSubpath();
    p.fillPath(glass, QColor(0xFF, 0xF4, 0xD0));
    QPainterPath sand;
    sand.moveTo(m, m + 1);
    sand.lineTo(r - 1.5, b - 0.5);
    sand.lineTo(l + 1.5, b - 0.5);
    sand.closeSubpath();
    p.fillPath(sand, QColor(0xD8, 0x9A, 0x20));
    p.setPen(QPen(QColor(0x40, 0x30, 0x00), 1.2));
    p.drawPath(glass);
    return pm;
}

}  // namespace

TTabCambio::TTabCambio(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Cambio, "TabCambio", "CAMBIO", parent)
{
    QFont f = font();
    f.setPixelSize(kCompactTextPixels);
    setFont(f);

    EditTempRiduttore = AddBoundEdit("EditTempRiduttore", 0, 0);
    EditTempGasCaldo = AddBoundEdit("EditTempGasCaldo", 0, 0);
    EditGiriCambio = AddBoundEdit("EditGiriCambio", 0, 0);
    EditRitMin = AddBoundEdit("EditRitMin", 0, 0);
    EditSovrapposizione = AddBoundEdit("EditSovrapposizione", 0, 0);
    EditCicchetto = AddBoundEdit("EditCicchetto", 0, 0);
    EditTempGas = AddBoundEdit("EditTempGas", 0, 0);
    EditGiriFiltro = AddBoundEdit("EditGiriFiltro", 0, 0);
    EditTempoFiltro = AddBoundEdit("EditTempoFiltro", 0, 0);
    EditAttivitaFiltro = AddBoundEdit("EditAttivitaFiltro", 0, 0);
    EditIniettateMinMonofuel = AddBoundEdit("EditIniettateMinMonofuel", 0, 0);
    EditIniettateMaxMonofuel = AddBoundEdit("EditIniettateMaxMonofuel", 0, 0);
    EditTempoMinMonofuel = AddBoundEdit("EditTempoMinMonofuel", 0, 0);
    EditTempoMaxMonofuel = AddBoundEdit("EditTempoMaxMonofuel", 0, 0);
    EditTMotorePerCambioBaf = AddBoundEdit("EditTMotorePerCambioBaf", 0, 0);
    EditTAriaPerCambioBaf = AddBoundEdit("EditTAriaPerCambioBaf", 0, 0);
    EditRitardoCambioObdBaf = AddBoundEdit("EditRitardoCambioObdBaf", 0, 0);
    EditCodeIniettore = AddBoundEdit("EditCodeIniettore", 0, 0);

    buildVehicle();
    buildChangeover();
    buildOptions();
    buildBaf();
    buildMonofuel();
    buildNotesAndReset();
}

void TTabCambio::buildVehicle()
{
    // Left column, top: what is installed on the vehicle.
    PanelTipoCambio = panel(this, "PanelTipoCambio", 6, 6, 400, 248);
    QWidget *p = PanelTipoCambio;
    constexpr int lx = 14, lw = 150, fx = 170, fw = 200, pitch = 30;
    auto row = [](int i) { return 8 + i * pitch; };

    LabelCarburante = label(p, "LabelCarburante", QStringLiteral("Carburante"), lx, row(0), lw);
    ComboCarburante = combo(p, "ComboCarburante", {QStringLiteral("GPL"), QStringLiteral("Metano")}, fx, row(0), fw,
                            kCompactFieldHeight);

    LabelFullGroup = label(p, "LabelFullGroup", QStringLiteral("Modalità di iniezione"), lx, row(1), lw);
    ComboFullGroup = combo(p, "ComboFullGroup", {}, fx, row(1), fw, kCompactFieldHeight);

    LabelTipoIniettore = label(p, "LabelTipoIniettore", QStringLiteral("Tipo iniettore"), lx, row(2), lw);
    ComboTipoIniettore = combo(p, "ComboTipoIniettore", {}, fx, row(2), fw, kCompactFieldHeight);
    // The injector's name stands in the combo box's place when the stored
    // type is not in the catalogue; the type code is never shown.
    LabelNameIniettore = label(p, "LabelNameIniettore", QStringLiteral("Nome iniettore"), lx, row(2), lw);
    LabelNameIniettore->hide();
    ShapeNameIniettore = backShape(p, "ShapeNameIniettore", fx - 2, row(2) - 2, fw + 4, kCompactFieldHeight + 4);
    ShapeNameIniettore->hide();
    EditNameIniettore = textEdit(p, "EditNameIniettore", fx, row(2), fw);
    EditNameIniettore->setMaxLength(20);
    EditNameIniettore->hide();
    LabelCodeIniettore = label(p, "LabelCodeIniettore", QStringLiteral("Codice iniettore"), lx, row(2), lw);
    LabelCodeIniettore->hide();
    ShapeCodeIniettore = backShape(p, "ShapeCodeIniettore", fx - 2, row(2) - 2, 64, kCompactFieldHeight + 4);
    ShapeCodeIniettore->hide();
    placeEdit(EditCodeIniettore, p, fx, row(2), 60, kCompactFieldHeight);
    EditCodeIniettore->hide();

    LabelRiduttore = label(p, "LabelRiduttore", QStringLiteral("Riduttore"), lx, row(3), lw);
    ComboRiduttore = combo(p, "ComboRiduttore", {QStringLiteral("STD"), QStringLiteral("MP"), QStringLiteral("HP")}, fx,
                           row(3), 90, kCompactFieldHeight);
    ComboRiduttore->hide();
    // Reducer pressure in bar, shown in the user's pressure unit; its limits
    // come from the data module at construction.
    EditRiduttore =
        edit(p, "EditRiduttore", fx, row(3), 70, 0.01, 0.6, 9.0, QStringLiteral("bar"), kCompactFieldHeight, muBar);

    LabelSegnaleGiri = label(p, "LabelSegnaleGiri", QStringLiteral("Segnale giri"), lx, row(4), lw);
    CheckSegnaleGiri = plainCheck(p, "CheckSegnaleGiri", QStringLiteral("Segnale giri"), lx, row(4), lw);
    CheckSegnaleGiri->hide();
    ComboSegnaleGiri = combo(p, "ComboSegnaleGiri", {QStringLiteral("Standard"), QStringLiteral("Debole")}, fx, row(4),
                             fw, kCompactFieldHeight);

    LabelCilindri = label(p, "LabelCilindri", QStringLiteral("Cilindri"), lx, row(5), lw);
    ComboCilindri = combo(p, "ComboCilindri",
                          {QStringLiteral("3 cilindri"), QStringLiteral("4 cilindri"), QStringLiteral("5 cilindri"),
                           QStringLiteral("6 cilindri"), QStringLiteral("8 cilindri")},
                          fx, row(5), fw, kCompactFieldHeight);

    LabelAccensione = label(p, "LabelAccensione", QStringLiteral("Accensione"), lx, row(6), lw);
    ComboAccensione = combo(p, "ComboAccensione",
                            {QStringLiteral("Monobobina"), QStringLiteral("Bibobina"), QStringLiteral("Contagiri"),
                             QStringLiteral("Contagiri 4 cil")},
                            fx, row(6), fw, kCompactFieldHeight);

    LabelCambio = label(p, "LabelCambio", QStringLiteral("Tipo di cambio"), lx, row(7), lw);
    ComboCambio = combo(
        p, "ComboCambio",
        {QStringLiteral("In accelerazione"), QStringLiteral("In decelerazione"), QStringLiteral("Partenza a gas")}, fx,
        row(7), fw, kCompactFieldHeight);
}

void TTabCambio::buildChangeover()
{
    // Left column, middle: the changeover thresholds (hidden in monofuel,
    // where the priming time and the monofuel panels take their place).
    PanelParametriCambio = panel(this, "PanelParametriCambio", 6, 260, 400, 156);
    QWidget *p = PanelParametriCambio;
    constexpr int lx = 14, lw = 270, fx = 290, fw = 56, pitch = 28;
    auto row = [](int i) { return 8 + i * pitch; };
    LabelGiriCambio = label(p, "LabelGiriCambio", QStringLiteral("Soglia giri per il cambio"), lx, row(0), lw);
    placeEdit(EditGiriCambio, p, fx, row(0), fw, kCompactFieldHeight);
    LabelTempRiduttore =
        label(p, "LabelTempRiduttore", QStringLiteral("Temperatura riduttore per il cambio"), lx, row(1), lw);
    placeEdit(EditTempRiduttore, p, fx, row(1), fw, kCompactFieldHeight);
    LabelRitardoCambio =
        label(p, "LabelRitardoCambio", QStringLiteral("Ritardo passaggio benzina-gas"), lx, row(2), lw);
    placeEdit(EditRitMin, p, fx, row(2), fw, kCompactFieldHeight);
    LabelSovrapposizione = label(p, "LabelSovrapposizione", QStringLiteral("Tempo di sovrapposizione"), lx, row(3), lw);
    placeEdit(EditSovrapposizione, p, fx, row(3), fw, kCompactFieldHeight);
    LabelTempGasCambio =
        label(p, "LabelTempGasCambio", QStringLiteral("Temperatura gas per il cambio"), lx, row(4), lw);
    placeEdit(EditTempGas, p, fx, row(4), fw, kCompactFieldHeight);
    LabelTempGasCambio->hide();
    EditTempGas->hide();


    // Monofuel: the priming time on the page, over the thresholds' place.
    LabelCicchetto = label(this, "LabelCicchetto", QStringLiteral("Tempo di cicchetto"), 20, 264, lw);
    placeEdit(EditCicchetto, this, 296, 264, fw, kCompactFieldHeight);
    LabelCicchetto->hide();
    EditCicchetto->hide();
}

void TTabCambio::buildOptions()
{
    // Right column, top: engine options, emergency starts.
    PanelCheckFlagExtra = panel(this, "PanelCheckFlagExtra", 412, 6, 396, 232);
    QWidget *p = PanelCheckFlagExtra;
    constexpr int lx = 14, pitch = 27, fx = 300;
    auto row = [](int i) { return 8 + i * pitch; };
    CheckPartenzaGasCaldo =
        plainCheck(p, "CheckPartenzaGasCaldo", QStringLiteral("Partenza a gas a motore caldo"), lx, row(0), 270);
    placeEdit(EditTempGasCaldo, p, fx, row(0), 44, kCompactFieldHeight);
    CheckValvetronik = plainCheck(p, "CheckValvetronik", QStringLiteral("Alzata valvole variabile"), lx, row(1), 360);
    CheckMultiAir = plainCheck(p, "CheckMultiAir", QStringLiteral("Comando valvole elettroidraulico"), lx, row(2), 360);
    CheckStartAndStop = plainCheck(p, "CheckStartAndStop", QStringLiteral("Start && Stop"), lx, row(3), 360);
    CheckTempGasBassa = plainCheck(p, "CheckTempGasBassa", QStringLiteral("Bassa temperatura gas"), lx, row(4), 270);
    EditTempGasBassa =
        edit(p, "EditTempGasBassa", fx, row(4), 44, 1, -20, 15, QStringLiteral("°C"), kCompactFieldHeight);
    EditTempGasBassa->hide();

    LabelPartenzeEmergenza =
        label(p, "LabelPartenzeEmergenza", QStringLiteral("Partenze in emergenza consentite"), lx, row(5), 230);
    LabelPartenze = label(p, "LabelPartenze", QStringLiteral("0/"), 246, row(5), 48);
    LabelPartenze->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditPartenzeEmergenza = edit(p, "EditPartenzeEmergenza", fx, row(5), 44, 1, 0, 255, QString(), kCompactFieldHeight);
    ButtonPartenze = button(p, "ButtonPartenze", QStringLiteral("Azzera partenze"), 236, row(6) - 1, 144, 25);

    LabelIstantaneo =
        label(p, "LabelIstantaneo", QStringLiteral("Num. iniettate nel passaggio tra i cilindri"), lx, row(7), 280);
    EditIstantaneoValue = edit(p, "EditIstantaneoValue", fx, row(7), 44, 1, 0, 15, QString(), kCompactFieldHeight);

    // Manual acquisition of the injection sequence (shown for the ECUs that
    // offer it).
    PanelSequenceAcquisition = panel(this, "PanelSequenceAcquisition", 412, 244, 396, 64);
    p = PanelSequenceAcquisition;
    CheckInjAcquisition =
        plainCheck(p, "CheckInjAcquisition", QStringLiteral("Acq. manuale seq. iniezione"), lx, 7, 278);
    ButtonSequenceAcquisition = new QPushButton(QStringLiteral("Acquisisci"), p);
    ButtonSequenceAcquisition->setObjectName(QStringLiteral("ButtonSequenceAcquisition"));
    ButtonSequenceAcquisition->setGeometry(294, 5, 90, 26);
    ButtonSequenceAcquisition->setProperty("Tag", 0);
    LabelRpmTachimetro =
        label(p, "LabelRpmTachimetro", QStringLiteral("Inserire i giri letti da tachimetro"), lx, 36, 252);
    EditRpmTachimetro =
        edit(p, "EditRpmTachimetro", 268, 36, 56, 1, 0, 9000, QStringLiteral("rpm"), kCompactFieldHeight);
    LabelRpmTachimetro->hide();
    EditRpmTachimetro->hide();
    // While the ECU acquires: a busy mark and the state text, in the rpm
    // entry's place (never shown together with it).
    LabelStatusInjAcq = label(p, "LabelStatusInjAcq", QString(), lx, 36, 20);
    LabelStatusInjAcq->setPixmap(busyPicture(16));
    LabelStatusInjAcq->setAlignment(Qt::AlignCenter);
    LabelStatoAcquisizioneSequenzaIniezione = label(p, "LabelStatoAcquisizioneSequenzaIniezione",
                                                    QStringLiteral("Acquisizione in corso..."), lx + 24, 36, 350);
    LabelStatusInjAcq->hide();
    LabelStatoAcquisizioneSequenzaIniezione->hide();
    PanelSequenceAcquisition->hide();
}

void TTabCambio::buildBaf()
{
    PanelBaf = panel(this, "PanelBaf", 412, 314, 396, 118);
    QWidget *p = PanelBaf;
    constexpr int lx = 14, lw = 190, fx = 208, pitch = 26;
    auto row = [](int i) { return 8 + i * pitch; };
    LabelTAriaPerCambioBaf =
        label(p, "LabelTAriaPerCambioBaf", QStringLiteral("Temp. aria per il cambio"), lx, row(0), lw);
    placeEdit(EditTAriaPerCambioBaf, p, fx, row(0), 44, kCompactFieldHeight);
    LabelTMotorePerCambioBaf =
        label(p, "LabelTMotorePerCambioBaf", QStringLiteral("Temp. motore per il cambio"), lx, row(1), lw);
    placeEdit(EditTMotorePerCambioBaf, p, fx, row(1), 44, kCompactFieldHeight);
    LabelRitardoCambioObdBaf = label(p, "LabelRitardoCambioObdBaf", QStringLiteral("Ritardo cambio"), lx, row(2), lw);
    placeEdit(EditRitardoCambioObdBaf, p, fx, row(2), 44, kCompactFieldHeight);
    // The temperatures that the ECU reads from the OBD, live: shown while
    // the OBD connection is up (the live refresh shows and hides the panel).
    PanelBafTempObd = new QWidget(p);
    PanelBafTempObd->setObjectName(QStringLiteral("PanelBafTempObd"));
    PanelBafTempObd->setGeometry(0, row(3), 396, 24);
    QWidget *t = PanelBafTempObd;
    LabelTAriaObdBaf = label(t, "LabelTAriaObdBaf", QStringLiteral("Temp. aria (OBD)"), lx, 0, 116);
    TAriaObdBaf = label(t, "TAriaObdBaf", QStringLiteral("---"), 132, 0, 36);
    TAriaObdBaf->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UnitLabelTAriaObdBaf = label(t, "UnitLabelTAriaObdBaf", QStringLiteral("°C"), 171, 0, 26);
    LabelTMotoreObdBaf = label(t, "LabelTMotoreObdBaf", QStringLiteral("Temp. motore (OBD)"), 200, 0, 134);
    TMotoreObdBaf = label(t, "TMotoreObdBaf", QStringLiteral("---"), 330, 0, 32);
    TMotoreObdBaf->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UnitLabelTMotoreObdBaf = label(t, "UnitLabelTMotoreObdBaf", QStringLiteral("°C"), 365, 0, 26);
    PanelBafTempObd->hide();
    PanelBaf->hide();
}

void TTabCambio::buildMonofuel()
{
    // Monofuel (general flag 0): two panels in one place, chosen by the radio
    // buttons; all hidden until the page shows them.
    RadioMonofuel1 = radio(this, "RadioMonofuel1", QStringLiteral("Avviamento stand-alone"), 20, 290, 190);
    RadioMonofuel1->setProperty("Tag", 0);
    RadioMonofuel1->setChecked(true);
    RadioMonofuel2 = radio(this, "RadioMonofuel2", QStringLiteral("Filtro"), 220, 290, 150);
    RadioMonofuel2->setProperty("Tag", 1);
    RadioMonofuel1->hide();
    RadioMonofuel2->hide();

    PanelMonofuel = panel(this, "PanelMonofuel", 6, 316, 400, 100);
    QWidget *p = PanelMonofuel;
    constexpr int lx = 14, c1 = 160, c2 = 270, pitch = 23;
    auto row = [](int i) { return 5 + i * pitch; };
    LabelAvviamento = heading(p, "LabelAvviamento", QStringLiteral("Avviamento"), lx, row(0), 140, 20);
    LabelMin = label(p, "LabelMin", QStringLiteral("Min"), c1, row(0), 60);
    LabelMax = label(p, "LabelMax", QStringLiteral("Max"), c2, row(0), 60);
    LabelTemperaturaMonofuel = label(p, "LabelTemperaturaMonofuel", QStringLiteral("Temperatura"), lx, row(1), 140);
    EditTempMinMonofuel =
        edit(p, "EditTempMinMonofuel", c1, row(1), 56, 1, -40, 120, QStringLiteral("°C"), kCompactFieldHeight);
    EditTempMinMonofuel->setProperty("Tag", 0);
    EditTempMaxMonofuel =
        edit(p, "EditTempMaxMonofuel", c2, row(1), 56, 1, -40, 120, QStringLiteral("°C"), kCompactFieldHeight);
    EditTempMaxMonofuel->setProperty("Tag", 1);
    LabelIniettateMonofuel = label(p, "LabelIniettateMonofuel", QStringLiteral("Iniettate"), lx, row(2), 140);
    placeEdit(EditIniettateMinMonofuel, p, c1, row(2), 56, kCompactFieldHeight);
    placeEdit(EditIniettateMaxMonofuel, p, c2, row(2), 56, kCompactFieldHeight);
    LabelTempoMonofuel = label(p, "LabelTempoMonofuel", QStringLiteral("Tempo"), lx, row(3), 140);
    placeEdit(EditTempoMinMonofuel, p, c1, row(3), 56, kCompactFieldHeight);
    placeEdit(EditTempoMaxMonofuel, p, c2, row(3), 56, kCompactFieldHeight);
    PanelMonofuel->hide();

    PanelMonofuel2 = panel(this, "PanelMonofuel2", 6, 316, 400, 100);
    p = PanelMonofuel2;
    constexpr int fx = 300, fpitch = 28;
    auto frow = [](int i) { return 10 + i * fpitch; };
    LabelGiriFiltro =
        label(p, "LabelGiriFiltro", QStringLiteral("Limite giri per filtro extrainiettate"), lx, frow(0), 280);
    placeEdit(EditGiriFiltro, p, fx, frow(0), 50, kCompactFieldHeight);
    LabelTempoFiltro =
        label(p, "LabelTempoFiltro", QStringLiteral("Filtro su iniettate benzina in avviamento"), lx, frow(1), 280);
    placeEdit(EditTempoFiltro, p, fx, frow(1), 50, kCompactFieldHeight);
    LabelAttivitaFiltro =
        label(p, "LabelAttivitaFiltro", QStringLiteral("Tempo di attività filtro in avviamento"), lx, frow(2), 280);
    placeEdit(EditAttivitaFiltro, p, fx, frow(2), 50, kCompactFieldHeight);
    PanelMonofuel2->hide();
}

void TTabCambio::buildNotesAndReset()
{
    // Left column, bottom: the ECU reset with its warning.
    ButtonReset = button(this, "ButtonReset", QStringLiteral("Azzera centralina"), 20, 436, 170, 44);
    ImageAttenzione = new QLabel(this);
    ImageAttenzione->setObjectName(QStringLiteral("ImageAttenzione"));
    ImageAttenzione->setGeometry(20, 496, 44, 44);
    ImageAttenzione->setPixmap(warningPicture(40));
    LabelRedAttention = heading(this, "LabelRedAttention", QStringLiteral("ATTENZIONE"), 74, 496, 320, 20);
    QPalette pal = LabelRedAttention->palette();
    pal.setColor(QPalette::WindowText, QColor(0xE1, 0x1F, 0x26));
    LabelRedAttention->setPalette(pal);
    LabelAttention = note(this, "LabelAttention",
                          QStringLiteral("Non staccare la pompa e non andare in riserva di benzina!"), 74, 518, 326, 44);

    // Right column, bottom: the configuration's notes.
    PanelNote = panel(this, "PanelNote", 412, 438, 396, 163);
    LabelTitleNoteConfig =
        heading(PanelNote, "LabelTitleNoteConfig", QStringLiteral("Note di configurazione"), 14, 8, 368, 20);
    MemoNoteConfig = memo(PanelNote, "MemoNoteConfig", 14, 32, 368, 120);
}

void TTabCambio::TabShow() {}
