#include "platform/webview.h"

#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <utility>

namespace platform {

namespace {

bool isLoopback(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// A file address of a folder shows the folder's index page.
QString localPage(const QUrl& url) {
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!info.isDir()) return path;
    const QDir dir(path);
    for (const char* index : {"index.html", "index.htm"}) {
        if (QFileInfo::exists(dir.filePath(QString::fromLatin1(index))))
            return dir.filePath(QString::fromLatin1(index));
    }
    return dir.filePath(QStringLiteral("index.html"));
}

bool isPageName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"htm" || suffix == u"html" || suffix == u"txt" || suffix.isEmpty();
}

QString decodePage(const QByteArray& bytes, const QString& contentType) {
    // A charset named by the server wins; then one named in the page; then UTF-8, and Windows-1252 for
    // pages that are not valid UTF-8.
    const int at = contentType.indexOf(QStringLiteral("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        QString name = contentType.mid(at + 8).section(u';', 0, 0).trimmed();
        name.remove(u'"');
        QStringDecoder decoder(name.toLatin1().constData());
        if (decoder.isValid()) return decoder.decode(bytes);
    }
    if (auto encoding = QStringConverter::encodingForHtml(bytes)) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder latin("windows-1252");
    return latin.isValid() ? latin.decode(bytes) : QString::fromLatin1(bytes);
}

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

std::function<bool(const QUrl&)>& WebView::externalHandler() {
    static std::function<bool(const QUrl&)> handler = openOnDesktop;
    return handler;
}

bool openOnDesktop(const QUrl& url) {
    // The desktop's opener, watched to its end: it reports a file or address that no program could take
    // (no handler, a handler that needs a terminal) only through its exit status, long after it started.
    const bool local = url.isLocalFile();
    const QString target = local ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    const auto finished = [target, local](bool succeeded) {
        if (succeeded) return;
        vb::MsgBox((local ? QStringLiteral("Unable to open the file ")
                          : QStringLiteral("Unable to open the address ")) +
                   target +
                   QStringLiteral("\r\n\r\nThe program that this computer uses for it reported a failure."));
    };
    if (startWatched(QStringLiteral("xdg-open"), {target}, finished)) return true;
    // A desktop without that opener: Qt's own hand-over, which tells only whether it started.
    return QDesktopServices::openUrl(url);
}

bool WebView::isAllowed(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"file") return true;
    if (url.host().isEmpty()) return false;
    if (scheme == u"https") return true;
    return scheme == u"http" && isLoopback(url.host());
}

WebView::WebView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    network_ = new QNetworkAccessManager(this);
    network_->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    QObject::connect(this, &QTextBrowser::anchorClicked, this,
                     [this](const QUrl& link) { linkClicked(link); });
}

WebView::~WebView() {
    ++generation_;
    if (reply_) reply_->abort();
}

QUrl WebView::current() const {
    return index_ >= 0 && index_ < history_.size() ? history_[index_] : QUrl();
}

QString WebView::LocationURL() const {
    return current().toString();
}

QString WebView::DocumentText() const {
    QStringList lines = toPlainText().split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    return lines.join(u'\n');
}

bool WebView::Busy() const {
    return loading_;
}

void WebView::Navigate(const QString& address, int flags) {
    QUrl url = QUrl(address.trimmed());
    if (url.isRelative() && current().isValid()) url = current().resolved(url);
    const bool mail = url.scheme().compare(QStringLiteral("mailto"), Qt::CaseInsensitive) == 0;
    if (flags & 1 || mail) {
        // The user's own program takes the address; the view keeps its page and its history.
        QTimer::singleShot(0, this, [this, url, mail] {
            if (!mail && !isAllowed(url)) {
                if (NavigateError) NavigateError(url.toString());
                return;
            }
            externalHandler()(url);
            if (NavigateComplete2) NavigateComplete2(url.toString());
        });
        return;
    }
    // A new page ends the forward part of the history.
    while (history_.size() > index_ + 1)
        history_.removeLast();
    history_.append(url);
    index_ = int(history_.size()) - 1;
    load(url);
}

