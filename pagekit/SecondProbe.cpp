// The status bar and the bank-2 corrector for one or two lambda probes.
#include "SecondProbe.h"

#include <cmath>

#include <QWidget>

#include "ChildLabel.h"
#include "NumericEdit.h"
#include "QevLabel.h"
#include "iodata.h"

namespace {

// With two banks, bank 1 stands this many design pixels left of bank 2,
// between bank 2 and the caption they share.
constexpr int kBankPitch = 40;

}  // namespace

namespace secondprobe {

// Can be called again whenever the probe setup changes: bank 1 is placed from bank 2's position,
// which is never moved here, so repeated calls do not drift.
void UpdateSecondProbeControls(TStreamDati &dm, const TControls &c)
{
    const bool two = dm.HasSecondLambdaProbe();
    const std::pair<TQevLabel *, TQevLabel *> times[] = {{c.RtLabelApMot, c.RtLabelApMot2},
                                                         {c.RtLabelApMotBenz, c.RtLabelApMot2Benz}};
    // Parameter 171 alone is enough to show the second lambda, even without a second probe.
    if (c.RtLabelLambda2)
        c.RtLabelLambda2->SetVisible(two || dm.ParamPresent(171));
    for (const auto &[first, second] : times) {
        if (!first || !second)
            continue;
        // Bank 1's own caption is hidden because both banks now share one.
        if (two) {
            second->SetVisible(true);
            first->SetVisible(true);
            if (TChildLabel *l = first->ChildLabel())
                l->hide();
            // At a scale of 1.5 the shift is 60 pixels, so with bank 2 at x 300 bank 1 goes to
            // 240.
            first->move(second->x() - int(std::lround(kBankPitch * c.Scale)), first->y());
            first->SetUseUnitLabel(false);
        } else {
            second->SetVisible(false);
            if (TChildLabel *l = first->ChildLabel())
                l->show();
            // With one bank, bank 1 takes the hidden bank 2's place.
            first->move(second->x(), first->y());
            if (TChildLabel *l = first->ChildLabel(); l && second->ChildLabel())
                l->SetLabelSpacing(second->ChildLabel()->LabelSpacing());
            first->SetUseUnitLabel(true);
        }
    }
    const bool banks = dm.GetLambdaProbeCount() == 2;
    // One value, rounded to a whole number, serves every corrector edit.
    const int corrector = int(std::lround(dm.GetParamElement(158, 0)));
    for (const auto &[label, edit] : c.Correctors) {
        if (label)
            label->setVisible(banks);
        // The value is set even while the edit is hidden, so it is current once shown.
        if (edit) {
            edit->SetVisible(banks);
            edit->SetIntValue(corrector);
        }
    }
}

}  // namespace secondprobe
