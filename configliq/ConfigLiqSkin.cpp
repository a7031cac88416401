// The liquid-injection screen's look and units: the edition's pictures and
// interface colour, the user's pressure and temperature units, the value
// editors' range balloon, and MAPPA's reset to the default map.
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <optional>

#include "Attesa.h"
#include "ButtonImage.h"
#include "ChangeoverHandlers.h"
#include "ConfigLiqInj.h"
#include "Dialogs.h"
#include "GridWorkingPoint.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "PersPicture.h"
#include "Personalisation.h"
#include "QevGrid.h"
#include "QevLabel.h"
#include "Shape.h"
#include "SkinFrame.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "UnitRelabel.h"
#include "ValueEditEx.h"
#include "iodata.h"

namespace {

void paintShape(TShape *shape, const QColor &c)
{
    if (!shape)
        return;
    shape->SetBrushColor(c);
    shape->SetPenColor(c);
}

// A unit label on a shape in the skin's colour stays readable: white text
// (as on the vehicle screen).
void whiteUnit(QLabel *unit)
{
    if (!unit)
        return;
    QPalette pal = unit->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    unit->setPalette(pal);
}

}  // namespace

// ---- skin ------------------------------------------------------------------------

void TFormConfigLiqInj::LoadSkinPictures()
{
    const TPersonalisation &pers = m_dm.Personalisation();
    const uint32_t defined = pers.GetDefInterColor();
    InterfaceColour = defined ? defined : 0x261FE1;
    if (defined) {
        const QColor skin = pagekit::colour(InterfaceColour);
        auto png = [&pers](int id) { return PersPicture(pers, pers::kResPng, id); };
        auto bitmap = [&pers](int id) { return PersPicture(pers, pers::kResBitmap, id); };
        auto named = [this](const char *name) { return findChild<QWidget *>(QString::fromLatin1(name)); };
        // A missing picture keeps the designed one of its place.
        using P = TPanelImage;
        const P::TPiece order[] = {P::BottomLeft, P::BottomCenter, P::BottomRight, P::CenterLeft,
                                   P::CenterRight, P::TopLeft, P::TopCenter, P::TopRight};
        // 1.
        for (int i = 0; i < 8; ++i) {
            const QPixmap p = png(20 + i);
            if (p.isNull())
                continue;
            TabCambio->PanelGeneral->SetPicture(order[i], p);
            PanelBarra->SetPicture(order[i], p);
        }
        // 2.
        for (TShape *s : {ShapeReal0, ShapeReal1, ShapeReal2, ShapeReal3, ShapeReal4})
            if (s)
                s->SetPenColor(skin);
        for (TQevLabel *l : {RtLabelLambda, RtLabelLambda2})
            if (l && l->ChildLabel())
                l->ChildLabel()->setAutoFillBackground(true);
        // 3.
        auto buttonPictures = [](TButtonImage *b, const QPixmap &notSel, const QPixmap &sel, const QPixmap &focus) {
            if (!b)
                return;
            if (!notSel.isNull())
                b->SetPictureNotSelected(notSel);
            if (!sel.isNull())
                b->SetPictureSelected(sel);
            if (!focus.isNull())
                b->SetPictureFocused(focus);
        };
        for (TButtonImage *b : m_pageButtons)
            buttonPictures(b, png(63), png(64), png(62));
        // 4.
        if (const QPixmap p = png(65); !p.isNull())
            TabCambio->ImageAttenzione->setPixmap(p);
        {
            QPalette pal = TabCambio->LabelRedAttention->palette();
            pal.setColor(QPalette::WindowText, skin);
            TabCambio->LabelRedAttention->setPalette(pal);
        }
        // 5, 9.
        buttonPictures(TabCambio->ButtonReset, png(68), png(69), png(69));
        buttonPictures(TabCambio->ButtonPartenze, png(68), png(69), png(69));
        buttonPictures(TabKCoefficienti->ButtonAzzeraMappa, png(66), png(67), png(67));
        // 6, 10, 11.
        paintShape(TabCambio->ShapeNameIniettore, skin);
        for (const char *name : {"ShapeCodeIniettore", "ShapeParametriTemp", "ShapeCaratteristicaTemp",
                                 "ShapeButtonNuoviParametri", "ShapeArricchimentoOn"})
            if (auto *s = qobject_cast<TShape *>(named(name)))
                s->SetPenColor(skin);
        // 7, 8, 10.
        const struct {
            const char *name;
            QPixmap picture;
        } images[] = {{"ImageFixedCell", bitmap(76)}, {"ImageFixedCell12", bitmap(77)}, {"ImageCell", bitmap(78)},
                      {"ImageCell12", bitmap(79)},    {"ImageCellSel", bitmap(72)},    {"ImageCellSel12", bitmap(73)},
                      {"ImageSelected", bitmap(81)},  {"ImageCorrSlow0", png(148)},    {"ImageCorrFast0", png(148)},
                      {"ImageCorrSlow1", png(147)},   {"ImageCorrFast1", png(147)},    {"ImageFixedTemp", bitmap(86)},
                      {"ImageCellTemp", bitmap(87)},  {"ImageSelTemp", bitmap(88)}};
        for (const auto &i : images)
            if (auto *l = qobject_cast<QLabel *>(named(i.name)); l && !i.picture.isNull())
                l->setPixmap(i.picture);
        for (const char *name : {"LabelUnitCorrSlow", "LabelUnitCorrFast"})
            if (auto *l = qobject_cast<QLabel *>(named(name))) {
                QPalette pal = l->palette();
                pal.setColor(QPalette::WindowText, skin);
                l->setPalette(pal);
            }
        // 12.
        ApplySkinStyle();
    }
    InterfaceColourRed = int(InterfaceColour & 0xFF);
    InterfaceColourGreen = int((InterfaceColour >> 8) & 0xFF);
    InterfaceColourBlue = int((InterfaceColour >> 16) & 0xFF);
}

