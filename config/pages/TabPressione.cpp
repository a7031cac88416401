#include "TabPressione.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "KeyComboBox.h"
#include "PageKit.h"
#include "PanelImage.h"

using namespace pagekit;

TTabPressione::TTabPressione(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Pressione, "TabPressione", "PRESSIONE", parent)
{
    QFont f = font();
    f.setPixelSize(kCompactTextPixels);
    setFont(f);

    PanelImagePressione = panel(this, "PanelImagePressione", 6, 6, 600, 250);
    QWidget *p = PanelImagePressione;
    constexpr int lx = 16, lw = 280, fx = 300, fw = 200;
    LabelTipoMisuratorePressione =
        label(p, "LabelTipoMisuratorePressione", QStringLiteral("Misuratore di pressione disponibile"), lx, 14, lw);
    ComboMisuratorePressione =
        combo(p, "ComboMisuratorePressione", {QStringLiteral("assoluto"), QStringLiteral("differenziale")}, fx, 14, fw,
              kCompactFieldHeight);
    LabelTipoPressioneMisurata =
        label(p, "LabelTipoPressioneMisurata", QStringLiteral("Lettura della pressione"), lx, 46, lw);
    ComboPressioneMisurata =
        combo(p, "ComboPressioneMisurata", {QStringLiteral("assoluta"), QStringLiteral("differenziale")}, fx, 46, fw,
              kCompactFieldHeight);

    // The MAP sensor in use: kept hidden; the flag follows the pressure reading.
    LabelTipoMap = label(p, "LabelTipoMap", QStringLiteral("Tipo di MAP:"), lx, 78, lw);
    RadioMapInterno = radio(p, "RadioMapInterno", QStringLiteral("interno"), fx, 78, 90);
    RadioMapInterno->setProperty("Tag", 1);
    RadioMapEsterno = radio(p, "RadioMapEsterno", QStringLiteral("esterno"), fx + 100, 78, 90);
    RadioMapEsterno->setProperty("Tag", 0);

    GroupParametri = new QGroupBox(QStringLiteral("Parametri per il MAP esterno"), p);
    GroupParametri->setObjectName(QStringLiteral("GroupParametri"));
    GroupParametri->setGeometry(lx, 112, 568, 124);
    ButtonRicercaParametri =
        new QPushButton(QStringLiteral("Avvia ricerca guidata parametri map esterno"), GroupParametri);
    ButtonRicercaParametri->setObjectName(QStringLiteral("ButtonRicercaParametri"));
    ButtonRicercaParametri->setGeometry(14, 28, 340, 30);
    LabelProcGuidata = note(GroupParametri, "LabelProcGuidata",
                            QStringLiteral("Dare solo il sotto chiave ed attendere l'apprendimento dei dati "
                                           "necessari..."),
                            14, 66, 540, 46);
    LabelProcGuidata->hide();

    // Shown by the layout for the editions that offer them.
    for (QWidget *w : std::initializer_list<QWidget *>{
             LabelTipoMisuratorePressione, ComboMisuratorePressione, LabelTipoPressioneMisurata,
             ComboPressioneMisurata, LabelTipoMap, RadioMapInterno, RadioMapEsterno, GroupParametri,
             ButtonRicercaParametri})
        w->hide();
}

void TTabPressione::TabShow() {}
