#include "TabFlexFuel.h"

#include <QLabel>

#include "ButtonImage.h"
#include "ConfigS.h"
#include "EcuLink.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "QevConnection.h"
#include "iodata.h"

using namespace pagekit;

TTabFlexFuel::TTabFlexFuel(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::FlexFuel, "TabFlexFuel", "FLEX FUEL", parent)
{
    QFont f = font();
    f.setPixelSize(kCompactTextPixels);
    setFont(f);

    PanelImageFlex = panel(this, "PanelImageFlex", 6, 6, 500, 170);
    QWidget *p = PanelImageFlex;
    StaticFlexFuel = new QLabel(QStringLiteral("FUEL FLEX DISABLED"), p);
    StaticFlexFuel->setObjectName(QStringLiteral("StaticFlexFuel"));
    StaticFlexFuel->setGeometry(16, 14, 468, 32);
    StaticFlexFuel->setAlignment(Qt::AlignCenter);
    StaticFlexFuel->setAutoFillBackground(true);
    QFont bold = StaticFlexFuel->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    StaticFlexFuel->setFont(bold);
    QPalette pal = StaticFlexFuel->palette();
    pal.setColor(QPalette::Window, QColor(0xE1, 0x1F, 0x26));
    pal.setColor(QPalette::WindowText, Qt::white);
    StaticFlexFuel->setPalette(pal);

    LabelFlexFuel = label(p, "LabelFlexFuel", QStringLiteral("Correttore flex fuel"), 16, 64, 200);
    LabFlexFuel = label(p, "LabFlexFuel", QStringLiteral("0"), 220, 64, 80);
    LabFlexFuel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ButtonResetFlexFuel = button(p, "ButtonResetFlexFuel", QStringLiteral("Reset"), 330, 60, 150, 30);
    ButtonFlexFuel = button(p, "ButtonFlexFuel", QStringLiteral("Flex fuel calibration"), 16, 116, 220, 34);
}

void TTabFlexFuel::ConnectHandlers()
{
    connect(ButtonResetFlexFuel, &QPushButton::clicked, this, &TTabFlexFuel::ButtonResetFlexFuelClick);
    connect(ButtonFlexFuel, &QPushButton::clicked, this, &TTabFlexFuel::ButtonFlexFuelClick);
}

void TTabFlexFuel::TabShow()
{
    const bool enabled = Form().DataModule().GetParamValue(182) != 0;
    StaticFlexFuel->setEnabled(enabled);
    StaticFlexFuel->setText(enabled ? QStringLiteral("FLEX FUEL ENABLED") : QStringLiteral("FLEX FUEL DISABLED"));
    QPalette pal = StaticFlexFuel->palette();
    pal.setColor(QPalette::Window, enabled ? QColor(Qt::yellow) : colour(TFormConfig::DesignInterfaceColour));
    pal.setColor(QPalette::WindowText, enabled ? QColor(Qt::black) : QColor(Qt::white));
    StaticFlexFuel->setPalette(pal);
    for (QWidget *w : std::initializer_list<QWidget *>{LabelFlexFuel, LabFlexFuel, ButtonResetFlexFuel})
        w->setEnabled(enabled);
}

void TTabFlexFuel::ButtonResetFlexFuelClick()
{
    TStreamDati &dm = Form().DataModule();
    ecu::EcuLink *link = dm.QevConnection() ? dm.QevConnection()->Link() : nullptr;
    if (!link || !link->IsConnected())
        return;
    link->WriteValue(dm.ParamDescriptor(183, TDescShape::Scalar), 0);
}
