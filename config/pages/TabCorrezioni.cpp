#include "TabCorrezioni.h"

#include "PageKit.h"

TTabCorrezioni::TTabCorrezioni(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Correzioni, "TabCorrezioni", "CORREZIONI", parent)
{
    using namespace pagekit;
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);

    PanelImageCorrezioni = panel(this, "PanelImageCorrezioni", 8, 8, 440, 330);
    QWidget *pc = PanelImageCorrezioni;
    LabelCorrezioniPressione =
        heading(pc, "LabelCorrezioniPressione", QStringLiteral("Correzioni pressione gas (bar)"), 12, 10, 416);
    DrawGridPressDiff = place(AddGrid("DrawGridPressDiff", 15, 2, 0, 0, 0, 0, 420, 60, true), pc, 12, 36);
    LabelRiferimentiRid =
        heading(pc, "LabelRiferimentiRid", QStringLiteral("Correzioni temperatura riduttore (\u00B0C)"), 12, 116, 416);
    DrawGridTempRid = place(AddGrid("DrawGridTempRid", 9, 2, 0, 0, 0, 0, 351, 60, true), pc, 12, 142);
    PanelCorrezioniTemperaturaGas = new QWidget(pc);
    PanelCorrezioniTemperaturaGas->setObjectName(QStringLiteral("PanelCorrezioniTemperaturaGas"));
    PanelCorrezioniTemperaturaGas->setGeometry(0, 222, 440, 96);
    LabelRiferimentiGas = heading(PanelCorrezioniTemperaturaGas, "LabelRiferimentiGas",
                                  QStringLiteral("Correzioni temperatura gas (\u00B0C)"), 12, 0, 416);
    DrawGridTempGas =
        place(AddGrid("DrawGridTempGas", 9, 2, 0, 0, 0, 0, 351, 60, true), PanelCorrezioniTemperaturaGas, 12, 26);

    // Shown and arranged by the layout.
    PanelOffset = panel(this, "PanelOffset", 456, 8, 350, 144);
    const struct {
        const char *label, *caption, *edit;
        QLabel **l;
        TNumericEdit **e;
        bool bound;
    } rows[] = {{"LabelExtraIniettate", "Extra iniettate benzina", "EditTempoBenzExtra", &LabelExtraIniettate,
                 &EditTempoBenzExtra, true},
                {"LabelTempoMortoBenz", "Offset iniettori benzina", "EditTempoMortoBenz", &LabelTempoMortoBenz,
                 &EditTempoMortoBenz, false},
                {"LabelExtraIniettate2", "Extra iniettate gas", "EditTempoGasExtra", &LabelExtraIniettate2,
                 &EditTempoGasExtra, true},
                {"LabelTempoMortoGas", "Offset iniettori gas", "EditTempoMortoGas", &LabelTempoMortoGas,
                 &EditTempoMortoGas, false}};
    int y = 10;
    for (const auto &r : rows) {
        *r.l = label(PanelOffset, r.label, QString::fromUtf8(r.caption), 12, y, 200);
        *r.e = r.bound ? place(AddBoundEdit(r.edit, 0, 0, 56), PanelOffset, 220, y - 1)
                       : edit(PanelOffset, r.edit, 220, y - 1, 56, 0.02, 0, 5, QStringLiteral("ms"));
        y += 32;
    }
    EditTempoMortoBenz->SetMaxValue(1.5);
    PanelOffset->setVisible(false);

    PanelPressioni = panel(this, "PanelPressioni", 456, 160, 350, 104);
    LabelCorrezioniPressioneColl = heading(PanelPressioni, "LabelCorrezioniPressioneColl",
                                           QStringLiteral("Correzioni pressione collettore (bar)"), 12, 10, 326);
    DrawGridPressColl = place(AddGrid("DrawGridPressColl", 15, 2, 0, 0, 0, 0, 330, 56, true), PanelPressioni, 12, 36);
    PanelPressioni->setVisible(false);
}

void TTabCorrezioni::TabShow()
{}
