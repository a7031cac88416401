#include "TabPressione.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include "ConfigS.h"
#include "KeyComboBox.h"
#include "MapParameterSearch.h"
#include "NumericEdit.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "TabSensore.h"
#include "iodata.h"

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
                            14, 66, 420, 46);
    LabelProcGuidata->hide();
    ButtonAnnullaRicerca = new QPushButton(QStringLiteral("&Annulla"), GroupParametri);
    ButtonAnnullaRicerca->setObjectName(QStringLiteral("ButtonAnnullaRicerca"));
    ButtonAnnullaRicerca->setGeometry(444, 70, 110, 30);
    ButtonAnnullaRicerca->hide();

    // Shown by the layout for the editions that offer them.
    for (QWidget *w : std::initializer_list<QWidget *>{
             LabelTipoMisuratorePressione, ComboMisuratorePressione, LabelTipoPressioneMisurata,
             ComboPressioneMisurata, LabelTipoMap, RadioMapInterno, RadioMapEsterno, GroupParametri,
             ButtonRicercaParametri})
        w->hide();
}


namespace {

void selectIndex(QComboBox *c, int index)
{
    const QSignalBlocker quiet(c);
    c->setCurrentIndex(index);
}

}  // namespace

void TTabPressione::showPressureLists()
{
    TStreamDati &dm = Form().DataModule();
    const bool differential = dm.GetGeneralFlag(14), derived = dm.GetGeneralFlag(13);
    selectIndex(ComboMisuratorePressione, differential ? 1 : 0);
    selectIndex(ComboPressioneMisurata, (differential ? !derived : derived) ? 1 : 0);
}

void TTabPressione::TabShow()
{
    TFormConfig &form = Form();
    showPressureLists();
    // Shown as stored: the show writes nothing back.
    const bool was = form.FillingControls;
    form.FillingControls = true;
    (form.DataModule().GetGeneralFlag(12) ? RadioMapInterno : RadioMapEsterno)->setChecked(true);
    form.FillingControls = was;
    UpdatePressurePageControls();
}

void TTabPressione::UpdatePressurePageControls()
{
    TStreamDati &dm = Form().DataModule();
    for (QWidget *w : std::initializer_list<QWidget *>{LabelTipoMap, RadioMapInterno, RadioMapEsterno})
        w->hide();
    GroupParametri->setVisible(!dm.GetGeneralFlag(12) && dm.GetGeneralFlag(13));
}

void TTabPressione::ConnectHandlers()
{
    for (TKeyComboBox *c : {ComboMisuratorePressione, ComboPressioneMisurata}) {
        c->OnKeyPress = [this, c](QObject *, QChar &k) {
            if (k.unicode() == 13 && !c->DroppedDown())
                ComboPressioneKeyPress();
        };
    }
    for (QRadioButton *r : {RadioMapInterno, RadioMapEsterno})
        connect(r, &QRadioButton::clicked, this, [this, r] { RadioMapInternoClick(r); });
    connect(ButtonRicercaParametri, &QPushButton::clicked, this, &TTabPressione::ButtonRicercaParametriClick);

    TFormConfig &form = Form();
    TMapParameterSearch::THost host;
    host.screen = &form;
    host.prompt = LabelProcGuidata;
    host.cancel = ButtonAnnullaRicerca;
    host.liveRefresh = [&form](bool on) {
        if (on) {
            if (form.isVisible())
                form.TimerDati->start();
        } else {
            form.TimerDati->stop();
            form.ShowStatusIndicators();
        }
    };
    host.showResult = [&form] {
        TStreamDati &dm = form.DataModule();
        form.TabSensore->EditOffset->SetIntValue(dm.GetSensorCalibration(2));
        form.TabSensore->EditPendenza->SetIntValue(dm.GetSensorCalibration(3));
    };
    host.text = [&form](int id) { return form.MessageText(id); };
    MapParameterSearch = new TMapParameterSearch(form.DataModule(), form.Dialogs(), host, this);
    connect(ButtonAnnullaRicerca, &QPushButton::clicked, MapParameterSearch, &TMapParameterSearch::Cancel);
}

void TTabPressione::ComboPressioneKeyPress()
{
    const int m = ComboMisuratorePressione->currentIndex(), p = ComboPressioneMisurata->currentIndex();
    if (m < 0 || p < 0)
        return;
    TStreamDati &dm = Form().DataModule();
    dm.SetGeneralFlag(13, m != 0 ? p == 0 : p != 0);
    dm.SetGeneralFlag(14, m != 0);
    showPressureLists();
    UpdatePressurePageControls();
}

void TTabPressione::RadioMapInternoClick(QRadioButton *sender)
{
    if (!Form().FillingControls)
        Form().DataModule().SetGeneralFlag(12, sender->property("Tag").toInt() != 0);
    UpdatePressurePageControls();
}

void TTabPressione::ButtonRicercaParametriClick()
{
    MapParameterSearch->Start();
}
