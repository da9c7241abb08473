#include "main/installation.h"

#include <QSettings>
#include <QUrl>

Installation Installation::read(const QString& programFolder) {
    Installation in;
    // Without a server the help pages and the update list come from the program folder itself.
    const QString local = QUrl::fromLocalFile(programFolder + QStringLiteral("web")).toString();
    QSettings ini(programFolder + fileName(), QSettings::IniFormat);
    in.firmName = ini.value(QStringLiteral("Firm/Name")).toString();
    in.lawyerName = ini.value(QStringLiteral("Firm/Lawyer")).toString();
    in.lawyers = ini.value(QStringLiteral("Firm/Lawyers")).toStringList();
    in.mainHost = ini.value(QStringLiteral("Web/MainHost"), local).toString();
    in.productHost = ini.value(QStringLiteral("Web/ProductHost"), local).toString();
    while (in.mainHost.endsWith(u'/'))
        in.mainHost.chop(1);
    while (in.productHost.endsWith(u'/'))
        in.productHost.chop(1);
    return in;
}
