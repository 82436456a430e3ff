#pragma once

#include "handoverhistory.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;

namespace tavrin {

class ShopDatabase;
class TextList;

// The query windows of one past shift, by the text of the entry that asks for them.
namespace shiftquery {
inline const QString purchases = QStringLiteral("本班进货详细");
inline const QString transfers = QStringLiteral("本班加货详细");
inline const QString sales = QStringLiteral("本班销售详细");
} // namespace shiftquery

// What the history window asks of the program.
struct HistoryHost {
    // Opens one of the shiftquery windows, modal, for the shift period text given (the 时段 of the
    // chosen shift).
    std::function<void(const QString& query, const QString& period)> openShiftQuery;
};

// "交班情况查询": the handover records of a period, optionally of one member of staff, with the
// period's income totals, and per shift what was bought in or moved to the bar. It only reads.
class HandoverHistoryWindow : public QDialog {
    Q_OBJECT
public:
    HandoverHistoryWindow(ShopDatabase& db, bool barOnly, HistoryList list, HistoryHost host,
                          QWidget* parent = nullptr);
    ~HandoverHistoryWindow() override;

    // "[查 询]": the dates of the date boxes (a reversed period is refused with a message).
    void queryDates();
    // "{本月查询}": the current calendar month.
    void queryMonth();
    // A person chosen in "组合框1": the period shown again, for that person; the dates of the date
    // boxes when they were changed since (or nothing is shown yet).
    void queryPerson();
    // Shows one of the three lists (what the radio buttons do).
    void showList(HistoryList list);
    // "交班商品详细": the detail window of the selected shift, modal.
    void openDetail();

    // Controls tests and the main window reach.
    TextList* handoverList() const { return m_handovers; }
    TextList* shiftList() const { return m_shifts; }
    QMenu* popupMenu() const { return m_menu; }

private:
    void fillHandovers(const Period& period);
    void fillShifts();
    void buildShiftList(HistoryList list);
    void openSelectedShift(const QString& query);
    void openShiftRow(int row);
    HistoryList currentList() const;

    ShopDatabase& m_db;
    bool m_barOnly;
    HistoryHost m_host;

    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_staff;
    QLabel* m_period;
    std::optional<Period> m_shownPeriod; // the period the lists show
    bool m_datesChosen = false;          // the date boxes changed since it was queried
    QRadioButton* m_lists[3];
    TextList* m_handovers;
    TextList* m_shifts;
    QGroupBox* m_handoverTotals;
    QGroupBox* m_shiftTotals;
    QLabel* m_totals[4];
    QLabel* m_cashTotals[3]; // 应有现金, 实点现金, 差额 of the counted handovers
    QLabel* m_shiftQuantity;
    QLabel* m_shiftValue;
    QMenu* m_menu;
};

// What the detail window shows above its list: the chosen row's 时段, who handed over, the remark.
struct HandoverDetailHeading {
    QString period;
    QString user;
    QString remark;
    std::optional<CashCountRow> cash{}; // the cash count of the handover, when the drawer was counted
};

// "交班详情": the article figures one handover recorded, with quantity and value totals.
class HandoverDetailWindow : public QDialog {
    Q_OBJECT
public:
    // snapshots: the rows that handover recorded, as the store read them.
    HandoverDetailWindow(bool barOnly, const HandoverDetailHeading& heading, const QList<HandoverSnapshot>& snapshots,
                         QWidget* parent = nullptr);

    TextList* list() const { return m_list; }

private:
    TextList* m_list;
};

} // namespace tavrin
