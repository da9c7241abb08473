#pragma once
// The alphabetical content list.

#include "main/forms.h"

class Form6 : public AppForm {
  public:
    using AppForm::AppForm;
};
