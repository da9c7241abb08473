#pragma once
// A written document against its golden file, byte for byte, and the sidecar ".keys" lines (the texts the
// PDF conversion must show) found in it. With VENDREL_UPDATE_GOLDEN set the golden file is written instead.

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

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
}
