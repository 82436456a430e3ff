#pragma once

#include "ui/scankeys.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tavrin {

// "进货录入信息": packs, pack size and the total paid for one article of the stock-in goods list.
// The price of one piece follows the total as it is typed. Accepted with one pending line. A code
// scanned into it (meant for the next article) changes nothing and enters nothing.
class PurchaseEntryWindow : public QDialog {
    Q_OBJECT
public:
    // goodsRow is a row of the stock-in goods list (columns of namespace stockgoods).
    explicit PurchaseEntryWindow(const QStringList& goodsRow, QWidget* parent = nullptr);

    // The pending line of an accepted entry.
    const QStringList& line() const { return m_line; }

    QLineEdit* packsBox() const { return m_packs; }
    QComboBox* packSizeBox() const { return m_packSize; }
    QLineEdit* totalBox() const { return m_total; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void quantityChanged();
    void totalChanged();
    void confirm();
    double referencePrice() const;

    QStringList m_row;
    QStringList m_line;
    QLineEdit* m_packs;
    QComboBox* m_packSize;
    QLineEdit* m_total;
    QLabel* m_cost;
    QLabel* m_change;
    // The boxes as they were before the characters of a scan came.
    struct Boxes {
        QString packs;
        int packSize = 0;
        QString total;
    };
    ScanKeyReader m_scanKeys;
    Boxes m_beforeScan;
};

} // namespace tavrin
