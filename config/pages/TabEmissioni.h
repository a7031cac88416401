// The EMISSIONI page of the configuration screen (tab sheet TabEmissioni).
#pragma once

#include "ConfigPageBase.h"

class QevDrawGrid;
class TNumericEdit;

class TTabEmissioni : public TConfigPageBase {
    Q_OBJECT
public:
    TTabEmissioni(TFormConfig &form, QWidget *parent);

    // TabEmissioniShow
    void TabShow() override;

    // Bound edits.
    TNumericEdit *EditLambdaOffset = nullptr;
    TNumericEdit *EditLivEmulAlto = nullptr;
    TNumericEdit *EditLivEmulBasso = nullptr;
    TNumericEdit *EditLivEmulStabilizzato = nullptr;
    TNumericEdit *EditLivEmulCutoff = nullptr;
    TNumericEdit *EditRitardoGiriEmulazione = nullptr;
    TNumericEdit *EditSmagrRientroCutoff = nullptr;
    TNumericEdit *EditNumeroIniettateSmagr = nullptr;
    TNumericEdit *EditTempIntervallo = nullptr;
    TNumericEdit *EditSmagrimentoMin = nullptr;
    TNumericEdit *EditChangeOverSim = nullptr;
    TNumericEdit *EditChangeOverReal = nullptr;
    TNumericEdit *EditIntervalloBenzina0 = nullptr;
    TNumericEdit *EditIntervalloBenzina1 = nullptr;
    TNumericEdit *EditGiriCutoff = nullptr;
    TNumericEdit *EditTempoCutoff = nullptr;

    // Grids.
    QevDrawGrid *DrawGridEmissioni = nullptr;
    QevDrawGrid *DrawGridDelay = nullptr;
    QevDrawGrid *DrawGridAnticipo = nullptr;
    QevDrawGrid *DrawGridDifMaxLevel = nullptr;
};
