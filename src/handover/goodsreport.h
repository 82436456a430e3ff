#pragma once

#include <QString>

namespace tavrin {

class ReportGrid;
class ShopDatabase;
class TextListModel;

// The caption of the report's income line (internet fees, cards, other and goods takings).
inline const QString kIncomeLine = QStringLiteral("各项收入：");

// What the goods-detail report shows besides the articles.
struct GoodsReportFields {
    QString user;
    QString shiftStart;
    QString shiftEnd;
    QString fees;
    QString cards;
    QString other;
    QString goods;
    QString total;
};

// Fills the goods-detail report of a shift into a loaded template: the goods list is first sorted
// by type (and keeps that order); one line per article is inserted at row 4, so the sheet shows the
// list bottom-up with each type's run merged in column 1; then the income line, the total line and
// the heading cells. The template's column heads are repeated on every page. The shift's purchases
// and transfers of each article come from the database.
void fillGoodsReport(ReportGrid& grid, TextListModel& goodsList, ShopDatabase& db, const GoodsReportFields& fields);

} // namespace tavrin
