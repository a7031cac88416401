// Post-processing of an external coefficient (see TQevSerialData::GetCoefficients).
// The program defines no subclass; an owner that needs one supplies it.
#pragma once

#include <QObject>

class TBaseTransformation : public QObject {
public:
    explicit TBaseTransformation(QObject *owner = nullptr) : QObject(owner) {}

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }

    // 0 = done: *out replaces the coefficient.
    virtual int Transform(double value, double *out) = 0;
    // The reverse operation; the data items never call it.
    virtual int InverseTransform(double value, double *out) = 0;

private:
    bool m_enabled = true;
};
