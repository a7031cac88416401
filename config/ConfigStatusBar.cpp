// The contents of the configuration screen's status bar PanelBarra: five
// framed panels of live values (engine, injection times, lambda and OBD,
// temperatures and pressures, fuel and tank level), the lights of the petrol
// contributions and filters, and the outline shapes around the panels. The
// live refresh (TimerDatiTimer) drives the lights, icons and texts; the value
// labels follow their live items by themselves.
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "ConfigS.h"
#include "PanelImage.h"
#include "QevLabel.h"
#include "QevPacketData.h"
#include "Shape.h"
#include "StatusBarKit.h"
#include "StatusPictures.h"
#include "WinQColor.h"
#include "iodata.h"

namespace {

using qev::winColor;

using statusbar::Picture;
using statusbar::Text;

}  // namespace

void TFormConfig::buildStatusBarContents()
{
    QFont barFont(QStringLiteral("Tahoma"));
    barFont.setPixelSize(12);
    PanelBarra->setFont(barFont);

    // A live value with its caption on the left (the caption takes the
    // translated text; "n.d." stands while the value is not available).
    auto value = [](TPanelImage *panel, const char *name, const char *caption, TQevSerialData *item,
                    const char *format, int captionWidth, int top, int valueWidth = 64) {
        return statusbar::LiveValue(panel, name, caption, item, format, captionWidth, top, valueWidth);
    };
    TStreamDati &dm = m_dm;

    // Engine.
    RtLabelGiri = value(PanelStato, "RtLabelGiri", "Giri", dm.Giri, "0", 100, 6);
    RtLabelBatteria = value(PanelStato, "RtLabelBatteria", "Batteria", dm.TensioneBatteria, "0.0", 100, 30);
    RtLabelCorrGas = value(PanelStato, "RtLabelCorrGas", "Correzione gas", dm.CorrGas, "0.0", 100, 54);

    // Injection times, gas and petrol, banks 1 and 2 of a time on its row:
    // with two banks bank 1 stands captionless between the caption and bank 2
    // (the second-probe layout), with one it takes bank 2's place.
    RtLabelApMot = value(PanelTps, "RtLabelApMot", "T.iniez. gas", dm.TInj, "0.00", 150, 6);
    RtLabelApMot2 = value(PanelTps, "RtLabelApMot2", "T.iniez. gas 2", dm.TInj2, "0.00", 150, 6);
    RtLabelApMotBenz = value(PanelTps, "RtLabelApMotBenz", "T.iniez. benzina", dm.TInjBenz, "0.00", 150, 30);
    RtLabelApMot2Benz = value(PanelTps, "RtLabelApMot2Benz", "T.iniez. benzina 2", dm.TInj2Benz, "0.00", 150, 30);

    // Lambda probes, lights and OBD state.
    RtLabelLambda = value(PaneLambda, "RtLabelLambda", "Lambda 1", dm.ValoreLambda, "0.00", 70, 4, 50);
    RtLabelLambda2 = value(PaneLambda, "RtLabelLambda2", "Lambda 2", dm.ValoreLambda2, "0.00", 70, 23, 50);
    for (TQevLabel *l : {RtLabelLambda, RtLabelLambda2}) {
        if (TChildLabel *c = l->ChildLabel())
            c->setAutoFillBackground(true);
    }
    statusbar::KeepLeds(*this, statusbar::BuildLeds(PaneLambda, [](int slot) {
                            return QPoint(142 + (slot % 2) * 20, 6 + (slot / 2) * 18);
                        }));
    LabelStatusObd = Text(PaneLambda, "LabelStatusObd", QStringLiteral("Stato OBD"), 6, 50, 110, 24);
    const statusbar::TObdBadges badges = statusbar::BuildObdBadges(PaneLambda, 120, 142, 53);
    statusbar::KeepObdBadges(*this, badges);
    for (QLabel *l : {ImageObdOk, ImageObdKo, ImageObdInfo, ImageObdError})
        l->resize(18, 18);

    // Temperatures and pressures, and the gas pressure sensor's name.
    RtLabelTempRid = value(PanelTemp, "RtLabelTempRid", "Temp. riduttore", dm.TempRid, "0", 104, 2, 62);
    RtLabelTempGas = value(PanelTemp, "RtLabelTempGas", "Temp. gas", dm.TempGas, "0", 104, 18, 62);
    RtLabelPress = value(PanelTemp, "RtLabelPress", "Press. gas", dm.ValorePressione, "0.00", 104, 34, 62);
    RtLabelPressColl =
        value(PanelTemp, "RtLabelPressColl", "Press. collettore", dm.ValorePressioneColl, "0.00", 104, 50, 62);
    for (TQevLabel *l : {RtLabelTempRid, RtLabelTempGas})
        statusbar::ShowInUserUnit(l, true);
    for (TQevLabel *l : {RtLabelPress, RtLabelPressColl})
        statusbar::ShowInUserUnit(l, false);
    LabelPressSensor = Text(PanelTemp, "LabelPressSensor", QString(), 6, 66, 168, 14);
    {
        QFont f = barFont;
        f.setPixelSize(11);
        f.setBold(true);
        LabelPressSensor->setFont(f);
    }

    // Fuel in use, cut-off, fault, tank gauge and level.
    ImageGasFuel =
        Picture(PanelArr, "ImageGasFuel", statuspictures::fuel(winColor(0xC07000), QStringLiteral("GAS")), 8, 6);
    ImagePetrolFuel =
        Picture(PanelArr, "ImagePetrolFuel", statuspictures::fuel(winColor(0x309030), QStringLiteral("B")), 8, 6);
    ImageGasFuel->hide();
    ImageError =
        Picture(PanelArr, "ImageError", statuspictures::badge(winColor(0x261FE1), QStringLiteral("!")), 14, 42);
    ImageError->setToolTip(QStringLiteral("Errori presenti"));
    ImageError->hide();
    LabCutoff = Text(PanelArr, "LabCutoff", QStringLiteral("CUTOFF"), 44, 62, 70, 16);
    {
        QFont f = barFont;
        f.setBold(true);
        LabCutoff->setFont(f);
        QPalette pal = LabCutoff->palette();
        pal.setColor(QPalette::WindowText, winColor(0x261FE1));
        LabCutoff->setPalette(pal);
    }
    LabCutoff->hide();
    const statusbar::TTankPictures tank = statusbar::BuildTankGauge(PanelArr, 48, 64, 8);
    statusbar::KeepTank(*this, tank);
    LabLivello = Text(PanelArr, "LabLivello", QStringLiteral("0"), 48, 42, 60, 18);
    LabLivello->setToolTip(QStringLiteral("Livello"));

    // The fifth outline, around the fuel panel.
    ShapeReal4 = new TShape(PanelBarra);
    ShapeReal4->setObjectName(QStringLiteral("ShapeReal4"));
    ShapeReal4->SetShape(stRoundRect);
    ShapeReal4->SetBrushColor(Qt::white);
    ShapeReal4->SetPenColor(winColor(DesignInterfaceColour));
    ShapeReal4->SetPenWidth(2);
    ShapeReal4->setGeometry(PanelArr->x() - 3, PanelArr->y() - 3, PanelArr->width() + 6, PanelArr->height() + 6);
    ShapeReal4->lower();
}
