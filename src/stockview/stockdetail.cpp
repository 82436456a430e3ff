/*
 * Builds the stock detail's three outputs from the articles a query reads: the stock rows, the
 * warning rows and the sums. StockRows keeps the articles in query order, with their numbers
 * parsed once, and writes each cell only when it is asked for. It flips the row index so the last
 * article read is row 0. stockRows(), warningRows() and stockTotals() work on written-out text
 * rows. stockList() gets the same results in one pass straight from the parsed figures.
 * readStockArticles() does the filtered read inside a ShopDatabase transaction scope and reports a
 * failed read as std::nullopt.
 */
#include "stockdetail.h"

#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// The texts of the whole numbers a warning list shows, each distinct number written once: the
// articles of a shop share few stock figures, and writing a number costs more than finding it.
// The texts are handed out as copies, which share their data: a reference into a hash would not
// outlive the next insert.
class WholeTexts {
public:
    QString operator()(qint64 value)
    {
        auto it = m_texts.constFind(value);
        // On a miss, insert() returns an iterator to the new entry, so both paths end at *it.
        if (it == m_texts.constEnd())
            it = m_texts.insert(value, QString::number(value));
        return *it;
    }

private:
    // Lives only as long as one WholeTexts object, which stockList() creates for a single build.
    QHash<qint64, QString> m_texts;
};

// The number the text numberText() writes for value reads as: value to 13 significant digits.
double shownNumber(double value)
{
    // Zero, infinities and NaN all count as 0, so a non-finite value product adds nothing to the
    // sums.
    if (!std::isfinite(value) || value == 0.0)
        return 0.0;
    char text[32];
    // Scientific format with 12 digits after the point gives 13 significant digits. For example,
    // 0.1 * 3 is stored as 0.30000000000000004, is written as 3.000000000000e-01 and reads back as
    // 0.3.
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 12);
    double shown = 0.0;
    std::from_chars(text, written.ptr, shown);
    return shown;
}

} // namespace

// Thirteen entries, in stockcol order. ID and the three value columns have width 0, so they stay
// out of view while cell() still answers them.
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
    // Entries follow warncol order.
    return {{u"类型"_s, 50}, {u"产品名称"_s, 70}, {u"库存数量"_s, 70, Qt::AlignRight}};
}

StockRows::StockRows(QList<Article> articles) : m_articles(std::move(articles))
{
    // m_figures[i] belongs to m_articles[i]; cell() and stockList() both rely on this pairing.
    m_figures.reserve(m_articles.size());
    for (const Article& a : std::as_const(m_articles)) {
        Figures f;
        f.price = readNumber(a.price);
        f.warehouse = readNumber(a.warehouse);
        f.bar = readNumber(a.bar);
        // The total comes from the parsed sum. The warehouse and bar columns still show their
        // stored texts unchanged.
        f.total = wholeNumber(f.warehouse + f.bar);
        m_figures.append(f);
    }
}

int StockRows::rowCount() const
{
    return static_cast<int>(m_articles.size());
}

QString StockRows::cell(int row, int column) const
{
    // An index outside the list gives an empty text rather than failing.
    if (row < 0 || row >= m_articles.size())
        return {};
    // Each row was put at the top: the list shows the query's last article first.
    const qsizetype at = m_articles.size() - 1 - row;
    const Article& a = m_articles[at];
    const Figures& f = m_figures[at];
    switch (column) {
    case stockcol::id:
        return QString::number(a.id);
    case stockcol::type:
        return a.type;
    case stockcol::name:
        return a.name;
    case stockcol::total:
        return QString::number(f.total);
    case stockcol::warehouse:
        return a.warehouse;
    case stockcol::bar:
        return a.bar;
    case stockcol::price:
        return fixedText(f.price, 2);
    case stockcol::spec:
        return a.spec;
    case stockcol::remark:
        return a.remark;
    case stockcol::warning:
        return a.warning;
    case stockcol::totalValue:
        // The value columns are worked out from the parsed numbers, never from the cell texts. The
        // total value multiplies the whole-number total.
        return numberText(static_cast<double>(f.total) * f.price);
    case stockcol::warehouseValue:
        return numberText(f.warehouse * f.price);
    case stockcol::barValue:
        return numberText(f.bar * f.price);
    default:
        return {};
    }
}

