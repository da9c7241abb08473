#pragma once
// Installation data: the office's firm and lawyer names and the base addresses of the maker's hosts, kept in
// "vendrel.ini". An installed program folder is read-only to the office, so a copy in the configuration
// folder, when there is one, is the one read; else the program folder's. A missing file or key gives the
// shipped defaults.

#include <QString>
#include <QStringList>

struct Installation {
    QString firmName;    // printed after "Prepared by " and shown by the about box
    QString lawyerName;  // the lawyer of a first start
    QStringList lawyers; // the names the lawyer list offers
    QString mainHost;    // base address of the maker's web site
    QString productHost; // base address of the product pages (help, updates)
    // Whether the file names the maker's web site; without it the help pages come from the program folder and
    // there is no server to ask for updates.
    bool hasWebAddress = false;

    static QString fileName() { return QStringLiteral("vendrel.ini"); }
    // The words with which the main program and the updater say that no update check can be made.
    static QString cannotCheckUpdates() {
        return QStringLiteral("Unable to check if important program updates are available.");
    }
    // Why, without the maker's web address: the help pages of the program folder hold no program to fetch.
    static QString noServer() {
        return QStringLiteral("There is no server to get the Vendrel or its updates from: this installation "
                              "names no web address of Brisko & Tamber.  Please ask your administrator to "
                              "update the Vendrel.");
    }
    // The file that holds the installation data: the configuration folder's when it exists, else the program
    // folder `programFolder`'s (with a trailing separator).
    static QString path(const QString& programFolder);
    // The configuration folder's copy, whether or not it exists.
    static QString configurationCopy();
    // Reads the installation file found by path().
    static Installation read(const QString& programFolder);
};
