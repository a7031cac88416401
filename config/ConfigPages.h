// The seventeen pages of the configuration screen, in the page control's
// order, and the page-button tags that open them.
#pragma once

enum class TConfigPage : int {
    Cambio,            // TabCambio, "CAMBIO"
    Lambda,            // TabLambda, "LAMBDA"
    Emissioni,         // TabEmissioni, "EMISSIONI"
    Sensore,           // TabSensore, "SENSORI"
    Variatore,         // TabVariatore, "VARIATORE"
    Pressione,         // TabPressione, "PRESSIONE"
    Temp,              // TabTemp, "TEMPERATURA"
    KCoefficienti,     // TabKCoefficienti, "MAPPA"
    FlexFuel,          // TabFlexFuel, "FLEX FUEL"
    Correzioni,        // TabCorrezioni, "CORREZIONI"
    Benzina,           // TabBenzina, "BENZINA"
    FiltroBenzina,     // TabFiltroBenzina, "FILTRO"
    Iniezione,         // TabIniezione, "INIETTORI"
    Taratura,          // TabTaratura, "VARIE"
    AutoTar,           // TabAutoTar, "MODIFICA CALIBR"
    Test,              // TabTest, "TEST"
    Autocalibrazione,  // TabAutocalibrazione, "AUTOCALIBRAZIONE"
};
inline constexpr int kConfigPageCount = 17;

// The page that a page button's Tag opens (0 CAMBIO ... 10 AUTOCALIBRAZIONE);
// -1 for a tag that names no page.
constexpr int ConfigPageOfButtonTag(int tag)
{
    constexpr TConfigPage pages[] = {TConfigPage::Cambio,        TConfigPage::Lambda,     TConfigPage::Sensore,
                                     TConfigPage::KCoefficienti, TConfigPage::Benzina,    TConfigPage::AutoTar,
                                     TConfigPage::Emissioni,     TConfigPage::Correzioni, TConfigPage::Taratura,
                                     TConfigPage::Variatore,     TConfigPage::Autocalibrazione};
    return tag >= 0 && tag < int(sizeof(pages) / sizeof(pages[0])) ? int(pages[tag]) : -1;
}
