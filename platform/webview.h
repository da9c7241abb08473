#pragma once
// The program's web view: a rich-text browser that loads pages itself, through the network without any cache
// or straight from disk for file addresses, and reports each page's arrival and each failure with its
// address. A network host is reached over HTTPS only; plain HTTP is accepted for this machine's loopback
// address alone.

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

class WebView : public QTextBrowser {
  public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Starts loading the page at `address` and returns at once; the page arrives later. A relative address is
    // taken against the page shown. With flags & 1 the address goes to the user's own program (a download, a
    // document) instead of this view.
    void Navigate(const QString& address, int flags = 0);
    // Previous and next page of the history; false when there is none in that direction.
    bool GoBack();
    bool GoForward();
    // Loads the current page again.
    void Refresh();
    // Abandons a page that is still loading.
    void Stop();

    // The address of the page shown or being loaded.
    QString LocationURL() const;
    // The page's text as it arrived (HTML for a web page).
    QString Document() const { return source_; }
    // The page's text as the view shows it: the HTML rendered, its line breaks collapsed into blanks, no
    // blank at the start or the end of a line.
    QString DocumentText() const;
    bool Busy() const;
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ >= 0 && index_ + 1 < history_.size(); }

    // Events, each with the address concerned: the page has been received, the page is shown, the page could
    // not be loaded (or the address was refused).
    std::function<void(const QString& address)> NavigateComplete2;
    std::function<void(const QString& address)> DocumentComplete;
    std::function<void(const QString& address)> NavigateError;
    // The largest page, in bytes, that may arrive from an address (0: the view's own bound, far above any
    // page); a larger one fails to load.
    std::function<qint64(const QUrl& url)> PageSizeLimit;
    // A document (anything but a page) arrives a piece at a time into the user's private download folder,
    // never larger than this; one that is larger, or not whole by its deadline, is dropped with a message.
    static constexpr qint64 DocumentSizeLimit = 32 * 1024 * 1024;

    // Whether an address may be loaded: file addresses, HTTPS, and HTTP to the loopback address.
    static bool isAllowed(const QUrl& url);
    // Where mail links, downloads, documents and every other file or address the program hands to the
    // user's own programs go: openOnDesktop() unless a test replaces it.
    static std::function<bool(const QUrl&)>& externalHandler();

  protected:
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    void load(const QUrl& url);
    void linkClicked(const QUrl& link);
    void loadFile(QUrl url, int generation);
    void receive(QNetworkReply* reply, int generation);
    void replyFinished(QNetworkReply* reply, int generation);
    void show(const QUrl& url, const QByteArray& bytes, const QString& contentType, int generation);
    void fail(const QUrl& url, const QString& reason, int generation);
    // The document `file` (the download, or a file of a file address) goes to the user's own programs.
    void handOver(const QUrl& url, const QString& file, int generation);
    QUrl current() const;
    qint64 pageSizeLimit(const QUrl& url) const;

    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    struct Arrival;
    std::unique_ptr<Arrival> arrival_; // what the reply has brought so far
    QList<QUrl> history_;
    int index_ = -1;
    int generation_ = 0;
    bool loading_ = false;
    QString source_;
};

// The time a download of `bytes` may take: a minute, and a second for every 32 KiB, so that a slow line can
// bring a large file but a server that trickles cannot hold it for ever.
std::chrono::milliseconds downloadDeadline(qint64 bytes);

// Hands a file or address to the desktop's opener (xdg-open, started through the launcher) and watches it to
// its end: when the opener reports a failure, the user is told, with the file or address named. False when no
// opener can be started.
bool openOnDesktop(const QUrl& url);

} // namespace platform
