/*
 * Shows an about dialog: a painted banner, the product and version, and links to the home and
 * forum pages. A link is clickable only when its setting is an http or https address. When a
 * version page is set, that page is fetched after a delay. Its text goes into the status line if
 * it starts with the announcement words; a failed or unexpected answer shows the no-connection
 * message instead. pagesFromSettings() blanks invalid addresses, and link() checks them again when
 * it builds the labels.
 */
#include "aboutwindow.h"

#include "store/settings.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPushButton>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

const QString kFetching = u"正在获取官网最新版本。。。"_s;
const QString kNoConnection = u"无法连接官网获取最新版本信息，请检查网络。。。"_s;
const QString kAnnouncement = u"官方最新版本"_s;
const QString kNoVersionPage = u"没有设置版本信息网址，不检查新版本。"_s;
const QString kNoAddress = u"（没有设置网址）"_s;
// A transfer that stalls this long ends with an error, and that error is shown like a failed
// connection.
constexpr int kTransferTimeoutMs = 10000;

// The banner across the top: a blue band with the product name.
QPixmap banner(int width, int height)
{
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    QLinearGradient band(0, 0, width, height);
    band.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    band.setColorAt(1, QColor(0x2f, 0x8f, 0xc5));
    p.fillRect(pixmap.rect(), band);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(255, 255, 255, 40));
    // Rings are centred 60 pixels from the right edge, with radii 40, 76, ... 256, which makes
    // seven translucent circles.
    for (int r = 40; r < 260; r += 36)
        p.drawEllipse(QPoint(width - 60, height / 2), r, r);
    p.setPen(Qt::white);
    QFont title = p.font();
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(28, 18, width - 40, 44), Qt::AlignLeft | Qt::AlignVCenter, u"Tavrin"_s);
    QFont line = p.font();
    line.setPixelSize(15);
    line.setBold(false);
    p.setFont(line);
    p.drawText(QRect(30, 64, width - 40, 28), Qt::AlignLeft | Qt::AlignVCenter, u"网吧吧台销售与库存管理"_s);
    return pixmap;
}

QLabel* link(QWidget* parent, const QString& address, const QRect& place)
{
    auto* l = new QLabel(parent);
    if (isWebAddress(address)) {
        // The address is HTML-escaped and fills both %1 places. Opening external links hands a
        // click to the system browser.
        l->setText(u"<a href=\"%1\">%1</a>"_s.arg(address.toHtmlEscaped()));
        l->setTextFormat(Qt::RichText);
        l->setOpenExternalLinks(true);
        l->setTextInteractionFlags(Qt::TextBrowserInteraction);
    } else {
        // Without a valid address, the placeholder is shown as plain text.
        l->setTextFormat(Qt::PlainText);
        l->setText(kNoAddress);
    }
    l->setGeometry(place);
    return l;
}

// A page in UTF-8, or else in the Chinese code page the pages of such sites are often written in.
QString pageText(const QByteArray& page)
{
    // UTF-8 is tried first. Any invalid sequence causes the whole page to be decoded again as
    // GB18030, or as local 8-bit if that codec is unavailable.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(page);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030");
    if (gb.isValid())
        return gb.decode(page);
    return QString::fromLocal8Bit(page);
}

} // namespace

bool isWebAddress(const QString& address)
{
    // Strict parsing with a required host and an http or https scheme rejects, for example,
    // 'example.com' without a scheme or an ftp address.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s);
}

AboutPages pagesFromSettings(const Settings& settings)
{
    auto page = [&settings](QStringView key) {
        // An invalid address becomes empty, so later checks see no page at all.
        const QString address = settings.read(key).trimmed();
        return isWebAddress(address) ? address : QString();
    };
    return {page(keys::homePage), page(keys::feedbackPage), page(keys::versionPage)};
}

AboutWindow::AboutWindow(const AboutPages& pages, QWidget* parent) : QDialog(parent), m_versionAddress(pages.version)
{
    setWindowTitle(u"关于本软件"_s);
    setFixedSize(448, 298);
    auto* picture = new QLabel(this);
    picture->setObjectName(u"图片框1"_s);
    picture->setGeometry(0, 0, 448, 113);
    picture->setPixmap(banner(448, 113));
    picture->setAccessibleName(u"Tavrin 标志"_s);

    auto* product = new QLabel(u"Tavrin 网吧吧台管理系统  版本 "_s + QStringLiteral(TAVRIN_VERSION), this);
    product->setObjectName(u"产品标签"_s);
    product->setGeometry(24, 122, 400, 22);
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);

    m_status = new QLabel(kFetching, this);
    m_status->setObjectName(u"透明标签5"_s);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setGeometry(24, 146, 400, 22);
    m_status->setAccessibleName(u"最新版本"_s);

    const std::tuple<QString, QString, int> links[] = {{u"官方主页："_s, pages.home, 172},
                                                       {u"官方论坛："_s, pages.forum, 196}};
    for (const auto& [caption, address, y] : links) {
        auto* label = new QLabel(caption, this);
        label->setGeometry(24, y, 80, 22);
        QLabel* l = link(this, address, {104, y, 320, 22});
        // chopped(1) drops the caption's trailing colon for the accessible name.
        l->setAccessibleName(caption.chopped(1));
    }
    auto* maker = new QLabel(u"Tavrin 开发组 出品"_s, this);
    maker->setGeometry(24, 222, 400, 20);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(12, 246, 424, 4);
    auto* back = new QPushButton(u"返 回"_s, this);
    back->setObjectName(u"返 回"_s);
    back->setGeometry(344, 256, 88, 30);
    back->setDefault(true);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);

    // Owned by the window: closing it aborts the fetch, and no late reply reaches the status line.
    if (isWebAddress(m_versionAddress))
        QTimer::singleShot(kFetchDelayMs, this, &AboutWindow::fetchVersion);
    else
        m_status->setText(kNoVersionPage);
}

// A page that is empty (after an error) or does not start with the announcement gives the
// no-connection text. Otherwise the whole page text is shown.
QString AboutWindow::versionStatus(const QByteArray& page)
{
    const QString text = pageText(page);
    return text.startsWith(kAnnouncement) ? text : kNoConnection;
}

QString AboutWindow::status() const
{
    return m_status->text();
}

void AboutWindow::fetchVersion()
{
    // The manager is parented to the window, so closing the window aborts the request.
    m_network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(m_versionAddress)};
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    // With the window as context, the connection ends with the window, and no late reply can touch
    // m_status.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // The reply is the sender of this signal, so it is freed later rather than deleted inside
        // its own slot.
        reply->deleteLater();
        const QByteArray page = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        m_status->setText(versionStatus(page));
    });
}

} // namespace tavrin
