#include "main/forms.h"

#include <algorithm>
#include <stdexcept>

#include "caseinfo/form10.h"
#include "caseinfo/form21.h"
#include "caseinfo/form4.h"
#include "documents/affidavit/form2.h"
#include "documents/form13.h"
#include "documents/form5.h"
#include "documents/form8.h"
#include "engine/form11.h"
#include "engine/form7.h"
#include "main/form1.h"
#include "settings/form12.h"
#include "settings/form17.h"
#include "settings/form18.h"
#include "settings/form24.h"
#include "settings/form3.h"
#include "settings/form6.h"
#include "tools/form14.h"
#include "tools/form15.h"
#include "tools/form16.h"
#include "tools/form19.h"
#include "tools/form20.h"
#include "tools/form22.h"
#include "tools/form23.h"
#include "tools/form25.h"
#include "tools/form26.h"
#include "tools/form27.h"
#include "tools/form9.h"

Forms::Forms() = default;

Forms::~Forms() {
    // An unloaded window still waiting for the event loop must not outlive its owner.
    for (const QPointer<vb::Form>& f : released_)
        delete f.data();
    // Later windows first: the main window goes last, as the others may refer to it while they close.
    for (int n = Count - 1; n > 0; --n) {
        vb::Form* f = slots_[size_t(n)];
        slots_[size_t(n)] = nullptr;
        delete f;
    }
}

template <class T> T& Forms::get(int n) {
    vb::Form*& slot = slots_[size_t(n)];
    if (!slot) {
        T* f = new T(*this);
        slot = f;
        f->unloadHook = [this, n](vb::Form* form) { release(n, form); };
        f->Form_Load();
    }
    return static_cast<T&>(*slot);
}

void Forms::release(int n, vb::Form* form) {
    if (slots_[size_t(n)] == form) slots_[size_t(n)] = nullptr;
    released_.erase(
        std::remove_if(released_.begin(), released_.end(), [](const auto& p) { return p.isNull(); }),
        released_.end());
    released_.emplace_back(form);
    form->deleteLater();
}

bool Forms::isVisible(int n) const {
    return isLoaded(n) && slots_[size_t(n)]->isVisible();
}

void Forms::unload(int n) {
    if (isLoaded(n)) slots_[size_t(n)]->Unload();
}

#define VENDREL_FORM(N)                                                                                      \
    class Form##N& Forms::Form##N() {                                                                        \
        return get<class Form##N>(N);                                                                        \
    }
VENDREL_FORM(1)
VENDREL_FORM(2)
VENDREL_FORM(3)
VENDREL_FORM(4)
VENDREL_FORM(5)
VENDREL_FORM(6)
VENDREL_FORM(7)
VENDREL_FORM(8)
VENDREL_FORM(9)
VENDREL_FORM(10)
VENDREL_FORM(11)
VENDREL_FORM(12)
VENDREL_FORM(13)
VENDREL_FORM(14)
VENDREL_FORM(15)
VENDREL_FORM(16)
VENDREL_FORM(17)
VENDREL_FORM(18)
VENDREL_FORM(19)
VENDREL_FORM(20)
VENDREL_FORM(21)
VENDREL_FORM(22)
VENDREL_FORM(23)
VENDREL_FORM(24)
VENDREL_FORM(25)
VENDREL_FORM(26)
VENDREL_FORM(27)
#undef VENDREL_FORM

vb::Form& Forms::window(int n) {
    switch (n) {
#define VENDREL_FORM(N)                                                                                      \
    case N:                                                                                                  \
        return Form##N();
        VENDREL_FORM(1)
        VENDREL_FORM(2)
        VENDREL_FORM(3)
        VENDREL_FORM(4)
        VENDREL_FORM(5)
        VENDREL_FORM(6)
        VENDREL_FORM(7)
        VENDREL_FORM(8)
        VENDREL_FORM(9)
        VENDREL_FORM(10)
        VENDREL_FORM(11)
        VENDREL_FORM(12)
        VENDREL_FORM(13)
        VENDREL_FORM(14)
        VENDREL_FORM(15)
        VENDREL_FORM(16)
        VENDREL_FORM(17)
        VENDREL_FORM(18)
        VENDREL_FORM(19)
        VENDREL_FORM(20)
        VENDREL_FORM(21)
        VENDREL_FORM(22)
        VENDREL_FORM(23)
        VENDREL_FORM(24)
        VENDREL_FORM(25)
        VENDREL_FORM(26)
        VENDREL_FORM(27)
#undef VENDREL_FORM
    default:
        break;
    }
    throw std::out_of_range("no such window");
}
