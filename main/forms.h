#pragma once
// The one owner of the program's windows. A window is built the first time any code touches it and stays hidden
// until shown. A window's life has two endings:
// - Unloading (its close box, Unload()) drops its controls; the next touch builds them afresh and runs its load.
//   The window's variables keep their values.
// - Discarding (a new case, discard()) drops its controls and its variables alike.
//
// How a window declares its variables: the public variables of window N live in a plain copyable struct named
// FormNVars, declared in the window's header, and the window derives from it:
//
//     struct Form22Vars {
//         int someFlag = 0; // default values as in a fresh program
//     };
//     class Form22 : public AppForm, public Form22Vars { ... };
//
// Nothing else is needed: the owner finds the base by its name (the declarations below) and keeps it across
// an unload. A window without such a struct keeps nothing. The document window is the one exception: its
// variables are its calculation record and its document record (see forms.cpp).

#include "platform/forms.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class Forms;
class Form1;
class Form2;
class Form3;
class Form4;
class Form5;
class Form6;
class Form7;
class Form8;
class Form9;
class Form10;
class Form11;
class Form12;
class Form13;
class Form14;
class Form15;
class Form16;
class Form17;
class Form18;
class Form19;
class Form20;
class Form21;
class Form22;
class Form23;
class Form24;
class Form25;
class Form26;
class Form27;

// The variables of each window, when it has any (see above).
#define VENDREL_DECLARE_VARS(N) struct Form##N##Vars;
VENDREL_DECLARE_VARS(1) VENDREL_DECLARE_VARS(2) VENDREL_DECLARE_VARS(3) VENDREL_DECLARE_VARS(4)
VENDREL_DECLARE_VARS(5) VENDREL_DECLARE_VARS(6) VENDREL_DECLARE_VARS(7) VENDREL_DECLARE_VARS(8)
VENDREL_DECLARE_VARS(9) VENDREL_DECLARE_VARS(10) VENDREL_DECLARE_VARS(11) VENDREL_DECLARE_VARS(12)
VENDREL_DECLARE_VARS(13) VENDREL_DECLARE_VARS(14) VENDREL_DECLARE_VARS(15) VENDREL_DECLARE_VARS(16)
VENDREL_DECLARE_VARS(17) VENDREL_DECLARE_VARS(18) VENDREL_DECLARE_VARS(19) VENDREL_DECLARE_VARS(20)
VENDREL_DECLARE_VARS(21) VENDREL_DECLARE_VARS(22) VENDREL_DECLARE_VARS(23) VENDREL_DECLARE_VARS(24)
VENDREL_DECLARE_VARS(25) VENDREL_DECLARE_VARS(26) VENDREL_DECLARE_VARS(27)
#undef VENDREL_DECLARE_VARS
struct Form5CalcVars;
class Form5Record;

// A window of this program: it reaches the other windows through the owner.
class AppForm : public vb::Form {
  public:
    explicit AppForm(Forms& owner) : forms(owner) {}
    Forms& forms;
};

class Forms {
  public:
    Forms();
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // Each window, built on first touch; the comment names its role, so the list reads as a map of the program.
    class Form1& Form1();           // main window: the case's inputs, the step list and the guideline amount
    class Form2& Form2();           // financial affidavit entry window
    class Form3& Form3();           // incomplete-installation notice
    class Form4& Form4();           // case information window (court, parties, employers, firm, lawyer)
    class Form5& Form5();           // document window; also the recalculation and its records
    class Form6& Form6();           // alphabetical content list ("Find")
    class Form7& Form7();           // additional tax credits and surcharges window
    class Form8& Form8();           // preview window; also the twenty-percent option
    class Form9& Form9();           // hourly and overtime wage calculator
    class Form10& Form10();         // lawyer list
    class Form11& Form11();         // calculation overrides window
    class Form12& Form12();         // about box
    class Form13& Form13();         // printer choice
    class Form14& Form14();         // medical support information window
    class Form15& Form15();         // alternate-year claiming window
    class Form16& Form16();         // step-down table
    class Form17& Form17();         // program configuration window
    class Form18& Form18();         // help browser window
    class Form19& Form19();         // split custody window
    class Form20& Form20();         // college expense calculator
    class Form21& Form21();         // income withholding order window
    class Form22& Form22();         // employer list
    class Form23& Form23();         // income series analysis
    class Form24& Form24();         // update window and update check
    class Form25& Form25();         // mandatory pension calculator
    class Form26& Form26();         // spousal support predictor
    class Form27& Form27();         // tax effects window (claiming the children)

