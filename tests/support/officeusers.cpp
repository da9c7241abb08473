/*
 * Looks up the office's group and users in the system's user database by names made of a
 * build-time prefix and a role, and runs a script to make them when any is missing. ready() checks
 * once per process and keeps the answer, so the script runs at most once. startChildAs() forks a
 * child that takes one of those users' identities before running the test's body, whose result
 * becomes the child's exit code.
 */
#include "tests/support/officeusers.h"

#include <QFile>
#include <QProcess>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace OfficeUsers {

namespace {

const char* const Roles[] = {"owner", "coworker", "third"};

QByteArray nameOf(const char* role) {
    return QByteArray(VENDREL_OFFICE_USERS) + '-' + role;
}

bool exist() {
    if (!::getgrnam(nameOf("office").constData())) return false;
    for (const char* role : Roles)
        if (!::getpwnam(nameOf(role).constData())) return false;
    return true;
}

} // namespace

bool ready() {
    if (::geteuid() != 0) return false;
    // Computed on the first call made as the superuser and kept, a failure too, for the rest of
    // the process.
    static const bool made = [] {
        if (exist()) return true;
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral(VENDREL_SCRIPTS_DIR "/office_users.sh"),
                                         QStringLiteral("make"), QStringLiteral(VENDREL_OFFICE_USERS)});
        // The script is given two minutes; it counts only if it ends normally with code 0 and the
        // users then exist.
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
               exist();
    }();
    return made;
}

QString name(User user) {
    return QString::fromLatin1(nameOf(Roles[user]));
}

uid_t uid(User user) {
    const passwd* entry = ::getpwnam(nameOf(Roles[user]).constData());
    // uid_t(-1) when no such user exists.
    return entry ? entry->pw_uid : uid_t(-1);
}

gid_t ownGroup(User user) {
    const passwd* entry = ::getpwnam(nameOf(Roles[user]).constData());
    return entry ? entry->pw_gid : gid_t(-1);
}

gid_t officeGroup() {
    const group* entry = ::getgrnam(nameOf("office").constData());
    return entry ? entry->gr_gid : gid_t(-1);
}

} // namespace OfficeUsers

pid_t startChildAs(OfficeUsers::User user, const std::function<int()>& body, const QString& home) {
    const QByteArray name = OfficeUsers::name(user).toLatin1();
    const uid_t id = OfficeUsers::uid(user);
    const gid_t group = OfficeUsers::ownGroup(user);
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups before the user: once the user id is dropped the child may no longer change its
        // groups. Exit code 125 tells the parent the child never became the user.
        if (::initgroups(name.constData(), group) != 0 || ::setresgid(group, group, group) != 0 ||
            ::setresuid(id, id, id) != 0)
            ::_exit(125);
        if (!home.isEmpty()) qputenv("HOME", QFile::encodeName(home));
        ::_exit(body());
    }
    return child;
}
