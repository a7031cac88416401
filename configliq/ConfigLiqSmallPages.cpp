// FILTRO, TEST and FLEX FUEL of the liquid-injection screen: the vehicle
// screen's show handlers and handlers (PageFill.h) over this screen's
// controls. The grids of FILTRO and TEST have handlers of their own.
#include <QLabel>
#include <QPushButton>

#include "ButtonImage.h"
#include "ConfigLiqInj.h"
#include "NumericEdit.h"
#include "PageFill.h"
#include "QevDrawGrid.h"
#include "iodata.h"

void TFormConfigLiqInj::connectSmallPages()
{
    TabFiltroBenzina->OnShow = [this] { TabFiltroBenzinaShow(); };
    TabFiltroBenzina->EditTInjSup22->OnKeyPress = [this](QObject *, QChar &k) {
        if (k.unicode() == 13)
            EditTInjSup22KeyPress();
    };
    TabTest->OnShow = [this] { TabTestShow(); };
    liq::TTabFlexFuel *f = TabFlexFuel;
    f->OnShow = [this] { TabFlexFuelShow(); };
    connect(f->ButtonFlexFuel, &QPushButton::clicked, this, &TFormConfigLiqInj::ButtonFlexFuelClick);
    connect(f->ButtonResetFlexFuel, &QPushButton::clicked, this, &TFormConfigLiqInj::ButtonResetFlexFuelClick);
}

void TFormConfigLiqInj::TabFiltroBenzinaShow()
{
    liq::TTabFiltroBenzina *f = TabFiltroBenzina;
    f->EditTInjSup22->SetValue(m_dm.GetTInjFilterParam(6));
    // The grids are fitted to their panel by the screen's resize.
    f->DrawGridFiltro->InvalidateGrid();
    f->DrawGridSgancio->InvalidateGrid();
}

void TFormConfigLiqInj::EditTInjSup22KeyPress()
{
    pagefill::EditTInjSup22KeyPress(m_dm, TabFiltroBenzina->EditTInjSup22);
}

void TFormConfigLiqInj::TabTestShow()
{
    liq::TTabTest *t = TabTest;
    auto edit = [t](const char *name) { return t->NumericEdit(QString::fromLatin1(name)); };
    pagefill::ShowTestValues(m_dm, edit("EditTestWord"), edit("EditTestByte"), edit("EditTestTempo"),
                             edit("EditRiccoForzato"));
    t->DrawGridTest->InvalidateGrid();
}

void TFormConfigLiqInj::TabFlexFuelShow()
{
    liq::TTabFlexFuel *f = TabFlexFuel;
    pagefill::ShowFlexFuel(m_dm, f->StaticFlexFuel, {f->LabelFlexFuel, f->LabFlexFuel, f->ButtonResetFlexFuel});
}

void TFormConfigLiqInj::ButtonResetFlexFuelClick()
{
    pagefill::ResetFlexFuel(m_dm);
}
