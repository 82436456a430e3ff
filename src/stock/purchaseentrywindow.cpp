/*
 * Builds the purchase entry dialog for one row of the stock-in goods list and keeps its figures in
 * step. The total starts at the reference purchase price for one pack. Changing packs or pack size
 * recomputes the total, and any change of the total recomputes the price per piece and its change
 * from the reference. An event filter on the three input widgets undoes the keystrokes of a
 * finished barcode scan. Confirming runs checkPurchaseEntry and, once the entry is accepted,
 * stores the pending line that line() returns and closes with accept.
 */
#include "purchaseentrywindow.h"

#include "stockin.h"
#include "stockwidgets.h"
#include "store/numbertext.h"
#include "ui/messagebox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace stockwidgets;

PurchaseEntryWindow::PurchaseEntryWindow(const QStringList& goodsRow, QWidget* parent)
    : QDialog(parent), m_row(goodsRow)
{
    setWindowTitle(u"进货录入信息"_s);
    setObjectName(u"进货录入信息"_s);
    setFixedSize(388, 251);

    auto* group = new QGroupBox(u"商品信息"_s, this);
    group->setGeometry(8, 4, 372, 150);
    // The six values go in caption order, even indexes in the left column and odd ones in the
    // right, two to a row 22 pixels apart: index 3 (total stock) sits at x 196, y 42.
    const QString cell[] = {m_row.value(stockgoods::type),
                            m_row.value(stockgoods::spec),
                            m_row.value(stockgoods::name),
                            m_row.value(stockgoods::totalStock),
                            m_row.value(stockgoods::purchasePrice) + u" 元"_s,
                            m_row.value(stockgoods::remark)};
    const QString captions[] = {u"类型："_s,     u"规格/件："_s,  u"商品名称："_s,
                                u"当前库存："_s, u"参考进价："_s, u"备注："_s};
    for (int i = 0; i < 6; ++i) {
        const int x = i % 2 == 0 ? 10 : 196;
        const int y = 20 + (i / 2) * 22;
        caption(group, captions[i], {x, y, 70, 20});
        // Each value label is named after its caption without the trailing full-width colon that
        // chop(1) removes, so "类型：" gives "类型".
        QString name = captions[i];
        name.chop(1);
        plainToolTip(value(group, name, cell[i], {x + 70, y, i % 2 == 0 ? 110 : 100, 20}), cell[i]);
    }
    // The article id sits on a hidden, zero-sized label named ID; pendingLine takes the id from
    // m_row, not from this label.
    value(group, u"ID"_s, m_row.value(stockgoods::id), {0, 0, 0, 0})->hide();
    // The computed figures get whole rows: a price of 13 significant digits is wide.
    caption(group, u"当前进价："_s, {10, 90, 96, 20});
    m_cost = value(group, u"当前进价"_s, QString(), {106, 90, 256, 20});
    caption(group, u"单件进价变动："_s, {10, 114, 96, 20});
    m_change = value(group, u"单件进价变动"_s, QString(), {106, 114, 256, 20});
    m_cost->setStyleSheet(u"color: #b03020; font-weight: bold;"_s);

    QLabel* packsCaption = caption(this, u"进货总数量："_s, {16, 164, 80, 24});
    m_packs = box(this, u"入库数量框"_s, packsCaption, {96, 164, 60, 24});
    m_packs->setText(u"1"_s);
    caption(this, u"X"_s, {162, 164, 14, 24});
    m_packSize = new QComboBox(this);
    m_packSize->setObjectName(u"组合框1"_s);
    m_packSize->setAccessibleName(u"规格"_s);
    m_packSize->setGeometry(178, 164, 80, 24);
    // packSizes lists the sizes of the spec text and ends with 1, so index 0 is the spec's first
    // size, or 1 when the spec is empty.
    m_packSize->addItems(packSizes(m_row.value(stockgoods::spec)));
    m_packSize->setCurrentIndex(0);
    QLabel* totalCaption = caption(this, u"合计总价："_s, {16, 198, 80, 24});
    m_total = box(this, u"总价框"_s, totalCaption, {96, 198, 120, 24});
    caption(this, u"：元"_s, {220, 198, 30, 24});
    selectAllOnFocus(m_packs);
    selectAllOnFocus(m_total);

    auto* ok = button(this, u"确 定"_s, u"确 定"_s, {270, 162, 100, 28});
    auto* cancel = button(this, u"取消"_s, u"取消"_s, {270, 196, 100, 28});
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &PurchaseEntryWindow::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The total of one pack at the reference price; the price of a piece follows from it.
    connect(m_total, &QLineEdit::textChanged, this, &PurchaseEntryWindow::totalChanged);
    // textChanged is already connected, but setText emits it only when the text differs, so
    // totalChanged is called once more to fill the cost and change labels in every case;
    // quantityChanged is connected only afterwards, so this first total does not pass through it.
    m_total->setText(purchaseTotal(referencePrice(), 1, readNumber(m_packSize->currentText())));
    totalChanged();
    connect(m_packs, &QLineEdit::textChanged, this, &PurchaseEntryWindow::quantityChanged);
    connect(m_packSize, &QComboBox::currentIndexChanged, this, &PurchaseEntryWindow::quantityChanged);
    for (QWidget* w : std::initializer_list<QWidget*>{m_packs, m_packSize, m_total})
        w->installEventFilter(this);
    m_total->setFocus();
    m_total->selectAll();
}