    // Window number n, built when it does not exist yet.
    vb::Form& window(int n);
    // Whether window number n exists now (touching it through the accessors would build it).
    bool isLoaded(int n) const { return n > 0 && n < Count && slots_[size_t(n)] != nullptr; }
    // Whether window number n exists and is on screen.
    bool isVisible(int n) const;
    // Unloads window number n when it exists: its controls go, its variables stay for its next use.
    void unload(int n);
    // Discards window number n: a shown window is hidden, and its controls and variables are dropped. With
    // closeHandling the window's own close handling runs first; its refusal does not stop the discard.
    void discard(int n, bool closeHandling = false);
    // The document window's calculation record and document record, reached without building the window:
    // the window's own while it is loaded, else those kept for its next load (until it is built again).
    Form5CalcVars& calculationRecord();
    Form5Record& documentRecord();
    // Paints window number n with the program's background colour for it, which the window keeps for the rest
    // of the run: built again after an unload or a new case, it takes the colour again rather than the one
    // it was designed with (the lawyer list alone, unloaded whenever it loses the activation, is built again
    // with its own colour). A window that nothing needs before the user opens it (see forms.cpp) is not built
    // for this: it takes the colour when it is first built.
    void paint(int n, const QColor& color);
    // Does to window number n what start-up does to it: now when the window exists or start-up builds it, else
    // right after its load when it is first built. Unloading or discarding the window before then drops it, as
    // it would have dropped the window that start-up built.
    void whenBuilt(int n, std::function<void(vb::Form&)> apply);
    // The moment start-up would have built window number n, while the window's next build stands for that
    // one: start-up left the window to its first use (paint(), whenBuilt()) and nothing has unloaded or
    // discarded it since. Invalid otherwise. A load that reads what may change between start-up and the first
    // use (today's date, another window's lists) takes what start-up would have found when this is valid, so
    // the window gives what it gave when start-up built it.
    QDateTime startupBuild(int n) const { return n > 0 && n < Count ? deferred_[size_t(n)] : QDateTime(); }
    // Today's date as a load of window number n takes it: start-up's date while that load stands for
    // start-up's (startupBuild()), else the computer's.
    QDate loadDate(int n) const;
    // Whether window number n keeps variables from an earlier load for its next one.
    bool keepsVariables(int n) const { return n > 0 && n < Count && kept_[size_t(n)] != nullptr; }

    static constexpr int Count = 28;

  private:
    template <class T, class Vars> T& get(int n);
    template <class V> V& documentWindowPart();
    void release(int n, vb::Form* form);
    // A window was hidden: when no window of the program is left on screen, the main window comes back, so
    // that no way of closing a window strands the user. The program ends only through its exit path.
    void windowHidden();
    std::array<vb::Form*, Count> slots_{};
    std::array<std::shared_ptr<void>, Count> kept_{}; // variables of unloaded windows
    std::array<QColor, Count> painted_{};             // background colours given for the run
    std::array<std::vector<std::function<void(vb::Form&)>>, Count> pending_{}; // start-up's work on unbuilt windows
    std::array<QDateTime, Count> deferred_{}; // when start-up left each unbuilt window to its first use
    void defer(int n);
    void dropStartupWork(int n);
    std::vector<QPointer<vb::Form>> released_; // unloaded windows waiting for their deletion
};
