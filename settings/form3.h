#pragma once
// The incomplete-installation notice.

#include "main/forms.h"

class Form3 : public AppForm {
  public:
    using AppForm::AppForm;
};
