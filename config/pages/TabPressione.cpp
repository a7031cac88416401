/*
 * Builds the gas pressure page and leaves its rules to the pressurepage functions, which receive
 * the page's controls as one bundle from pressureControls. The constructor hides the choices, and
 * showing the page or changing a value goes through those functions. ConnectHandlers also creates
 * the guided parameter search and gives it callbacks into the form, so it must run before the
 * search button can be used. The search result ends up in two edits of the sensor page.
 */
#include "TabPressione.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include "ConfigS.h"
#include "KeyComboBox.h"
#include "PressurePageHandlers.h"
#include "MapParameterSearch.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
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
    // The Tag gives each button its value: 1 for internal, 0 for external, the same sense as
    // general flag 12, which the header describes as clear for an external sensor.
    RadioMapInterno->setProperty("Tag", 1);
    RadioMapEsterno = radio(p, "RadioMapEsterno", QStringLiteral("esterno"), fx + 100, 78, 90);
    RadioMapEsterno->setProperty("Tag", 0);

    // The group is the parent of the search button, the prompt and the cancel button, so their
    // positions count from its corner. It ends at 112 + 124 = 236, inside the panel's height of
    // 250.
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
    // Hidden on its own, as the cancel button is below: Qt does not show an explicitly hidden
    // child when its parent is shown, so both stay out of sight when the group appears.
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


// Builds a fresh bundle of pointers on each call and owns nothing. The order must match the fields
// of TPressureControls, and the constructor must have created the controls.
pressurepage::TPressureControls TTabPressione::pressureControls() const
{
    return {ComboMisuratorePressione, ComboPressioneMisurata, LabelTipoMap, RadioMapInterno, RadioMapEsterno,
            GroupParametri};
}

void TTabPressione::showPressureLists()
{
    pressurepage::ShowPressureLists(Form().DataModule(), pressureControls());
}

void TTabPressione::TabShow()
{
    pressurepage::Show(Form().PageScreen(), pressureControls());
}

// Public, so other code can refresh which controls are visible without a full TabShow.
void TTabPressione::UpdatePressurePageControls()
{
    pressurepage::UpdatePressurePageControls(Form().DataModule(), pressureControls());
}

// Meant to run once: a second call would double the connections below and create another search
// object.
void TTabPressione::ConnectHandlers()
{
    // Enter counts only with the list closed. Both lists run the same function with the whole
    // bundle, so it is not told which of them got the key.
    for (TKeyComboBox *c : {ComboMisuratorePressione, ComboPressioneMisurata}) {
        c->OnKeyPress = [this, c](QObject *, QChar &k) {
            if (k.unicode() == 13 && !c->DroppedDown())
                pressurepage::ComboPressioneKeyPress(Form().PageScreen(), pressureControls());
        };
    }
    // Uses clicked and not toggled: setting a button from code does not emit clicked, so filling
    // the page cannot come back here as a user's choice. It also avoids a second call for the
    // button that goes off.
    for (QRadioButton *r : {RadioMapInterno, RadioMapEsterno})
        connect(r, &QRadioButton::clicked, this,
                [this, r] { pressurepage::RadioMapInternoClick(Form().PageScreen(), pressureControls(), r); });
    connect(ButtonRicercaParametri, &QPushButton::clicked, this, &TTabPressione::ButtonRicercaParametriClick);

    TFormConfig &form = Form();
    // The host is how the search reaches the screen: widgets to use and callbacks to run. It is
    // filled completely before the search is constructed. The callbacks hold a reference to the
    // form, which must outlive the search.
    TMapParameterSearch::THost host;
    host.screen = &form;
    host.prompt = LabelProcGuidata;
    host.cancel = ButtonAnnullaRicerca;
    host.liveRefresh = [&form](bool on) {
        if (on) {
            // Switching on starts the timer only while the form is visible, so a search that ends
            // after the form was hidden does not leave it ticking behind.
            if (form.isVisible())
                form.TimerDati->start();
        } else {
            // The timer stops first, then the indicators are refreshed once.
            form.TimerDati->stop();
            form.ShowStatusIndicators();
        }
    };
    // Takes the result from the data module, not from the search: calibration entry 2 goes to
    // EditOffset and entry 3 to EditPendenza. TabSensore is looked up when the result arrives, so
    // it must exist by then.
    host.showResult = [&form] {
        TStreamDati &dm = form.DataModule();
        form.TabSensore->EditOffset->SetIntValue(dm.GetSensorCalibration(2));
        form.TabSensore->EditPendenza->SetIntValue(dm.GetSensorCalibration(3));
    };
    host.text = [&form](int id) { return form.MessageText(id); };
    MapParameterSearch = new TMapParameterSearch(form.DataModule(), form.Dialogs(), host, this);
    connect(ButtonAnnullaRicerca, &QPushButton::clicked, MapParameterSearch, &TMapParameterSearch::Cancel);
}

// MapParameterSearch is null until ConnectHandlers has run.
void TTabPressione::ButtonRicercaParametriClick()
{
    MapParameterSearch->Start();
}
