#include "TabSensore.h"

#include <QCheckBox>
#include <QLabel>

#include "ButtonImage.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageKit.h"
#include "PanelImage.h"

using namespace pagekit;

namespace {
constexpr int kPitch = 28;
int row(int i) { return 8 + i * kPitch; }
}  // namespace

TTabSensore::TTabSensore(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Sensore, "TabSensore", "SENSORI", parent)
{
    QFont f = font();
    f.setPixelSize(kCompactTextPixels);
    setFont(f);
    EditCorrBancata2KX46 = AddBoundEdit("EditCorrBancata2KX46", 0, 0);
    EditRitornoBenzina = AddBoundEdit("EditRitornoBenzina", 0, 0);
    EditRitardoAttivazioneIniettori = AddBoundEdit("EditRitardoAttivazioneIniettori", 0, 0);
    EditPiccoRiscaldamento = AddBoundEdit("EditPiccoRiscaldamento", 0, 0);
    EditPeriodoRiscaldamento = AddBoundEdit("EditPeriodoRiscaldamento", 0, 0);
    EditTempRiscaldamento = AddBoundEdit("EditTempRiscaldamento", 0, 0);

    buildLevel();
    buildPressure();
    buildValves();
}

void TTabSensore::buildLevel()
{
    // Left column, top: the level sensor with its thresholds and their
    // acquisition, then the return to petrol and the diagnosis limits.
    PanelSensori = panel(this, "PanelSensori", 6, 6, 400, row(10) - 4);
    QWidget *p = PanelSensori;
    constexpr int lx = 14;
    LabelSensoreLivello = label(p, "LabelSensoreLivello", QStringLiteral("Sensore livello"), lx, row(0), 140);
    ComboSensore = combo(p, "ComboSensore",
                         {QStringLiteral("QEV"), QStringLiteral("0 - 90 ohm"), QStringLiteral("Non std"),
                          QStringLiteral("Non std invertito")},
                         160, row(0), 200, kCompactFieldHeight);
    QLabel **labels[] = {&LabelSensore1, &LabelSensore2, &LabelSensore3, &LabelSensore4};
    TNumericEdit **edits[] = {&EditLivello1, &EditLivello2, &EditLivello3, &EditLivello4};
    const char *labelNames[] = {"LabelSensore1", "LabelSensore2", "LabelSensore3", "LabelSensore4"};
    const char *editNames[] = {"EditLivello1", "EditLivello2", "EditLivello3", "EditLivello4"};
    for (int i = 0; i < 4; ++i) {
        *labels[i] = label(p, labelNames[i], QStringLiteral("Livello %1").arg(i + 1), lx, row(i + 1), 100);
        *edits[i] = edit(p, editNames[i], 120, row(i + 1), 44, 1, 0, 255, QString(), kCompactFieldHeight);
    }
    constexpr int bx = 196, bw = 100;
    ButtonMinLevel = button(p, "ButtonMinLevel", QStringLiteral("MIN level"), bx, row(1) - 1, bw, 25);
    LabelMinLevel = label(p, "LabelMinLevel", QStringLiteral("0"), bx + bw + 10, row(1), 60);
    ButtonMaxLevel = button(p, "ButtonMaxLevel", QStringLiteral("MAX level"), bx, row(2) - 1, bw, 25);
    LabelMaxLevel = label(p, "LabelMaxLevel", QStringLiteral("0"), bx + bw + 10, row(2), 60);
    ButtonFindLevel = button(p, "ButtonFindLevel", QStringLiteral("FIND"), bx, row(3) - 1, bw, 25);
    ButtonAccetta = button(p, "ButtonAccetta", QStringLiteral("&Conferma"), bx, row(4) - 1, bw, 25);
    LabelLivelloAD = label(p, "LabelLivelloAD", QStringLiteral("Livello A/D"), lx, row(5), 200);

    constexpr int fx = 300;
    CheckRitornoBenzina = plainCheck(p, "CheckRitornoBenzina",
                                     QStringLiteral("&Ritorno a benzina con basso livello gas"), lx, row(6), 370);
    LabelRitornoBenzina =
        label(p, "LabelRitornoBenzina", QStringLiteral("Tempo di bassa pressione per il ritorno"), lx, row(7), 280);
    placeEdit(EditRitornoBenzina, p, fx, row(7), 44, kCompactFieldHeight);
    LabelBassaPressione =
        label(p, "LabelBassaPressione", QStringLiteral("Valore di bassa pressione per il ritorno"), lx, row(8), 280);
    // Low-pressure threshold in bar, shown in the user's pressure unit; its
    // limits come from the data module at construction.
    EditBassaPressione = edit(p, "EditBassaPressione", fx, row(8), 44, 0.005, 0.4, 2.0, QStringLiteral("bar"),
                              kCompactFieldHeight, muBar);
    LabelHighTemp =
        label(p, "LabelHighTemp", QStringLiteral("Valore di alta temperatura per diagnosi"), lx, row(9), 280);
    EditHighTemp = edit(p, "EditHighTemp", fx, row(9), 44, 1, 110, 140, QStringLiteral("°C"), kCompactFieldHeight);

    // Left column, bottom: the banks of ECU model 93 (shown by the page).
    PanelBancateKX46 = panel(this, "PanelBancateKX46", 6, PanelSensori->geometry().bottom() + 7, 400, row(2) + 4);
    p = PanelBancateKX46;
    LabelNumeroSondeKX46 = label(p, "LabelNumeroSondeKX46", QStringLiteral("Numero bancate"), lx, row(0), 200);
    ComboNumeroSondeKX46 = combo(p, "ComboNumeroSondeKX46", {QStringLiteral("1"), QStringLiteral("2")}, 230, row(0), 60,
                                 kCompactFieldHeight);
    LabelCorrBancata2KX46 = label(p, "LabelCorrBancata2KX46", QStringLiteral("Correttore 2° bancata"), lx, row(1), 200);
    placeEdit(EditCorrBancata2KX46, p, 230, row(1), 44, kCompactFieldHeight);
    PanelBancateKX46->hide();
}