QStringList stockRow(const Article& a)
{
    // A one-article source, so row 0 is that article.
    const StockRows one({a});
    QStringList row;
    // Columns 0 through barValue, which covers all 13 stock columns.
    for (int c = 0; c <= stockcol::barValue; ++c)
        row.append(one.cell(0, c));
    return row;
}

QList<QStringList> stockRows(const QList<Article>& articles)
{
    const StockRows rows(articles);
    QList<QStringList> written;
    written.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c <= stockcol::barValue; ++c)
            row.append(rows.cell(r, c));
        written.append(std::move(row));
    }
    return written;
}

bool isWarned(const QString& warning, double totalStock)
{
    // A small tolerance: level "5" with stock 5 or 5.00000001 is warned, but with stock 6 it is
    // not.
    return readNumber(warning) - totalStock >= -0.0000001;
}

QList<QStringList> warningRows(const QList<QStringList>& stockRows)
{
    QList<QStringList> rows;
    // Walking the rows backwards and appending gives the same order as putting each row at the top
    // while walking forwards. The total is read back from its cell text.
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
        // Every sum is read back from the written cells, including the three value columns.
        t.total += readNumber(row.value(stockcol::total));
        t.warehouse += readNumber(row.value(stockcol::warehouse));
        t.bar += readNumber(row.value(stockcol::bar));
        t.totalValue += readNumber(row.value(stockcol::totalValue));
        t.warehouseValue += readNumber(row.value(stockcol::warehouseValue));
        t.barValue += readNumber(row.value(stockcol::barValue));
    }
    return t;
}

StockList stockList(QList<Article> articles)
{
    StockList list;
    list.rows = std::make_unique<StockRows>(std::move(articles));
    // These references point into data the unique_ptr owns, so they stay valid while the loop
    // runs.
    const QList<Article>& all = list.rows->m_articles;
    const QList<StockRows::Figures>& figures = list.rows->m_figures;
    StockTotals& t = list.totals;
    WholeTexts wholeText;
    // The loop walks from the last article, which is display row 0, so the floating-point sums are
    // added in the same order stockTotals() uses on stockRows().
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        const Article& a = all[i];
        const StockRows::Figures& f = figures[i];
        // The totals add up the numbers the rows show.
        t.total += static_cast<double>(f.total);
        t.warehouse += f.warehouse;
        t.bar += f.bar;
        // Each value term is cut to the 13 significant digits its cell text carries.
        t.totalValue += shownNumber(static_cast<double>(f.total) * f.price);
        t.warehouseValue += shownNumber(f.warehouse * f.price);
        t.barValue += shownNumber(f.bar * f.price);
        if (isWarned(a.warning, static_cast<double>(f.total)))
            list.warnings.append({a.type, a.name, wholeText(f.total)});
    }
    // Each warned row was put at the top of the warning list.
    std::reverse(list.warnings.begin(), list.warnings.end());
    return list;
}

QString stockTotalsLine(const StockTotals& t, const StockColumnsShown& shown)
{
    QString line;
    // The parts are added in a fixed order; with every column hidden, the line is empty.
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
    // The set drops repeated types while keeping the order in which they first appear.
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
    // Names are not de-duplicated: two articles with the same name appear twice.
    for (const Article& a : articlesOfType)
        choices.append(a.name);
    return choices;
}

std::optional<QList<Article>> readStockArticles(ShopDatabase& db, const QString& type, const QString& name)
{
    // The scope only tells whether the read went through; it writes nothing.
    ShopDatabase::Transaction scope(db);
    QList<Article> articles;
    // With type "全部" the name filter is ignored.
    if (type == kAllChoice) {
        articles = db.articles();
    } else {
        const QList<Article> ofType = db.articlesOfType(type);
        for (const Article& a : ofType)
            if (name == kAllChoice || a.name == name)
                articles.append(a);
    }
    // If the commit fails, the articles already read are discarded and the result is std::nullopt.
    if (!scope.commit())
        return std::nullopt;
    return articles;
}

} // namespace tavrin
