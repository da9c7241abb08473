#pragma once
// The hourly and overtime wage calculator.

#include "main/forms.h"

class Form9 : public AppForm {
  public:
    using AppForm::AppForm;
};
