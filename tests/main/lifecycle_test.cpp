// The windows' life cycle: unloading keeps a window's variables and rebuilds its controls, discarding drops
// both, a new case discards the case's windows in order; closing a window never ends the program and brings
// the main window back; the fonts the windows are drawn in; and what a new user met on the main window.

#include "tests/main/form1_fixture.h"

#include "caseinfo/form21.h"
#include "caseinfo/form4.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "documents/form8.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "tools/form19.h"
#include "tools/form20.h"
#include "tools/form27.h"

#include <QFontInfo>
#include <QPointer>

namespace {

class Lifecycle : public Form1Test {
  protected:
    // Closes a window with its close box and lets the deferred work of the closing run.
    static void closeBox(QWidget& window) {
        window.close();
        settle();
    }

    // The NCP earns 60,000 a year; the case is recalculated.
    void computeCase() {
        Form1& f = form1();
        vb::setQuietly(f.Text3, QStringLiteral("60000.00"));
        forms().Form5().recalculate();
    }
};

TEST_F(Lifecycle, ClosingThePreviewKeepsTheTwentyPercentFlags) {
    open();
    Form8& preview = forms().Form8();
    preview.twentypercent = 1;
    preview.twentypercentnc = 1;
    const QPointer<QWidget> before = &preview;
    preview.Show();
    closeBox(preview);
    EXPECT_FALSE(forms().isLoaded(8));
    Form8& again = forms().Form8();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before.isNull()) << "the controls were built afresh";
    EXPECT_EQ(again.twentypercent.num(), 1);
    EXPECT_EQ(again.twentypercentnc.num(), 1);
    EXPECT_EQ(again.twentypercentc.num(), 0);
}

TEST_F(Lifecycle, ClosingTheDocumentWindowKeepsTheCaseAndRunsItsLoadAgain) {
    open();
    computeCase();
    Form5& f5 = forms().Form5();
    const double msa = f5.msa;
    ASSERT_GT(msa, 0);
    f5.county = QStringLiteral("Polk");
    f5.petitioner = QStringLiteral("C");
    f5.Check3->setValueQuietly(1);
    f5.Show();
    closeBox(f5);
    EXPECT_FALSE(forms().isLoaded(5));
    EXPECT_TRUE(forms().keepsVariables(5));
    // The records are there without building the window.
    EXPECT_EQ(forms().calculationRecord().msa, msa);
    forms().documentRecord().county = QStringLiteral("Story");
    EXPECT_FALSE(forms().isLoaded(5));

    Form5& again = forms().Form5();
    EXPECT_FALSE(forms().keepsVariables(5));
    EXPECT_EQ(again.msa, msa);
    EXPECT_EQ(again.county, QStringLiteral("Story"));
    EXPECT_EQ(again.petitioner, QStringLiteral("NC")) << "the load sets its own defaults";
    EXPECT_EQ(again.Check3->Value(), 0) << "the controls are new";
    EXPECT_EQ(&again.forms, &forms()) << "the record still reaches the owner";
}

TEST_F(Lifecycle, DiscardingDropsControlsAndVariables) {
    open();
    forms().Form8().twentypercentnc = 1;
    forms().Form8().Show();
    forms().discard(8);
    settle();
    EXPECT_FALSE(forms().isLoaded(8));
    EXPECT_EQ(forms().Form8().twentypercentnc.num(), 0);

    // Variables kept by an earlier unload go too.
    forms().Form5().county = QStringLiteral("Polk");
    forms().unload(5);
    forms().discard(5);
    EXPECT_EQ(forms().Form5().county, QString());
}

TEST_F(Lifecycle, NewCaseDiscardsTheCaseWindowsInOrder) {
    Form1& f = open();
    computeCase();
    forms().Form5().county = QStringLiteral("Polk");
    forms().Form5().pstreet = QStringLiteral("1 Main St");
    forms().Form8().twentypercentnc = 1;
    forms().Form5().everyotheryear = 2;
    std::vector<int> discarded;
    const int windows[] = {2, 4, 5, 7, 11, 19, 21};
    for (int n : windows) {
        vb::Form& w = forms().window(n);
        w.unloadHook = [&discarded, n, previous = w.unloadHook](vb::Form* form) {
            discarded.push_back(n);
            previous(form);
        };
    }
    // The affidavit window is on screen, the main window hidden.
    forms().Form2().Show();
    f.Hide();

    f.clear();
    settle();
    EXPECT_EQ(discarded, (std::vector<int>{21, 11, 7, 5, 4, 2, 19}));
    EXPECT_FALSE(forms().isVisible(2));
    EXPECT_TRUE(f.isVisible());
    Form5& f5 = forms().Form5();
    EXPECT_EQ(f5.pstreet, QString()) << "every document datum of the old case is gone";
    EXPECT_NE(f5.county, QStringLiteral("Polk")) << "the office default, read again";
    EXPECT_EQ(f5.petitioner, QStringLiteral("NC"));
    EXPECT_EQ(f5.everyotheryear, 0) << "the calculation record is new";
    EXPECT_EQ(forms().Form8().twentypercentnc.num(), 0) << "the twenty-percent choice belonged to the old case";
}

