#pragma once
// The incomplete-installation notice.

#include "main/forms.h"

// Lives for the whole run: the notice is shown once at most.
struct Form3Vars {
    int showonce = 0;
};

class Form3 : public AppForm, public Form3Vars {
  public:
    using AppForm::AppForm;

    // Tells the user, once per run, that the document preview could not be set up, and offers the help page.
    void helpviewing();
};
