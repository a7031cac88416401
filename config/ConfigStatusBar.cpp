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
#include "StatusPictures.h"
#include "WinColor.h"
#include "iodata.h"

namespace {

QColor bgr(uint32_t c) { return QColor::fromRgb(qev::winColorToRgb(c)); }

QLabel *picture(QWidget *parent, const char *name, const QPixmap &pm, int left, int top)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(pm);
    l->setGeometry(left, top, pm.width(), pm.height());
    return l;
}

QLabel *text(QWidget *parent, const char *name, const QString &caption, int left, int top, int width, int height = 18)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(left, top, width, height);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

}  // namespace

void TFormConfig::buildStatusBarContents()
{
    QFont barFont(QStringLiteral("Tahoma"));
    barFont.setPixelSize(12);
    PanelBarra->setFont(barFont);

    // A live value with its caption on the left (the caption takes the
    // translated text; "n.d." stands while the value is not available).
    auto value = [this](TPanelImage *panel, const char *name, const char *caption, TQevSerialData *item,
                        const char *format, int captionWidth, int top, int valueWidth = 64) {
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

    // Engine.
    RtLabelGiri = value(PanelStato, "RtLabelGiri", "Giri", dm.Giri, "0", 100, 6);
    RtLabelBatteria = value(PanelStato, "RtLabelBatteria", "Batteria", dm.TensioneBatteria, "0.0", 100, 30);
    RtLabelCorrGas = value(PanelStato, "RtLabelCorrGas", "Correzione gas", dm.CorrGas, "0.0", 100, 54);

    // Injection times, gas and petrol, banks 1 and 2.
    RtLabelApMot = value(PanelTps, "RtLabelApMot", "T.iniez. gas", dm.TInj, "0.00", 130, 4);
    RtLabelApMot2 = value(PanelTps, "RtLabelApMot2", "T.iniez. gas 2", dm.TInj2, "0.00", 130, 23);
    RtLabelApMotBenz = value(PanelTps, "RtLabelApMotBenz", "T.iniez. benzina", dm.TInjBenz, "0.00", 130, 42);
    RtLabelApMot2Benz = value(PanelTps, "RtLabelApMot2Benz", "T.iniez. benzina 2", dm.TInj2Benz, "0.00", 130, 61);

    // Lambda probes, lights and OBD state.
    RtLabelLambda = value(PaneLambda, "RtLabelLambda", "Lambda 1", dm.ValoreLambda, "0.00", 70, 4, 50);
    RtLabelLambda2 = value(PaneLambda, "RtLabelLambda2", "Lambda 2", dm.ValoreLambda2, "0.00", 70, 23, 50);
    for (TQevLabel *l : {RtLabelLambda, RtLabelLambda2}) {
        if (TChildLabel *c = l->ChildLabel())
            c->setAutoFillBackground(true);
    }
    struct LedDesign {
        QLabel *TFormConfig::*member;
        const char *name;
        uint32_t colour;
        int slot;
        bool shown;
        const char *hint;
    } const leds[] = {
        {&TFormConfig::LedContributiBenzinaRosso, "LedContributiBenzinaRosso", 0x261FE1, 0, false,
         "Contributi benzina"},
        {&TFormConfig::LedContributiBenzinaGiallo, "LedContributiBenzinaGiallo", 0x00D7FF, 0, false,
         "Contributi benzina"},
        {&TFormConfig::LedContributiBenzinaGrigio, "LedContributiBenzinaGrigio", 0xA0A0A0, 0, true,
         "Contributi benzina"},
        {&TFormConfig::LedExtraIniettateBenzinaVerde, "LedExtraIniettateBenzinaVerde", 0x00B000, 1, false,
         "Extra-iniettate benzina"},
        {&TFormConfig::LedExtraIniettateBenzinaGrigio, "LedExtraIniettateBenzinaGrigio", 0xA0A0A0, 1, true,
         "Extra-iniettate benzina"},
        {&TFormConfig::LedFiltroExtraIniettateVerde, "LedFiltroExtraIniettateVerde", 0x00B000, 2, false,
         "Filtro extra-iniettate"},
        {&TFormConfig::LedFiltroExtraIniettateGrigio, "LedFiltroExtraIniettateGrigio", 0xA0A0A0, 2, true,
         "Filtro extra-iniettate"},
        {&TFormConfig::LedFiltroArricchimentiVerde, "LedFiltroArricchimentiVerde", 0x00B000, 3, false,
         "Filtro arricchimenti"},
        {&TFormConfig::LedFiltroArricchimentiGrigio, "LedFiltroArricchimentiGrigio", 0xA0A0A0, 3, true,
         "Filtro arricchimenti"},
    };
    for (const LedDesign &d : leds) {
        QLabel *l = picture(PaneLambda, d.name, statuspictures::led(bgr(d.colour)), 142 + (d.slot % 2) * 20,
                            6 + (d.slot / 2) * 18);
        l->setToolTip(QString::fromUtf8(d.hint));
        l->setVisible(d.shown);
        this->*d.member = l;
    }
    LabelStatusObd = text(PaneLambda, "LabelStatusObd", QStringLiteral("Stato OBD"), 6, 50, 110, 24);
    ImageObdOk = picture(PaneLambda, "ImageObdOk", QPixmap(), 120, 53);
    ImageObdOk->setPixmap(statuspictures::badge(bgr(0x008000), QStringLiteral("\u2713")));
    ImageObdKo = picture(PaneLambda, "ImageObdKo", statuspictures::badge(bgr(0x261FE1), QStringLiteral("\u2715")), 120, 53);
    ImageObdInfo = picture(PaneLambda, "ImageObdInfo", statuspictures::badge(bgr(0x00A5FF), QStringLiteral("i")), 142, 53);
    ImageObdError = picture(PaneLambda, "ImageObdError", statuspictures::badge(bgr(0x261FE1), QStringLiteral("!")), 120, 53);
    for (QLabel *l : {ImageObdOk, ImageObdKo, ImageObdInfo, ImageObdError})
        l->resize(18, 18);
    ImageObdOk->hide();
    ImageObdInfo->hide();
    ImageObdError->hide();

    // Temperatures and pressures, and the gas pressure sensor's name.
    RtLabelTempRid = value(PanelTemp, "RtLabelTempRid", "Temp. riduttore", dm.TempRid, "0", 104, 2, 62);
    RtLabelTempGas = value(PanelTemp, "RtLabelTempGas", "Temp. gas", dm.TempGas, "0", 104, 18, 62);
    RtLabelPress = value(PanelTemp, "RtLabelPress", "Press. gas", dm.ValorePressione, "0.00", 104, 34, 62);
    RtLabelPressColl =
        value(PanelTemp, "RtLabelPressColl", "Press. collettore", dm.ValorePressioneColl, "0.00", 104, 50, 62);
    LabelPressSensor = text(PanelTemp, "LabelPressSensor", QString(), 6, 66, 168, 14);
    {
        QFont f = barFont;
        f.setPixelSize(11);
        f.setBold(true);
        LabelPressSensor->setFont(f);
    }

    // Fuel in use, cut-off, fault, tank gauge and level.
    ImageGasFuel = picture(PanelArr, "ImageGasFuel", statuspictures::fuel(bgr(0xC07000), QStringLiteral("GAS")), 8, 6);
    ImagePetrolFuel =
        picture(PanelArr, "ImagePetrolFuel", statuspictures::fuel(bgr(0x309030), QStringLiteral("B")), 8, 6);
    ImageGasFuel->hide();
    ImageError = picture(PanelArr, "ImageError", statuspictures::badge(bgr(0x261FE1), QStringLiteral("!")), 14, 42);
    ImageError->setToolTip(QStringLiteral("Errori presenti"));
    ImageError->hide();
    LabCutoff = text(PanelArr, "LabCutoff", QStringLiteral("CUTOFF"), 44, 62, 70, 16);
    {
        QFont f = barFont;
        f.setBold(true);
        LabCutoff->setFont(f);
        QPalette pal = LabCutoff->palette();
        pal.setColor(QPalette::WindowText, bgr(0x261FE1));
        LabCutoff->setPalette(pal);
    }
    LabCutoff->hide();
    ImageRiserva = picture(PanelArr, "ImageRiserva", statuspictures::gauge(bgr(0x261FE1)), 48, 8);
    QLabel *TFormConfig::*quarters[] = {&TFormConfig::ImageUnQuarto, &TFormConfig::ImageDueQuarti,
                                        &TFormConfig::ImageTreQuarti, &TFormConfig::ImageQuattroQuarti};
    const char *quarterNames[] = {"ImageUnQuarto", "ImageDueQuarti", "ImageTreQuarti", "ImageQuattroQuarti"};
    for (int k = 0; k < 4; ++k) {
        QLabel *q = picture(PanelArr, quarterNames[k], statuspictures::gauge(bgr(0x00A000)), 64 + k * 16, 8);
        q->hide();
        this->*quarters[k] = q;
    }
    ImageRiserva->hide();
    LabLivello = text(PanelArr, "LabLivello", QStringLiteral("0"), 48, 42, 60, 18);
    LabLivello->setToolTip(QStringLiteral("Livello"));

    // The fifth outline, around the fuel panel.
    ShapeReal4 = new TShape(PanelBarra);
    ShapeReal4->setObjectName(QStringLiteral("ShapeReal4"));
    ShapeReal4->SetShape(stRoundRect);
    ShapeReal4->SetBrushColor(Qt::white);
    ShapeReal4->SetPenColor(bgr(DesignInterfaceColour));
    ShapeReal4->SetPenWidth(2);
    ShapeReal4->setGeometry(PanelArr->x() - 3, PanelArr->y() - 3, PanelArr->width() + 6, PanelArr->height() + 6);
    ShapeReal4->lower();
}
