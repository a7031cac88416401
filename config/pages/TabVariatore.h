// The VARIATORE page of the configuration screen (tab sheet TabVariatore):
// the advance variator's map and the rpm reading from the variator.
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class QevDrawGrid;
class TPanelImage;
class TQevCheckBox;

class TTabVariatore : public TConfigPageBase {
    Q_OBJECT
public:
    TTabVariatore(TFormConfig &form, QWidget *parent);

    // TabVariatoreShow
    void TabShow() override;

    TPanelImage *PanelVariatore = nullptr;
    QLabel *LabelMappaVariatore = nullptr;
    TQevCheckBox *CheckVariatore2 = nullptr;

    // Grids.
    QevDrawGrid *DrawGridVariatore = nullptr;
};
