#pragma once

#include "stockhistory.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tavrin {

class ReportGrid;
class ReportPreview;
class ShopDatabase;
class ShopFolder;
class TextList;

// How a purchase-history window is opened: for one shift (the period text: start, "至 ", end) or
// free, by the dates the user picks.
struct PurchaseHistoryOpening {
    bool oneShift = false;
    QString periodText;
};

// "商品进货详细查询": the purchases of a period with totals, preview and printing.
class PurchaseHistoryWindow : public QDialog {
    Q_OBJECT
public:
    PurchaseHistoryWindow(ShopDatabase& db, const ShopFolder& folder, PurchaseHistoryOpening opening,
                          QWidget* parent = nullptr);
    ~PurchaseHistoryWindow() override;

    // False when the shift period could not be read: the message has been shown and the window
    // must not be opened.
    bool opened() const { return m_opened; }

    // The query of "查询" (for one shift: the query of the shift period).
    void query();
    // Sets the two date boxes, as a window that opens this one for its own period does.
    void setDates(QDate from, QDate to);

    // Fills the report from the template into grid; false when the template failed.
    bool fillReport(ReportGrid& grid);
    void previewReport();
    void printReport();

    TextList* list() const { return m_list; }
    QString quantityText() const;
    QString amountText() const;

private:
    void typeChosen();
    void fill(const QList<PurchaseLine>& lines);

    ShopDatabase& m_db;
    const ShopFolder& m_folder;
    PurchaseHistoryOpening m_opening;
    bool m_opened = true;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_type;
    QComboBox* m_name;
    QGroupBox* m_filters;
    QGroupBox* m_shift;
    QLabel* m_period;
    TextList* m_list;
    QLabel* m_quantity;
    QLabel* m_amount;
    ReportPreview* m_preview = nullptr;
    std::unique_ptr<ReportGrid> m_report;
};

// "商品吧台加货详细": the transfers to the bar in a shift period, with totals, preview and printing.
class TransferHistoryWindow : public QDialog {
    Q_OBJECT
public:
    TransferHistoryWindow(ShopDatabase& db, const ShopFolder& folder, QString periodText, QWidget* parent = nullptr);
    ~TransferHistoryWindow() override;

    // Opens the handover history in its view of transfers per shift ("历史加货查询"); set by the
    // main window. The window closes before calling it; without it the link is not shown.
    std::function<void()> openHandoverHistory;

    // False when the shift period could not be read: the message has been shown and the window
    // must not be opened.
    bool opened() const { return m_opened; }

    bool fillReport(ReportGrid& grid);
    void previewReport();
    void printReport();

    TextList* list() const { return m_list; }
    QString quantityText() const;
    QString amountText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill(const QList<TransferLine>& lines);

    ShopDatabase& m_db;
    const ShopFolder& m_folder;
    QString m_periodText;
    bool m_opened = true;
    QLabel* m_period;
    TextList* m_list;
    QLabel* m_quantity;
    QLabel* m_amount;
    QPushButton* m_historyLink;
    ReportPreview* m_preview = nullptr;
    std::unique_ptr<ReportGrid> m_report;
};

} // namespace tavrin
