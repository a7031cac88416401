// TFormModificaMappa: the dialog in which every map editor of the
// configuration screen asks for a new cell value and the way it applies
// (set, add, percent). The screen creates one at construction and keeps it.
#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;
class TNumericEdit;

class TFormModificaMappa : public QDialog {
    Q_OBJECT
public:
    enum TMode { ModeAbsolute = 0, ModeLinear = 1, ModePercent = 2 };

    explicit TFormModificaMappa(QWidget *owner);

    TNumericEdit *EditValore = nullptr;
    QGroupBox *GroupModalita = nullptr;
    QRadioButton *RadioAssoluto = nullptr;
    QRadioButton *RadioLineare = nullptr;
    QRadioButton *RadioPercentuale = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonAnnulla = nullptr;

    TMode Mode() const;
    void SetMode(TMode mode);
    // The texts of the current language: caption, group, the three modes
    // (absolute, linear, percent) and the two buttons.
    void SetTexts(const QString &caption, const QString &group, const QString &absolute, const QString &linear,
                  const QString &percent, const QString &ok, const QString &cancel);
};
