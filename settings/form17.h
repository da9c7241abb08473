#pragma once
// The program configuration window.

#include "main/forms.h"

class Form17 : public AppForm {
  public:
    using AppForm::AppForm;
};