bool WebView::GoBack() {
    if (!canGoBack()) return false;
    --index_;
    load(history_[index_]);
    return true;
}

bool WebView::GoForward() {
    if (!canGoForward()) return false;
    ++index_;
    load(history_[index_]);
    return true;
}

void WebView::Refresh() {
    if (current().isValid()) load(current());
}

void WebView::Stop() {
    ++generation_;
    loading_ = false;
    if (reply_) reply_->abort();
}

void WebView::load(const QUrl& url) {
    Stop();
    const int generation = ++generation_;
    loading_ = true;
    if (!isAllowed(url)) {
        QTimer::singleShot(0, this, [this, url, generation] {
            fail(url, QStringLiteral("The address is refused: web pages are loaded over HTTPS only."),
                 generation);
        });
        return;
    }
    if (url.isLocalFile()) {
        QTimer::singleShot(0, this, [this, url, generation] { loadFile(url, generation); });
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        // A redirect may not lower the security of the address.
        if (isAllowed(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    if (const qint64 limit = pageSizeLimit(url); limit > 0) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64) {
            if (received <= limit) return;
            reply->setProperty("tooLarge", true);
            reply->abort();
        });
    }
    QObject::connect(reply, &QNetworkReply::finished, this,
                     [this, reply, generation] { replyFinished(reply, generation); });
}

namespace {
QString tooLargeReason(qint64 limit) {
    return QStringLiteral("The page is larger than %1 bytes.").arg(limit);
}
} // namespace

void WebView::loadFile(QUrl url, int generation) {
    if (generation != generation_) return;
    if (QFileInfo(url.toLocalFile()).isDir() && !url.path().endsWith(u'/')) {
        // Links of a folder's index page are relative to the folder.
        url.setPath(url.path() + u'/');
        if (index_ >= 0) history_[index_] = url;
    }
    const QString path = localPage(url);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(url, file.errorString(), generation);
        return;
    }
    if (const qint64 limit = pageSizeLimit(url); limit > 0 && file.size() > limit) {
        fail(url, tooLargeReason(limit), generation);
        return;
    }
    const QByteArray bytes = file.readAll();
    if (!isPageName(path)) {
        handOver(QUrl::fromLocalFile(path), {}, generation);
        return;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    show(url, bytes, suffix == u"txt" ? QStringLiteral("text/plain") : QStringLiteral("text/html"),
         generation);
}

void WebView::replyFinished(QNetworkReply* reply, int generation) {
    reply->deleteLater();
    if (generation != generation_) return;
    reply_ = nullptr;
    const QUrl url = reply->url();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->property("tooLarge").toBool()) {
        fail(url, tooLargeReason(pageSizeLimit(url)), generation);
        return;
    }
    if (reply->error() != QNetworkReply::NoError || status >= 400) {
        QString reason = reply->errorString();
        if (status >= 400)
            reason = QStringLiteral("HTTP %1 %2")
                         .arg(status)
                         .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        fail(url, reason, generation);
        return;
    }
    if (url != current() && index_ >= 0) history_[index_] = url; // the page's address after a redirect
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const QByteArray bytes = reply->readAll();
    const QString mime = type.section(u';', 0, 0).trimmed().toLower();
    if (!mime.isEmpty() && !mime.startsWith(QStringLiteral("text/"))) {
        handOver(url, bytes, generation);
        return;
    }
    show(url, bytes, type, generation);
}

void WebView::show(const QUrl& url, const QByteArray& bytes, const QString& contentType, int generation) {
    if (generation != generation_) return;
    loading_ = false;
    source_ = decodePage(bytes, contentType);
    document()->setBaseUrl(url);
    if (contentType.startsWith(QStringLiteral("text/plain"), Qt::CaseInsensitive))
        setPlainText(source_);
    else
        setHtml(source_);
    const QString address = url.toString();
    if (NavigateComplete2) NavigateComplete2(address);
    if (generation != generation_) return; // the handler went on to another page
    if (DocumentComplete) DocumentComplete(address);
}

