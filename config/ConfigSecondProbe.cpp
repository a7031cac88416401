// The status bar and the bank-2 corrector for one or two lambda probes.
#include <cmath>

#include "ChildLabel.h"
#include "ConfigS.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "QevLabel.h"
#include "TabLambda.h"
#include "TabSensore.h"
#include "iodata.h"

namespace {

// The design left of the injection times when they stand without captions.
constexpr int kUncaptionedLeft = 106;

}  // namespace

void TFormConfig::UpdateSecondProbeControls()
{
    const bool two = m_dm.HasSecondLambdaProbe();
    // Design pixels scaled by the screen's zoom.
    const double scale = double(PanelBarra->width()) / DesignClientWidth;
    const std::pair<TQevLabel *, TQevLabel *> times[] = {{RtLabelApMot, RtLabelApMot2},
                                                         {RtLabelApMotBenz, RtLabelApMot2Benz}};
    if (two) {
        RtLabelLambda2->SetVisible(true);
        for (const auto &[first, second] : times) {
            second->SetVisible(true);
            first->SetVisible(true);
            if (TChildLabel *c = first->ChildLabel())
                c->hide();
            first->move(int(std::lround(kUncaptionedLeft * scale)), first->y());
            first->SetUseUnitLabel(false);
        }
    } else {
        RtLabelLambda2->SetVisible(m_dm.ParamPresent(171));
        for (const auto &[first, second] : times) {
            second->SetVisible(false);
            if (TChildLabel *c = first->ChildLabel())
                c->show();
            first->move(second->x(), first->y());
            if (TChildLabel *c = first->ChildLabel(); c && second->ChildLabel())
                c->SetLabelSpacing(second->ChildLabel()->LabelSpacing());
            first->SetUseUnitLabel(true);
        }
    }
    const bool banks = m_dm.GetLambdaProbeCount() == 2;
    const int corrector = int(std::lround(m_dm.GetParamElement(158, 0)));
    const std::pair<QWidget *, TNumericEdit *> correctors[] = {
        {TabLambda->LabelCorrBancata2, TabLambda->EditCorrBancata2},
        {TabSensore->LabelCorrBancata2KX46, TabSensore->EditCorrBancata2KX46}};
    for (const auto &[label, edit] : correctors) {
        if (label)
            label->setVisible(banks);
        if (edit) {
            edit->SetVisible(banks);
            edit->SetIntValue(corrector);
        }
    }
}
