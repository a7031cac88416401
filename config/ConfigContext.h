// The vehicle configuration screen as the shared page handlers see it
// (FormContext.h over TFormConfig): its message texts are the ones the
// translation keeps for the handlers.
#pragma once

#include "ConfigS.h"
#include "FormContext.h"

template <>
struct TFormTexts<TFormConfig> {
    static QString Text(const TFormConfig &form, int id) { return form.MessageText(id); }
};

template <class TInterface>
class TConfigContext : public TFormContext<TFormConfig, TInterface> {
public:
    using TFormContext<TFormConfig, TInterface>::TFormContext;
};

using TConfigSensorScreen = TFormSensorScreen<TFormConfig>;
using TConfigInjectorScreen = TFormInjectorScreen<TFormConfig>;
