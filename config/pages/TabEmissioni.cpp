#include "TabEmissioni.h"

#include "NumericEdit.h"

TTabEmissioni::TTabEmissioni(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Emissioni, "TabEmissioni", "EMISSIONI", parent)
{
    EditLambdaOffset = AddBoundEdit("EditLambdaOffset", 40, 30);
    EditLivEmulAlto = AddBoundEdit("EditLivEmulAlto", 440, 30);
    EditLivEmulBasso = AddBoundEdit("EditLivEmulBasso", 40, 74);
    EditLivEmulStabilizzato = AddBoundEdit("EditLivEmulStabilizzato", 440, 74);
    EditLivEmulCutoff = AddBoundEdit("EditLivEmulCutoff", 40, 118);
    EditRitardoGiriEmulazione = AddBoundEdit("EditRitardoGiriEmulazione", 440, 118);
    EditSmagrRientroCutoff = AddBoundEdit("EditSmagrRientroCutoff", 40, 162);
    EditNumeroIniettateSmagr = AddBoundEdit("EditNumeroIniettateSmagr", 440, 162);
    EditTempIntervallo = AddBoundEdit("EditTempIntervallo", 40, 206);
    EditSmagrimentoMin = AddBoundEdit("EditSmagrimentoMin", 440, 206);
    EditChangeOverSim = AddBoundEdit("EditChangeOverSim", 40, 250);
    EditChangeOverReal = AddBoundEdit("EditChangeOverReal", 440, 250);
    EditIntervalloBenzina0 = AddBoundEdit("EditIntervalloBenzina0", 40, 294);
    EditIntervalloBenzina1 = AddBoundEdit("EditIntervalloBenzina1", 440, 294);
    EditGiriCutoff = AddBoundEdit("EditGiriCutoff", 40, 338);
    EditTempoCutoff = AddBoundEdit("EditTempoCutoff", 440, 338);
    DrawGridEmissioni = AddGrid("DrawGridEmissioni", 13, 5, 1, 1, 30, 40, 740, 170, true);
    DrawGridDelay = AddGrid("DrawGridDelay", 13, 5, 1, 1, 30, 250, 740, 170, true);
    DrawGridAnticipo = AddGrid("DrawGridAnticipo", 13, 1, 1, 0, 30, 212, 740, 34, false);
    DrawGridDifMaxLevel = AddGrid("DrawGridDifMaxLevel", 13, 1, 1, 0, 30, 212, 740, 34, false);
}

void TTabEmissioni::TabShow() {}
