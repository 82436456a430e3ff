#pragma once

#include "salesquery.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;

namespace tavrin {

class ReportGrid;
class ReportPreview;
class Settings;
class ShopDatabase;
class ShopFolder;
class TextList;

// How the sales query opens: free, or fixed to one shift by its period text (a start, "至 " and
// an end date-time).
struct SalesQueryOpening {
    bool oneShift = false;
    QString shiftPeriod;
};

// "商品销售详细查询": the sales of a period, optionally of one type and article (free mode), or of
// one shift; their totals, the summary view with one row per article and one per member of staff,
// printing through
// "prisale.grd" and CSV export.
class SalesQueryWindow : public QDialog {
    Q_OBJECT
public:
    SalesQueryWindow(ShopDatabase& db, const Settings& settings, const ShopFolder& folder, SalesQueryOpening opening,
                     QWidget* parent = nullptr);
    ~SalesQueryWindow() override;

    // False when the shift period could not be read: the message was shown and the window is not to
    // be opened.
    bool usable() const { return m_usable; }

    // "查询". In free mode a reversed period is refused with a message.
    void query();
    // Puts two dates into the date boxes (the statistics window's opener), then call query().
    void setDates(QDate from, QDate to);
    // "汇总显示" switched on or off.
    void setSummary(bool on);
    // Fills the report from the template; false when the template failed (the message was shown).
    bool fillReport(ReportGrid& grid);

    TextList* detailList() const { return m_detail; }
    TextList* summaryList() const { return m_summary; }
    TextList* staffSummaryList() const { return m_staffSummary; }

private:
    void fillTypes();
    void fillNames();
    void buildSummary();
    void preview();
    void print();

    ShopDatabase& m_db;
    const Settings& m_settings;
    const ShopFolder& m_folder;
    SalesQueryOpening m_opening;
    bool m_usable = true;

    QGroupBox* m_filters;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_type;
    QComboBox* m_name;
    TextList* m_detail;
    TextList* m_summary;
    TextList* m_staffSummary; // the summary by 经手, under the summary by article
    QLabel* m_quantity;
    QLabel* m_total;
    QLabel* m_methodTakings; // the period's takings per 收款方式 (every article)
    QCheckBox* m_summaryBox;
    std::unique_ptr<ReportGrid> m_report;
    ReportPreview* m_preview = nullptr;
};

} // namespace tavrin
