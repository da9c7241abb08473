#pragma once
// The income series analysis.

#include "main/forms.h"

class Form23 : public AppForm {
  public:
    using AppForm::AppForm;
};