TEST_F(Lifecycle, ClosingAWindowThatHidTheMainWindowShowsItAgain) {
    Form1& f = open();
    for (int n : {2, 4, 20, 21, 27}) {
        SCOPED_TRACE(n);
        vb::Form& w = forms().window(n);
        w.Show();
        f.Hide();
        EXPECT_NO_THROW(closeBox(w)) << "the program goes on";
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(dialogs.messages.empty()) << "no exit question";
    }
    // A way in as the user takes it: "College Cost".
    f.Command7->press();
    ASSERT_TRUE(forms().isVisible(20));
    ASSERT_FALSE(f.isVisible());
    closeBox(forms().Form20());
    EXPECT_TRUE(f.isVisible());
}

TEST_F(Lifecycle, TheProgramEndsOnlyThroughItsExitPath) {
    Form1& f = open();
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    // Answered No: the program and the main window stay.
    dialogs.answers.push_back(vb::vbNo);
    EXPECT_NO_THROW(closeBox(f));
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    dialogs.answers.push_back(vb::vbYes);
    bool cancel = false;
    EXPECT_THROW(f.Form_QueryUnload(cancel), ProgramEnded);
}

TEST_F(Lifecycle, WindowsDrawInTheFontsTheyName) {
    Form1& f = open();
    struct Case {
        QWidget* widget;
        const char* family;
        int pixels;
        bool bold;
    };
    const Case cases[] = {
        {&f, "Liberation Sans", 11, false},
        {f.Text3, "Liberation Sans", 11, false},
        {f.Label47, "Liberation Sans", 9, false},
        {f.Label49, "Liberation Sans", 11, true},
        {&forms().Form7(), "Liberation Sans", 11, false},
        {forms().Form11().Label1, "Liberation Sans", 13, true},
        {forms().Form11().Command4, "Liberation Sans", 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        const QFontInfo info(c.widget->font());
        EXPECT_EQ(info.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(info.pixelSize(), c.pixels);
        EXPECT_EQ(info.bold(), c.bold);
    }
    // A window that names no font draws in MS Sans Serif, drawn with its metric-compatible face.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(vb::font(QStringLiteral("Times New Roman"), 12)).family(),
              QStringLiteral("Liberation Serif"));
    EXPECT_EQ(QFontInfo(vb::font(QStringLiteral("Courier New"), 8.25)).family(),
              QStringLiteral("Liberation Mono"));
    EXPECT_EQ(vb::font(QStringLiteral("Arial"), 8.25).pixelSize(), 11);
}

TEST_F(Lifecycle, AClickAfterARefusedAmountLandsWhereTheUserClicked) {
    // A real message box takes the focus from the chooser while it is shown.
    struct ModalDialogs : ScriptedDialogs {
        int messageBox(const QString& text, int style, const QString& title) override {
            if (QWidget* w = QApplication::focusWidget()) w->clearFocus();
            return ScriptedDialogs::messageBox(text, style, title);
        }
    } modal;
    Form1& f = open();
    vb::setDialogBackend(&modal);
    f.List1->setListIndex(rowOf(6));
    typeInto(f.Text6, QStringLiteral("833334"));
    focus(f.List1);
    ASSERT_EQ(focused(), f.List3);
    QTest::keyClick(f.List3, Qt::Key_Down); // Monthly
    QTest::keyClick(f.List3, Qt::Key_Return);
    settle();
    EXPECT_EQ(modal.texts(), QStringList{QStringLiteral("Income exceeds program limits")});
    EXPECT_EQ(f.Text6->Text(), QStringLiteral("0.00"));

    focus(f.Text3);
    EXPECT_EQ(focused(), f.Text3);
    QTest::keyClicks(f.Text3, QStringLiteral("9"));
    EXPECT_EQ(f.Text3->Text(), QStringLiteral("9"));
    EXPECT_EQ(f.Text6->Text(), QStringLiteral("0.00"));
    vb::setDialogBackend(&dialogs);
}

TEST_F(Lifecycle, LeavingSplitCustodyTakesItsOffsetOffTheMainWindow) {
    Form1& f = open();
    vb::setQuietly(f.Text3, QStringLiteral("60000.00"));
    vb::setQuietly(f.Text4, QStringLiteral("30000.00"));
    forms().Form5().recalculate();
    const QString single = f.Label95->Caption();
    f.Command20->press();
    ASSERT_TRUE(forms().isVisible(19));
    forms().Form19().Combo2->setText(QStringLiteral("2"));
    forms().Form19().Command1->press();
    forms().Form19().Form_Activate(); // as its activation does: split custody is in use
    f.Form_Activate();
    ASSERT_TRUE(f.Label8->Visible());
    ASSERT_TRUE(f.Label8->Caption().startsWith(QStringLiteral("Owed by ")));

    f.Command20->press(); // UNSPLIT
    EXPECT_FALSE(forms().isVisible(19));
    EXPECT_FALSE(f.Label8->Visible());
    EXPECT_EQ(f.Label8->Caption(), QString());
    EXPECT_EQ(f.Label95->Caption(), single);
}

} // namespace
