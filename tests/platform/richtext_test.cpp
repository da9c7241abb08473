// The RTF reader: every control word our documents use, nesting, and input it must survive.

#include "platform/richtext.h"
#include "platform/richtextview.h"
#include "tests/support/hang.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <gtest/gtest.h>

namespace {

// Reads an RTF body, by default wrapped in a header. Its font table has f0 Times New Roman and f1
// Arial, and its colour table has index 1 black and index 2 red. `page` receives the page setup
// the reader found.
struct Read {
    QTextDocument doc;
    richtext::PageSetup page;
    bool ok = false;
    explicit Read(const QByteArray& body, bool wrap = true) {
        const QByteArray rtf = wrap ? "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss "
                                      "Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}" +
                                          body + "}"
                                    : body;
        ok = richtext::read(rtf, doc, &page);
    }
    QString text() const { return doc.toPlainText(); }
    // The character format of the first occurrence of `needle`.
    QTextCharFormat at(const QString& needle) const {
        QTextCursor c = doc.find(needle);
        EXPECT_FALSE(c.isNull()) << needle.toStdString();
        // A cursor's char format is that of the character before its position. One step past the
        // start of the match therefore gives the format of the needle's first character, not of
        // the text before it.
        c.setPosition(c.selectionStart() + 1);
        return c.charFormat();
    }
    // The format of the paragraph holding the first match of `needle`.
    QTextBlockFormat block(const QString& needle) const { return doc.find(needle).blockFormat(); }
};

TEST(RichTextReader, TextOfEachControlWord) {
    struct Case {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"A\\par B", "A\nB"},
        {"A\\tab B", "A\tB"},
        {"caf\\'e9", "caf\u00e9"},
        {"\\'80 \\'93q\\'94", "\u20ac \u201cq\u201d"},
        {"\\u321?odz", "\u0141odz"},
        {"\\uc2\\u321??x", "\u0141x"},
        {"\\u-4064?", "\uf020"},
        {"\\u321\\'3fx", "\u0141x"},
        {"a\\\\b\\{c\\}", "a\\b{c}"},
        {"x\\unknownword123 y", "xy"},
        {"x{\\*\\shppict junk}y", "xy"},
        {"x{\\info{\\title T}}y", "xy"},
        {"x{\\stylesheet{\\s0 Normal;}}y", "xy"},
        {"a{\\b b{\\i c}}d", "abcd"},
        {"A\r\nB", "AB"},
        {"\\emdash\\bullet", "\u2014\u2022"},
    };
    for (const Case& c : cases) {
        Read r(c.rtf);
        ASSERT_TRUE(r.ok) << c.rtf;
        EXPECT_EQ(r.text(), QString::fromUtf8(c.text)) << c.rtf;
    }
}

TEST(RichTextReader, LineBreakStaysInItsParagraph) {
    Read r("A\\line B\\par C");
    // \line puts U+2028 inside the first block, and only \par starts a new one, so there are two
    // blocks, not three.
    EXPECT_EQ(r.doc.blockCount(), 2);
    EXPECT_EQ(r.doc.firstBlock().text(), QStringLiteral("A\u2028B"));
}

