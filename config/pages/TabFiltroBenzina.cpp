#include "TabFiltroBenzina.h"

#include "NumericEdit.h"

TTabFiltroBenzina::TTabFiltroBenzina(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::FiltroBenzina, "TabFiltroBenzina", "FILTRO", parent)
{
    DrawGridFiltro = AddGrid("DrawGridFiltro", 7, 13, 1, 1, 30, 50, 740, 440, true);
    DrawGridSgancio = AddGrid("DrawGridSgancio", 7, 2, 1, 1, 30, 500, 740, 64, false);
}

void TTabFiltroBenzina::TabShow() {}
