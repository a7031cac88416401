/*
 * Builds the page for the petrol pump's cut-off relay and the LPI pump's PWM control, all in the
 * constructor. Each control is created on one of two panels inside the base class's content widget
 * and then handed its item from the data module. Those items stay in use after construction, so
 * the data module has to outlive the page.
 */
#include "TabPompaLpi.h"

#include "GridReference.h"
#include "GridWorkingPoint.h"
#include "PageKit.h"
#include "QevGrid.h"
#include "QevPacketData.h"
#include "ValueEditEx.h"
#include "iodata.h"

namespace liq {

TTabPompaLpi::TTabPompaLpi(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(dm, TLiqPage::PompaLpi, "TabPompaLpi", "ScrollBoxPompaLpi", "POMPA LPI", parent)
{
    QWidget *c = Content();

    // The petrol pump's cut-off relay and its on/off periods.
    PanelRelePompa = pagekit::panel(c, "PanelRelePompa", 10, 10, 520, 130);
    CheckReleStaccoPompaBenz = pagekit::check(PanelRelePompa, "CheckReleStaccoPompaBenz",
                                              QString::fromUtf8("Gestione relé stacco pompa benzina"), 14, 12, 480);
    // Condition value and checked value are both 2, which is bit 1 of the flags item, so the box
    // stands for that single bit and not for the item as a whole.
    CheckReleStaccoPompaBenz->SetCondition(ccMaskedBit);
    CheckReleStaccoPompaBenz->SetConditionValue(2);
    CheckReleStaccoPompaBenz->SetCheckedValue(2);
    CheckReleStaccoPompaBenz->SetValue(dm.GeneralFlagsZerpa0);
    EditPeriodoTOnPompaBenz =
        AddValueEdit(PanelRelePompa, "EditPeriodoTOnPompaBenz", QStringLiteral("Durata periodo T. ON pompa"),
                     QStringLiteral("s"), dm.PetrolPumpTimeOn, 14, 52, 330, 70);
    EditPeriodoTOffPompaBenz =
        AddValueEdit(PanelRelePompa, "EditPeriodoTOffPompaBenz", QStringLiteral("Durata periodo T. OFF pompa"),
                     QStringLiteral("s"), dm.PetrolPumpTimeOff, 14, 88, 330, 70);

    // The LPI pump: PWM by petrol injection time, and the emergency start.
    PanelControlloPwmPompa = pagekit::panel(c, "PanelControlloPwmPompa", 10, 150, 820, 300);
    pagekit::heading(PanelControlloPwmPompa, "LabelControlloPwmPompa", QStringLiteral("Controllo PWM pompa"), 14, 8,
                     400);
    // The two unit labels sit 27 pixels apart, the grid's row height: "ms" beside the breakpoint
    // row, "%" beside the coefficients.
    pagekit::label(PanelControlloPwmPompa, "LabelRifControlloPwmPompa", QStringLiteral("ms"), 14, 40, 60);
    pagekit::label(PanelControlloPwmPompa, "LabelCoeffControlloPwmPompa", QStringLiteral("%"), 14, 67, 60);
    DrawGridControlloPwmPompa = AddMapGrid(PanelControlloPwmPompa, "DrawGridControlloPwmPompa", 9, 2, 75, 27, 80, 36);
    DrawGridControlloPwmPompa->SetData(dm.CoeffFuelPumpSpeedControl);
    if (TGridReference *cols = DrawGridControlloPwmPompa->ColReferences())
        cols->SetData(dm.RifFuelPumpSpeedControl);
    // The map has a single row of coefficients, so row breakpoints would have nothing to tell
    // apart.
    if (TGridReference *rows = DrawGridControlloPwmPompa->RowReferences())
        rows->SetVisible(false);
    if (TGridWorkingPoint *wp = DrawGridControlloPwmPompa->WorkingPoint()) {
        wp->SetDimension(10);
        wp->SetShowActiveRef(true);
        // Only a horizontal source is set: petrol injection time picks the column, in the same
        // quantity as the breakpoints above.
        wp->SetHorizontalPosition(dm.TInjBenz);
    }
    // Nine columns of 75 and two rows of 27, plus 10 pixels each way, give 685 x 64. The grid
    // therefore ends at y = 100, clear of the first field at 120.
    DrawGridControlloPwmPompa->setGeometry(80, 36, 9 * 75 + 10, 2 * 27 + 10);

    // Fields fall at y = 120, 156, 192 and 228, inside the panel's height of 300.
    const int top = 120, pitch = 36, captionWidth = 380;
    EditTempoAccensionePompa = AddValueEdit(PanelControlloPwmPompa, "EditTempoAccensionePompa",
                                            QStringLiteral("Tempo accensione pompa in emergenza"), QStringLiteral("s"),
                                            dm.TempoAccensionePompa, 14, top, captionWidth, 70);
    EditInitPwmAccPompa = AddValueEdit(PanelControlloPwmPompa, "EditInitPwmAccPompa",
                                       QStringLiteral("PWM iniziale acc. pompa in emergenza"), QStringLiteral("%"),
                                       dm.InitPwmAccPompa, 14, top + pitch, captionWidth, 70);
    // Bound to the PWM step, not to a level; the starting level is the field above.
    EditPwmAccPompa =
        AddValueEdit(PanelControlloPwmPompa, "EditPwmAccPompa", QStringLiteral("Gradino PWM acc. pompa in emergenza"),
                     QStringLiteral("%"), dm.GradinoPwmAccPompa, 14, top + 2 * pitch, captionWidth, 70);
    EditGradinoTempAccPompa = AddValueEdit(PanelControlloPwmPompa, "EditGradinoTempAccPompa",
                                           QStringLiteral("Tempo gradino acc. pompa in emergenza"), QStringLiteral("s"),
                                           dm.GradinoTempoAccPompa, 14, top + 3 * pitch, captionWidth, 70);
}

}  // namespace liq
