/*
 * Walks the object tree below a root and switches unit-aware edits and labels to the chosen
 * temperature and pressure units. Each control's current unit decides its family, and the family
 * decides the new unit and caption. Nothing is kept between calls: the controls themselves hold
 * the state, so a later call starts from what the last one set.
 */
#include "UnitRelabel.h"

#include <QObject>

#include "NumericEdit.h"
#include "QevLabel.h"
#include "SkinFrame.h"

namespace unitrelabel {

namespace {

// Both units of the pair match, so a control already switched is still recognised when the user
// changes back.
bool isTemperature(TEnumMeasureUnit u) { return u == muCelsius || u == muFahrenheit; }
bool isPressure(TEnumMeasureUnit u) { return u == muBar || u == muPsi; }

}  // namespace

void RelabelComponents(QObject &root, TEnumMeasureUnit temperature, TEnumMeasureUnit pressure, const TUnitTexts &texts)
{
    // The milli units have only two forms, so a pressure unit other than muBar selects the psi
    // one: with muPsi, an edit in muMilliBarOnV becomes muMilliPsiOnV.
    const bool bar = pressure == muBar;
    // The search is recursive but leaves out `root` itself.
    for (QObject *o : root.findChildren<QObject *>()) {
        // The name comes from the meta-object, so a subclass declared without Q_OBJECT reports its
        // parent's name and is relabelled too.
        const char *cls = o->metaObject()->className();
        if (qstrcmp(cls, "TNumericEdit") == 0) {
            auto *e = static_cast<TNumericEdit *>(o);
            if (!e->MeasureUnitEnable())
                continue;
            const TEnumMeasureUnit u = e->MeasureUnitUser();
            TEnumMeasureUnit to = u;
            QString caption;
            if (isTemperature(u)) {
                to = temperature;
                caption = texts.Temperature;
            } else if (isPressure(u)) {
                to = pressure;
                caption = texts.Pressure;
            } else if (u == muMilliBar || u == muMilliPsi) {
                to = bar ? muMilliBar : muMilliPsi;
                caption = texts.Milli;
            } else if (u == muMilliBarOnV || u == muMilliPsiOnV) {
                to = bar ? muMilliBarOnV : muMilliPsiOnV;
                caption = texts.MilliPerVolt;
            } else {
                // An edit in a unit of no family keeps both its unit and its caption.
                continue;
            }
            e->SetMeasureUnitUser(to);
            // The unit changes even for an edit that shows no unit text; only the caption depends
            // on this flag.
            if (e->UseUnitLabel())
                e->Frame()->SetUnitText(caption);
        } else if (qstrcmp(cls, "TQevLabel") == 0) {
            auto *l = static_cast<TQevLabel *>(o);
            if (!l->MeasureUnitEnable())
                continue;
            const TEnumMeasureUnit u = l->MeasureUnitUser();
            if (isTemperature(u)) {
                l->SetMeasureUnitUser(temperature);
                l->SetUnitLabel(texts.Temperature);
            } else if (isPressure(u)) {
                l->SetMeasureUnitUser(pressure);
                l->SetUnitLabel(texts.Pressure);
            }
        }
    }
}

}  // namespace unitrelabel
