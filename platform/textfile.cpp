#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace textfile {

QString decode(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid()) return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray encode(const QString& text) {
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid()) return text.toLatin1();
    return encoder.encode(text);
}

QByteArray readBytes(const QString& path) {
    const QFileInfo info(path);
    if (!info.dir().exists()) throw vb::Error(vb::ErrPathNotFound);
    if (!info.exists()) throw vb::Error(vb::ErrFileNotFound);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw vb::Error(vb::ErrPathFileAccess);
    return f.readAll();
}

QStringList readLines(const QString& path) {
    const QString text = decode(readBytes(path));
    QStringList lines;
    QString line;
    bool pending = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            lines << line;
            line.clear();
            pending = false;
        } else {
            line += c;
            pending = true;
        }
    }
    if (pending) lines << line;
    return lines;
}

QString readFirstLine(const QString& path) {
    const QStringList lines = readLines(path);
    if (lines.isEmpty()) throw vb::Error(vb::ErrInputPastEndOfFile);
    return lines.first();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (!info.dir().exists()) throw vb::Error(vb::ErrPathNotFound);
    // A file or folder marked read-only refuses writing, whoever runs the program.
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        throw vb::Error(vb::ErrPermissionDenied);
    if (!(QFileInfo(info.absolutePath()).permissions() & QFileDevice::WriteOwner))
        throw vb::Error(vb::ErrPermissionDenied);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw vb::Error(vb::ErrPathFileAccess);
    f.write(bytes);
    if (!f.commit()) throw vb::Error(vb::ErrPathFileAccess);
}

void writeLines(const QString& path, const QStringList& lines) {
    QString text;
    for (const QString& l : lines)
        text += l + vb::CrLf;
    writeBytes(path, encode(text));
}

} // namespace textfile
