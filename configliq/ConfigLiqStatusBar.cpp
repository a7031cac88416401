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
#include "StatusPictures.h"
#include "iodata.h"

namespace {

constexpr int kBarHeight = 100;
constexpr int kPanelTop = 8;
constexpr int kPanelHeight = kBarHeight - 16;

QLabel *picture(QWidget *parent, const char *name, const QPixmap &pm, int left, int top)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(pm);
    l->setGeometry(left, top, pm.width(), pm.height());
    return l;
}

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

    // A live value with its caption on the left ("n.d." while not available).
    const auto value = [](TPanelImage *panel, const char *name, const char *caption, TQevSerialData *item,
                          const char *format, int captionWidth, int top, int valueWidth = 60) {
        auto *l = new TQevLabel(panel);
        l->setObjectName(QString::fromLatin1(name));
        l->SetStyle(lsLabeledValue);
        l->SetFixedText(QStringLiteral("n.d."));
        l->SetDataFormat(QString::fromLatin1(format));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->SetBounds(6 + captionWidth, top, valueWidth, 18);
        if (TChildLabel *c = l->ChildLabel()) {
            c->SetLabelSpacing(captionWidth);
            c->SetCaption(QString::fromUtf8(caption));
        }
        l->SetValue(item);
        return l;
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
    ImageGasFuel = picture(PanelStato, "ImageGasFuel",
                           statuspictures::fuel(pagekit::colour(0xC07000), QStringLiteral("GAS")), 6, 6);
    ImagePetrolFuel = picture(PanelStato, "ImagePetrolFuel",
                              statuspictures::fuel(pagekit::colour(0x309030), QStringLiteral("B")), 6, 6);
    ImageGasFuel->hide();
    ImageRiserva = picture(PanelStato, "ImageRiserva", statuspictures::gauge(pagekit::colour(0x261FE1)), 44, 6);
    ImageRiserva->hide();
    QLabel *TFormConfigLiqInj::*quarters[] = {&TFormConfigLiqInj::ImageUnQuarto, &TFormConfigLiqInj::ImageDueQuarti,
                                              &TFormConfigLiqInj::ImageTreQuarti,
                                              &TFormConfigLiqInj::ImageQuattroQuarti};
    const char *quarterNames[] = {"ImageUnQuarto", "ImageDueQuarti", "ImageTreQuarti", "ImageQuattroQuarti"};
    for (int k = 0; k < 4; ++k) {
        QLabel *q =
            picture(PanelStato, quarterNames[k], statuspictures::gauge(pagekit::colour(0x00A000)), 60 + k * 16, 6);
        q->hide();
        this->*quarters[k] = q;
    }
    LabLivello = pagekit::label(PanelStato, "LabLivello", QStringLiteral("0"), 60, 40, 60, 18);
    LabLivello->setToolTip(QStringLiteral("Livello"));
    ImageError = picture(PanelStato, "ImageError",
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
    struct LedDesign {
        QLabel *TFormConfigLiqInj::*member;
        const char *name;
        uint32_t colour;
        int slot;
        bool shown;
    } const leds[] = {
        {&TFormConfigLiqInj::LedContributiBenzinaRosso, "LedContributiBenzinaRosso", 0x261FE1, 0, false},
        {&TFormConfigLiqInj::LedContributiBenzinaGiallo, "LedContributiBenzinaGiallo", 0x00D7FF, 0, false},
        {&TFormConfigLiqInj::LedContributiBenzinaGrigio, "LedContributiBenzinaGrigio", 0xA0A0A0, 0, true},
        {&TFormConfigLiqInj::LedExtraIniettateBenzinaVerde, "LedExtraIniettateBenzinaVerde", 0x00B000, 1, false},
        {&TFormConfigLiqInj::LedExtraIniettateBenzinaGrigio, "LedExtraIniettateBenzinaGrigio", 0xA0A0A0, 1, true},
        {&TFormConfigLiqInj::LedFiltroExtraIniettateVerde, "LedFiltroExtraIniettateVerde", 0x00B000, 2, false},
        {&TFormConfigLiqInj::LedFiltroExtraIniettateGrigio, "LedFiltroExtraIniettateGrigio", 0xA0A0A0, 2, true},
        {&TFormConfigLiqInj::LedFiltroArricchimentiVerde, "LedFiltroArricchimentiVerde", 0x00B000, 3, false},
        {&TFormConfigLiqInj::LedFiltroArricchimentiGrigio, "LedFiltroArricchimentiGrigio", 0xA0A0A0, 3, true},
    };
    for (const LedDesign &d : leds) {
        QLabel *l = picture(PanelStato, d.name, statuspictures::led(pagekit::colour(d.colour)), 160 + (d.slot % 2) * 28,
                            10 + (d.slot / 2) * 20);
        l->setVisible(d.shown);
        this->*d.member = l;
    }

    // Engine.
    RtLabelGiri = value(PanelTps, "RtLabelGiri", "Giri", dm.Giri, "0", 100, 6);
    RtLabelTempRid = value(PanelTps, "RtLabelTempRid", "Temp. riduttore", dm.TempRid, "0", 100, 30);
    RtLabelBatteria = value(PanelTps, "RtLabelBatteria", "Batteria", dm.TensioneBatteria, "0.0", 100, 54);

    // Injection times and the gas correction.
    RtLabelApMot = value(PaneLambda, "RtLabelApMot", "T.iniez. gas", dm.TInj, "0.00", 140, 2);
    RtLabelApMot2 = value(PaneLambda, "RtLabelApMot2", "T.iniez. gas 2", dm.TInj2, "0.00", 140, 18);
    RtLabelApMotBenz = value(PaneLambda, "RtLabelApMotBenz", "T.iniez. benzina", dm.TInjBenz, "0.00", 140, 34);
    RtLabelApMot2Benz = value(PaneLambda, "RtLabelApMot2Benz", "T.iniez. benzina 2", dm.TInj2Benz, "0.00", 140, 50);
    RtLabelCorrGas = value(PaneLambda, "RtLabelCorrGas", "Correzione gas", dm.CorrGas, "0.0", 140, 66);

    // The gas pressure and its sensor's name.
    RtLabelPress = value(PanelTemp, "RtLabelPress", "Press. gas", dm.ValorePressione, "0.00", 74, 14, 54);
    LabelPressSensor = pagekit::label(PanelTemp, "LabelPressSensor", QString(), 6, 44, 128, 18);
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
    const QColor red = pagekit::colour(0x261FE1);
    ImageObdOk = picture(PanelArr, "ImageObdOk",
                         statuspictures::badge(pagekit::colour(0x008000), QStringLiteral("\u2713")), 120, 55);
    ImageObdKo = picture(PanelArr, "ImageObdKo", statuspictures::badge(red, QStringLiteral("\u2715")), 120, 55);
    ImageObdInfo = picture(PanelArr, "ImageObdInfo",
                           statuspictures::badge(pagekit::colour(0x00A5FF), QStringLiteral("i")), 144, 55);
    ImageObdError = picture(PanelArr, "ImageObdError", statuspictures::badge(red, QStringLiteral("!")), 120, 55);
    ImageObdOk->hide();
    ImageObdInfo->hide();
    ImageObdError->hide();
}
