/*
 * Tests platform::acquireSingleInstance and releaseSingleInstance against a lock file in a
 * temporary folder. Each test starts and ends with the lock released, and holdAsRunningCopy stands
 * in for another running copy by holding its own flock on the lock file. The tests expect Running
 * only while that flock is held, Taken whatever the file holds or if it is a dangling link or
 * read-only, Unusable for a directory or a missing folder, and the file removed on release.
 */
#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using platform::InstanceLock;

class SingleInstance : public ::testing::Test {
  protected:
    // Releasing first means a lock still held from an earlier test cannot make acquire answer as
    // the holder.
    void SetUp() override { platform::releaseSingleInstance(); }
    void TearDown() override {
        platform::releaseSingleInstance();
        if (holder_ >= 0) ::close(holder_);
    }
    QString lock() const { return folder_.filePath("2016Vendrel.lock"); }
    void writeLock(const QByteArray& content) {
        QFile f(lock());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // Another running copy: it holds the lock file open and locked.
    void holdAsRunningCopy() {
        // A separate open() gives its own open file description, so this flock conflicts with the
        // one acquire takes even in the same process.
        holder_ = ::open(QFile::encodeName(lock()).constData(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(holder_, 0);
        ASSERT_EQ(::flock(holder_, LOCK_EX | LOCK_NB), 0);
    }
    InstanceLock acquire() { return platform::acquireSingleInstance(folder_.path()); }

    QTemporaryDir folder_;
    // -1 means no running copy is held.
    int holder_ = -1;
};

TEST_F(SingleInstance, ARunningCopyKeepsASecondOneFromStarting) {
    holdAsRunningCopy();
    EXPECT_EQ(acquire(), InstanceLock::Running);
    ::close(holder_); // that copy ends
    // Closing dropped the flock, and resetting keeps TearDown from closing the descriptor twice.
    holder_ = -1;
    EXPECT_EQ(acquire(), InstanceLock::Taken);
    EXPECT_EQ(acquire(), InstanceLock::Taken) << "the holder asks again";
}

TEST_F(SingleInstance, ALockNoRunningCopyHoldsIsTakenOverAtOnceWhateverItHolds) {
    const QByteArray self = QByteArray::number(qint64(getpid())) + "\n" +
                            QCoreApplication::applicationFilePath().toUtf8() + "\n" +
                            QSysInfo::machineHostName().toUtf8() + "\n";
    // The cases are empty, a large pid, bytes with 0xff and NUL, this process's own pid, path and
    // host, and 200000 bytes.
    for (const QByteArray& content : {QByteArray(), QByteArray("999999999\nx\ny\n"), QByteArray("\xff\x00garbage", 9),
                                      self, QByteArray(200000, 'x')}) {
        writeLock(content);
        EXPECT_EQ(acquire(), InstanceLock::Taken) << content.left(20).toStdString();
        // This frees the lock so the next round is not answered as the holder asking again.
        platform::releaseSingleInstance();
    }
}

TEST_F(SingleInstance, ADanglingLinkOrAnUnwritableLockIsTakenOver) {
    ASSERT_TRUE(QFile::link(folder_.filePath("gone"), lock()));
    EXPECT_EQ(acquire(), InstanceLock::Taken);
    EXPECT_TRUE(QFileInfo(lock()).isFile() && !QFileInfo(lock()).isSymLink());
    platform::releaseSingleInstance();

    writeLock("12\n");
    QFile::setPermissions(lock(), QFileDevice::ReadOwner);
    EXPECT_EQ(acquire(), InstanceLock::Taken);
}

TEST_F(SingleInstance, AFolderInPlaceOfTheLockOrAMissingFolderCannotBeUsed) {
    ASSERT_TRUE(QDir().mkpath(lock()));
    EXPECT_EQ(acquire(), InstanceLock::Unusable);
    EXPECT_TRUE(QFileInfo(lock()).isDir()) << "the folder is left alone";
    // This folder does not exist.
    EXPECT_EQ(platform::acquireSingleInstance(folder_.filePath("missing")), InstanceLock::Unusable);
}

TEST_F(SingleInstance, TheLockIsReleasedAndRemovedAtTheEnd) {
    EXPECT_EQ(acquire(), InstanceLock::Taken);
    EXPECT_TRUE(QFileInfo::exists(lock()));
    platform::releaseSingleInstance();
    EXPECT_FALSE(QFileInfo::exists(lock()));
}

} // namespace
