// The statistics of income beyond the guidelines.

#include "documents/form5.h"
#include "documents/form8.h"
#include "main/form1.h"
#include "settings/form18.h"
#include "tests/support/webapptest.h"

namespace {

class BeyondGuidelines : public WebAppTest {
  protected:
    // The figures a recalculation would have left.
    void figures(const char* children, double canmi, double percinc1, double msa, const vb::Var& lineE) {
        form1().Combo13->setText(QString::fromLatin1(children));
        Form5& f5 = forms().Form5();
        f5.Check3->setValueQuietly(0);
        f5.canmi = canmi;
        f5.percinc1 = percinc1;
        f5.msa = msa;
        f5.lineE = lineE;
    }
    QString shown() {
        // Returns the newest recorded message, or an empty string when the routine showed none.
        // With no answer queued, the question takes its default.
        forms().Form8().highincome();
        return dialogs.messages.empty() ? QString() : dialogs.messages.back().text;
    }
};

TEST_F(BeyondGuidelines, TheWholeMessageForOneChild) {
    started();
    figures("1", 30000, 60, 1558.8, 2598.0);
    // Worked through: 2,598 / 25,000 gives 10.392%. 10.392% of 30,000 is 3,117.60, written as
    // $3,117.00. 60% of 3,117 is 1,870.20, and less the 1,558.80 guideline amount that leaves
    // 311.40.
    EXPECT_EQ(
        shown(),
        "WARNING - THIS INFORMATION HAS BEEN PROVIDED AT THE REQUEST OF SUBSCRIBERS AND IS NOT PART OF THE "
        "GUIDELINES.\r\n\r\n"
        "Combined basic support amount for $25,000 net monthly income (maximum allowed) is $2,598.\r\n\r\n"
        "The percentage required to arrive at this guideline basic support is 10.392% \r\n\r\n"
        "The combined adjusted net income in this calculation is $30,000.00.\r\n\r\n"
        "Applying 10.392% to the entire combined income of $30,000.00 (instead of only $25,000) creates an "
        "alternative basic support obligation of $3,117.00.\r\n\r\n"
        "Applying this higher level of basic support to the NCP's proportional share of combined income "
        "(60.0000%) the NCP's child support would have been $1,870.20.     \r\n\r\n"
        "That is $311.40 more than the current guideline monthly child support of $1,558.80.\r\n\r\n"
        "Would you like more information from our website?");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The question offers Yes and No, with the second button, No, as the default.
    EXPECT_EQ(dialogs.messages[0].style, vb::vbYesNo | vb::vbDefaultButton2);
    EXPECT_EQ(dialogs.messages[0].title, vb::ProgramTitle);
    EXPECT_FALSE(forms().isVisible(18)) << "No is the default";
}

TEST_F(BeyondGuidelines, TheAlternativeObligationIsInWholeDollars) {
    started();
    // The expected percentage follows the number of children, and 5 and 11 children give the same
    // figure, while lineE stays 4,993 throughout. For 25,750.60, the product 5,142.91 is shown as
    // $5,142.00, so cents are dropped, not rounded. The 25,000 rows come out even.
    const struct {
        const char* children;
        double canmi;
        const char* percent;
        const char* alternative;
    } cases[] = {
        {"5", 25750.60, "19.972", "$5,142.00"}, {"11", 25750.60, "19.972", "$5,142.00"},
        {"2", 25000, "14.496", "$3,624.00"},    {"3", 25000, "16.444", "$4,111.00"},
        {"4", 25000, "18.248", "$4,562.00"},
    };
    for (const auto& c : cases) {
        figures(c.children, c.canmi, 50, 0, 4993.0);
        const QString text = shown();
        // The space after the percent sign belongs to the message text, so it is part of the
        // match.
        EXPECT_TRUE(text.contains(QStringLiteral("guideline basic support is %1% ").arg(c.percent)))
            << c.children;
        EXPECT_TRUE(
            text.contains(QStringLiteral("alternative basic support obligation of %1.").arg(c.alternative)))
            << c.children << " " << text.toStdString();
    }
}

TEST_F(BeyondGuidelines, BelowTheCeilingAndWithoutTheCombinedColumn) {
    started();
    // Passing "N/A" as lineE reaches the first sentence unchanged instead of a dollar amount.
    figures("1", 10000, 70, 1000, "N/A");
    const QString text = shown();
    EXPECT_TRUE(text.contains("(maximum allowed) is N/A.\r\n"));
    // 10.392% of 10,000 = 1,039; 70% of it 727.30, less than the guideline amount.
    EXPECT_TRUE(text.contains("That is -$272.70 more than the current guideline monthly child support of "
                              "$1,000.00."))
        << text.toStdString();
}

TEST_F(BeyondGuidelines, SharedCustodyIsRefused) {
    started();
    figures("2", 30000, 60, 1000, 3624.0);
    // Set after figures(), which clears the box, so the routine sees shared custody.
    forms().Form5().Check3->setValueQuietly(1);
    EXPECT_EQ(shown(),
              QStringLiteral(
                  "These statistics for income beyond the guidelines are not supplied for shared custody."));
    // Only the refusal is shown, with no Yes/No question after it.
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(BeyondGuidelines, YesOpensTheDiscretionaryPage) {
    started();
    // Serves the page that a Yes answer asks for from the test server.
    server.page("/discretionary/discretionary.htm", "<p>Discretionary</p>");
    figures("1", 30000, 60, 1000, 2598.0);
    dialogs.answers = {vb::vbYes};
    forms().Form8().highincome();
    // The page is fetched asynchronously, so the test waits for the request before checking the
    // window.
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(server.requested[0], QStringLiteral("/discretionary/discretionary.htm"));
    Form18& b = forms().Form18();
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(b.Width(), 12000);
    // The window is 12000 wide and as tall as the screen less 1500.
    EXPECT_EQ(b.Height(), vb::Form::ScreenHeight() - 1500);
}

TEST_F(BeyondGuidelines, AFailureShowsTheMessageAsFarAsItWasBuilt) {
    started();
    figures("", 30000, 60, 1000, 2598.0); // not a number of children
    dialogs.answers = {vb::vbNo};
    forms().Form8().highincome();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The failure stops the text before its first sentence, yet the question is still asked with
    // the same buttons and default.
    EXPECT_EQ(dialogs.messages[0].text, QString());
    EXPECT_EQ(dialogs.messages[0].style, vb::vbYesNo | vb::vbDefaultButton2);

    // The page fails on Yes: the whole message again, and a second failure goes to the caller.
    dialogs.messages.clear();
    figures("1", 30000, 60, 1000, 2598.0);
    // failToLoad is a static member, so it stays set for the rest of this test.
    Form18::failToLoad = true;
    dialogs.answers = {vb::vbYes, vb::vbNo};
    // Yes loads the page, which fails, so the whole message is asked again, and No then ends the
    // call without an exception.
    EXPECT_NO_THROW(forms().Form8().highincome());
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, dialogs.messages[0].text);
    dialogs.answers = {vb::vbYes, vb::vbYes};
    // A second Yes reaches a second load failure, which is passed on to the caller as vb::Error.
    EXPECT_THROW(forms().Form8().highincome(), vb::Error);
}

} // namespace
