#include "main/forms.h"

#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>

#include "caseinfo/form10.h"
#include "caseinfo/form21.h"
#include "caseinfo/form4.h"
#include "documents/affidavit/form2.h"
#include "documents/form13.h"
#include "documents/form5.h"
#include "documents/form8.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "platform/clock.h"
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

namespace {

// Whether a window declares its variables: its FormNVars struct is defined, not only named in forms.h.
template <class V, class = void> struct Defined : std::false_type {};
template <class V> struct Defined<V, std::void_t<decltype(sizeof(V))>> : std::true_type {};

// The bases of window W that hold its variables, kept across an unload.
template <class W, class Vars> struct KeptBases {
    using type = std::conditional_t<Defined<Vars>::value, std::tuple<Vars>, std::tuple<>>;
};
// The document window's variables are its calculation record and its document record.
template <class Vars> struct KeptBases<Form5, Vars> {
    using type = std::tuple<Form5CalcVars, Form5Record>;
};

template <class W, class... V> std::shared_ptr<void> keep(const W& window, std::tuple<V...>*) {
    static_assert((std::is_base_of_v<V, W> && ...), "a window derives from its variables struct");
    static_assert((std::is_copy_assignable_v<V> && ...), "a window's variables are copyable");
    if constexpr (sizeof...(V) == 0)
        return nullptr;
    else
        return std::make_shared<std::tuple<V...>>(static_cast<const V&>(window)...);
}

template <class W, class... V> void restore(W& window, const std::shared_ptr<void>& kept, std::tuple<V...>*) {
    if constexpr (sizeof...(V) > 0) {
        const auto& values = *static_cast<const std::tuple<V...>*>(kept.get());
        ((static_cast<V&>(window) = std::get<V>(values)), ...);
    }
}

} // namespace

template <class T, class Vars> T& Forms::get(int n) {
    vb::Form*& slot = slots_[size_t(n)];
    if (!slot) {
        using Kept = typename KeptBases<T, Vars>::type;
        T* f = new T(*this);
        slot = f;
        f->unloadHook = [this, n](vb::Form* form) {
            kept_[size_t(n)] = keep(static_cast<const T&>(*form), static_cast<Kept*>(nullptr));
            release(n, form);
        };
        f->hiddenHook = [this](vb::Form*) { windowHidden(); };
        if (std::shared_ptr<void> kept = std::move(kept_[size_t(n)]))
            restore(*f, kept, static_cast<Kept*>(nullptr));
        if (painted_[size_t(n)].isValid()) f->setBackColor(painted_[size_t(n)]);
        f->Form_Load();
        for (const std::function<void(vb::Form&)>& apply : std::exchange(pending_[size_t(n)], {}))
            apply(*f);
        deferred_[size_t(n)] = QDateTime();
    }
    return static_cast<T&>(*slot);
}

namespace {

// The windows that are built when first used rather than when coloured at start-up. Building a window takes
// time the user waits for at every start (the medical support window alone fills a list of every Iowa ZIP
// code), and for these nothing differs when it happens later: their load reads nothing that changes before
// they are opened (their own settings files, which only they write; the wallpaper setting, whose window
// builds them when it changes it; the shipped county list; the printers), and it touches no other window;
// where the load reads the main window, their opening reads it again (the about box is built afresh at every
// opening, the pension calculator placed beside the main window). The affidavit, withholding order and
// employer windows hold part of the case in their boxes: everything that reads or fills those boxes (a client
// file, a new case, a document) builds the window first, and a load then gives what a load at start-up gave
// (empty boxes). What such a load reads that may have changed since start-up, it takes as start-up found it
// (startupBuild()): the withholding order's and the affidavit's dates are start-up's (a program left running
// past midnight), the withholding order finds the employer list empty as start-up did and so chooses no
// employer, the employer window takes start-up's custodial colour. The configuration window's load asks about
// turned-off update warnings, so start-up builds it when they are off (Form17::startup()). Start-up's own
// work on them (the wallpaper, a caption) waits for them as well (whenBuilt()).
constexpr int BuiltOnFirstUse[] = {2, 6, 9, 10, 12, 13, 14, 15, 17, 20, 21, 22, 23, 24, 25, 26};

bool builtOnFirstUse(int n) {
    return std::find(std::begin(BuiltOnFirstUse), std::end(BuiltOnFirstUse), n) != std::end(BuiltOnFirstUse);
}

// The lawyer list is unloaded whenever it loses the activation, and every build after start-up's shows the
// colour and picture it was designed with: start-up's colour goes to start-up's build alone.
constexpr int OwnColourWhenBuiltAgain = 10;

} // namespace

