// The article rows of a server shop, read straight through the connection's libpq handle: every
// refill of the goods list reads thousands of them, and going through a QVariant per value made the
// read half as slow again as the client library itself. The file's counterpart is in articlestore.cpp.

#include "shopdatabase.h"
#include "storeinternal.h"

#include <QSqlDriver>

#include <libpq-fe.h>

#include <charconv>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

constexpr Oid kNumericType = 1700;

PGconn* connectionOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // The driver hands the handle out under the structure's own name (PGconn is pg_conn).
    const QByteArrayView type(handle.typeName());
    return type == "pg_conn*" || type == "PGconn*" ? *static_cast<PGconn* const*>(handle.data()) : nullptr;
}

// The statement with its ? markers numbered as the server wants them ($1, $2, …).
QByteArray numberedMarkers(const QString& sql)
{
    QString numbered;
    int marker = 0;
    for (const QChar c : sql) {
        if (c == u'?')
            numbered += u'$' + QString::number(++marker);
        else
            numbered += c;
    }
    return numbered.toUtf8();
}

QString numericText(const char* value, int length)
{
    double number = 0;
    std::from_chars(value, value + length, number);
    return numberText(number);
}

} // namespace

QList<Article> ShopDatabase::readServerArticles(QStringView operation, const QString& sql, const QVariantList& values)
{
    QList<Article> rows;
    if (faulted(operation) || !usable()) {
        failStatement();
        return rows;
    }
    QString why;
    bool ok = readServerArticlesOnce(sql, values, rows, &why);
    if (!ok && m_depth == 0 && reconnectIfLost()) {
        rows.clear();
        ok = readServerArticlesOnce(sql, values, rows, &why);
    }
    if (!ok) {
        qWarning("store: %s failed: %s", qPrintable(operation.toString()), qPrintable(why));
        rows.clear();
        failStatement();
    }
    return rows;
}

bool ShopDatabase::readServerArticlesOnce(const QString& sql, const QVariantList& values, QList<Article>& rows,
                                          QString* why)
{
    PGconn* connection = connectionOf(m_db);
    if (!connection) {
        *why = u"no libpq connection"_s;
        return false;
    }
    // Each statement is prepared once per connection and kept for the run.
    auto found = m_serverArticleStatements.find(sql);
    if (found == m_serverArticleStatements.end()) {
        const QByteArray name = "tavrin_articles_" + QByteArray::number(m_serverArticleStatements.size() + 1);
        PGresult* prepared = PQprepare(connection, name.constData(), numberedMarkers(sql).constData(), 0, nullptr);
        const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
        if (!ok)
            *why = QString::fromUtf8(PQresultErrorMessage(prepared));
        PQclear(prepared);
        if (!ok)
            return false;
        found = m_serverArticleStatements.insert(sql, name);
    }
    // Parameters go as text, an empty text as NULL (as bind() sends them).
    std::vector<QByteArray> texts;
    for (const QVariant& v : values)
        texts.push_back(v.typeId() == QMetaType::LongLong ? QByteArray::number(v.toLongLong()) : v.toString().toUtf8());
    std::vector<const char*> parameters;
    for (const QByteArray& t : texts)
        parameters.push_back(t.isEmpty() ? nullptr : t.constData());
    PGresult* result = PQexecPrepared(connection, found.value().constData(), static_cast<int>(parameters.size()),
                                      parameters.data(), nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK || PQnfields(result) != 13) {
        *why = QString::fromUtf8(PQresultErrorMessage(result));
        PQclear(result);
        return false;
    }
    bool numeric[13];
    for (int c = 0; c < 13; ++c)
        numeric[c] = PQftype(result, c) == kNumericType;
    const int count = PQntuples(result);
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        Article a;
        a.id = QByteArrayView(PQgetvalue(result, r, 0)).toLongLong();
        QString* const fields[] = {&a.type,      &a.name, &a.price, &a.warning,   &a.spec,  &a.remark,
                                   &a.warehouse, &a.bar,  &a.sold,  &a.purchased, &a.added, &a.purchasePrice};
        for (int c = 1; c < 13; ++c) {
            if (PQgetisnull(result, r, c))
                continue;
            const char* value = PQgetvalue(result, r, c);
            const int length = PQgetlength(result, r, c);
            *fields[c - 1] = numeric[c] ? numericText(value, length) : QString::fromUtf8(value, length);
        }
        rows.append(std::move(a));
    }
    PQclear(result);
    return true;
}

} // namespace tavrin
