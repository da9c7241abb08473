/*
 * Runs another saver in a child process and stops it between writing and committing. The child
 * writes one byte on the ready pipe once its bytes are written, then blocks reading the go pipe
 * until finish writes to it and reaps it.
 */
#include "tests/support/heldsave.h"

#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "tests/support/unprivileged.h"

#include <QFile>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

HeldSave::HeldSave(const QString& path, const QByteArray& bytes, bool asNobody, const QString& home) {
    if (::pipe(ready_) != 0 || ::pipe(go_) != 0) return;
    child_ = startChild(
        [&] {
            if (!home.isEmpty()) qputenv("HOME", QFile::encodeName(home));
            textfile::WholeFile out(path);
            if (!out.open() || !out.write(bytes)) return 2;
            char c = 1;
            // The exit code tells where the child stopped: 2 when opening or writing failed, 3
            // when a pipe failed, 4 when the commit failed.
            if (::write(ready_[1], &c, 1) != 1 || ::read(go_[0], &c, 1) != 1) return 3;
            return out.commit() ? 0 : 4;
        },
        asNobody);
    ::close(ready_[1]);
    ::close(go_[0]);
    char c = 0;
    // A child that fails before signalling ends, and with it the last write end of the ready pipe,
    // so the read returns 0 and holding stays false.
    holding_ = child_ > 0 && ::read(ready_[0], &c, 1) == 1;
}

HeldSave::~HeldSave() {
    finish();
    ::close(ready_[0]);
    ::close(go_[1]);
}

int HeldSave::finish() {
    if (child_ <= 0) return -1;
    // A child that ended already has nothing more to hear.
    const char c = 1;
    [[maybe_unused]] const ssize_t told = ::write(go_[1], &c, 1);
    const int status = waitChild(std::exchange(child_, -1));
    // A child ended by a signal gives 128 plus the signal's number, as a shell reports it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