void WebView::fail(const QUrl& url, const QString& reason, int generation) {
    if (generation != generation_) return;
    loading_ = false;
    source_.clear();
    setHtml(QStringLiteral("<h3>This page cannot be displayed</h3><p>%1</p><p>%2</p>")
                .arg(escaped(url.toString()), escaped(reason)));
    if (NavigateError) NavigateError(url.toString());
}

namespace {

// The private folder that documents downloaded for the user's programs go into; null when none can be made.
QTemporaryDir* downloadFolder() {
    // The shared temporary folder is every user's to write: a download there could meet a name another user
    // planted. A folder of the user's own (0700) holds the downloads of this run and goes when the program
    // ends; the documents stay readable meanwhile for the program they were handed to. One such folder is
    // made in each temporary folder the run is given.
    static QHash<QString, QTemporaryDir*> folders;
    const QString temporary = QDir::tempPath();
    QTemporaryDir*& folder = folders[temporary];
    if (!folder) {
        if (folders.size() == 1) qAddPostRoutine([] { qDeleteAll(std::exchange(folders, {})); });
        folder = new QTemporaryDir(temporary + QStringLiteral("/vendrel-downloads-XXXXXX"));
    }
    return folder->isValid() ? folder : nullptr;
}

} // namespace

// A document the view does not show (a word-processor file, a program) goes to the user's own programs.
void WebView::handOver(const QUrl& url, const QByteArray& bytes, int generation) {
    if (generation != generation_) return;
    loading_ = false;
    QUrl target = url;
    if (!url.isLocalFile()) {
        const QString name = QFileInfo(url.path()).fileName();
        QTemporaryDir* folder = downloadFolder();
        if (!folder) {
            fail(url, QStringLiteral("No private folder for the download can be made."), generation);
            return;
        }
        const QString path = folder->filePath(name.isEmpty() ? QStringLiteral("download") : name);
        textfile::WholeFile file(path);
        if (!file.open() || !file.write(bytes) || !file.commit()) {
            fail(url, file.errorString(), generation);
            return;
        }
        target = QUrl::fromLocalFile(path);
    }
    source_.clear();
    // The page says what happened: only a hand-over that succeeded opened the document.
    const bool opened = externalHandler()(target);
    setHtml((opened ? QStringLiteral("<p>%1</p><p>The document has been opened in the program that your "
                                     "computer uses for it.</p>")
                    : QStringLiteral("<p>%1</p><p>No program on this computer could open this document.</p>"))
                .arg(escaped(url.toString())));
    const QString address = url.toString();
    if (NavigateComplete2) NavigateComplete2(address);
    if (generation != generation_) return;
    if (DocumentComplete) DocumentComplete(address);
}

void WebView::linkClicked(const QUrl& link) {
    const QUrl here = current();
    const QUrl target = here.isValid() ? here.resolved(link) : link;
    // A link to a place on the same page only scrolls.
    if (link.hasFragment() && target.adjusted(QUrl::RemoveFragment) == here.adjusted(QUrl::RemoveFragment)) {
        scrollToAnchor(link.fragment());
        return;
    }
    Navigate(target.toString());
}

QVariant WebView::loadResource(int type, const QUrl& name) {
    // Pictures of pages on disk are read from disk; pictures of network pages are left out, so the view never
    // waits on the network.
    const QUrl url = current().isValid() ? current().resolved(name) : name;
    if (type == QTextDocument::ImageResource && url.isLocalFile()) {
        QFile file(url.toLocalFile());
        if (file.open(QIODevice::ReadOnly)) return file.readAll();
    }
    if (type == QTextDocument::StyleSheetResource && url.isLocalFile()) {
        QFile file(url.toLocalFile());
        if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.readAll());
    }
    return {};
}

} // namespace platform
