#pragma once
// Medical support information.

#include "main/forms.h"

class Form14 : public AppForm {
  public:
    using AppForm::AppForm;
};