bool PurchaseEntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_packs || watched == m_packSize || watched == m_total)) {
        // When key() yields a code, returning true swallows this key, so the Enter that ends the
        // scan never reaches the default 确 定 button.
        if (const auto code = m_scanKeys.key(*static_cast<const QKeyEvent*>(event))) {
            // A scan meant for the next article: what its characters typed is taken back and its
            // Enter confirms nothing.
            m_packs->setText(m_beforeScan.packs);
            m_packSize->setCurrentIndex(m_beforeScan.packSize);
            m_total->setText(m_beforeScan.total);
            showMessage(u"条码 "_s + *code + u"：请先确定或取消这次进货，再扫描下一件商品"_s, MessageIcon::Warning,
                        QMessageBox::Ok, kDefaultMessageTitle, this);
            return true;
        }
        // The key has not reached its box yet.
        if (m_scanKeys.run().size() == 1)
            m_beforeScan = {m_packs->text(), m_packSize->currentIndex(), m_total->text()};
    }
    return QDialog::eventFilter(watched, event);
}

double PurchaseEntryWindow::referencePrice() const
{
    return readNumber(m_row.value(stockgoods::purchasePrice));
}

// The labels are first refreshed against the current total, then the total is recomputed from the
// reference price. If it changed, setText reaches totalChanged through textChanged; if not, the
// labels are refreshed directly. Example: reference price 2.5 and 2 packs of 12 give a total of 60
// for 24 pieces, a piece cost of 2.5 and a change of 0.
void PurchaseEntryWindow::quantityChanged()
{
    totalChanged();
    const QString total =
        purchaseTotal(referencePrice(), readNumber(m_packs->text()), readNumber(m_packSize->currentText()));
    if (total != m_total->text())
        m_total->setText(total);
    else
        totalChanged();
}

void PurchaseEntryWindow::totalChanged()
{
    const double pieces = purchasePieces(readNumber(m_packs->text()), readNumber(m_packSize->currentText()));
    // With no pieces (packs or size read as 0), pieceCost returns an empty text instead of
    // dividing by zero, and both labels show --.
    const QString cost = pieceCost(readNumber(m_total->text()), pieces);
    m_cost->setText(cost.isEmpty() ? u"--"_s : cost);
    const QString change = pieceCostChange(cost, referencePrice());
    m_change->setText(change.isEmpty() ? u"--"_s : change + u" 元"_s);
}

void PurchaseEntryWindow::confirm()
{
    const PurchaseEntryCheck check = checkPurchaseEntry(m_packs->text(), m_packSize->currentText(), m_total->text());
    if (check != PurchaseEntryCheck::Accepted) {
        showMessage(checkMessage(check), MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        // Focus goes to the box the refusal is about: an empty or non-numeric total to the total
        // box, a non-numeric pack size to the combo box, and everything else (empty or non-numeric
        // packs, zero, fractional or too many pieces) to the packs box.
        QLineEdit* focus =
            check == PurchaseEntryCheck::TotalEmpty || check == PurchaseEntryCheck::TotalNotANumber ? m_total : m_packs;
        if (check == PurchaseEntryCheck::PackSizeNotANumber)
            m_packSize->setFocus();
        else
            focus->setFocus();
        return;
    }
    // pendingLine rounds the pieces to whole and derives the piece price from the total, so line()
    // holds what the booking will write.
    m_line = pendingLine(m_row.value(stockgoods::id), m_row.value(stockgoods::name), m_row.value(stockgoods::type),
                         m_packs->text(), m_packSize->currentText(), m_total->text());
    accept();
}

} // namespace tavrin
