#pragma once

// Pieces shared by the store's source files; not part of the store's interface.

#include "datetimetext.h"
#include "numbertext.h"
#include "shopdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tavrin::storeinternal {

using namespace Qt::Literals::StringLiterals;

// The store's text of a value: numbers as plain number text, everything else as stored.
inline QString text(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return numberText(v.toDouble());
    return v.toString();
}

// A value as a server takes it. A file keeps an empty text as it is, also in a NUMERIC column; a
// server refuses it there. Every reader takes NULL for the empty text, so a server stores NULL.
inline QVariant serverValue(const QVariant& v)
{
    const bool emptyText = v.typeId() == QMetaType::QString && v.toString().isEmpty();
    return emptyText ? QVariant(QMetaType::fromType<QString>()) : v;
}

inline qint64 whole(const QVariant& v)
{
    return v.typeId() == QMetaType::Double ? wholeNumber(v.toDouble()) : v.toLongLong();
}

inline QVariantList bounds(const Period& p)
{
    return {storeDateTimeText(p.from), storeDateTimeText(p.to)};
}

// "and 类型=? [and 商品名称=?]" for an optional type and name filter.
inline QString typeFilter(const QString& type, const QString& name, QVariantList& values)
{
    QString sql;
    if (!type.isEmpty()) {
        sql += u" and 类型=?"_s;
        values << type;
        if (!name.isEmpty()) {
            sql += u" and 商品名称=?"_s;
            values << name;
        }
    }
    return sql;
}

} // namespace tavrin::storeinternal

namespace tavrin {

template <typename Row, typename Reader>
QList<Row> ShopDatabase::select(QStringView operation, const QString& sql, const QVariantList& values, Reader read)
{
    QList<Row> rows;
    eachRow(operation, sql, values, [&rows, &read](const QSqlQuery& q) { rows.append(read(q)); });
    return rows;
}

} // namespace tavrin
