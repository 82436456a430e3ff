#pragma once

#include "stockdetail.h"

#include <QDialog>
#include <QHash>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace tavrin {

class Settings;
class ShopDatabase;
class TextList;

// "商品库存详细": the stock of every article or of a chosen type or article, with its value, the
// articles at or below their warning level and the totals, these also at the moving-average
// purchase cost; "补货单…" makes the reorder list of the warned articles. Not modal; it only reads and shows the
// data as of its last query.
class StockDetailWindow : public QDialog {
    Q_OBJECT
public:
    StockDetailWindow(ShopDatabase& db, const Settings& settings, QWidget* parent = nullptr);
    ~StockDetailWindow() override;

    // Reads the articles the filters choose and refills both lists and the totals.
    void query();

    TextList* stockList() const { return m_stock; }
    TextList* warningList() const { return m_warnings; }
    QString totalsLine() const;
    QString warningCount() const;
    // The value of the articles shown at the moving-average purchase cost (as it was when the window
    // opened), in total and per type.
    QString costLine() const;
    // "补货单…": the reorder list of the warned articles, printed through this template.
    void setReorderTemplate(const QString& path) { m_reorderTemplate = path; }
    void openReorderList();

private:
    void typeChosen();
    // Refills both lists and the totals from the articles read (nothing: the read failed).
    void showArticles(std::optional<QList<Article>> articles);
    void showColumn(int column, bool shown);
    void updateTotals();
    StockColumnsShown shown() const;

    ShopDatabase& m_db;
    const Settings& m_settings;
    QComboBox* m_type;
    QComboBox* m_name;
    QCheckBox* m_showTotal;
    QCheckBox* m_showWarehouse;
    QCheckBox* m_showBar;
    TextList* m_stock;
    TextList* m_warnings;
    QLabel* m_totals;
    QLabel* m_count;
    QLabel* m_cost;
    QString m_reorderTemplate;
    // The cost of a piece of each article as the window opened (statistics/costing.h).
    std::optional<QHash<std::pair<QString, QString>, double>> m_averages;
    StockTotals m_sums; // of the rows shown
};

} // namespace tavrin
