#pragma once

#include <QDialog>

class QLabel;
class QNetworkAccessManager;

namespace tavrin {

class Settings;

// The web pages the program links to and the page that announces the newest version. Each is an
// address of the settings (homepage, feedback, versionurl), empty when the shop has none.
struct AboutPages {
    QString home;
    QString forum;
    QString version;
};

namespace keys {
inline constexpr char16_t homePage[] = u"homepage";
inline constexpr char16_t feedbackPage[] = u"feedback";
inline constexpr char16_t versionPage[] = u"versionurl";
} // namespace keys

// The addresses of the settings; an address that is not an http or https page counts as none.
AboutPages pagesFromSettings(const Settings& settings);
// Whether an address names a web page the program may open or fetch.
bool isWebAddress(const QString& address);

// "关于本软件": the product and its version, links to the home page and the forum, and the
// newest version as announced by the version page. The page is fetched in the background half a
// second after the window opens; a reply that comes after the window closed is dropped with it.
// A page without an address shows so, and without a version page nothing is fetched.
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
