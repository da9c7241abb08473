#pragma once
// A written document against its golden file, byte for byte, and the sidecar ".keys" lines (the texts the
// PDF conversion must show) found in it. With VENDREL_UPDATE_GOLDEN set the golden file is written instead.
// A sidecar ".together" (groups of key lines, a blank line between groups) names what must stand on one page:
// the PDF conversion checks it in LibreOffice, and here the preview's reader lays the document out and checks
// it. A sidecar ".lines" (lines as the PDF's text lays them out, such as two names side by side in their
// columns) is the PDF conversion's alone.

#include "platform/richtext.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

// Blanks compared loosely, as the PDF conversion's check does: any run of white space counts as one blank.
inline QString squeezed(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(text).replace(blanks, QStringLiteral(" ")).trimmed();
}

// Each group of `together` stands in the laid-out document as consecutive lines (empty lines between them
// allowed), and its first and last lines are on one page.
inline void expectTogetherInPreview(const QByteArray& written, const QByteArray& together,
                                    const QString& name) {
    QTextDocument doc;
    ASSERT_TRUE(richtext::read(written, doc)) << name.toStdString();
    const double pageHeight = doc.pageSize().height();
    const auto pageOf = [&](double y) { return int(y / pageHeight); };
    QList<QStringList> groups{{}};
    for (const QByteArray& line : together.split('\n')) {
        const QString key = squeezed(QString::fromUtf8(line));
        if (key.isEmpty()) {
            if (!groups.last().isEmpty()) groups.append(QStringList());
        } else {
            groups.last().append(key);
        }
    }
    for (const QStringList& group : groups) {
        if (group.isEmpty()) continue;
        QTextBlock first, last;
        for (QTextBlock start = doc.begin(); start.isValid() && !last.isValid(); start = start.next()) {
            if (!squeezed(start.text()).contains(group.first())) continue;
            QTextBlock b = start;
            qsizetype matched = 1;
            while (matched < group.size() && b.next().isValid()) {
                b = b.next();
                const QString text = squeezed(b.text());
                if (text.contains(group[matched]))
                    ++matched;
                else if (!text.isEmpty())
                    break;
            }
            if (matched == group.size()) first = start, last = b;
        }
        ASSERT_TRUE(last.isValid()) << name.toStdString() << ": no lines " << group.join(" | ").toStdString();
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        EXPECT_EQ(pageOf(layout->blockBoundingRect(first).top()),
                  pageOf(layout->blockBoundingRect(last).bottom() - 0.5))
            << name.toStdString() << ": not on one page: " << group.join(" | ").toStdString();
    }
}

inline void expectGolden(const QByteArray& written, const QString& folder, const QString& name) {
    const QString golden = folder + name + ".rtf";
    if (qEnvironmentVariableIsSet("VENDREL_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(written);
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(written, in.readAll()) << name.toStdString();
    QFile keys(folder + name + ".keys");
    ASSERT_TRUE(keys.open(QIODevice::ReadOnly)) << name.toStdString();
    for (const QByteArray& line : keys.readAll().split('\n')) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(written.contains(line.trimmed())) << line.toStdString();
        }
    }
    QFile together(folder + name + ".together");
    if (together.open(QIODevice::ReadOnly)) expectTogetherInPreview(written, together.readAll(), name);
}
