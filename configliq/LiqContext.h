// The liquid-injection screen as the shared page handlers see it
// (FormContext.h over TFormConfigLiqInj): its message texts come from the
// translator.
#pragma once

#include "ConfigLiqInj.h"
#include "FormContext.h"

template <>
struct TFormTexts<TFormConfigLiqInj> {
    static QString Text(const TFormConfigLiqInj &form, int id) { return form.Text(id); }
};

template <class TInterface>
class TLiqContext : public TFormContext<TFormConfigLiqInj, TInterface> {
public:
    using TFormContext<TFormConfigLiqInj, TInterface>::TFormContext;
};

using TLiqSensorScreen = TFormSensorScreen<TFormConfigLiqInj>;
using TLiqInjectorScreen = TFormInjectorScreen<TFormConfigLiqInj>;