void TTabSensore::buildPressure()
{
    // Right column, top: pressure and MAP sensors, temperature sensors and
    // the advance variator.
    PanelPressione = panel(this, "PanelPressione", 412, 6, 396, row(8) + 2);
    QWidget *p = PanelPressione;
    constexpr int lx = 14, lw = 150, fx = 168, fw = 200;
    LabelSensorePressione = label(p, "LabelSensorePressione", QStringLiteral("Sensore pressione"), lx, row(0), lw);
    ComboSensorePressione =
        combo(p, "ComboSensorePressione", {QStringLiteral("PX761"), QStringLiteral("PX744"), QStringLiteral("Custom")},
              fx, row(0), fw, kCompactFieldHeight);
    // The calibration of a custom gas pressure sensor (shown for "Custom").
    LabelOffsetDiff = label(p, "LabelOffsetDiff", QStringLiteral("Offset"), lx + 10, row(1), 54);
    EditOffsetDiff = edit(p, "EditOffsetDiff", 78, row(1), 48, 1, -2000, 2000, QStringLiteral("mbar"),
                          kCompactFieldHeight, muMilliBar);
    LabelPendenzaDiff = label(p, "LabelPendenzaDiff", QStringLiteral("Pendenza"), 188, row(1), 66);
    EditPendenzaDiff = edit(p, "EditPendenzaDiff", 258, row(1), 48, 1, 0, 3000, QStringLiteral("mbar/V"),
                            kCompactFieldHeight, muMilliBarOnV);
    for (QWidget *w : {static_cast<QWidget *>(LabelOffsetDiff), static_cast<QWidget *>(EditOffsetDiff),
                       static_cast<QWidget *>(LabelPendenzaDiff), static_cast<QWidget *>(EditPendenzaDiff)})
        w->hide();
    EditOffsetDiff->setMaxLength(5);
    EditPendenzaDiff->setMaxLength(5);
    EditOffsetDiff->setProperty("Tag", 4);
    EditPendenzaDiff->setProperty("Tag", 5);

    LabelSensoreMap = label(p, "LabelSensoreMap", QStringLiteral("Sensore MAP"), lx, row(2), lw);
    ComboSensoreMap = combo(p, "ComboSensoreMap", {QStringLiteral("Standard"), QStringLiteral("Custom")}, fx, row(2),
                            fw, kCompactFieldHeight);
    LabelOffset = label(p, "LabelOffset", QStringLiteral("Offset"), lx + 10, row(3), 54);
    EditOffset =
        edit(p, "EditOffset", 78, row(3), 48, 1, -2000, 2000, QStringLiteral("mbar"), kCompactFieldHeight, muMilliBar);
    LabelPendenza = label(p, "LabelPendenza", QStringLiteral("Pendenza"), 188, row(3), 66);
    EditPendenza = edit(p, "EditPendenza", 258, row(3), 48, 1, 0, 2000, QStringLiteral("mbar/V"), kCompactFieldHeight,
                        muMilliBarOnV);
    EditOffset->setMaxLength(5);
    EditPendenza->setMaxLength(5);
    EditOffset->setProperty("Tag", 2);
    EditPendenza->setProperty("Tag", 3);

    LabelTipoTempGas = label(p, "LabelTipoTempGas", QStringLiteral("NTC temp gas"), lx, row(4), lw);
    ComboTempRiduttore = combo(p, "ComboTempRiduttore",
                               {QStringLiteral("1k Movrel"), QStringLiteral("2k Pelmik"), QStringLiteral("2k2 Bosch"),
                                QStringLiteral("4k7 Qev"), QStringLiteral("8k5 Brascotte"),
                                QStringLiteral("10k Fujicura"), QStringLiteral("10k Sensata"), QString()},
                               fx, row(4), fw, kCompactFieldHeight);
    LabelTipoTempMot = label(p, "LabelTipoTempMot", QStringLiteral("NTC temp motore"), lx, row(5), lw);
    ComboTempMotore = combo(p, "ComboTempMotore", {QStringLiteral("2k2"), QStringLiteral("4k7"), QStringLiteral("10k")},
                            fx, row(5), fw, kCompactFieldHeight);
    LabelVariatore = label(p, "LabelVariatore", QStringLiteral("Variatore di anticipo"), lx, row(6), lw);
    ComboVariatore = combo(p, "ComboVariatore",
                           {QStringLiteral("non usato"), QStringLiteral("3 gradi"), QStringLiteral("6 gradi"),
                            QStringLiteral("9 gradi"), QStringLiteral("12 gradi")},
                           fx, row(6), fw, kCompactFieldHeight);
    CheckVariatore = plainCheck(p, "CheckVariatore", QStringLiteral("Lettura giri da variatore"), lx, row(7), 360);
}

