// Values set without reactions, on every kind of control; the amount boxes' one key filter.

#include "platform/forms.h"

#include <gtest/gtest.h>

namespace {

// A form holding one control of each kind the quiet setters take. The combo and the list each get
// two items, so index 1 exists in both.
class Window : public vb::Form {
  public:
    Window() {
        text = make<vb::TextBox>("Text1", this, 0, 0, 1500, 300);
        combo = make<vb::ComboBox>("Combo1", this, 0, 400, 1500, 300);
        list = make<vb::ListBox>("List1", this, 0, 800, 1500, 900);
        check = make<vb::CheckBox>("Check1", this, 0, 1800, 300, 300);
        option1 = make<vb::OptionButton>("Option1", this, 0, 2200, 1500, 300);
        option2 = make<vb::OptionButton>("Option2", this, 0, 2600, 1500, 300);
        label = make<vb::Label>("Label1", this, 0, 3000, 1500, 300);
        combo->AddItem("No");
        combo->AddItem("Yes");
        list->AddItem("a");
        list->AddItem("b");
    }
    vb::TextBox* text;
    vb::ComboBox* combo;
    vb::ListBox* list;
    vb::CheckBox* check;
    vb::OptionButton *option1, *option2;
    vb::Label* label;
};

// Counts every event a control raises.
void count(vb::Control* c, int& events) {
    // Takes the address of each handler so the same lambda is stored in all five. It captures
    // `events` by reference, so the counter must outlive every control it is hooked to.
    for (std::function<void()>* e : {&c->Click, &c->Change, &c->DblClick, &c->GotFocus, &c->LostFocus})
        *e = [&events] { ++events; };
}

TEST(SetQuietly, EveryKindOfControlTakesItsValueWithoutReactionsAndKeepsThemAfterwards) {
    Window w;
    int events = 0;
    for (vb::Control* c : std::initializer_list<vb::Control*>{w.text, w.combo, w.list, w.check, w.option1,
                                                               w.option2, w.label})
        count(c, events);

    // Each call passes the value its control's kind takes: text for the text box, the combo and
    // the label, an index for the list, a number for the check box and a bool for the option
    // button.
    vb::setQuietly(w.text, "42.00");
    vb::setQuietly(w.combo, "Yes");
    vb::setQuietly(w.list, 1);
    vb::setQuietly(w.check, 1);
    vb::setQuietly(w.option2, true);
    vb::setQuietly(w.label, "caption");
    EXPECT_EQ(events, 0);
    EXPECT_EQ(w.text->Text(), "42.00");
    EXPECT_EQ(w.combo->Text(), "Yes");
    // Setting the combo by its text also moves its selection: "Yes" was added second, so its index
    // is 1.
    EXPECT_EQ(w.combo->ListIndex(), 1);
    EXPECT_EQ(w.list->ListIndex(), 1);
    EXPECT_EQ(w.check->Value(), 1);
    EXPECT_TRUE(w.option2->Value());
    EXPECT_EQ(w.label->Caption(), "caption");

    // The reactions are back for the next change.
    w.text->setText("1");
    EXPECT_EQ(events, 1);
    w.check->setValue(0);
    EXPECT_EQ(events, 2);
    w.label->setCaption("other");
    EXPECT_EQ(events, 3);
    EXPECT_FALSE(w.text->signalsBlocked());
    EXPECT_FALSE(w.combo->signalsBlocked());
}

TEST(SetQuietly, AListsChangeHandlerRunsWithItsSignalsFree) {
    Window w;
    bool blocked = true;
    // Records whether the combo's signals are blocked at the moment its own Change handler runs.
    w.combo->Change = [&] { blocked = w.combo->signalsBlocked(); };
    w.combo->setText("Yes");
    EXPECT_FALSE(blocked);
}

TEST(AmountKeyFilter, DigitsAndOnePointPass) {
    struct Case {
        const char* text;
        int key;
        int limit;
        bool passes;
    };
    // A key passes when amountKeyFilter leaves it non-zero. `limit` caps the digits before the
    // point. With 8, "1234567" takes an eighth digit but "12345678" refuses a ninth, while the
    // point and the digits after it still pass. With 0, "123456789" takes a tenth digit. A second
    // point, letters, a comma and key 22 are refused, and Backspace passes.
    const Case cases[] = {
        {"", '5', 0, true},        {"12", '.', 0, true},       {"1.2", '.', 0, false},
        {"1", 'a', 0, false},      {"1", ',', 0, false},       {"1", vb::vbKeyBack, 0, true},
        {"1", 22, 0, false},       {"1234567", '8', 8, true},  {"12345678", '9', 8, false},
        {"12345678", '.', 8, true}, {"12345678.", '9', 8, true}, {"123456789", '9', 0, true},
    };
    Window w;
    for (const Case& c : cases) {
        // The text is set first because the filter judges the key against what is already in the
        // box.
        w.text->setText(c.text);
        int key = c.key;
        vb::amountKeyFilter(w.text, key, c.limit);
        EXPECT_EQ(key != 0, c.passes) << c.text << " + " << c.key << " limit " << c.limit;
    }
}

} // namespace
