#pragma once
// Effects of claiming the children as tax dependents.

#include "main/forms.h"

class Form27 : public AppForm {
  public:
    using AppForm::AppForm;
};
