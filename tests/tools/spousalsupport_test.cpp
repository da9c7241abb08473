// The spousal support predictor's query to the product server.

#include "documents/form5.h"
#include "main/form1.h"
#include "settings/form18.h"
#include "tests/support/webapptest.h"
#include "tools/form26.h"

#include <QTest>
#include <QUrlQuery>

namespace {

// The product server's path: Form26::address appends it to the configured host and then adds '?'
// and the query, as the https case below shows.
const QString Path = QStringLiteral("/cgi-bin/cs/qusk2016cgi.exe");

class SpousalSupport : public WebAppTest {
  protected:
    void SetUp() override {
        WebAppTest::SetUp();
        // Both hosts are pointed at the local test server before started(), so any request the
        // predictor sends reaches `server` and is recorded.
        writeFile(programFolder() + "vendrel.ini",
                  "[Web]\nMainHost=" + server.base().toUtf8() + "\nProductHost=" + server.base().toUtf8() + "\n");
        started();
    }
    // The figures of a calculation, set directly so the query is known.
    void figures() {
        // The fields are set by hand rather than calculated, so expected() can spell the query
        // exactly; 31000.5 and 41000.25 show that the query carries no padded decimals.
        Form5& f5 = forms().Form5();
        f5.agi1 = 52000;
        f5.agi2 = 31000.5;
        f5.grossincomeyr1 = 55000;
        f5.grossincomeyr2 = 32000;
        f5.ti1 = 55000;
        f5.ti2 = 32000;
        f5.nai1 = 41000.25;
        f5.nai2 = 26000;
        f5.sfcctc1 = 0;
        f5.sfcctc2 = 600;
        f5.ftl1 = 5000;
        f5.ftl2 = 1200;
        f5.estl1 = 2100;
        f5.estl2 = 900;
        f5.ficatax1 = 4207.5;
        f5.ficatax2 = 2448;
        // The captions are entered as "$1,234.56" and "$0.00" but arrive in the query as
        // childsupport=1234.56, so the dollar sign and the comma are dropped; Combo13 becomes
        // supportkids=2.
        form1().Label95->setCaption(QStringLiteral("$1,234.56"));
        form1().Label49->setCaption(QStringLiteral("$0.00"));
        form1().Combo13->setText(QStringLiteral("2"));
    }
    // Keys keep one fixed order; only progver and the tail vary (qusk12 for the opening query,
    // qusk13 once a list choice is made).
    static QString expected(const QString& version, const QString& tail) {
        return QStringLiteral("progver=") + version +
               QStringLiteral("&agi1=52000&agi2=31000.5&grossincomeyr1=55000&grossincomeyr2=32000&ti1=55000"
                              "&ti2=32000&nai1=41000.25&nai2=26000&sfcctc1=0&sfcctc2=600&ftl1=5000&ftl2=1200"
                              "&estl1=2100&estl2=900&ficatax1=4207.5&ficatax2=2448&childsupport=1234.56"
                              "&cashmeedicalsupport=0.00&totalobligation=1234.56") +
               tail;
    }
};

TEST_F(SpousalSupport, CalculateSendsTheOpeningQueryToTheProductServer) {
    figures();
    // The page answers only this exact path and query, so any other query would not get the result
    // page.
    server.page(Path + u'?' + expected(QStringLiteral("qusk12"), QStringLiteral("&yearsmarried=5&supportkids=2&payor=Noncustodial")),
                "<html><body>Result</body></html>");
    form1().Command9->press();
    Form26& f26 = forms().Form26();
    ASSERT_TRUE(f26.isVisible());
    EXPECT_EQ(f26.Combo2->Text(), QStringLiteral("2"));
    f26.Command1->press();
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(server.requested[0],
              Path + u'?' + expected(QStringLiteral("qusk12"), QStringLiteral("&yearsmarried=5&supportkids=2&payor=Noncustodial")));
    // Once sent, Form5 keeps the amounts without the dollar sign, Form26 is unloaded and form 18
    // is shown.
    EXPECT_EQ(forms().Form5().childsupport, QStringLiteral("1234.56"));
    EXPECT_EQ(forms().Form5().cashmedicalsupport, QStringLiteral("0.00"));
    EXPECT_FALSE(forms().isLoaded(26));
    EXPECT_TRUE(forms().isVisible(18));
}

TEST_F(SpousalSupport, ListChoicesRebuildTheQuery) {
    figures();
    form1().Command9->press();
    Form26& f26 = forms().Form26();
    // Index 1 of Combo3 gives payor=Custodial, and index 11 of Combo1 gives yearsmarried=12.
    f26.Combo3->setListIndex(1);
    f26.Combo1->setListIndex(11);
    EXPECT_EQ(f26.Text1->Text(),
              expected(QStringLiteral("qusk13"), QStringLiteral("&yearsmarried=12&supportkids=2&payor=Custodial")));
    // A typed choice is encoded: it cannot add keys of its own.
    f26.Combo3->setText(QStringLiteral("Custodial&payor=x"));
    // The click rebuilds Text1 from the typed text, with '&' and '=' percent-encoded as %26 and
    // %3D.
    f26.Combo3->Click();
    EXPECT_TRUE(f26.Text1->Text().endsWith(QStringLiteral("&payor=Custodial%26payor%3Dx")));
}

TEST_F(SpousalSupport, WithoutAProductServerNothingIsSent) {
    // Without ProductHost the address is empty, so pressing Command1 shows a message and sends
    // nothing.
    writeFile(programFolder() + "vendrel.ini", "[Web]\nMainHost=" + server.base().toUtf8() + "\n");
    form1().Command9->press();
    Form26& f26 = forms().Form26();
    f26.Command1->press();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("The spousal support predictor is unavailable")));
    // The help browser is allowed to settle first, so a late request would show up before
    // `requested` is checked.
    EXPECT_TRUE(waitUntilTheHelpBrowserRests());
    EXPECT_TRUE(server.requested.isEmpty());
    EXPECT_FALSE(forms().isVisible(18));
}

TEST_F(SpousalSupport, PlainHttpGoesOnlyToThisComputer) {
    writeFile(programFolder() + "vendrel.ini", "[Web]\nProductHost=http://example.com\n");
    // Plain http to a remote host gives no address, while https with a trailing slash joins the
    // path with a single slash.
    EXPECT_EQ(Form26::address(QStringLiteral("q=1")), QString());
    writeFile(programFolder() + "vendrel.ini", "[Web]\nProductHost=https://example.com/\n");
    EXPECT_EQ(Form26::address(QStringLiteral("q=1")), QStringLiteral("https://example.com/cgi-bin/cs/qusk2016cgi.exe?q=1"));
}

TEST_F(SpousalSupport, ReturnClosesWithoutSending) {
    form1().Command9->press();
    forms().Form26().Command2->press();
    EXPECT_FALSE(forms().isLoaded(26));
    EXPECT_TRUE(waitUntilTheHelpBrowserRests());
    EXPECT_TRUE(server.requested.isEmpty());
}

} // namespace
