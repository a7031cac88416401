#include "TabTemp.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "NumericEdit.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "ConfigS.h"
#include "QevDrawGrid.h"

using namespace pagekit;

TTabTemp::TTabTemp(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Temp, "TabTemp", "TEMPERATURA", parent)
{
    QFont f = font();
    f.setPixelSize(kCompactTextPixels);
    setFont(f);

    PanelImageTemp = panel(this, "PanelImageTemp", 6, 6, 802, 595);
    QWidget *p = PanelImageTemp;
    constexpr int lx = 16;
    // The changeover conditions.
    CheckTempRiduttore =
        plainCheck(p, "CheckTempRiduttore", QStringLiteral("Abilita cambio con temperatura riduttore"), lx, 12, 380);
    CheckTempRiduttore->hide();
    CheckTempGas = plainCheck(p, "CheckTempGas", QStringLiteral("Abilita cambio con temperatura gas"), lx, 40, 380);
    CheckTempMotore = plainCheck(p, "CheckTempMotore",
                                 QStringLiteral("Utilizza sensore di temperatura motore della vettura"), lx, 68, 380);
    CheckTempMotore->hide();
    // The hint of the curve stands at the right of the grid (the resize
    // keeps it at 81 % of the page width).
    LabelInstr = note(p, "LabelInstr", QStringLiteral("Inserire i valori del sensore o acquisirli punto per punto."),
                      659, 40, 136, 96);

    // The engine-temperature sensor: its parameters on the left, its curve
    // on the right (shown while the car's sensor is used).
    LabelParametriTemp =
        heading(p, "LabelParametriTemp", QStringLiteral("Parametri sensore temperatura"), lx, 150, 370, 20);
    constexpr int ex = 150, pitch = 30;
    auto row = [](int i) { return 180 + i * pitch; };
    LabelRPullUp = label(p, "LabelRPullUp", QStringLiteral("R pull-up"), lx, row(0), 120);
    EditRPullUp = edit(p, "EditRPullUp", ex, row(0), 60, 1, 1, 5000, QStringLiteral("ohm"), kCompactFieldHeight);
    LabelDeltaT = label(p, "LabelDeltaT", QStringLiteral("Delta T"), lx, row(1), 120);
    EditDeltaT = edit(p, "EditDeltaT", ex, row(1), 60, 1, 1, 100, QStringLiteral("°C"), kCompactFieldHeight);
    EditDeltaT->setProperty("Tag", 1);
    LabelTMin = label(p, "LabelTMin", QStringLiteral("T min"), lx, row(2), 120);
    EditTMin = edit(p, "EditTMin", ex, row(2), 60, 1, -40, 120, QStringLiteral("°C"), kCompactFieldHeight);
    EditTMin->setProperty("Tag", 2);
    LabelTMax = label(p, "LabelTMax", QStringLiteral("T max"), lx, row(3), 120);
    EditTMax = edit(p, "EditTMax", ex, row(3), 60, 1, -40, 180, QStringLiteral("°C"), kCompactFieldHeight);
    EditTMax->setProperty("Tag", 3);
    ButtonNuoviParametri =
        new QPushButton(QStringLiteral("&Modifica parametri sensore temperatura motore"), p);
    ButtonNuoviParametri->setObjectName(QStringLiteral("ButtonNuoviParametri"));
    ButtonNuoviParametri->setGeometry(lx, row(4) + 10, 370, 30);

    LabelCaratteristicaTemp = heading(p, "LabelCaratteristicaTemp",
                                      QStringLiteral("Caratteristica sensore di temperatura motore"), 420, 12, 370, 20);
    DrawGridTemp = AddGrid("DrawGridTemp", 4, 31, 0, 1, 420, 38, 360, 31 * 17, false);
    DrawGridTemp->setParent(p);
    DrawGridTemp->move(420, 38);

    for (QWidget *w : std::initializer_list<QWidget *>{LabelParametriTemp, LabelRPullUp, EditRPullUp, LabelDeltaT,
                                                       EditDeltaT, LabelTMin, EditTMin, LabelTMax, EditTMax,
                                                       LabelCaratteristicaTemp, ButtonNuoviParametri})
        w->hide();
}

void TTabTemp::TabShow() {}

void TTabTemp::ButtonNuoviParametriClick()
{
    // Closing the editing; the sensor parameters' writes belong to the
    // editing itself and come with it.
    Form().TempSensorEditing = false;
}
