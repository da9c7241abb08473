#pragma once
// A disk of a test's own that fails when the test says, made real: a small ext4 file system (which keeps the
// marks of users) in an image file, on a loop device, mounted in the calling process's mount namespace, which
// must be one of the test's own, so that no other process sees it and it goes with the test. When the test
// says, the system shuts the file system down: from then on every write, read, sync and change of a name or
// mark on it fails with EIO, as on a disk that failed; mounted again, it shows what the disk kept.
//
//     LoopDisk disk(temp.filePath("disk.img"), folder); // in a child of a mount namespace of its own
//     ASSERT_TRUE(disk.mounted()) << disk.refusal().toStdString();
//     ...disk.fail(LoopDisk::Pages::Lost)...              // at the system call the test chooses
//     ASSERT_TRUE(disk.remount()) << disk.refusal().toStdString();
//     ASSERT_TRUE(disk.mountAnewAt(otherFolder)) << disk.refusal().toStdString(); // another device number

#include <QString>

// Gives the calling process, which must have no other threads (a child just forked), a mount namespace of its
// own, where what it mounts no other process sees and goes with it. False where the system makes none.
bool enterOwnMountNamespace();

class LoopDisk {
  public:
    // What becomes of the bytes written before the failure that are not on the disk yet: they reach it
    // first, or they are lost.
    enum class Pages { Written, Lost };

    // Makes the image `image` of `bytes` bytes and mounts it on the folder `folder`, which must exist.
    LoopDisk(const QString& image, const QString& folder, qint64 bytes = 16 << 20);
    // Unmounts it and removes the image.
    ~LoopDisk();
    LoopDisk(const LoopDisk&) = delete;
    LoopDisk& operator=(const LoopDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Why the last step failed, in the system's words.
    QString refusal() const { return refusal_; }
    // Waits for the disk to hold all that was written to it.
    bool sync();
    // The disk fails.
    bool fail(Pages pages);
    // Unmounts it and mounts it again on a loop device of its own.
    bool remount();
    // Unmounts it and mounts it again on `folder`, which must exist, through another loop device than the
    // one it was on: the system gives its file system another device number, as a share mounted anew after
    // a reboot.
    bool mountAnewAt(const QString& folder);

  private:
    bool refuse(const QString& what, int code);
    bool mount();
    QString image_;
    QString folder_;
    QByteArray device_; // the loop device it is mounted through
    bool mounted_ = false;
    QString refusal_;
};
