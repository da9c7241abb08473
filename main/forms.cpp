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

// Every window number once; each use below expands it.
#define VENDREL_FORMS(X)                                                                                     \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) \
        X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27)

#define VENDREL_ACCESSOR(N)                                                                                  \
    class Form##N& Forms::Form##N() {                                                                        \
        return get<class Form##N>(N);                                                                        \
    }
VENDREL_FORMS(VENDREL_ACCESSOR)
#undef VENDREL_ACCESSOR

vb::Form& Forms::window(int n) {
    switch (n) {
#define VENDREL_CASE(N)                                                                                      \
    case N:                                                                                                  \
        return Form##N();
        VENDREL_FORMS(VENDREL_CASE)
#undef VENDREL_CASE
    default:
        break;
    }
    throw std::out_of_range("no such window");
}
