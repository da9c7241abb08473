#pragma once
// The printer choice.

#include "main/forms.h"

class Form13 : public AppForm {
  public:
    using AppForm::AppForm;
};
