#include "platform/webview.h"

#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"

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

// A page without a bound of its own from the window that shows it: far above any page.
constexpr qint64 PageLimit = 16 * 1024 * 1024;
// The most a reply holds before its body goes on.
constexpr qint64 PieceBytes = 64 * 1024;
// A connection that brings nothing for this long has failed.
constexpr int StallMs = 60000;

} // namespace

// What a reply has brought so far: the page in memory, or the document in its file.
struct WebView::Arrival {
    enum class Kind { Undecided, Page, Document };
    Kind kind = Kind::Undecided;
    qint64 limit = 0;
    qint64 received = 0;
    QByteArray page;
    QString path;
    std::unique_ptr<textfile::WholeFile> file; // dropped unless committed
    QString failure;                           // why the body was refused
};

qint64 WebView::pageSizeLimit(const QUrl& url) const {
    const qint64 own = PageSizeLimit ? PageSizeLimit(url) : 0;
    return own > 0 ? own : PageLimit;
}

std::chrono::milliseconds downloadDeadline(qint64 bytes) {
    return std::chrono::seconds(60 + qMax<qint64>(bytes, 0) / (32 * 1024));
}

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
    arrival_.reset();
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
    arrival_.reset();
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
    request.setTransferTimeout(StallMs);
    QNetworkReply* reply = network_->get(request);
    // The reply stops reading from the connection while it holds this much: a body never piles up.
    reply->setReadBufferSize(PieceBytes);
    reply_ = reply;
    arrival_ = std::make_unique<Arrival>();
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        // A redirect may not lower the security of the address.
        if (isAllowed(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, this,
                     [this, reply, generation] { receive(reply, generation); });
    QObject::connect(reply, &QNetworkReply::finished, this,
                     [this, reply, generation] { replyFinished(reply, generation); });
}

namespace {
QString tooLargeReason(qint64 limit) {
    return QStringLiteral("The page is larger than %1 bytes.").arg(limit);
}

QString documentTooLarge() {
    return QStringLiteral(
               "The document is larger than %1 MB, far larger than a help document, so its download "
               "was stopped and nothing of it was kept.")
        .arg(WebView::DocumentSizeLimit / (1024 * 1024));
}

QString documentTooSlow(std::chrono::milliseconds deadline) {
    const auto minutes = std::chrono::ceil<std::chrono::minutes>(deadline).count();
    return QStringLiteral(
               "The document did not arrive within %1 minutes, so its download was stopped and nothing "
               "of it was kept.")
        .arg(minutes);
}

QTemporaryDir* downloadFolder();
} // namespace

