#pragma once
// The about box.

#include "main/forms.h"

class Form12 : public AppForm {
  public:
    using AppForm::AppForm;
};
