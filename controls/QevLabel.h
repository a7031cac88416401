// TQevLabel: a label bound to a live packet value or to a vector item. A
// packet value is shown as a formatted number with an optional unit text, as
// an on/off text with its colour, or as an enumeration text; a vector is shown
// as the text its elements spell. It refreshes on the item's change
// notifications; its property writers re-render what it holds.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QStringList>

#include "ChildLabel.h"
#include "ComponentResizer.h"
#include "ItemLink.h"
#include "MeasureUnit.h"
#include "SerialData.h"

enum TLabelStyle { lsValue, lsLabeledValue, lsFlag, lsLabeledFlag, lsEnum };

class TQevLabel : public QLabel {
    Q_OBJECT
public:
    explicit TQevLabel(QWidget *parent = nullptr);
    ~TQevLabel() override;

    TResizer *Resizer() const { return m_resizer; }
    // The caption label of the labelled styles (null for the others).
    TChildLabel *ChildLabel() const { return m_child.data(); }

    TQevSerialData *Value() const { return m_item; }
    // Only a vector or a packet item is taken (anything else keeps the old
    // binding); null unbinds.
    void SetValue(TQevSerialData *item);

    TLabelStyle Style() const { return m_style; }
    void SetStyle(TLabelStyle s);
    QString OnText() const { return m_onText; }
    void SetOnText(const QString &t);
    QString OffText() const { return m_offText; }
    void SetOffText(const QString &t);
    QColor OnColor() const { return m_onColor; }
    void SetOnColor(const QColor &c);
    QColor OffColor() const { return m_offColor; }
    void SetOffColor(const QColor &c);
    QString DataFormat() const { return m_format; }
    void SetDataFormat(const QString &f);
    bool State() const { return m_state; }
    void SetState(bool s);
    bool FixedEnable() const { return m_fixedEnable; }
    void SetFixedEnable(bool v) { m_fixedEnable = v; }
    int FixedEcuValue() const { return m_fixedEcuValue; }
    void SetFixedEcuValue(int v) { m_fixedEcuValue = v; }
    QString FixedText() const { return m_fixedText; }
    void SetFixedText(const QString &t) { m_fixedText = t; }
    QStringList EnumUserValues() const { return m_enumUser; }
    void SetEnumUserValues(const QStringList &l) { m_enumUser = l; }
    QStringList EnumECUValues() const { return m_enumEcu; }
    void SetEnumECUValues(const QStringList &l) { m_enumEcu = l; }
    bool MeasureUnitEnable() const { return m_unitEnable; }
    void SetMeasureUnitEnable(bool v) { m_unitEnable = v; }
    TEnumMeasureUnit MeasureUnitSystem() const { return m_unitSystem; }
    void SetMeasureUnitSystem(TEnumMeasureUnit u) { m_unitSystem = u; }
    TEnumMeasureUnit MeasureUnitUser() const { return m_unitUser; }
    void SetMeasureUnitUser(TEnumMeasureUnit u);
    bool UseUnitLabel() const { return m_useUnit; }
    void SetUseUnitLabel(bool v);
    QString UnitLabel() const { return m_unitText; }
    void SetUnitLabel(const QString &t);
    // While on, the value styles show FixedText (at once, and at every
    // render until it is switched off).
    void SetForceFixedText(bool on);
    bool ForceFixedText() const { return m_forceFixed; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);

    // Shows or hides the label with its caption label.
    void SetVisible(bool v) { setVisible(v); }
    void SetBounds(int left, int top, int width, int height);
    // The caption's spacing scales, then the label.
    void ChangeScale(int m, int d);

    // The number the label holds (in the item's unit).
    double Number() const { return m_number; }

protected:
    bool event(QEvent *e) override;

private:
    void dataChanged();
    void render();
    QString vectorText() const;
    void setCaption(const QString &text);

    TResizer *m_resizer = nullptr;
    QPointer<TChildLabel> m_child;
    TItemLink<TQevSerialData> m_item{this};
    TLabelStyle m_style = lsLabeledValue;
    QString m_onText = QStringLiteral("ON");
    QString m_offText = QStringLiteral("OFF");
    QColor m_onColor;
    QColor m_offColor;
    QString m_format;
    bool m_state = false;
    bool m_fixedEnable = false;
    int m_fixedEcuValue = 0;
    QString m_fixedText = QStringLiteral("----");
    QStringList m_enumUser;
    QStringList m_enumEcu;
    bool m_unitEnable = false;
    TEnumMeasureUnit m_unitSystem = muNone;
    TEnumMeasureUnit m_unitUser = muNone;
    bool m_useUnit = false;
    QString m_unitText;
    bool m_forceFixed = false;
    bool m_autoSize = true;
    double m_number = 0;
    QString m_vectorText = QStringLiteral("n.d.");
};