void WebView::loadFile(QUrl url, int generation) {
    if (generation != generation_) return;
    if (QFileInfo(url.toLocalFile()).isDir() && !url.path().endsWith(u'/')) {
        // Links of a folder's index page are relative to the folder.
        url.setPath(url.path() + u'/');
        if (index_ >= 0) history_[index_] = url;
    }
    const QString path = localPage(url);
    const bool page = isPageName(path);
    QByteArray bytes;
    try {
        // Opened as every file of ours is read: a pipe or a device in the web folder is refused, never waited
        // on.
        textfile::ReadHandle file(path, page ? pageSizeLimit(url) : 0, textfile::Lock::None);
        if (page) bytes = file.readAll();
    } catch (const textfile::FileError& e) {
        fail(url, e.number() == vb::ErrOutOfMemory ? tooLargeReason(pageSizeLimit(url)) : e.reason(),
             generation);
        return;
    }
    // A document on disk goes to the user's programs as it is, unread.
    if (!page) {
        handOver(QUrl::fromLocalFile(path), path, generation);
        return;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    show(url, bytes, suffix == u"txt" ? QStringLiteral("text/plain") : QStringLiteral("text/html"),
         generation);
}

// Takes what the reply holds: a page into memory, a document (any other type) into its file in the private
// download folder, each within its bound; past it the reply is abandoned with the reason.
void WebView::receive(QNetworkReply* reply, int generation) {
    if (generation != generation_ || !arrival_ || !arrival_->failure.isEmpty()) return;
    Arrival& arrival = *arrival_;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The body of a redirect is no part of the page it leads to.
    if (status >= 300 && status < 400) {
        while (reply->bytesAvailable() > 0)
            reply->read(PieceBytes);
        return;
    }
    auto refuse = [&](const QString& why) {
        arrival.failure = why;
        reply->abort();
    };
    if (arrival.kind == Arrival::Kind::Undecided) {
        const QString mime = reply->header(QNetworkRequest::ContentTypeHeader)
                                 .toString()
                                 .section(u';', 0, 0)
                                 .trimmed()
                                 .toLower();
        if (status >= 400 || mime.isEmpty() || mime.startsWith(QStringLiteral("text/"))) {
            arrival.kind = Arrival::Kind::Page;
            arrival.limit = pageSizeLimit(reply->url());
        } else {
            arrival.kind = Arrival::Kind::Document;
            arrival.limit = DocumentSizeLimit;
            const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
            if (declared.isValid() && declared.toLongLong() > arrival.limit)
                return refuse(documentTooLarge());
            QTemporaryDir* folder = downloadFolder();
            if (!folder) return refuse(QStringLiteral("No private folder for the download can be made."));
            const QString name = QFileInfo(reply->url().path()).fileName();
            arrival.path = folder->filePath(name.isEmpty() ? QStringLiteral("download") : name);
            arrival.file = std::make_unique<textfile::WholeFile>(arrival.path);
            if (!arrival.file->open()) return refuse(arrival.file->errorString());
            const std::chrono::milliseconds deadline =
                downloadDeadline(declared.isValid() ? declared.toLongLong() : arrival.limit);
            QTimer::singleShot(deadline, reply, [this, reply, generation, deadline] {
                if (generation != generation_ || !arrival_ || !arrival_->failure.isEmpty()) return;
                arrival_->failure = documentTooSlow(deadline);
                reply->abort();
            });
        }
    }
    while (reply->bytesAvailable() > 0) {
        const QByteArray piece = reply->read(PieceBytes);
        arrival.received += piece.size();
        if (arrival.received > arrival.limit)
            return refuse(arrival.kind == Arrival::Kind::Page ? tooLargeReason(arrival.limit)
                                                              : documentTooLarge());
        if (arrival.kind == Arrival::Kind::Page)
            arrival.page += piece;
        else if (!arrival.file->write(piece))
            return refuse(arrival.file->errorString());
    }
}

void WebView::replyFinished(QNetworkReply* reply, int generation) {
    reply->deleteLater();
    if (generation != generation_) return;
    receive(reply, generation);
    reply_ = nullptr;
    // A document not committed here is dropped with it: nothing of a failed download stays.
    const std::unique_ptr<Arrival> arrival = std::move(arrival_);
    const QUrl url = reply->url();
    if (arrival && !arrival->failure.isEmpty()) {
        fail(url, arrival->failure, generation);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!arrival || reply->error() != QNetworkReply::NoError || status >= 400) {
        QString reason = reply->errorString();
        if (status >= 400)
            reason = QStringLiteral("HTTP %1 %2")
                         .arg(status)
                         .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        fail(url, reason, generation);
        return;
    }
    if (url != current() && index_ >= 0) history_[index_] = url; // the page's address after a redirect
    if (arrival->kind == Arrival::Kind::Document) {
        if (!arrival->file->commit()) {
            fail(url, arrival->file->errorString(), generation);
            return;
        }
        handOver(url, arrival->path, generation);
        return;
    }
    show(url, arrival->page, reply->header(QNetworkRequest::ContentTypeHeader).toString(), generation);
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
    // ends, however it ends; the documents stay readable meanwhile for the program they were handed to. One
    // such folder is made in each temporary folder the run is given.
    static QHash<QString, QTemporaryDir*> folders;
    const QString temporary = QDir::tempPath();
    QTemporaryDir*& folder = folders[temporary];
    if (!folder) {
        if (folders.size() == 1) atProgramEnd([] { qDeleteAll(std::exchange(folders, {})); });
        folder = new QTemporaryDir(temporary + QStringLiteral("/vendrel-downloads-XXXXXX"));
    }
    return folder->isValid() ? folder : nullptr;
}

} // namespace

// A document the view does not show (a word-processor file, a program) goes to the user's own programs.
void WebView::handOver(const QUrl& url, const QString& file, int generation) {
    if (generation != generation_) return;
    loading_ = false;
    source_.clear();
    // The page says what happened: only a hand-over that succeeded opened the document.
    const bool opened = externalHandler()(QUrl::fromLocalFile(file));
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
    if (!url.isLocalFile()) return {};
    if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource) return {};
    try {
        const QByteArray bytes = textfile::readBytes(url.toLocalFile(), PageLimit);
        if (type == QTextDocument::ImageResource) return bytes;
        return QString::fromUtf8(bytes);
    } catch (const vb::Error&) {
        return {};
    }
}

} // namespace platform