void TTabSensore::buildValves()
{
    // Right column, middle: solenoid valves and options.
    PanelElettrovalvole = panel(this, "PanelElettrovalvole", 412, PanelPressione->geometry().bottom() + 7, 396,
                                row(6) + 2);
    QWidget *p = PanelElettrovalvole;
    constexpr int lx = 14;
    CheckElettrovalvole = plainCheck(p, "CheckElettrovalvole",
                                     QStringLiteral("&Elettrovalvole gas aperte con anticipo"), lx, row(0), 370);
    CheckPosteriore = plainCheck(p, "CheckPosteriore", QStringLiteral("Elettrovalvola &posteriore con filo dedicato"),
                                 lx, row(1), 370);
    CheckSvuotamentoSerbatoio =
        plainCheck(p, "CheckSvuotamentoSerbatoio", QStringLiteral("Maggiore svuotamento serbatoio"), lx, row(2), 370);
    CheckCompensazioneAutoPressGas = plainCheck(p, "CheckCompensazioneAutoPressGas",
                                                QStringLiteral("Compens. automatica press. gas"), lx, row(3), 370);
    CheckCompensazioneAutoPressGas->hide();
    LabelRitardoAttivazioneIniettori =
        label(p, "LabelRitardoAttivazioneIniettori", QStringLiteral("Ritardo attivazione elettrovalvola-iniettori"), lx,
              row(4), 286);
    placeEdit(EditRitardoAttivazioneIniettori, p, 302, row(4), 44, kCompactFieldHeight);
    LabelRitardoAttivazioneIniettori->hide();
    EditRitardoAttivazioneIniettori->hide();
    LabelCommutatore = label(p, "LabelCommutatore", QStringLiteral("Tipo commutatore"), lx, row(5), 150);
    ComboCommutatore = combo(p, "ComboCommutatore", {QStringLiteral("con indicatore"), QStringLiteral("solo pulsante")},
                             168, row(5), 200, kCompactFieldHeight);
    LabelCommutatore->hide();
    ComboCommutatore->hide();

    // Right column, bottom: injector heating.
    PanelRiscaldamento = panel(this, "PanelRiscaldamento", 412, PanelElettrovalvole->geometry().bottom() + 7, 396,
                               row(3) + 2);
    p = PanelRiscaldamento;
    constexpr int fx = 288;
    CheckRiscaldamentoIniettori =
        plainCheck(p, "CheckRiscaldamentoIniettori", QStringLiteral("Riscaldamento iniettori"), lx, row(0), 260);
    placeEdit(EditTempRiscaldamento, p, fx, row(0), 50, kCompactFieldHeight);
    LabelPiccoRiscaldamento = label(p, "LabelPiccoRiscaldamento", QStringLiteral("Tempo di picco"), lx, row(1), 260);
    placeEdit(EditPiccoRiscaldamento, p, fx, row(1), 50, kCompactFieldHeight);
    LabelPeriodoRiscaldamento =
        label(p, "LabelPeriodoRiscaldamento", QStringLiteral("Periodo di attivazione"), lx, row(2), 260);
    placeEdit(EditPeriodoRiscaldamento, p, fx, row(2), 50, kCompactFieldHeight);
}

void TTabSensore::TabShow() {}
