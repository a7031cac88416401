#include "TabKCoefficienti.h"

#include "PageKit.h"

TTabKCoefficienti::TTabKCoefficienti(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::KCoefficienti, "TabKCoefficienti", "MAPPA", parent)
{
    using namespace pagekit;
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);

    // The K map fills the left of the page; the adaptive map lies over it.
    PanelImageMappa = panel(this, "PanelImageMappa", 8, 8, 600, 591);
    DrawGridK = place(AddGrid("DrawGridK", 13, 13, 1, 1, 0, 0, 552, 533, true), PanelImageMappa, 22, 28);
    DrawGridAdatta = place(AddGrid("DrawGridAdatta", 7, 13, 1, 1, 0, 0, 552, 533, false), PanelImageMappa, 22, 28);
    PanelLabelMappa = panel(PanelImageMappa, "PanelLabelMappa", 22, 28, 70, 41);
    PanelLabelMappa->SetCaption(QStringLiteral("T.inj - RPM"));
    QFont small = f;
    small.setPixelSize(11);
    PanelLabelMappa->setFont(small);

    const int x = 616, w = 190;
    PanelSwitchMappa = panel(this, "PanelSwitchMappa", x, 8, w, 70);
    RadioMappaCal = radio(PanelSwitchMappa, "RadioMappaCal", QStringLiteral("Mappa calibrazione"), 12, 10, 170, 0);
    RadioMappaCal->setChecked(true);
    RadioAdatta = radio(PanelSwitchMappa, "RadioAdatta", QStringLiteral("Mappa correzioni"), 12, 38, 170, 1);

    CheckColor = check(this, "CheckColor", QStringLiteral("Celle colorate"), x + 12, 86, 170);
    CheckColor->setChecked(true);

    PanelIncDecMappaK = panel(this, "PanelIncDecMappaK", x, 116, w, 56);
    ButtonMappaKUp = pushButton(PanelIncDecMappaK, "ButtonMappaKUp", QStringLiteral("\u25B2"), 12, 12, 36, 32);
    ButtonMappaKUp->setToolTip(QStringLiteral("ctrl+shif+UP"));
    ButtonMappaKDown = pushButton(PanelIncDecMappaK, "ButtonMappaKDown", QStringLiteral("\u25BC"), 54, 12, 36, 32);
    ButtonMappaKDown->setToolTip(QStringLiteral("ctrl+shif+DOWN"));
    EditMappaKStep = edit(PanelIncDecMappaK, "EditMappaKStep", 114, 16, 52, 1, 1, 254);
    EditMappaKStep->setText(QStringLiteral("2"));

    PanelCorrettori = panel(this, "PanelCorrettori", x, 180, w, 150);
    auto row = [this](const char *caption, const char *cName, const char *img0, const char *lab0, const char *img1,
                      const char *lab1, const char *unit, int y, QLabel *&c, QLabel *&i0, QLabel *&l0, QLabel *&i1,
                      QLabel *&l1, QLabel *&u) {
        c = label(PanelCorrettori, cName, QString::fromUtf8(caption), 12, y, 166);
        i0 = picture(PanelCorrettori, img0, 12, y + 28, 18, 18, true);
        l0 = label(PanelCorrettori, lab0, QStringLiteral("n.d."), 34, y + 26, 52);
        i1 = picture(PanelCorrettori, img1, 92, y + 28, 18, 18, true);
        l1 = label(PanelCorrettori, lab1, QStringLiteral("n.d."), 114, y + 26, 48);
        u = label(PanelCorrettori, unit, QStringLiteral("%"), 164, y + 26, 16, 22, Qt::AlignCenter);
        u->setAutoFillBackground(true);
    };
    row("Correttore lento", "LabelCorrSlow", "ImageCorrSlow0", "LabCorrSlow0", "ImageCorrSlow1", "LabCorrSlow1",
        "LabelUnitCorrSlow", 8, LabelCorrSlow, ImageCorrSlow0, LabCorrSlow0, ImageCorrSlow1, LabCorrSlow1,
        LabelUnitCorrSlow);
    row("Correttore veloce", "LabelCorrFast", "ImageCorrFast0", "LabCorrFast0", "ImageCorrFast1", "LabCorrFast1",
        "LabelUnitCorrFast", 62, LabelCorrFast, ImageCorrFast0, LabCorrFast0, ImageCorrFast1, LabCorrFast1,
        LabelUnitCorrFast);
    // The ECU runs without the lambda loop (shown and enabled by the live refresh).
    LabelOpenLoop = label(PanelCorrettori, "LabelOpenLoop", QStringLiteral("OPEN LOOP"), 12, 118, 166, 24,
                          Qt::AlignCenter);
    {
        QFont bold = LabelOpenLoop->font();
        bold.setBold(true);
        LabelOpenLoop->setFont(bold);
    }
    LabelOpenLoop->hide();

    ButtonModificaRifTar =
        button(this, "ButtonModificaRifTar", QStringLiteral("Mod. riferimenti mappa"), x, 487, w, 52);
    ButtonAzzeraMappa = button(this, "ButtonAzzeraMappa", QStringLiteral("Azzera mappa"), x, 547, w, 52);

    ImageFixedCell = picture(this, "ImageFixedCell", 0, 0, 40, 40);
    ImageFixedCell12 = picture(this, "ImageFixedCell12", 0, 0, 40, 40);
    ImageCell = picture(this, "ImageCell", 0, 0, 40, 40);
    ImageCell12 = picture(this, "ImageCell12", 0, 0, 40, 40);
    ImageCellSel = picture(this, "ImageCellSel", 0, 0, 40, 40);
    ImageCellSel12 = picture(this, "ImageCellSel12", 0, 0, 40, 40);
    ImageSelected = picture(this, "ImageSelected", 0, 0, 40, 40);
    ImageMap = picture(this, "ImageMap", 0, 0, 40, 40);
    ImageGreenBallEmi = picture(this, "ImageGreenBallEmi", 0, 0, 16, 16);
    ImageRedBallEmi = picture(this, "ImageRedBallEmi", 0, 0, 16, 16);
}

void TTabKCoefficienti::TabShow()
{}
