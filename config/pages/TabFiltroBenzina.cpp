#include "TabFiltroBenzina.h"

#include "PageKit.h"

TTabFiltroBenzina::TTabFiltroBenzina(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::FiltroBenzina, "TabFiltroBenzina", "FILTRO", parent)
{
    using namespace pagekit;
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);

    PanelImageFiltro = panel(this, "PanelImageFiltro", 8, 8, 798, 591);
    LabelMappaFiltroBenzina =
        heading(PanelImageFiltro, "LabelMappaFiltroBenzina", QStringLiteral("Mappa filtro benzina"), 14, 8, 500);
    DrawGridFiltro = place(AddGrid("DrawGridFiltro", 13, 13, 1, 1, 0, 0, 754, 416, true), PanelImageFiltro, 14, 36);
    DrawGridSgancio = place(AddGrid("DrawGridSgancio", 13, 2, 1, 1, 0, 0, 754, 58, false), PanelImageFiltro, 14, 466);
    LabelTInjSup22 =
        label(PanelImageFiltro, "LabelTInjSup22", QStringLiteral("Tempo iniezione superiore del filtro"), 14, 544, 300);
    EditTInjSup22 = edit(PanelImageFiltro, "EditTInjSup22", 320, 543, 60, 0.02, 0.02, 30, QStringLiteral("ms"));
    // Shown by the layout.
    LabelTInjSup22->setVisible(false);
    EditTInjSup22->setVisible(false);
}

void TTabFiltroBenzina::TabShow()
{}
