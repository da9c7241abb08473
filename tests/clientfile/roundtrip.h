#pragma once
// Comparing two saves of one case: a file opened again and saved gives the same lines, except that a line the
// reader takes as a number and that was never set (an empty line) comes back as 0, and an empty represented
// party (line 96) comes back as "Petitioner", which the who-is-who message of the opening gives it.

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable failures: the text itself rather than its code units.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline QStringList linesOf(const QByteArray& bytes) {
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.last().isEmpty()); // every line ends with CR LF
    lines.removeLast();
    return lines;
}

inline void expectSameSave(const QByteArray& first, const QByteArray& second) {
    const QStringList a = linesOf(first), b = linesOf(second);
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            const QString expected = i + 1 == 96 ? QStringLiteral("Petitioner") : QStringLiteral(" 0 ");
            EXPECT_TRUE(a[i].isEmpty() && b[i] == expected) << "line " << i + 1;
        }
    }
}
