#include "main/installation.h"

#include "platform/system.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QUrl>

QString Installation::configurationCopy() {
    return platform::configurationFolder() + fileName();
}

QString Installation::path(const QString& programFolder) {
    const QString copy = configurationCopy();
    return QFileInfo(copy).isFile() ? copy : programFolder + fileName();
}

Installation Installation::read(const QString& programFolder) {
    Installation in;
    // Without a server the help pages and the update list come from the program folder itself.
    const QString local = QUrl::fromLocalFile(programFolder + QStringLiteral("web")).toString();
    // The file is read as UTF-8 when it is valid UTF-8, else as Windows-1252 (as an editor of that system
    // saves it); the settings reader takes UTF-8 only, so a Windows-1252 file is handed to it converted.
    // A file far too large to be the installation's, or a pipe or a device in its place, is not read: the
    // defaults apply. The settings reader is given a copy of what was read, never the path again.
    QByteArray bytes;
    try {
        bytes = textfile::readBytes(Installation::path(programFolder), textfile::kSettingsFileLimit);
    } catch (const vb::Error&) {
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString asUtf8 = utf8.decode(bytes);
    if (utf8.hasError()) bytes = textfile::decode(bytes).toUtf8();
    QTemporaryFile copy;
    if (copy.open()) {
        copy.write(bytes);
        copy.flush();
    }
    QSettings ini(copy.fileName(), QSettings::IniFormat);
    in.firmName = ini.value(QStringLiteral("Firm/Name")).toString();
    in.lawyerName = ini.value(QStringLiteral("Firm/Lawyer")).toString();
    in.lawyers = ini.value(QStringLiteral("Firm/Lawyers")).toStringList();
    in.hasWebAddress = !ini.value(QStringLiteral("Web/MainHost")).toString().trimmed().isEmpty();
    in.mainHost = ini.value(QStringLiteral("Web/MainHost"), local).toString();
    in.productHost = ini.value(QStringLiteral("Web/ProductHost"), local).toString();
    while (in.mainHost.endsWith(u'/'))
        in.mainHost.chop(1);
    while (in.productHost.endsWith(u'/'))
        in.productHost.chop(1);
    return in;
}
