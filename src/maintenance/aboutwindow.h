#pragma once

#include <QDialog>

class QLabel;
class QNetworkAccessManager;

namespace tavrin {

// The web pages the about window links to and the page that announces the newest version.
struct AboutPages {
    QString home;
    QString forum;
    QString version;
};

// "关于本软件": the product and its version, links to the home page and the forum, and the
// newest version as announced by the version page. The page is fetched in the background half a
// second after the window opens; a reply that comes after the window closed is dropped with it.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(const AboutPages& pages, QWidget* parent = nullptr);

    // What the status line shows for a fetched page: the page itself when it announces a version,
    // else the no-connection text (also for an empty page).
    static QString versionStatus(const QByteArray& page);
    QString status() const;

    static constexpr int kFetchDelayMs = 500;

private:
    void fetchVersion();

    QString m_versionAddress;
    QLabel* m_status;
    QNetworkAccessManager* m_network = nullptr;
};

} // namespace tavrin
