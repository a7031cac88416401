/*
 * Builds the FLEX FUEL page, with a state banner, a corrector read-out and its buttons, and keeps
 * no data of its own. When the tab is shown, pagefill fills the widgets from the form's data
 * module. A click on the reset button goes to pagefill as well, and a failure is reported on the
 * form's screen.
 */
#include "TabFlexFuel.h"

#include "PageHandlers.h"

#include <QLabel>

#include "ButtonImage.h"
#include "ConfigS.h"
#include "EcuLink.h"
#include "PageFill.h"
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
    // A plain QLabel does not paint its Window colour by itself. Without this the palette set
    // below would show white text with no red behind it.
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
    // The banner goes separately from the three corrector widgets, which are passed as one group.
    pagefill::ShowFlexFuel(Form().DataModule(), StaticFlexFuel, {LabelFlexFuel, LabFlexFuel, ButtonResetFlexFuel});
}

void TTabFlexFuel::ButtonResetFlexFuelClick()
{
    // A false result means the reset did not go through, and the user is told. On success nothing
    // is redrawn here, so LabFlexFuel keeps its text until something else updates it.
    if (!pagefill::ResetFlexFuel(Form().DataModule()))
        pagehandlers::TellRefused(Form().PageScreen());
}
