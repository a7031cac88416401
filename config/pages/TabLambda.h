// The LAMBDA page of the configuration screen (tab sheet TabLambda).
#pragma once

#include "ConfigPageBase.h"

class TNumericEdit;

class TTabLambda : public TConfigPageBase {
    Q_OBJECT
public:
    TTabLambda(TFormConfig &form, QWidget *parent);

    // TabLambdaShow
    void TabShow() override;

    // Bound edits.
    TNumericEdit *EditCorrBancata2 = nullptr;
};
