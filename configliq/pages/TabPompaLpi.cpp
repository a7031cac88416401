#include "TabPompaLpi.h"

#include "GridReference.h"
#include "GridWorkingPoint.h"
#include "PageKit.h"
#include "QevPacketData.h"
#include "QevGrid.h"
#include "ValueEditEx.h"
#include "iodata.h"

namespace liq {

namespace {

// A value editor bound to `item`, its caption at the left of the row and its
// unit after the field.
TValueEditEx *valueRow(QWidget *parent, const char *name, const char *labelName, const QString &caption,
                       const QString &unit, TQevNumber *item, int top, int captionWidth)
{
    pagekit::label(parent, labelName, caption, 14, top, captionWidth, pagekit::kFieldHeight);
    auto *e = new TValueEditEx(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetSkinStyle(asShape);
    e->SetUseUnitLabel(true);
    e->Frame()->SetUnitText(unit);
    e->SetBounds(22 + captionWidth, top, 70, pagekit::kFieldHeight);
    e->SetValue(item);
    return e;
}

}  // namespace

TTabPompaLpi::TTabPompaLpi(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(TLiqPage::PompaLpi, "TabPompaLpi", "ScrollBoxPompaLpi", "POMPA LPI", parent)
{
    QWidget *c = Content();
    c->setFont(pagekit::pageFont());

    // The petrol pump's cut-off relay and its on/off periods.
    PanelRelePompa = pagekit::panel(c, "PanelRelePompa", 10, 10, 520, 130);
    CheckReleStaccoPompaBenz =
        pagekit::check(PanelRelePompa, "CheckReleStaccoPompaBenz",
                       QString::fromUtf8("Gestione relé stacco pompa benzina"), 14, 12, 480);
    CheckReleStaccoPompaBenz->SetCondition(ccMaskedBit);
    CheckReleStaccoPompaBenz->SetConditionValue(2);
    CheckReleStaccoPompaBenz->SetCheckedValue(2);
    CheckReleStaccoPompaBenz->SetValue(dm.GeneralFlagsZerpa0);
    EditPeriodoTOnPompaBenz = valueRow(PanelRelePompa, "EditPeriodoTOnPompaBenz", "LabelPeriodoTOnPompaBenz",
                                       QStringLiteral("Durata periodo T. ON pompa"), QStringLiteral("s"),
                                       dm.PetrolPumpTimeOn, 52, 330);
    EditPeriodoTOffPompaBenz = valueRow(PanelRelePompa, "EditPeriodoTOffPompaBenz", "LabelPeriodoTOffPompaBenz",
                                        QStringLiteral("Durata periodo T. OFF pompa"), QStringLiteral("s"),
                                        dm.PetrolPumpTimeOff, 88, 330);

    // The LPI pump: PWM by petrol injection time, and the emergency start.
    PanelControlloPwmPompa = pagekit::panel(c, "PanelControlloPwmPompa", 10, 150, 820, 300);
    pagekit::heading(PanelControlloPwmPompa, "LabelControlloPwmPompa", QStringLiteral("Controllo PWM pompa"), 14, 8,
                     400);
    pagekit::label(PanelControlloPwmPompa, "LabelRifControlloPwmPompa", QStringLiteral("ms"), 14, 40, 60);
    pagekit::label(PanelControlloPwmPompa, "LabelCoeffControlloPwmPompa", QStringLiteral("%"), 14, 67, 60);
    DrawGridControlloPwmPompa = new TQevGrid(PanelControlloPwmPompa);
    DrawGridControlloPwmPompa->setObjectName(QStringLiteral("DrawGridControlloPwmPompa"));
    DrawGridControlloPwmPompa->SetAutoSize(false);
    DrawGridControlloPwmPompa->SetColCount(9);
    DrawGridControlloPwmPompa->SetRowCount(2);
    DrawGridControlloPwmPompa->SetDefaultColWidth(75);
    DrawGridControlloPwmPompa->SetDefaultRowHeight(27);
    DrawGridControlloPwmPompa->SetGridStyle(gsSkin);
    DrawGridControlloPwmPompa->SetData(dm.CoeffFuelPumpSpeedControl);
    if (TGridReference *cols = DrawGridControlloPwmPompa->ColReferences())
        cols->SetData(dm.RifFuelPumpSpeedControl);
    if (TGridReference *rows = DrawGridControlloPwmPompa->RowReferences())
        rows->SetVisible(false);
    if (TGridWorkingPoint *wp = DrawGridControlloPwmPompa->WorkingPoint()) {
        wp->SetDimension(10);
        wp->SetShowActiveRef(true);
        wp->SetHorizontalPosition(dm.TInjBenz);
    }
    DrawGridControlloPwmPompa->setGeometry(80, 36, 9 * 75 + 10, 2 * 27 + 10);

    const int top = 120, pitch = 36, captionWidth = 380;
    EditTempoAccensionePompa =
        valueRow(PanelControlloPwmPompa, "EditTempoAccensionePompa", "LabelTempoAccensionePompa",
                 QStringLiteral("Tempo accensione pompa in emergenza"), QStringLiteral("s"), dm.TempoAccensionePompa,
                 top, captionWidth);
    EditInitPwmAccPompa = valueRow(PanelControlloPwmPompa, "EditInitPwmAccPompa", "LabelInitPwmAccPompa",
                                   QStringLiteral("PWM iniziale acc. pompa in emergenza"), QStringLiteral("%"),
                                   dm.InitPwmAccPompa, top + pitch, captionWidth);
    EditPwmAccPompa = valueRow(PanelControlloPwmPompa, "EditPwmAccPompa", "LabelPwmAccPompa",
                               QStringLiteral("Gradino PWM acc. pompa in emergenza"), QStringLiteral("%"),
                               dm.GradinoPwmAccPompa, top + 2 * pitch, captionWidth);
    EditGradinoTempAccPompa = valueRow(PanelControlloPwmPompa, "EditGradinoTempAccPompa", "LabelGradinoTempAccPompa",
                                       QStringLiteral("Tempo gradino acc. pompa in emergenza"), QStringLiteral("s"),
                                       dm.GradinoTempoAccPompa, top + 3 * pitch, captionWidth);
}

}  // namespace liq
