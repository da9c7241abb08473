#pragma once
// What a test of a bounded transfer measures: the memory the process has held, the bytes it has read, and
// what the loopback connection can hold between a server's writes and the program's reads.

#include <QFile>
#include <QList>
#include <gtest/gtest.h>
#include <sys/resource.h>

// The most memory this process has held so far, in bytes.
inline qint64 peakMemory() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// The bytes this process has read so far, from files, pipes and devices alike, as the system counts them: a
// file refused without being read adds nothing, however slowly a busy machine lets the refusal come.
inline qint64 bytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (io.open(QIODevice::ReadOnly))
        for (const QByteArray& line : io.readAll().split('\n'))
            if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    ADD_FAILURE() << "the system tells no bytes read";
    return 0;
}

// The largest receive and send buffers TCP may grow to: a server counts those bytes as sent though the
// program never read them.
inline qint64 bytesInFlightAtMost() {
    constexpr qint64 fallback = 8 * 1024 * 1024;
    const auto largest = [](const char* file) {
        QFile f(QString::fromLatin1(file));
        if (!f.open(QIODevice::ReadOnly)) return fallback;
        const QList<QByteArray> fields = f.readAll().simplified().split(' ');
        return fields.size() == 3 ? fields[2].toLongLong() : fallback;
    };
    return largest("/proc/sys/net/ipv4/tcp_rmem") + largest("/proc/sys/net/ipv4/tcp_wmem");
}
