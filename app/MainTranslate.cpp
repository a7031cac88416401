// The main window: re-translation of every text of the user interface.
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "ButtonImage.h"
#include "EditionFeatures.h"
#include "Main.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QtTexts.h"
#include "Translator.h"
#include "WinColor.h"
#include "iodata.h"

namespace {
// The texts kept in MainTexts (ids; the composites are built apart).
constexpr int kMainTextIds[] = {27, 28, 29, 30, 31, 32, 33, 568, 34, 35, 36, 41, 45, 47, 48, 49, 50, 51, 52,
                                58, 59, 539, 962, 1086, 68, 61, 62, 67, 70, 71, 72, 298, 297,
                                378, 379, 402, 403, 405, 475, 496, 1189, 1190};
}  // namespace

void TFormMain::TranslateAll()
{
    TTranslator *tr = m_dm.Translator();
    auto t = [tr](int id) { return tr->GetString(id, 0); };
    // 0. Qt's own texts (message-box buttons, file dialogs) speak the language too.
    auto *qtTexts = findChild<TQtTexts *>(QString(), Qt::FindDirectChildrenOnly);
    if (!qtTexts)
        qtTexts = new TQtTexts(this);
    qtTexts->SetLanguage(tr->GetLanguageName(tr->Language()));

    // Picture buttons.
    ButtonConfig->SetCaption(t(3));
    ButtonVisualizza->SetCaption(t(4));
    ButtonDiagnosi->SetCaption(t(5));
    if (m_pers.IsPersFeatureEnabled(m_pers.persCode(feature::kDiagnosisCaptionA) + m_pers.persCode(feature::kDiagnosisCaptionB)))
        ButtonDiagnosi->SetCaption(t(628));
    ButtonTara->SetCaption(t(6));
    ButtonCarica->SetCaption(t(7));
    ButtonSalva->SetCaption(t(8));
    ButtonTermina->SetCaption(t(10));
    ButtonRiprogramma->SetCaption(t(9));

    // Menus.
    MenuFile->setTitle(t(12));
    MenuCpu->setTitle(t(13));
    MenuConfig->setTitle(t(14));
    // The language menu has a text of its own (text 1 is the character set);
    // without a translation it keeps its caption.
    if (const QString language = t(TextLanguageMenu); !language.isEmpty())
        MenuSelLingua->setTitle(language);
    MenuAbout->setText(t(15));
    MenuAiuto->setTitle(t(16));
    MenuManuals->setText(t(17));
    MenuAggiornaFiles->setText(t(543));
    MenuZoom->setTitle(t(934));
    MenuZoomDefault->setText(t(932));
    MenuZoomIn->setText(t(927));
    MenuZoomOut->setText(t(928));
    MenuGestisciAutorizzazioni->setText(t(1019));
    MenuCodiciDiagnosi->setText(t(1030));
    MenuSelUnitaMisura->setTitle(t(1033));
    MenuUMTemperatura->setTitle(t(1034));
    MenuUMPressione->setTitle(t(1035));
    MenuUMBar->setText(t(1036));
    MenuUMPsi->setText(t(1037));
    MenuUMCelsius->setText(t(1038));
    MenuUMFahrenheit->setText(t(1039));
    // The settings menu's information items (their values are the program's).
    const std::pair<QMenu *, int> infoMenus[] = {{MenuFirmware, 1180},     {MenuSoftware, 1181}, {MenuUltimoScarico, 1182},
                                                 {MenuSN, 1183},           {MenuPc, 1186},       {MenuCripto, 1187}};
    for (const auto &[menu, id] : infoMenus)
        if (const QString caption = t(id); menu && !caption.isEmpty())
            menu->setTitle(caption);

    // Actions (their menu items follow them); label and dialog titles.
    ActionApri->setText(t(19));
    ActionSalva->setText(t(20));
    ActionEsci->setText(t(21));
    ActionConnetti->setText(t(22));
    ActionDisconnetti->setText(t(23));
    ActionResetCentralina->setText(t(24));
    if (const QString ehcf = t(1184); !ehcf.isEmpty())
        ActionFileEhcf->setText(ehcf);
    LabelEsclusioneInjGas->setText(t(601));

    // MainTexts.
    MainTexts.Texts.clear();
    for (int id : kMainTextIds)
        MainTexts.Texts.insert(id, t(id));
    MainTexts.NoEcuWarning = t(34) + QStringLiteral("\n\n- ") + t(35) + QStringLiteral("\n- ") + t(36);
    MainTexts.ReprogrammingMessage = t(61) + QStringLiteral("\n") + t(62);

    // The data module's texts and the link object's; the wireless window's texts.
    m_dm.LoadMessageTexts();
    ecu::EcuLink *link = Link();
    if (link) {
        int index = 10;
        for (int id = 719; id <= 801; ++id) {
            if (id == 729 || id == 739 || id == 749 || id == 762 || id == 775 || id == 782 || id == 791)
                continue;
            int textId = id;
            if (index == 53)
                textId = 767;
            else if (index == 54)
                textId = 766;
            link->SetMessageText(t(textId).toUtf8().constData(), index);
            ++index;
        }
    }

    // The configuration screens.
    if (TranslateScreens)
        TranslateScreens();

    // Status panels.
    SetEcuPanel(link && link->IsConnected());
    PanelConfig->SetCaption(ConfigPanelText());
    const ecu::EcuIdentification &id = m_dm.GetEcuIdentification();
    PanelFirmware->SetCaption(FirmwareText(MainTexts.Text(28), id.firmwareMajor, id.firmwareMinor));
    PanelGplCng->SetCaption(FuelPanelText());
}
