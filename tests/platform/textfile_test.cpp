// Text files: the charset rules of the writers, byte-order marks, and the size limits of the readers.

#include "platform/textfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TextFile : public ::testing::Test {
  protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    void write(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file of `size` bytes written quickly: it starts with `head` and is sparse beyond.
    void writeLarge(const QString& p, const QByteArray& head, qint64 size) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(head);
        ASSERT_TRUE(f.resize(size));
    }
    QByteArray read(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir_;
};

TEST_F(TextFile, SettingsAreWindows1252WhenItHoldsTheTextElseUtf8AfterAByteOrderMark) {
    const QString muller = QStringLiteral("M\u00fcller & Associ\u00e9s \u20ac");
    textfile::writeLines(path("a.txt"), {muller, QString()});
    EXPECT_EQ(read(path("a.txt")), QByteArray("M\xfcller & Associ\xe9s \x80\r\n\r\n"));

    const QString lukasz = QStringLiteral("\u0141ukasz \u017b\u00f3\u0142\u0107");
    textfile::writeLines(path("b.txt"), {QStringLiteral("Polk"), lukasz});
    EXPECT_EQ(read(path("b.txt")), QByteArray("\xEF\xBB\xBFPolk\r\n") + lukasz.toUtf8() + "\r\n");
    EXPECT_EQ(textfile::readSettingsLines(path("b.txt")), (QStringList{QStringLiteral("Polk"), lukasz}));
    EXPECT_EQ(textfile::readFirstLine(path("b.txt")), QStringLiteral("Polk"));
}

TEST_F(TextFile, TheWindows1252RuleNeverWritesAControlByteForACharacterItCannotHold) {
    const QByteArray bytes = textfile::encode(QStringLiteral("\u0141\u00f3d\u017a \U0001F600 \u00e9"),
                                              textfile::Charset::Windows1252);
    EXPECT_EQ(bytes, QByteArray("?\xf3""d? ? \xe9"));
    EXPECT_FALSE(bytes.contains('\x1a'));
    EXPECT_TRUE(textfile::holdsWindows1252(QStringLiteral("Associ\u00e9s \u20ac")));
    EXPECT_FALSE(textfile::holdsWindows1252(QStringLiteral("\u0141")));
}

TEST_F(TextFile, EveryReaderAcceptsAByteOrderMark) {
    write(path("pic.txt"), "\xEF\xBB\xBF 3 \r\n");
    EXPECT_EQ(textfile::readFirstLine(path("pic.txt")), QStringLiteral(" 3 "));
    EXPECT_EQ(textfile::readLines(path("pic.txt")), QStringList{QStringLiteral(" 3 ")});
    write(path("bom.txt"), "\xEF\xBB\xBF");
    EXPECT_THROW(textfile::readFirstLine(path("bom.txt")), vb::Error) << "a mark alone is an empty file";
    write(path("cp.txt"), "M\xfcller\r\n");
    EXPECT_EQ(textfile::readFirstLine(path("cp.txt")), QStringLiteral("M\u00fcller"));
}

TEST_F(TextFile, FilesAboveTheirLimitAreRefusedWithoutBeingRead) {
    writeLarge(path("colour.txt"), "255\r\n", 100LL * 1024 * 1024);
    writeLarge(path("list.txt"), "A\r\n", textfile::kDataFileLimit + 1);
    QElapsedTimer clock;
    clock.start();
    try {
        textfile::readFirstLine(path("colour.txt"));
        ADD_FAILURE() << "a settings file of 100 MB was read";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), vb::ErrOutOfMemory);
    }
    EXPECT_THROW(textfile::readLines(path("list.txt")), vb::Error);
    EXPECT_LT(clock.elapsed(), 1000);

    writeLarge(path("edge.txt"), "1\r\n", textfile::kSettingsFileLimit);
    EXPECT_EQ(textfile::readFirstLine(path("edge.txt")), QStringLiteral("1")) << "64 KiB itself is accepted";
}

TEST_F(TextFile, LeftoverCopiesOfASaveAreKnownByTheirName) {
    EXPECT_EQ(textfile::savedFileOfLeftover(QStringLiteral("vdlmem.txt.XuKLTo")), QStringLiteral("vdlmem.txt"));
    EXPECT_EQ(textfile::savedFileOfLeftover(QStringLiteral("vdlnoc_july.txt.YJeXqH")),
              QStringLiteral("vdlnoc_july.txt"));
    EXPECT_EQ(textfile::savedFileOfLeftover(QStringLiteral("vdlmem.txt")), QString());
    EXPECT_EQ(textfile::savedFileOfLeftover(QStringLiteral("vdlmem.txt.Xu-LTo")), QString());
}

} // namespace
