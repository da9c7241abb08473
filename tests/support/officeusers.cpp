#include "tests/support/officeusers.h"

#include <QFile>
#include <QProcess>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace OfficeUsers {

namespace {

const char* const Names[] = {"vdltest-owner", "vdltest-coworker", "vdltest-third"};
const char OfficeName[] = "vdltest-office";

bool run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

bool ready() {
    if (::geteuid() != 0) return false;
    static const bool made = [] {
        if (!::getgrnam(OfficeName) && !run(QStringLiteral("groupadd"), {QString::fromLatin1(OfficeName)}))
            return false;
        for (const char* user : Names)
            if (!::getpwnam(user) &&
                !run(QStringLiteral("useradd"),
                     {QStringLiteral("--no-create-home"), QStringLiteral("--user-group"),
                      QStringLiteral("--groups"), QString::fromLatin1(OfficeName), QStringLiteral("--shell"),
                      QStringLiteral("/usr/sbin/nologin"), QString::fromLatin1(user)}))
                return false;
        return true;
    }();
    return made;
}

QString name(User user) {
    return QString::fromLatin1(Names[user]);
}

uid_t uid(User user) {
    const passwd* entry = ::getpwnam(Names[user]);
    return entry ? entry->pw_uid : uid_t(-1);
}

gid_t ownGroup(User user) {
    const passwd* entry = ::getpwnam(Names[user]);
    return entry ? entry->pw_gid : gid_t(-1);
}

gid_t officeGroup() {
    const group* entry = ::getgrnam(OfficeName);
    return entry ? entry->gr_gid : gid_t(-1);
}

} // namespace OfficeUsers

pid_t startChildAs(OfficeUsers::User user, const std::function<int()>& body, const QString& home) {
    const QByteArray name = OfficeUsers::name(user).toLatin1();
    const uid_t id = OfficeUsers::uid(user);
    const gid_t group = OfficeUsers::ownGroup(user);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::initgroups(name.constData(), group) != 0 || ::setresgid(group, group, group) != 0 ||
            ::setresuid(id, id, id) != 0)
            ::_exit(125);
        if (!home.isEmpty()) qputenv("HOME", QFile::encodeName(home));
        ::_exit(body());
    }
    return child;
}
