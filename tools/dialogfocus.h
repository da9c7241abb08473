#pragma once
// A message box of a window takes the focus away and hands it back when it closes. The steps a window runs
// when the user moves to another window, or comes back to it, are not meant for that round trip.

#include <QApplication>

class DialogFocus {
  public:
    // At deactivation: true when a modal dialog took the focus (the window's own leaving steps are skipped).
    bool lostToDialog() {
        away_ = QApplication::activeModalWidget() != nullptr;
        return away_;
    }
    // At activation: true when the focus comes back from such a dialog (the arriving steps are skipped).
    bool backFromDialog() {
        const bool back = away_;
        away_ = false;
        return back;
    }

  private:
    bool away_ = false;
};
