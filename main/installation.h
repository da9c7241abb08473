#pragma once
// Installation data: the office's firm and lawyer names and the base addresses of the maker's hosts, kept in
// "vendrel.ini" in the program folder. A missing file or key gives the shipped defaults.

#include <QString>
#include <QStringList>

struct Installation {
    QString firmName;    // printed after "Prepared by " and shown by the about box
    QString lawyerName;  // the lawyer of a first start
    QStringList lawyers; // the names the lawyer list offers
    QString mainHost;    // base address of the maker's web site
    QString productHost; // base address of the product pages (help, updates)

    static QString fileName() { return QStringLiteral("vendrel.ini"); }
    // Reads the installation file of the program folder `programFolder` (with a trailing separator).
    static Installation read(const QString& programFolder);
};
