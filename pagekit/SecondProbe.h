// The status bar and the bank-2 corrector for one or two lambda probes,
// shared by both configuration screens (a control a screen lacks is null).
#pragma once

#include <utility>
#include <vector>

#include "WidgetZoom.h"

class QWidget;
class TNumericEdit;
class TQevLabel;
class TStreamDati;

namespace secondprobe {

struct TControls {
    TQevLabel *RtLabelLambda2 = nullptr;
    // The petrol-map and petrol injection times of bank 1 and 2.
    TQevLabel *RtLabelApMot = nullptr;
    TQevLabel *RtLabelApMot2 = nullptr;
    TQevLabel *RtLabelApMotBenz = nullptr;
    TQevLabel *RtLabelApMot2Benz = nullptr;
    // Design pixels to the screen's pixels (its zoom).
    double Scale = 1.0;
    // The bank-2 correctors: caption and edit.
    std::vector<std::pair<QWidget *, TNumericEdit *>> Correctors;
};

// The status bar's part of the controls, of a screen that names its labels
// as both configuration screens do.
template <class TForm>
TControls StatusBarControls(const TForm &form)
{
    TControls c;
    c.RtLabelLambda2 = form.RtLabelLambda2;
    c.RtLabelApMot = form.RtLabelApMot;
    c.RtLabelApMot2 = form.RtLabelApMot2;
    c.RtLabelApMotBenz = form.RtLabelApMotBenz;
    c.RtLabelApMot2Benz = form.RtLabelApMot2Benz;
    // Design pixels scaled by the screen's zoom (the status bar spans the
    // window, whatever its width).
    c.Scale = qev::ShownZoom(&form) / 100.0;
    return c;
}

void UpdateSecondProbeControls(TStreamDati &dm, const TControls &c);

}  // namespace secondprobe
