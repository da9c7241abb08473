#pragma once
// The college expense calculator.

#include "main/forms.h"

class Form20 : public AppForm {
  public:
    using AppForm::AppForm;
};
