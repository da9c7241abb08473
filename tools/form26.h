#pragma once
// The spousal support predictor.

#include "main/forms.h"

class Form26 : public AppForm {
  public:
    using AppForm::AppForm;
};
