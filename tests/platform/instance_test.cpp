#include "platform/system.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(SingleInstance, ASecondCopyIsRefusedAndALeftoverLockIsTakenOver) {
    QTemporaryDir folder;
    const QString lock = folder.filePath("2016Vendrel.lock");
    auto writeLock = [&](qint64 pid) {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::number(pid) + "\n" + QCoreApplication::applicationFilePath().toUtf8() + "\n" +
                QSysInfo::machineHostName().toUtf8() + "\n");
    };
    platform::releaseSingleInstance();
    writeLock(getpid()); // a running copy of the program holds it
    EXPECT_FALSE(platform::acquireSingleInstance(folder.path()));

    writeLock(999999999); // no such process: left by a copy that ended badly
    EXPECT_TRUE(platform::acquireSingleInstance(folder.path()));
    EXPECT_TRUE(platform::acquireSingleInstance(folder.path())) << "the holder asks again";
    platform::releaseSingleInstance();
}

} // namespace
