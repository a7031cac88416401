// TNumericEdit: the numeric entry field of every screen.
//
// It holds a value in system units (the unit of the ECU parameter) and shows
// it in user units (the unit the user chose), snapped to Precision. Typing is
// filtered to what can make a number; Enter clamps the typed value to
// MinValue..MaxValue (silently), hands the key to OnKeyPress (the screen's
// shared edit handler, which writes the parameter named by DataCode /
// DataIndex) and moves the focus along the NextControl chain. Escape restores
// the held value; Up and Down walk the chain. The edit never talks to the ECU.
//
// Text that still reads as it was shown for the held value stands for the held
// value: confirming a converted value unchanged (2.35 bar shown as 34.08 psi)
// never turns it into another value.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>

#include "FocusChain.h"
#include "MeasureUnit.h"
#include "SkinFrame.h"

// The form's key handler: may change the key, or set it to a null QChar.
using TKeyPressEvent = std::function<void(QObject *sender, QChar &key)>;
using TControlNotifyEvent = std::function<void(QObject *sender)>;

class TNumericEdit : public QLineEdit, public qev::TChainedField, public TSkinFramed {
    Q_OBJECT
public:
    explicit TNumericEdit(QWidget *parent = nullptr);
    ~TNumericEdit() override;

    // ---- value operations (system units) ----
    // The text parsed, snapped and converted to system units; the held value
    // when the text is not a number or still reads as shown.
    double GetValue() const;
    // Snaps v, holds it and shows it in user units.
    void SetValue(double v);
    // The held value rounded to an integer, halves away from zero.
    int GetIntValue() const;
    // Holds n as it is and shows it (converted, cut to an integer).
    void SetIntValue(int n);
    // GetValue in user units.
    double GetValueUser() const;
    double GetMinValueUser() const;
    double GetMaxValueUser() const;
    // The held value.
    double HeldValue() const { return m_value; }

    // ---- limits: index 1 MaxValue, 2 MinValue (system units) ----
    double GetLimit(int index) const;
    // A maximum below MinValue, or a minimum above MaxValue, is ignored.
    void SetLimit(int index, double x);
    double MaxValue() const { return m_max; }
    double MinValue() const { return m_min; }
    // Both limits as a pair: the new range replaces the old whatever their
    // order (one limit at a time would ignore a minimum above the old
    // maximum). A minimum above the maximum is ignored.
    void SetLimits(double minValue, double maxValue);
    void SetMaxValue(double x) { SetLimit(1, x); }
    void SetMinValue(double x) { SetLimit(2, x); }

    // ---- properties ----
    double Precision() const { return m_precision; }
    void SetPrecision(double p) { m_precision = p; }
    bool DisableLimit() const { return m_disableLimit; }
    void SetDisableLimit(bool v) { m_disableLimit = v; }
    bool Validation() const { return m_validation; }
    void SetValidation(bool v) { m_validation = v; }

    bool MeasureUnitEnable() const { return m_unitEnable; }
    void SetMeasureUnitEnable(bool v) { m_unitEnable = v; }
    TEnumMeasureUnit MeasureUnitSystem() const { return m_unitSystem; }
    void SetMeasureUnitSystem(TEnumMeasureUnit u) { m_unitSystem = u; }
    TEnumMeasureUnit MeasureUnitUser() const { return m_unitUser; }
    // A value shown as held is shown again in the new unit; typing in
    // progress is left alone.
    void SetMeasureUnitUser(TEnumMeasureUnit u);


    // ---- events ----
    TKeyPressEvent OnKeyPress;
    TControlNotifyEvent OnEnter;
    TControlNotifyEvent OnExit;

    // Enter as the user presses it (tests and the screens' key forwarding).
    void pressEnter();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool hasLimits() const { return !m_disableLimit && !(m_min == 0 && m_max == 0); }
    double toUser(double system) const;
    double toSystem(double user) const;
    // Shows `text` as the text of the held value.
    void showText(const QString &text);
    bool textAsShown() const { return m_shown && text() == m_shownText; }
    // Enter's check: the typed value, clamped to the limits, becomes the held
    // value and is shown.
    void validateAndShow();
    void DoEnter();
    void DoExit();
    // One typed character through the filter; false when refused.
    bool filterKey(QChar &key) const;

    double m_value = 0;
    double m_precision = 0;
    double m_max = 0;
    double m_min = 0;
    bool m_disableLimit = false;
    bool m_validation = true;
    bool m_unitEnable = false;
    TEnumMeasureUnit m_unitSystem = muNone;
    TEnumMeasureUnit m_unitUser = muNone;
    QString m_shownText;
    bool m_shown = false;
};
