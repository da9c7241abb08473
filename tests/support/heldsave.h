#pragma once
// Another program saving a file, made real: a child process opens the file with the writer (which locks it),
// writes its bytes, and holds on until the test lets it put them in place.
//
//     HeldSave other(path, "their case", /*asNobody=*/true);
//     ASSERT_TRUE(other.holding());
//     ... a save or an open of `path` meanwhile ...
//     EXPECT_EQ(other.finish(), 0);

#include <QByteArray>
#include <QString>
#include <sys/types.h>

class HeldSave {
  public:
    // `home`: the child's home folder (its configuration folder), when not the test's.
    HeldSave(const QString& path, const QByteArray& bytes, bool asNobody, const QString& home = {});
    ~HeldSave();
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;

    // Whether the child holds the file open for its save.
    bool holding() const { return holding_; }
    // Lets the child put its bytes in place and end; 0 when its save ended whole.
    int finish();

  private:
    pid_t child_ = -1;
    int ready_[2] = {-1, -1};
    int go_[2] = {-1, -1};
    bool holding_ = false;
};
