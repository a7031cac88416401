#include "TabAutoTar.h"

#include "ConfigS.h"
#include "PageKit.h"

TTabAutoTar::TTabAutoTar(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::AutoTar, "TabAutoTar", "MODIFICA CALIBR", parent)
{
    using namespace pagekit;
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);

    const int lx = 8, lw = 398;
    PanelArricchimentoAcc = panel(this, "PanelArricchimentoAcc", lx, 8, lw, 88);
    LabelArricchimento = heading(PanelArricchimentoAcc, "LabelArricchimento",
                                 QStringLiteral("Arricchimento in accelerazione"), 12, 8, 330);
    ShapeArricchimentoOn = shape(PanelArricchimentoAcc, "ShapeArricchimentoOn", 354, 10, 30, 18, stEllipse);
    ShapeArricchimentoOn->SetBrushColor(Qt::yellow);
    ShapeArricchimentoOn->setVisible(false);
    ButtonMinus = pushButton(PanelArricchimentoAcc, "ButtonMinus", QStringLiteral("-"), 12, 42, 32, 30);
    TrackBarArricchimento = trackBar(PanelArricchimentoAcc, "TrackBarArricchimento", -50, 50, 52, 44, 294);
    ButtonPlus = pushButton(PanelArricchimentoAcc, "ButtonPlus", QStringLiteral("+"), 354, 42, 32, 30);

    PanelExtraInj = panel(this, "PanelExtraInj", lx, 104, lw, 158);
    CheckExtraInj =
        check(PanelExtraInj, "CheckExtraInj", QStringLiteral("Sensibilit\u00E0 extrainiettate"), 12, 8, 374);
    ButtonMinusExtraInj = pushButton(PanelExtraInj, "ButtonMinusExtraInj", QStringLiteral("-"), 12, 40, 32, 30);
    TrackBarExtraInj = trackBar(PanelExtraInj, "TrackBarExtraInj", 0, 18, 52, 42, 190);
    ButtonPlusExtraInj = pushButton(PanelExtraInj, "ButtonPlusExtraInj", QStringLiteral("+"), 250, 40, 32, 30);
    EditTempoExtrainiettate =
        edit(PanelExtraInj, "EditTempoExtrainiettate", 296, 43, 48, 0.02, 0, 3.6, QStringLiteral("ms"));
    EditTempoExtrainiettate->setEnabled(false);
    CheckTagliaExtraIniettate =
        check(PanelExtraInj, "CheckTagliaExtraIniettate", QStringLiteral("Taglio extrainiettate"), 12, 84, 374);
    LabelRiconoscimentoExtrainiettate = label(PanelExtraInj, "LabelRiconoscimentoExtrainiettate",
                                              QStringLiteral("Riconoscimento extrainiettate"), 12, 118, 222);
    EditRiconoscimentoExtrainiettate =
        place(AddBoundEdit("EditRiconoscimentoExtrainiettate", 0, 0, 56), PanelExtraInj, 244, 117);

    // Carburation: the four loads top to bottom, idle and off-idle columns;
    // the ball runs down the scale between the captions and the edits.
    PanelCorrCarb = panel(this, "PanelCorrCarb", lx, 270, lw, 260);
    LabelCarbCorr = heading(PanelCorrCarb, "LabelCarbCorr", QStringLiteral("Correzioni carburazione (%)"), 12, 8, 374);
    LabelCorrMinimo =
        label(PanelCorrCarb, "LabelCorrMinimo", QStringLiteral("Minimo"), 190, 36, 80, 22, Qt::AlignCenter);
    LabelCorrFuoriMinimo =
        label(PanelCorrCarb, "LabelCorrFuoriMinimo", QStringLiteral("Fuori minimo"), 282, 36, 104, 22, Qt::AlignCenter);
    ImagePallino = picture(PanelCorrCarb, "ImagePallino", 160, 62, 16, 184, true);
    ImagePallino->setStyleSheet(QStringLiteral("background-color: #d8d8d8; border-radius: 4px;"));
    ImageGreenBall = picture(PanelCorrCarb, "ImageGreenBall", 160, 62, 16, 16, true);
    ImageGreenBall->setStyleSheet(QStringLiteral("background-color: #20b020; border-radius: 8px;"));
    ImageRedBall = picture(PanelCorrCarb, "ImageRedBall", 160, 62, 16, 16, false);
    ImageRedBall->setStyleSheet(QStringLiteral("background-color: #e11f26; border-radius: 8px;"));
    ImageMappa = picture(PanelCorrCarb, "ImageMappa", 0, 0, 60, 24);
    ImageMappaSel = picture(PanelCorrCarb, "ImageMappaSel", 0, 0, 60, 24);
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
    int y = 66, tag = 0;
    for (const auto &r : rows) {
        *r.l = label(PanelCorrCarb, r.label, QString::fromUtf8(r.caption), 12, y, 144);
        *r.m = edit(PanelCorrCarb, r.idle, 202, y - 1, 56, 1, -50, 50);
        *r.fm = edit(PanelCorrCarb, r.offIdle, 306, y - 1, 56, 1, -50, 50);
        (*r.m)->setProperty("Tag", tag++);
        (*r.fm)->setProperty("Tag", tag++);
        y += 48;
    }

    // Right column: OBD options and the lean-out.
    const int rx = 414, rw = 392;
    PanelObd = panel(this, "PanelObd", rx, 8, rw, 368);
    LabelTipoObd = label(PanelObd, "LabelTipoObd", QStringLiteral("Tipo OBD"), 12, 12, 120);
    ComboTipoObd =
        combo(PanelObd, "ComboTipoObd",
              {QStringLiteral("Auto"), QStringLiteral("1: ISO9141-2"), QStringLiteral("2: KWP-2000 Fast Init"),
               QStringLiteral("3: KWP-2000 Slow Init"), QStringLiteral("6: CAN Standard 250 kbps"),
               QStringLiteral("7: CAN Extended 250 kbps"), QStringLiteral("8: CAN Standard 500 kbps"),
               QStringLiteral("9: CAN Extended 500 kbps"), QStringLiteral("None")},
              140, 11, 220);
    LabelCurrObdConnectionType =
        label(PanelObd, "LabelCurrObdConnectionType", QStringLiteral("Tipo connessione trovata:"), 12, 46, 190);
    LabelCurrObdConnectionTypeResult = label(PanelObd, "LabelCurrObdConnectionTypeResult", QString(), 204, 46, 176);
    LabelCurrObdConnectionType->setVisible(false);
    LabelCurrObdConnectionTypeResult->setVisible(false);
    CheckAdattativita = check(PanelObd, "CheckAdattativita", QStringLiteral("Adattativit\u00E0"), 12, 80, 368);
    LabelTipoCorrettori = label(PanelObd, "LabelTipoCorrettori", QStringLiteral("Correttori benzina"), 12, 112, 368);
    // Each note beside its radio button, on as many lines as its text takes
    // (two at most), its first line level with the radio button's caption.
    RadioAdattaDiritti = radio(PanelObd, "RadioAdattaDiritti", QStringLiteral("diritti"), 24, 140, 110, 0);
    LabelAdattaNota1 = note(PanelObd, "LabelAdattaNota1", QStringLiteral("(+ = arricchimento)"), 140, 142, 244);
    RadioAdattaInvertiti = radio(PanelObd, "RadioAdattaInvertiti", QStringLiteral("invertiti"), 24, 186, 110, 1);
    LabelAdattaNota2 = note(PanelObd, "LabelAdattaNota2", QStringLiteral("(+ = smagrimento)"), 140, 188, 244);
    CheckAzzeraErroriObd = check(PanelObd, "CheckAzzeraErroriObd",
                                 QStringLiteral("Abilita la cancellazione errori completa"), 12, 234, 368);
    CheckAzzeraBlackListObd = check(PanelObd, "CheckAzzeraBlackListObd",
                                    QStringLiteral("Abilita la cancellazione selettiva degli errori"), 12, 264, 368);
    CheckBloccoAdattativitaAlMinimo = check(PanelObd, "CheckBloccoAdattativitaAlMinimo",
                                            QStringLiteral("Blocco adattativit\u00E0 al minimo"), 12, 294, 368);
    LabelSogliaGiriPerAdattativita = label(PanelObd, "LabelSogliaGiriPerAdattativita",
                                           QStringLiteral("Soglia giri per adattativit\u00E0"), 12, 330, 220);
    EditSogliaGiriPerAdattativita = edit(PanelObd, "EditSogliaGiriPerAdattativita", 240, 329, 64, 1, 0, 8000);
    // Shown by the layout for the ECUs that have them.
    for (QWidget *w : std::initializer_list<QWidget *>{CheckAzzeraErroriObd, CheckAzzeraBlackListObd,
                                                       CheckBloccoAdattativitaAlMinimo, LabelSogliaGiriPerAdattativita,
                                                       EditSogliaGiriPerAdattativita})
        w->setVisible(false);

    PanelSmagrimento = panel(this, "PanelSmagrimento", rx, 384, rw, 56);
    ShapeBackSmagrimento = shape(PanelSmagrimento, "ShapeBackSmagrimento", 8, 14, 6, 28, stRectangle);
    ShapeBackSmagrimento->SetBrushColor(colour(kShapeColour));
    LabelSmagrimento =
        label(PanelSmagrimento, "LabelSmagrimento", QStringLiteral("Smagrimento motori Mazda"), 22, 17, 210);
    EditSmagrimento = place(AddBoundEdit("EditSmagrimento", 0, 0, 56), PanelSmagrimento, 240, 16);
}

void TTabAutoTar::TabShow()
{
    // The live tick's next call draws the carburation zone and its ball.
    Form().MarkerRedrawCounter = 50;
}