TEST(RichTextReader, CharacterFormats) {
    Read r("\\fs18 small \\fs28 big \\b bold\\b0  \\i it\\i0  \\ul under\\ul0  \\ul u2\\ulnone  "
           "\\cf2 red\\cf0  \\f1 arial \\f7 unknown \\plain plain");
    // \fs counts half points: 18 gives 9 points and 28 gives 14.
    EXPECT_DOUBLE_EQ(r.at("small").fontPointSize(), 9);
    EXPECT_DOUBLE_EQ(r.at("big").fontPointSize(), 14);
    EXPECT_EQ(r.at("bold").fontWeight(), QFont::Bold);
    EXPECT_NE(r.at("it").fontWeight(), QFont::Bold);
    EXPECT_TRUE(r.at("it").fontItalic());
    EXPECT_FALSE(r.at("under ").fontItalic());
    EXPECT_TRUE(r.at("under").fontUnderline());
    EXPECT_TRUE(r.at("u2").fontUnderline());
    EXPECT_FALSE(r.at("red").fontUnderline());
    EXPECT_EQ(r.at("red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(r.at("arial").fontFamilies().toStringList(), QStringList{"Arial"});
    // \f7 is not in the font table, so the default font named by \deff0 stays.
    EXPECT_EQ(r.at("unknown").fontFamilies().toStringList(), QStringList{"Times New Roman"});
    const QTextCharFormat plain = r.at("plain");
    // \plain goes back to 12 points and drops the underline and the red colour.
    EXPECT_DOUBLE_EQ(plain.fontPointSize(), 12);
    EXPECT_FALSE(plain.fontUnderline());
    EXPECT_FALSE(plain.foreground().style() != Qt::NoBrush && plain.foreground().color() == QColor(255, 0, 0));
}

TEST(RichTextReader, GroupsRestoreFormatting) {
    // Each closing brace restores the formats in force before its group. So d keeps the bold of
    // the outer group but loses the inner italic.
    Read r("a{\\b b{\\i c}d}e");
    EXPECT_NE(r.at("a").fontWeight(), QFont::Bold);
    EXPECT_EQ(r.at("b").fontWeight(), QFont::Bold);
    EXPECT_TRUE(r.at("c").fontItalic());
    EXPECT_FALSE(r.at("d").fontItalic());
    EXPECT_EQ(r.at("d").fontWeight(), QFont::Bold);
    EXPECT_NE(r.at("e").fontWeight(), QFont::Bold);
}

TEST(RichTextReader, ParagraphFormats) {
    Read r("\\qc centre\\par \\pard right\\qr\\par \\pard\\qj just\\par \\pard\\li720\\ri360\\fi-360 indented\\par "
           "\\pard\\tx1440\\tqr\\tx5760\\tqc\\tx3600\\tql\\tx7200 tabs\\par \\pard plain");
    EXPECT_EQ(r.block("centre").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // \qr comes after the text yet still applies to the paragraph it ends in.
    EXPECT_EQ(r.block("right").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(r.block("just").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    const QTextBlockFormat ind = r.block("indented");
    // Twips become pixels at 15 to one: \li720 gives 48, \ri360 gives 24 and \fi-360 gives -24.
    EXPECT_DOUBLE_EQ(ind.leftMargin(), 48);
    EXPECT_DOUBLE_EQ(ind.rightMargin(), 24);
    EXPECT_DOUBLE_EQ(ind.textIndent(), -24);
    const QList<QTextOption::Tab> tabs = r.block("tabs").tabPositions();
    // A \tq word sets the kind of the next \tx only. So 1440 alone is a left tab at 96, and
    // \tqr\tx5760 is a right tab at 384. Tabs keep the order they were written in, not the order
    // of their positions.
    ASSERT_EQ(tabs.size(), 4);
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    EXPECT_DOUBLE_EQ(tabs[0].position, 96);
    EXPECT_EQ(tabs[1].type, QTextOption::RightTab);
    EXPECT_DOUBLE_EQ(tabs[1].position, 384);
    EXPECT_EQ(tabs[2].type, QTextOption::CenterTab);
    EXPECT_EQ(tabs[3].type, QTextOption::LeftTab);
    // \pard clears the tabs and the alignment of the paragraph before.
    EXPECT_TRUE(r.block("plain").tabPositions().isEmpty());
    EXPECT_EQ(r.block("plain").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST(RichTextReader, PageSizeMarginsAndPageBreaks) {
    Read r("\\paperw11906\\paperh16838\\margl1440\\margr1080\\margt720\\margb900 one\\page two\\page three");
    // PageSetup keeps the raw twips, while the document gets pixels: 11906 / 15 is about 793.7
    // wide, and \margt720 gives a top margin of 48.
    EXPECT_EQ(r.page.paperWidth, 11906);
    EXPECT_EQ(r.page.marginRight, 1080);
    EXPECT_NEAR(r.doc.pageSize().width(), 11906 / 15.0, 0.01);
    EXPECT_NEAR(r.doc.rootFrame()->frameFormat().topMargin(), 48, 0.01);
    // Each \page starts both a new page and a new block: three pages, and two newlines in the
    // text.
    EXPECT_EQ(r.doc.pageCount(), 3);
    EXPECT_EQ(r.text(), QStringLiteral("one\ntwo\nthree"));
}

// \keep and \keepn: paragraphs kept with the next (an oath and its signature lines) that would cross into
// the next page start on that page; without them the same text is split between the pages.
TEST(RichTextReader, KeptParagraphsStayOnOnePage) {
    // The page index of the paragraph holding `needle`: the top of its layout box divided by the
    // page height, which for these bodies is 7920 / 15 = 528 pixels.
    const auto pageOf = [](const Read& r, const QString& needle) {
        const QTextBlock b = r.doc.find(needle).block();
        return int(r.doc.documentLayout()->blockBoundingRect(b).top() / r.doc.pageSize().height());
    };
    int split = 0;
    // Filler from 15 to 35 lines moves the page boundary through the oath, so some runs split the
    // plain version.
    for (int filler = 15; filler <= 35; ++filler) {
        QByteArray body = "\\paperw12240\\paperh7920\\margt720\\margb720 ";
        for (int i = 0; i < filler; ++i)
            body += "line " + QByteArray::number(i) + "\\par ";
        const QByteArray oath = "Venue\\par\\par I swear\\par\\par Date and signature\\par ";
        const Read plain(body + oath + "\\pard Petitioner\\par\\pard after");
        // The same text as `plain`, but each oath paragraph is marked \keep\keepn and the
        // Petitioner line \keep, so the paragraphs from Venue on form one chain.
        const Read kept(body + "\\pard\\keep\\keepn " + oath + "\\pard\\keep Petitioner\\par\\pard after");
        ASSERT_TRUE(plain.ok && kept.ok);
        EXPECT_EQ(kept.text(), plain.text());
        EXPECT_EQ(pageOf(kept, "Venue"), pageOf(kept, "Petitioner")) << filler;
        // The reader marks a kept paragraph with a true boolean under UserProperty + 1.
        EXPECT_TRUE(kept.block("Venue").boolProperty(QTextFormat::UserProperty + 1));
        if (pageOf(plain, "Venue") != pageOf(plain, "Petitioner")) {
            ++split;
            // Where the plain text splits, the kept chain moves whole onto the page where
            // Petitioner fell.
            EXPECT_EQ(pageOf(kept, "Venue"), pageOf(plain, "Petitioner")) << filler;
        }
    }
    // Without at least one split, the checks inside the loop would never have run.
    EXPECT_GT(split, 0) << "some filler puts the page boundary inside the oath";
}

TEST(RichTextView, ADocumentLoadedWhileHiddenShowsAsOneLoadedInView) {
    const QByteArray rtf = "{\\rtf1\\ansi\\paperw11906\\paperh16838 one\\page two\\page three}";
    // Two views of the same size. One loads while on screen, the other before it is shown.
    vb::RichTextControl shown, hidden;
    for (vb::RichTextControl* view : {&shown, &hidden})
        view->resize(500, 400);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown, HangMs));
    ASSERT_TRUE(shown.loadBytes(rtf));
    ASSERT_TRUE(hidden.loadBytes(rtf));
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden, HangMs));
    EXPECT_EQ(hidden.pageCount(), 3);
    EXPECT_GT(shown.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(hidden.verticalScrollBar()->maximum(), shown.verticalScrollBar()->maximum());
    EXPECT_EQ(hidden.horizontalScrollBar()->maximum(), shown.horizontalScrollBar()->maximum());
    // Beyond the page count and the scroll ranges, the pixels must match too.
    EXPECT_EQ(hidden.grab().toImage(), shown.grab().toImage());
    // Asked before it is shown, a hidden one counts its pages all the same; emptied, it keeps the page size.
    vb::RichTextControl asked;
    ASSERT_TRUE(asked.loadBytes(rtf));
    EXPECT_EQ(asked.pageCount(), 3);
    asked.clear();
    EXPECT_NEAR(asked.document().pageSize().width(), 11906 / 15.0, 0.01);
}

TEST(RichTextReader, DefaultPageIsLetter) {
    Read r("x");
    // Without \paperw and \paperh the page is US Letter, 12240 by 15840 twips.
    EXPECT_EQ(r.page.paperWidth, 12240);
    EXPECT_EQ(r.page.paperHeight, 15840);
    EXPECT_EQ(r.doc.pageCount(), 1);
}

TEST(RichTextReader, MalformedInputNeverFails) {
    const char* inputs[] = {"{\\rtf1 }}}} text {{{", "{\\rtf1 a\\", "{\\rtf1 \\'", "{\\rtf1 \\'zz",
                            "{\\rtf1 \\u", "{\\rtf1 \\u99999999999999999?", "{\\rtf1 \\fs-5 x\\fs0 y",
                            "{\\rtf1 {\\fonttbl{\\f0 Unterminated", "{\\rtf1 {\\colortbl;\\red300;;}x\\cf9 y",
                            "{\\rtf1 \\paperw-1\\paperh0\\margl99999999 x", "{\\rtf1 \\*\\*\\*"};
    for (const char* in : inputs) {
        QTextDocument doc;
        EXPECT_TRUE(richtext::read(in, doc)) << in;
        // Laying out is part of the check: pageCount() runs the layout on whatever the reader
        // built.
        doc.pageCount();
    }
    QByteArray deep = "{\\rtf1 ";
    // Wraps one word in 100000 nested groups. The reader must neither fail nor lose the word.
    deep += QByteArray(100000, '{') + "deep" + QByteArray(100000, '}');
    QTextDocument doc;
    EXPECT_TRUE(richtext::read(deep, doc));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("deep"));
}

TEST(RichTextReader, RefusesWhatIsNoRtf) {
    // An empty input, text with no RTF group, a cut-off header and HTML are each refused with a
    // message and leave the document empty.
    for (const char* in : {"", "plain text", "{\\rt", "<html>"}) {
        QTextDocument doc;
        QString error;
        EXPECT_FALSE(richtext::read(in, doc, nullptr, &error)) << in;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(doc.isEmpty());
    }
    QTextDocument doc;
    // A UTF-8 byte-order mark and a line break before the group are still accepted.
    EXPECT_TRUE(richtext::read("\xEF\xBB\xBF\r\n{\\rtf1 ok}", doc));
}

TEST(RichTextReader, ShippedTemplatesReadWhole) {
    // Reads each RTF file from the data folder whole. No backslash or brace may be left in its
    // text.
    for (const char* name : {"confidentialform.rtf", "questionaire.rtf"}) {
        QFile f(QStringLiteral(VENDREL_DATA_DIR "/") + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        QTextDocument doc;
        ASSERT_TRUE(richtext::read(f.readAll(), doc)) << name;
        EXPECT_GE(doc.pageCount(), 1);
        // No control word leaks into the text.
        EXPECT_FALSE(doc.toPlainText().contains(u'\\')) << name;
        EXPECT_FALSE(doc.toPlainText().contains(u'{')) << name;
    }
}

} // namespace
