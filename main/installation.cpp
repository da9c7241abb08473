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
    QString path = Installation::path(programFolder);
    QTemporaryFile converted;
    QFile file(path);
    if (file.size() > textfile::kSettingsFileLimit) {
        // Far too large to be the installation's file: damaged, the defaults apply.
        if (converted.open()) path = converted.fileName();
    } else if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        [[maybe_unused]] const QString asUtf8 = utf8.decode(bytes);
        if (utf8.hasError() && converted.open()) {
            converted.write(textfile::decode(bytes).toUtf8());
            converted.flush();
            path = converted.fileName();
        }
    }
    QSettings ini(path, QSettings::IniFormat);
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
