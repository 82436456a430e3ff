#pragma once

#include "reorder.h"

#include <QDialog>

class QLabel;
class QSpinBox;

namespace tavrin {

class ShopDatabase;
class TextList;

// "补货单": the warned articles with the pieces to order up to a target level (twice the warning
// level unless changed for a line in "目标库存"), the last purchase price and date and the
// estimated cost, with the total. "导出CSV…" writes the list, "打印" prints it through the template
// reorder.grd. It only reads the shop.
class ReorderWindow : public QDialog {
    Q_OBJECT
public:
    // templatePath: the report template; the lines are read at once (a failed read is told and
    // leaves the list empty).
    ReorderWindow(ShopDatabase& db, QString templatePath, QWidget* parent = nullptr);

    TextList* list() const { return m_list; }
    QSpinBox* target() const { return m_target; }
    QLabel* totals() const { return m_totals; }
    const QList<ReorderLine>& lines() const { return m_lines; }
    // The printed form: the template filled; false (and the message shown) when it cannot be loaded.
    bool fillReport(ReportGrid& grid) const;

private:
    void rowChosen(int row);
    void targetChanged(int value);
    void print();
    // The line of a list row (rows keep their line's ID in column 0); -1 when none.
    int lineOf(int row) const;

    ShopDatabase& m_db;
    QString m_templatePath;
    QList<ReorderLine> m_lines;
    TextList* m_list;
    QSpinBox* m_target;
    QLabel* m_totals;
};

} // namespace tavrin