void Forms::defer(int n) {
    if (!deferred_[size_t(n)].isValid()) deferred_[size_t(n)] = platform::now();
}

void Forms::dropStartupWork(int n) {
    pending_[size_t(n)].clear();
    deferred_[size_t(n)] = QDateTime();
}

QDate Forms::loadDate(int n) const {
    const QDateTime startup = startupBuild(n);
    return startup.isValid() ? startup.date() : platform::today();
}

void Forms::paint(int n, const QColor& color) {
    if (n == OwnColourWhenBuiltAgain) {
        whenBuilt(n, [color](vb::Form& f) { f.setBackColor(color); });
        return;
    }
    painted_[size_t(n)] = color;
    // A window built on first use takes the colour then (get() above).
    if (isLoaded(n) || !builtOnFirstUse(n))
        window(n).setBackColor(color);
    else
        defer(n);
}

void Forms::whenBuilt(int n, std::function<void(vb::Form&)> apply) {
    if (isLoaded(n) || !builtOnFirstUse(n)) {
        apply(window(n));
    } else {
        pending_[size_t(n)].push_back(std::move(apply));
        defer(n);
    }
}

void Forms::release(int n, vb::Form* form) {
    if (slots_[size_t(n)] == form) slots_[size_t(n)] = nullptr;
    released_.erase(
        std::remove_if(released_.begin(), released_.end(), [](const auto& p) { return p.isNull(); }),
        released_.end());
    released_.emplace_back(form);
    form->deleteLater();
}

namespace {
using Form5Kept = KeptBases<Form5, Form5Vars>::type;
} // namespace

template <class V> V& Forms::documentWindowPart() {
    if (isLoaded(5)) return static_cast<class Form5&>(*slots_[5]);
    if (!kept_[5]) kept_[5] = std::make_shared<Form5Kept>();
    return std::get<V>(*static_cast<Form5Kept*>(kept_[5].get()));
}

Form5CalcVars& Forms::calculationRecord() {
    return documentWindowPart<Form5CalcVars>();
}

Form5Record& Forms::documentRecord() {
    return documentWindowPart<Form5Record>();
}

void Forms::discard(int n, bool closeHandling) {
    if (isLoaded(n)) {
        vb::Form* f = slots_[size_t(n)];
        if (closeHandling) {
            bool cancel = false;
            f->Form_QueryUnload(cancel);
        }
        f->Unload();
    }
    if (n > 0 && n < Count) {
        kept_[size_t(n)].reset();
        dropStartupWork(n);
    }
}

void Forms::windowHidden() {
    vb::Form* main = slots_[1];
    // A main window that was never put on screen (tests that drive windows alone) is left alone.
    if (!main || !main->testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
    // Later: a window that closes often hands over to the next one right after.
    QTimer::singleShot(0, main, [this] {
        vb::Form* main = slots_[1];
        if (!main || main->isUnloaded() || main->isVisible()) return;
        for (vb::Form* f : slots_)
            if (f && f->isVisible()) return;
        main->Show();
    });
}

bool Forms::isVisible(int n) const {
    return isLoaded(n) && slots_[size_t(n)]->isVisible();
}

void Forms::unload(int n) {
    if (isLoaded(n))
        slots_[size_t(n)]->Unload();
    else if (n > 0 && n < Count)
        dropStartupWork(n);
}

// Every window number once; each use below expands it.
#define VENDREL_FORMS(X)                                                                                     \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) \
        X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27)

#define VENDREL_ACCESSOR(N)                                                                                  \
    class Form##N& Forms::Form##N() {                                                                        \
        return get<class Form##N, struct Form##N##Vars>(N);                                                                        \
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
