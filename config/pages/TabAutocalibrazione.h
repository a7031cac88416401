// The AUTOCALIBRAZIONE page of the configuration screen (tab sheet TabAutocalibrazione).
#pragma once

#include "ConfigPageBase.h"

class QevDrawGrid;
class TNumericEdit;

class TTabAutocalibrazione : public TConfigPageBase {
    Q_OBJECT
public:
    TTabAutocalibrazione(TFormConfig &form, QWidget *parent);

    // TabAutocalibrazioneShow
    void TabShow() override;

    // Bound edits.
    TNumericEdit *EditSogliaGiriPerInterpolS = nullptr;

    // Grids.
    QevDrawGrid *DrawGridKAutocal = nullptr;
    QevDrawGrid *DrawGridDiffK = nullptr;
    QevDrawGrid *DrawGridPetrolMap = nullptr;
    QevDrawGrid *DrawGridPetrolNum = nullptr;
};
