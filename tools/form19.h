#pragma once
// The split custody window.

#include "main/forms.h"

class Form19 : public AppForm {
  public:
    using AppForm::AppForm;
    int splitform1 = 0;    // worksheet pass marker
    int form19visible = 0; // 1 while split custody is in use
};
