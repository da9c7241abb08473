// The real message and input boxes as a person meets them: keys typed ahead of a message box, and the input
// box for a password.

#include "platform/dialogs.h"
#include "platform/forms.h"
#include "tests/support/harness.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A form whose one text box takes the focus, so any key that slips past the message box would show
// up in its text.
class Entry : public vb::Form {
  public:
    Entry() { box = make<vb::TextBox>("Text1", this, 0, 0, 1500, 300); }
    vb::TextBox* box;
};

TEST(RealBoxes, AMessageBoxTakesNoKeyTypedAheadOfIt) {
    // The backend is cleared so the boxes below come up as real Qt dialogs, as the cast to
    // QInputDialog further down checks.
    vb::setDialogBackend(nullptr);
    Entry w;
    w.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, HangMs));
    w.box->setFocus();
    // The typist goes on with "1 yes" as the box comes up: Space would press the button with the focus, "y"
    // the Yes button, Enter the default one.
    bool upAfterTypeAhead = false;
    QElapsedTimer typedAt;
    // Runs once the box is showing. All six keys go at once to whatever has the focus and the
    // events are processed. The box must still be visible afterwards, so none of Space, Y or
    // Return answered it.
    whenDialogIsUp([&](QDialog* box) {
        typedAt.start();
        for (const Qt::Key key : {Qt::Key_1, Qt::Key_Space, Qt::Key_Y, Qt::Key_E, Qt::Key_S, Qt::Key_Return})
            if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, key);
        QCoreApplication::processEvents();
        upAfterTypeAhead = box->isVisible();
        // Read, then answered.
        QTimer::singleShot(600, [] {
            // An N sent 600 ms later answers No. The elapsed time of at least 500 ms shows the
            // answer came from this late key, not from the keys typed ahead.
            if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key_N);
        });
    });
    const int answer = vb::MsgBox(QStringLiteral("Keep it?"), vb::vbYesNo);
    EXPECT_TRUE(upAfterTypeAhead);
    EXPECT_EQ(answer, vb::vbNo) << "the box was answered by the key pressed once it could be seen";
    EXPECT_GE(typedAt.elapsed(), 500);
    EXPECT_EQ(w.box->Text(), QString()) << "nor did the keys reach the window below";
}

TEST(RealBoxes, APasswordIsMaskedAndThePromptKeepsItsLineBreaks) {
    vb::setDialogBackend(nullptr);
    Entry w;
    w.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, HangMs));
    struct Seen {
        QLineEdit::EchoMode echo;
        QString prompt;
    };
    // Installs the answering callback before opening the box, because the box blocks until it is
    // answered. The callback records the echo mode and the prompt, then types Secret and Return.
    const auto ask = [](std::function<QString()> box) {
        Seen seen{};
        whenDialogIsUp([&seen](QDialog* d) {
            auto* input = qobject_cast<QInputDialog*>(d);
            ASSERT_NE(input, nullptr);
            seen = {input->textEchoMode(), input->labelText()};
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Secret"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        const QString answer = box();
        EXPECT_EQ(answer, QStringLiteral("Secret"));
        return seen;
    };
    const Seen password = ask([] {
        return vb::PasswordBox(
            QStringLiteral("This file is password protected. \r\rPlease enter the password..."));
    });
    EXPECT_EQ(password.echo, QLineEdit::Password);
    // Carriage returns in the prompt become line feeds. "\r\r" gives "\n\n", and "\r\n" below
    // gives a single "\n".
    EXPECT_EQ(password.prompt,
              QStringLiteral("This file is password protected. \n\nPlease enter the password..."));
    const Seen plain = ask([] { return vb::InputBox(QStringLiteral("Wages?\r\nYearly")); });
    EXPECT_EQ(plain.echo, QLineEdit::Normal);
    EXPECT_EQ(plain.prompt, QStringLiteral("Wages?\nYearly"));
}

} // namespace
