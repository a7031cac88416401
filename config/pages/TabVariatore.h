// The VARIATORE page of the configuration screen (tab sheet TabVariatore):
// the advance variator's map and the rpm reading from the variator.
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class QPainter;
class QRect;
class QevDrawGrid;
class TPanelImage;
class TQevCheckBox;

class TTabVariatore : public TConfigPageBase {
    Q_OBJECT
public:
    TTabVariatore(TFormConfig &form, QWidget *parent);

    // TabVariatoreShow: the rpm reading from the variator (general flag 6).
    void TabShow() override;

    // The grid: with the ECU's pressure rows, the map under the rpm axis and
    // beside the pressure axis; without them, the advance row under the rpm
    // axis. The live cell takes the interface colour's text. Enter or a
    // double click on any cell edits the selection.
    void DrawGridVariatoreDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void DrawGridVariatoreDblClick(int col, int row);

    TPanelImage *PanelVariatore = nullptr;
    QLabel *LabelMappaVariatore = nullptr;
    TQevCheckBox *CheckVariatore2 = nullptr;

    // Grids.
    QevDrawGrid *DrawGridVariatore = nullptr;

private:
    // The edit by the ECU's shape (with or without the pressure rows).
    void editSelection();
};
