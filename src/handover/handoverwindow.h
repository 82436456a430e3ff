#pragma once

#include "handover.h"

#include <QDateTime>
#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrin {

class ReportGrid;
class ReportPreview;
class Settings;
class ShopDatabase;
class ShopFolder;
class TextListModel;

// What the handover window shows of the current shift, read when it opens.
struct HandoverView {
    QString shopName;
    QString user;             // the logged-in user
    QString shiftStart;       // info row 1 时间
    QString lastHandoverTime; // as the store returns it
    QString previousPerson;
    QString previousGoods;
    QString previousFees;
    QString previousCards;
    QString goodsTakings; // the main window's figure
    bool barOnly = false;
};

// What the window needs from the main window after the statements of a handover went through.
struct HandoverHost {
    // Empties the log, ends boss mode, logs the successor in and runs the restore step. False
    // when the restore step refused to go on (the program then ends).
    std::function<bool(const QString& successor, const QString& flags)> takeOver;
    // The goods list, for the report; and its re-sort by the sort setting when the window is left.
    TextListModel* goods = nullptr;
    std::function<void()> resortGoods;
    // Opens the query window of one of the window's links, by its text.
    std::function<void(const QString& link)> openLink;
};

// "交班结算情况：": the settlement of the shift and its hand-over to the successor.
class HandoverWindow : public QDialog {
    Q_OBJECT
public:
    HandoverWindow(ShopDatabase& db, const Settings& settings, const ShopFolder& folder, HandoverView view,
                   HandoverHost host, QWidget* parent = nullptr);
    ~HandoverWindow() override;

    // The settlement with the cash count beside it, and the same with the receipt preview.
    static constexpr int kSettlement = 434;
    static constexpr int kCashWidth = 258;
    static constexpr int kNarrow = kSettlement + kCashWidth;
    static constexpr int kWide = kNarrow + 264;
    // The remark holds at most this many bytes (GBK: a Chinese character counts 2).
    static constexpr int kRemarkBytes = 32;

    // The settlement receipt from the fields as they are now.
    QString receipt() const;
    // The count as the group "现金清点" shows it now: nothing while it is empty or a box holds
    // what is not an amount.
    std::optional<CashFigures> shownCash() const;
    // Fills the goods-detail report into grid from the template; false when the template failed.
    bool fillReport(ReportGrid& grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void updateTotal();
    void updateRemarkBytes();
    void buildCashCount();
    void updateCash();
    // The cash taken besides the goods: 上网收入, 点卡收入 and 其它 as the setting cashnet says.
    qint64 cashIncome() const;
    // Whether the count is empty: no piece and no 实点现金 typed.
    bool cashLeftEmpty() const;
    // The count typed, or nothing with why (and the box to fix) when it is refused.
    std::optional<CashCountEntry> cashEntry(QString* why, QWidget** box) const;
    void showPreview(bool shown);
    void previewReport();
    void confirm();

    ShopDatabase& m_db;
    const Settings& m_settings;
    const ShopFolder& m_folder;
    HandoverView m_view;
    HandoverHost m_host;
    QDateTime m_now;

    QLineEdit* m_fees;
    QLineEdit* m_cards;
    QLineEdit* m_other;
    QLineEdit* m_remark;
    QLabel* m_total;
    QLabel* m_remarkBytes;
    QComboBox* m_successor;
    QLineEdit* m_password;
    QCheckBox* m_printReceipt;
    QCheckBox* m_printReport;
    QCheckBox* m_preview;
    QCheckBox* m_backup;
    QPlainTextEdit* m_receiptPane;
    // 现金清点
    std::optional<ShiftCash> m_shiftCash; // read when the window opens; nothing when the read failed
    QLabel* m_expected = nullptr;
    QList<QLineEdit*> m_pieces; // one per denomination
    QLineEdit* m_counted = nullptr;
    QLabel* m_difference = nullptr;
    QLineEdit* m_floatOut = nullptr;
    QLabel* m_handedIn = nullptr;
    bool m_countFromPieces = false; // 实点现金 shows the sum of the pieces
    QList<QWidget*> m_cashOrder;    // the boxes of the count Enter steps through, then the remark
    // The boxes Enter steps through; Enter in the last one hands over.
    QList<QWidget*> m_enterOrder;
    std::unique_ptr<ReportGrid> m_report;
    ReportPreview* m_reportPreview = nullptr;
};

} // namespace tavrin
