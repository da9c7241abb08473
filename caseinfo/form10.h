#pragma once
// The lawyer list.

#include "main/forms.h"

class Form10 : public AppForm {
  public:
    using AppForm::AppForm;
};
