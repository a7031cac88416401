// The status bar of the liquid-injection screen: five framed panels (fuel,
// level, cut-off and lights; engine; injection times; gas pressure; lambda
// and OBD). The value labels follow their live items by themselves; the live
// refresh drives the pictures and lights.
#include <QLabel>

#include "ConfigLiqInj.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "QevLabel.h"
#include "QevPacketData.h"
#include "Shape.h"
#include "StatusBarKit.h"
#include "StatusPictures.h"
#include "iodata.h"

namespace {

constexpr int kBarHeight = 100;
constexpr int kPanelTop = 8;
constexpr int kPanelHeight = kBarHeight - 16;

using statusbar::Picture;

TShape *outline(QWidget *parent, const char *name, QWidget *around, const QColor &colour)
{
    auto *s = new TShape(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->SetShape(stRoundRect);
    s->SetBrushColor(Qt::white);
    s->SetPenColor(colour);
    s->SetPenWidth(2);
    s->setGeometry(around->x() - 3, around->y() - 3, around->width() + 6, around->height() + 6);
    s->lower();
    return s;
}

}  // namespace

void TFormConfigLiqInj::buildStatusBar()
{
    PanelBarra = pagekit::panel(this, "PanelBarra", 0, DesignClientHeight - kBarHeight, DesignClientWidth, kBarHeight);
    QFont barFont(QStringLiteral("Tahoma"));
    barFont.setPixelSize(12);
    PanelBarra->setFont(barFont);
    const QColor frame = pagekit::colour(InterfaceColour);

    const auto value = [](TPanelImage *panel, const char *name, const char *caption, TQevSerialData *item,
                          const char *format, int captionWidth, int top, int valueWidth = 60) {
        return statusbar::LiveValue(panel, name, caption, item, format, captionWidth, top, valueWidth);
    };
    TStreamDati &dm = m_dm;

    int x = 8;
    const auto nextPanel = [&](const char *name, int width) {
        TPanelImage *p = pagekit::panel(PanelBarra, name, x, kPanelTop, width, kPanelHeight);
        x += width + 10;
        return p;
    };
    PanelStato = nextPanel("PanelStato", 228);
    PanelTps = nextPanel("PanelTps", 176);
    PaneLambda = nextPanel("PaneLambda", 214);
    PanelTemp = nextPanel("PanelTemp", 140);
    PanelArr = nextPanel("PanelArr", 182);
    ShapeReal0 = outline(PanelBarra, "ShapeReal0", PanelTps, frame);
    ShapeReal1 = outline(PanelBarra, "ShapeReal1", PaneLambda, frame);
    ShapeReal2 = outline(PanelBarra, "ShapeReal2", PanelTemp, frame);
    ShapeReal3 = outline(PanelBarra, "ShapeReal3", PanelArr, frame);

    // Fuel in use, level gauge, cut-off, fault and the lights.
    ImageGasFuel = Picture(PanelStato, "ImageGasFuel",
                           statuspictures::fuel(pagekit::colour(0xC07000), QStringLiteral("GAS")), 6, 6);
    ImagePetrolFuel = Picture(PanelStato, "ImagePetrolFuel",
                              statuspictures::fuel(pagekit::colour(0x309030), QStringLiteral("B")), 6, 6);
    ImageGasFuel->hide();
    const statusbar::TTankPictures tank = statusbar::BuildTankGauge(PanelStato, 44, 60, 6);
    statusbar::KeepTank(*this, tank);
    LabLivello = pagekit::label(PanelStato, "LabLivello", QStringLiteral("0"), 60, 40, 60, 18);
    LabLivello->setToolTip(QStringLiteral("Livello"));
    ImageError = Picture(PanelStato, "ImageError",
                         statuspictures::badge(pagekit::colour(0x261FE1), QStringLiteral("!")), 10, 44);
    ImageError->hide();
    LabCutoff = pagekit::label(PanelStato, "LabCutoff", QStringLiteral("CUTOFF"), 36, 62, 100, 18);
    {
        QFont f = barFont;
        f.setBold(true);
        LabCutoff->setFont(f);
        QPalette pal = LabCutoff->palette();
        pal.setColor(QPalette::WindowText, pagekit::colour(0x261FE1));
        LabCutoff->setPalette(pal);
    }
    LabCutoff->hide();
    // The lights, two columns of two, framed by ShapeReal4.
    ShapeReal4 = new TShape(PanelStato);
    ShapeReal4->setObjectName(QStringLiteral("ShapeReal4"));
    ShapeReal4->SetShape(stRoundRect);
    ShapeReal4->SetBrushColor(Qt::white);
    ShapeReal4->SetPenColor(frame);
    ShapeReal4->setGeometry(150, 4, 70, 48);
    statusbar::KeepLeds(*this, statusbar::BuildLeds(PanelStato, [](int slot) {
        return QPoint(160 + (slot % 2) * 28, 10 + (slot / 2) * 20);
    }));

    // Engine.
    RtLabelGiri = value(PanelTps, "RtLabelGiri", "Giri", dm.Giri, "0", 100, 6);
    RtLabelTempRid = value(PanelTps, "RtLabelTempRid", "Temp. riduttore", dm.TempRid, "0", 100, 30);
    RtLabelBatteria = value(PanelTps, "RtLabelBatteria", "Batteria", dm.TensioneBatteria, "0.0", 100, 54);
    statusbar::ShowInUserUnit(RtLabelTempRid, true);

    // Injection times and the gas correction. Banks 1 and 2 of a time share
    // its row: with two banks bank 1 stands captionless between the caption
    // and bank 2 (the second-probe layout), with one it takes bank 2's place.
    RtLabelApMot = value(PaneLambda, "RtLabelApMot", "T.iniez. gas", dm.TInj, "0.00", 150, 6);
    RtLabelApMot2 = value(PaneLambda, "RtLabelApMot2", "T.iniez. gas 2", dm.TInj2, "0.00", 150, 6);
    RtLabelApMotBenz = value(PaneLambda, "RtLabelApMotBenz", "T.iniez. benzina", dm.TInjBenz, "0.00", 150, 30);
    RtLabelApMot2Benz = value(PaneLambda, "RtLabelApMot2Benz", "T.iniez. benzina 2", dm.TInj2Benz, "0.00", 150, 30);
    RtLabelCorrGas = value(PaneLambda, "RtLabelCorrGas", "Correzione gas", dm.CorrGas, "0.0", 150, 54);

    // The gas pressure and its sensor's name.
    // The caption above its value: its translations are longer than the
    // panel leaves beside it.
    RtLabelPress =
        statusbar::StackedLiveValue(PanelTemp, "RtLabelPress", "Press. gas", dm.ValorePressione, "0.00", 6, 4, 128);
    statusbar::ShowInUserUnit(RtLabelPress, false);
    LabelPressSensor = pagekit::label(PanelTemp, "LabelPressSensor", QString(), 6, 50, 128, 18);
    {
        QFont f = barFont;
        f.setPixelSize(11);
        f.setBold(true);
        LabelPressSensor->setFont(f);
    }

    // Lambda values and the OBD state.
    RtLabelLambda = value(PanelArr, "RtLabelLambda", "Lambda 1", dm.ValoreLambda, "0.00", 110, 4, 50);
    RtLabelLambda2 = value(PanelArr, "RtLabelLambda2", "Lambda 2", dm.ValoreLambda2, "0.00", 110, 24, 50);
    LabelStatusObd = pagekit::label(PanelArr, "LabelStatusObd", QStringLiteral("Stato OBD"), 6, 52, 110, 24);
    const statusbar::TObdBadges badges = statusbar::BuildObdBadges(PanelArr, 120, 144, 55);
    statusbar::KeepObdBadges(*this, badges);
}
