#pragma once
// The help browser window.

#include "main/forms.h"

class Form18 : public AppForm {
  public:
    using AppForm::AppForm;
};
