// Which articles a booking changed: noted statement by statement, told to the program's listener
// once the booking is committed, and on a server sent to the other programs of the same database.

#include "shopdatabase.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// The server channel the programs of one shop database tell each other their changes on.
const QString kChannel = u"tavrin_articles"_s;
// A notice may hold up to 8000 bytes; a longer list is sent as "every article".
constexpr qsizetype kLongestNotice = 7900;
const QString kEveryArticle = u"*"_s;

QString noticeText(const QList<qint64>& ids, bool all)
{
    if (all)
        return kEveryArticle;
    QString text;
    for (const qint64 id : ids) {
        if (!text.isEmpty())
            text += u',';
        text += QString::number(id);
        if (text.size() > kLongestNotice)
            return kEveryArticle;
    }
    return text;
}

// The IDs of a notice; nullopt for a text that is not one.
std::optional<ShopDatabase::ArticleChange> readNotice(const QString& text)
{
    ShopDatabase::ArticleChange change;
    change.elsewhere = true;
    if (text == kEveryArticle) {
        change.all = true;
        return change;
    }
    for (const QStringView piece : QStringView(text).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = piece.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        change.ids.append(id);
    }
    return change;
}

} // namespace

bool ShopDatabase::noteArticle(qint64 id, bool ok)
{
    if (!ok)
        return false;
    if (!m_changedArticles.contains(id))
        m_changedArticles.append(id);
    if (m_depth == 0) { // a statement of its own: it is committed already
        sendArticleNotice();
        announceArticles();
    }
    return true;
}

bool ShopDatabase::noteAllArticles(bool ok)
{
    if (!ok)
        return false;
    m_changedAllArticles = true;
    if (m_depth == 0) {
        sendArticleNotice();
        announceArticles();
    }
    return true;
}

bool ShopDatabase::sendArticleNotice()
{
    if (!onServer() || (m_changedArticles.isEmpty() && !m_changedAllArticles))
        return true;
    // Inside the booking: the server delivers it at the commit, and drops it with a rollback.
    QSqlQuery q(m_db);
    q.prepare(u"SELECT pg_notify(?, ?)"_s);
    q.addBindValue(kChannel);
    q.addBindValue(noticeText(m_changedArticles, m_changedAllArticles));
    if (faulted(u"sendArticleNotice") || !q.exec()) {
        qWarning("store: cannot tell the other programs of a change: %s", qPrintable(q.lastError().text()));
        failStatement();
        return false;
    }
    return true;
}

void ShopDatabase::announceArticles()
{
    ArticleChange change{std::exchange(m_changedArticles, {}), std::exchange(m_changedAllArticles, false), false};
    if (m_articleListener && (change.all || !change.ids.isEmpty()))
        m_articleListener(change);
}

void ShopDatabase::forgetArticleChanges()
{
    m_changedArticles.clear();
    m_changedAllArticles = false;
}

void ShopDatabase::listenForArticleNotices()
{
    if (!onServer() || m_readOnly)
        return;
    QSqlDriver* driver = m_db.driver();
    if (!driver->subscribeToNotification(kChannel)) {
        qWarning("store: cannot listen for the other programs' changes: %s", qPrintable(driver->lastError().text()));
        return;
    }
    QObject::connect(driver, &QSqlDriver::notification, driver,
                     [this](const QString& channel, QSqlDriver::NotificationSource source, const QVariant& payload) {
                         // This program's own changes were told at their commit.
                         if (channel != kChannel || source == QSqlDriver::SelfSource || !m_articleListener)
                             return;
                         const auto change = readNotice(payload.toString());
                         if (change)
                             m_articleListener(*change);
                     });
}

} // namespace tavrin
