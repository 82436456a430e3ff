#include "stockdetail.h"

#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// The texts of the numbers a stock list shows, each distinct number written once: the articles of
// a shop share few prices and stock figures, and writing a number costs more than finding it. The
// texts are handed out as copies, which share their data: a reference into a hash would not outlive
// the next insert.
class NumberTexts {
public:
    QString whole(qint64 value)
    {
        auto it = m_whole.constFind(value);
        if (it == m_whole.constEnd())
            it = m_whole.insert(value, QString::number(value));
        return *it;
    }
    QString price(double value)
    {
        auto it = m_price.constFind(value);
        if (it == m_price.constEnd())
            it = m_price.insert(value, fixedText(value, 2));
        return *it;
    }
    // numberText() of the value, with the number that text reads as.
    struct Plain {
        QString text;
        double shown = 0;
    };
    Plain plain(double value)
    {
        auto it = m_plain.constFind(value);
        if (it == m_plain.constEnd()) {
            const QString text = numberText(value);
            it = m_plain.insert(value, {text, readNumber(text)});
        }
        return *it;
    }

private:
    QHash<qint64, QString> m_whole;
    QHash<double, QString> m_price;
    QHash<double, Plain> m_plain;
};

} // namespace

QList<ListColumn> stockColumns()
{
    return {
        {u"ID"_s, 0},
        {u"类型"_s, 100},
        {u"产品名称"_s, 120},
        {u"总存货"_s, kTotalStockWidth, Qt::AlignRight},
        {u"仓库"_s, kPlaceStockWidth, Qt::AlignRight},
        {u"吧台"_s, kPlaceStockWidth, Qt::AlignRight},
        {u"售价"_s, 60, Qt::AlignRight},
        {u"规格"_s, 90},
        {u"自设排序"_s, 80},
        {u"警告"_s, 40, Qt::AlignRight},
        {QString(), 0},
        {QString(), 0},
        {QString(), 0},
    };
}

QList<ListColumn> warningColumns()
{
    return {{u"类型"_s, 50}, {u"产品名称"_s, 70}, {u"库存数量"_s, 70, Qt::AlignRight}};
}

QStringList stockRow(const Article& a)
{
    const double price = readNumber(a.price);
    const double warehouse = readNumber(a.warehouse);
    const double bar = readNumber(a.bar);
    const qint64 total = wholeNumber(warehouse + bar);
    return {
        QString::number(a.id),
        a.type,
        a.name,
        QString::number(total),
        a.warehouse,
        a.bar,
        fixedText(price, 2),
        a.spec,
        a.remark,
        a.warning,
        numberText(static_cast<double>(total) * price),
        numberText(warehouse * price),
        numberText(bar * price),
    };
}

QList<QStringList> stockRows(const QList<Article>& articles)
{
    QList<QStringList> rows;
    rows.reserve(articles.size());
    for (auto it = articles.crbegin(); it != articles.crend(); ++it)
        rows.append(stockRow(*it));
    return rows;
}

bool isWarned(const QString& warning, double totalStock)
{
    return readNumber(warning) - totalStock >= -0.0000001;
}

QList<QStringList> warningRows(const QList<QStringList>& stockRows)
{
    QList<QStringList> rows;
    for (auto it = stockRows.crbegin(); it != stockRows.crend(); ++it) {
        const QStringList& row = *it;
        if (isWarned(row.value(stockcol::warning), readNumber(row.value(stockcol::total))))
            rows.append({row.value(stockcol::type), row.value(stockcol::name), row.value(stockcol::total)});
    }
    return rows;
}

StockTotals stockTotals(const QList<QStringList>& stockRows)
{
    StockTotals t;
    for (const QStringList& row : stockRows) {
        t.total += readNumber(row.value(stockcol::total));
        t.warehouse += readNumber(row.value(stockcol::warehouse));
        t.bar += readNumber(row.value(stockcol::bar));
        t.totalValue += readNumber(row.value(stockcol::totalValue));
        t.warehouseValue += readNumber(row.value(stockcol::warehouseValue));
        t.barValue += readNumber(row.value(stockcol::barValue));
    }
    return t;
}

StockList stockList(const QList<Article>& articles)
{
    StockList list;
    list.rows.reserve(articles.size());
    StockTotals& t = list.totals;
    NumberTexts texts;
    for (auto it = articles.crbegin(); it != articles.crend(); ++it) {
        const Article& a = *it;
        const double price = readNumber(a.price);
        const double warehouse = readNumber(a.warehouse);
        const double bar = readNumber(a.bar);
        const qint64 total = wholeNumber(warehouse + bar);
        const QString totalText = texts.whole(total);
        const NumberTexts::Plain totalValue = texts.plain(static_cast<double>(total) * price);
        const NumberTexts::Plain warehouseValue = texts.plain(warehouse * price);
        const NumberTexts::Plain barValue = texts.plain(bar * price);
        list.rows.append({QString::number(a.id), a.type, a.name, totalText, a.warehouse, a.bar, texts.price(price),
                          a.spec, a.remark, a.warning, totalValue.text, warehouseValue.text, barValue.text});
        // The totals add up the numbers the rows show.
        t.total += static_cast<double>(total);
        t.warehouse += warehouse;
        t.bar += bar;
        t.totalValue += totalValue.shown;
        t.warehouseValue += warehouseValue.shown;
        t.barValue += barValue.shown;
        if (isWarned(a.warning, static_cast<double>(total)))
            list.warnings.append({a.type, a.name, totalText});
    }
    // Each warned row was put at the top of the warning list.
    std::reverse(list.warnings.begin(), list.warnings.end());
    return list;
}

QString stockTotalsLine(const StockTotals& t, const StockColumnsShown& shown)
{
    QString line;
    if (shown.total)
        line += u"总库存："_s + numberText(t.total) + u"件("_s + fixedText(t.totalValue, 2) + u" 元 )‖ "_s;
    if (shown.warehouse)
        line += u"仓库："_s + numberText(t.warehouse) + u"件("_s + fixedText(t.warehouseValue, 2) + u" 元)/ "_s;
    if (shown.bar)
        line += u"吧台："_s + numberText(t.bar) + u"件("_s + fixedText(t.barValue, 2) + u" 元)"_s;
    return line;
}

QString warningCountText(qsizetype warned)
{
    return u"["_s + QString::number(warned) + u"]种产品库存被警告"_s;
}

QStringList typeChoices(const QList<Article>& articles)
{
    QStringList choices{kAllChoice};
    QSet<QString> seen;
    for (const Article& a : articles)
        if (!seen.contains(a.type)) {
            seen.insert(a.type);
            choices.append(a.type);
        }
    return choices;
}

QStringList nameChoices(const QList<Article>& articlesOfType)
{
    QStringList choices{kAllChoice};
    for (const Article& a : articlesOfType)
        choices.append(a.name);
    return choices;
}

std::optional<QList<Article>> readStockArticles(ShopDatabase& db, const QString& type, const QString& name)
{
    // The scope only tells whether the read went through; it writes nothing.
    ShopDatabase::Transaction scope(db);
    QList<Article> articles;
    if (type == kAllChoice) {
        articles = db.articles();
    } else {
        const QList<Article> ofType = db.articlesOfType(type);
        for (const Article& a : ofType)
            if (name == kAllChoice || a.name == name)
                articles.append(a);
    }
    if (!scope.commit())
        return std::nullopt;
    return articles;
}

} // namespace tavrin
