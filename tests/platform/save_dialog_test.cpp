// The real save dialog: the program asks its own question before a file is replaced, so the dialog takes an
// existing name without asking.

#include "platform/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(SaveDialog, TakesAnExistingFileWithoutAskingToOverwrite) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("Smith.vdl"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("case");
    }
    vb::setDialogBackend(nullptr);
    bool asksItself = true, seen = false;
    // Answers the dialog once it is up and active; a dialog that would ask is turned down, so the test cannot
    // hang.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || QApplication::activeWindow() != dialog || seen) return;
        seen = true;
        asksItself = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        if (asksItself) {
            dialog->reject();
            return;
        }
        // Typed into the name box, as the user does: selecting the file from code leaves the box as it is
        // once the box has the focus, which it has as soon as the dialog is active.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(existing);
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own acceptance, as its Save button
    });
    poll.start(20);
    const QString chosen = vb::dialogBackend().saveFileName(QStringLiteral("Save Client File"), folder.path(),
                                                            QStringLiteral("Client files (*.vdl)"));
    poll.stop();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(asksItself);
    EXPECT_EQ(chosen, existing);
    // No question of its own was left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
