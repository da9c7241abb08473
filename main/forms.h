#pragma once
// The one owner of the program's windows. A window is built the first time any code touches it, stays hidden
// until shown, and is discarded by unload, so that its next touch builds it afresh with its load values.

#include "platform/forms.h"

#include <QPointer>
#include <array>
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

    class Form1& Form1();
    class Form2& Form2();
    class Form3& Form3();
    class Form4& Form4();
    class Form5& Form5();
    class Form6& Form6();
    class Form7& Form7();
    class Form8& Form8();
    class Form9& Form9();
    class Form10& Form10();
    class Form11& Form11();
    class Form12& Form12();
    class Form13& Form13();
    class Form14& Form14();
    class Form15& Form15();
    class Form16& Form16();
    class Form17& Form17();
    class Form18& Form18();
    class Form19& Form19();
    class Form20& Form20();
    class Form21& Form21();
    class Form22& Form22();
    class Form23& Form23();
    class Form24& Form24();
    class Form25& Form25();
    class Form26& Form26();
    class Form27& Form27();

    // Window number n, built when it does not exist yet.
    vb::Form& window(int n);
    // Whether window number n exists now (touching it through the accessors would build it).
    bool isLoaded(int n) const { return n > 0 && n < Count && slots_[size_t(n)] != nullptr; }
    // Whether window number n exists and is on screen.
    bool isVisible(int n) const;
    // Discards window number n when it exists.
    void unload(int n);

    static constexpr int Count = 28;

  private:
    template <class T> T& get(int n);
    void release(int n, vb::Form* form);
    std::array<vb::Form*, Count> slots_{};
    std::vector<QPointer<vb::Form>> released_; // unloaded windows waiting for their deletion
};