void TFormConfigLiqInj::ApplySkinStyle()
{
    const QColor skin = pagekit::colour(InterfaceColour);
    TPanelImage *general = TabCambio->PanelGeneral;
    for (QObject *o : findChildren<QObject *>()) {
        if (auto *panel = qobject_cast<TPanelImage *>(o)) {
            if (panel == general || panel == PanelButton || panel->objectName() == QLatin1String("PanelTempiSviluppo") ||
                (panel->parent() && panel->parent()->objectName() == QLatin1String("PanelBarra")))
                continue;
            panel->CopyPictures(*general);
        } else if (auto *grid = qobject_cast<TQevGrid *>(o)) {
            uint32_t active = 0x080071;
            TSkinColor scale = scRed;
            if (InterfaceColour == 0x498407) {
                active = 0x42C27C;
                scale = scGreen;
            } else if (InterfaceColour == 0xB36A2E) {
                active = 0x6F421D;
                scale = scBlue;
            }
            if (TGridWorkingPoint *wp = grid->WorkingPoint())
                wp->SetColor(2, active);
            grid->SetSkinColor(scale);
        } else if (auto *combo = qobject_cast<TKeyComboBox *>(o)) {
            paintShape(combo->BackShape(), skin);
        } else if (auto *value = qobject_cast<TValueEditEx *>(o)) {
            const bool hadUnit = value->UseUnitLabel();
            const QString unit = hadUnit && value->UnitLabel() ? value->UnitLabel()->text() : QString();
            value->SetSkinStyle(asShape);
            paintShape(value->BackShape(), skin);
            if (hadUnit) {
                value->SetUseUnitLabel(true);
                value->Frame()->SetUnitText(unit);
                whiteUnit(value->UnitLabel());
            }
            value->OnEnter = [this](QObject *s) { ValueEditExEnter(s); };
            value->OnExit = [this](QObject *s) { ValueEditExExit(s); };
        } else if (auto *edit = qobject_cast<TNumericEdit *>(o)) {
            paintShape(edit->BackShape(), skin);
            whiteUnit(edit->UnitLabel());
        }
    }
}

void TFormConfigLiqInj::ValueEditExEnter(QObject *sender)
{
    auto *edit = qobject_cast<TValueEditEx *>(sender);
    if (!edit || !edit->Value() || !BalloonHint)
        return;
    const double lo = edit->Value()->ValueMin(), hi = edit->Value()->ValueMax();
    if (lo == hi)
        return;
    BalloonHint->ShowFor(edit, pagehandlers::RangeTitle(lo, hi));
}

void TFormConfigLiqInj::ValueEditExExit(QObject *sender)
{
    if (BalloonHint)
        BalloonHint->HideFor(qobject_cast<QWidget *>(sender));
}

// ---- units -----------------------------------------------------------------------

void TFormConfigLiqInj::ApplyMeasureUnits()
{
    // A user unit not of its kind (not set yet) counts as the system unit.
    const TEnumMeasureUnit temperature =
        m_dm.TemperatureUnitUser() == muFahrenheit ? muFahrenheit : m_dm.TemperatureUnitSystem();
    const TEnumMeasureUnit pressure = m_dm.PressureUnitUser() == muPsi ? muPsi : m_dm.PressureUnitSystem();
    if (temperature == CaptionTemperatureUnit && pressure == CaptionPressureUnit)
        return;
    CaptionTemperatureUnit = temperature;
    CaptionPressureUnit = pressure;
    const bool bar = pressure == muBar;
    unitrelabel::TUnitTexts texts;
    texts.Temperature = UnitText(temperature == muCelsius ? 1 : 2);
    texts.Pressure = UnitText(bar ? 4 : 5);
    texts.Milli = UnitText(bar ? 10 : 11);
    texts.MilliPerVolt = UnitText(bar ? 12 : 13);
    unitrelabel::RelabelComponents(*this, temperature, pressure, texts);
}

// ---- map reset -------------------------------------------------------------------

void TFormConfigLiqInj::ButtonAzzeraMappaClick()
{
    // 1.
    if (Dialogs().messageBoxWithDefault(UnitText(40), windowTitle(), qev::MsgIcon::Question, qev::BtnYes | qev::BtnNo,
                                         qev::BtnNo) != qev::BtnYes)
        return;
    // 2.
    TimerDati->stop();
    m_dialogs->setBusyCursor(true);
    // 3.
    TFormAttesa *wait = changeover::ShowWaitDialog(ChangeoverScreen(), 10001);
    // 4, 5. The edition's default map for this ECU, fuel, mode and injector;
    //       a failed transfer is reported by the engine.
    TTransferEngine engine(m_dm);
    engine.TransferConfiguration(TransferLoad | TransferWrite, QString(), changeover::DefaultDataResourceId(m_dm),
                                 GroupKMap, true);
    // 6.
    changeover::CloseWaitDialog(ChangeoverScreen(), wait);
    m_dialogs->setBusyCursor(false);
    TimerDati->start();
}
