#pragma once
// A what-if pass changes case inputs for a while. This guard remembers each input exactly (a list's chosen
// row as well as its text) and puts every one back, in the order given, however the pass ends; when the
// pass did not end normally it also recalculates, so that the case and its figures are as before.

#include "platform/forms.h"

#include <QString>
#include <functional>
#include <vector>

class Form5;

namespace analysis {

// The what-if passes write their values without any of the controls' reactions.
using vb::setQuietly;

// The pass over fewer children that the worksheets' step-down tables and the analysis share: for each number
// from one below the case's down to the lowest row (at most eight rows), the number of children and that
// row's inputs from the step-down table, `beforeRecalculation`, a recalculation, then `row`; afterwards every
// input back and a recalculation, also when a row fails.
void stepDown(Form5& form5, const std::function<void()>& beforeRecalculation, const std::function<void(int children)>& row);

// Marks a stretch in which a what-if pass holds case inputs changed; what must follow only the case's own
// inputs (the step-down table) asks whether one is open.
class PassMarker {
  public:
    PassMarker() { ++open_; }
    ~PassMarker() { end(); }
    PassMarker(const PassMarker&) = delete;
    PassMarker& operator=(const PassMarker&) = delete;
    void end() {
        if (!ended_) --open_;
        ended_ = true;
    }
    static bool passRunning() { return open_ > 0; }

  private:
    static inline int open_ = 0;
    bool ended_ = false;
};

class InputGuard {
  public:
    explicit InputGuard(Form5& form5) : form5_(form5) {}
    ~InputGuard();
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;

    void keep(vb::ComboBox* combo);
    void keep(vb::TextBox* box);
    void keep(vb::CheckBox* box);

    // The normal end: every input back, without recalculating (the caller does what its section says).
    void restore();

  private:
    struct Kept {
        std::function<void()> put;
    };
    void putBack() noexcept;
    Form5& form5_;
    PassMarker marker_;
    std::vector<Kept> kept_;
    bool restored_ = false;
};

} // namespace analysis
