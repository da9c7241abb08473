#pragma once
// The income withholding order window.

#include "main/forms.h"

class Form21 : public AppForm {
  public:
    using AppForm::AppForm;
};
