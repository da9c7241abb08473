#include "documents/form5.h"
#include "engine/form7.h"
#include "main/form1.h"
#include "tests/support/harness.h"

#include <QFile>

namespace {

class Startup : public AppTest {};

TEST_F(Startup, EveryInputTakesItsDefault) {
    start();
    Form1& f = form1();
    EXPECT_EQ(f.Width(), 9780);
    EXPECT_EQ(f.Height(), 7150);
    // The cash medical boxes hold what the first calculation of start-up wrote into them.
    for (int n = 1; n <= 36; ++n) {
        if (n == 14 || n == 22) continue;
        EXPECT_EQ(f.textBox(n)->Text(), QString()) << "Text" << n;
    }
    EXPECT_EQ(f.Text14->Text(), QStringLiteral("0.00"));
    EXPECT_EQ(f.Text22->Text(), QStringLiteral("0.00"));
    const std::pair<vb::ComboBox*, const char*> lists[] = {
        {f.Combo1, "0"},  {f.Combo2, "0"},         {f.Combo3, "0"},       {f.Combo4, "0"},
        {f.Combo5, "1"},  {f.Combo6, "0"},         {f.Combo7, "No"},      {f.Combo8, "No"},
        {f.Combo9, "No"}, {f.Combo10, "No"},       {f.Combo11, "Single"}, {f.Combo12, "Head of House"},
        {f.Combo13, "1"}, {f.Combo14, "0 to 127"}, {f.Combo15, "0"},      {f.Combo17, "0"}};
    for (auto [list, text] : lists)
        EXPECT_EQ(list->Text(), QString::fromLatin1(text)) << list->Name.toStdString();
    for (int n : {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15})
        EXPECT_EQ(f.checkBox(n)->Value(), 1) << n;
    for (int n : {4, 8, 12, 16, 17, 18})
        EXPECT_EQ(f.checkBox(n)->Value(), 0) << n;
    EXPECT_EQ(f.List1->ListCount(), 14);
    EXPECT_EQ(f.List1->ListIndex(), 0);
    EXPECT_EQ(f.List1->List(13), QStringLiteral("AFFIDAVIT OF FINANCIAL STATUS"));
    EXPECT_EQ(f.List4->ListCount(), 16);
    EXPECT_EQ(f.List5->ListCount(), 13);
    EXPECT_EQ(f.Combo14->ListCount(), 4);
    EXPECT_EQ(f.Label32->Caption(), QStringLiteral("Welcome to Vendrel 2016"));
    EXPECT_TRUE(f.Label39->Caption().startsWith(QStringLiteral("This software is deisgned")));
}

TEST_F(Startup, FirstRunCreatesTheConfigurationFolderAndStartsTheSelector) {
    start();
    EXPECT_EQ(form1().userp, configFolder());
    EXPECT_EQ(form1().ap, programFolder());
    EXPECT_EQ(readFile(configFolder() + "vdl-passcheck.txt"), QByteArray(" 0 \r\n"));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, programFolder() + "vdlwpselect");
    EXPECT_EQ(form1().Check21->Value(), 0);
    // Each district of the shipped list is in both lists of the credits window.
    const int districts = QString::fromLatin1(readFile(programFolder() + "vdlsrtx.txt")).count(u'\n');
    EXPECT_EQ(forms().Form7().Combo3->ListCount(), districts);
    EXPECT_EQ(forms().Form7().Combo4->ListCount(), districts);
}

TEST_F(Startup, ProgramFolderOnTheDesktopIsRefused) {
    const QString desktop = home() + "/My DeskTop Programs/";
    QDir().mkpath(desktop);
    copyDataFiles(desktop);
    platform::setProgramFolder(desktop);
    EXPECT_THROW(start(), ProgramEnded);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral(
                  "This program cannot be installed to the desktop or run from the desktop.  This message "
                  "may appear if you created a desktop icon incorrectly."));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("2016 Vendrel"));
}

} // namespace
