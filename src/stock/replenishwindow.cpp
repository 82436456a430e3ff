/*
 * Shows one article's type, warehouse stock and name, takes packs × pack size and shows the
 * resulting pieces as they are typed. updatePieces colours that figure and enables 确 定 against the
 * warehouse stock shown when the window opened. confirm checks the input and books through
 * moveToBar. Once the move is booked, it hands a log entry to the host, has it refill the goods
 * list, and accepts.
 */
#include "replenishwindow.h"

#include "pieces.h"
#include "replenish.h"
#include "stockin.h"
#include "stockwidgets.h"
#include "store/numbertext.h"
#include "ui/messagebox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace stockwidgets;

ReplenishWindow::ReplenishWindow(ShopDatabase& db, ReplenishArticle article, ReplenishHost host, QWidget* parent)
    : QDialog(parent), m_db(db), m_article(std::move(article)), m_host(std::move(host))
{
    setWindowTitle(u"加货数量输入"_s);
    setObjectName(u"加货数量输入"_s);
    setFixedSize(334, 168);

    auto* group = new QGroupBox(this);
    group->setGeometry(8, 4, 318, 70);
    caption(group, u"类型："_s, {10, 12, 64, 20});
    value(group, u"类型"_s, m_article.type, {74, 12, 90, 20});
    caption(group, u"仓库存量"_s, {170, 12, 60, 20});
    QLabel* stock = value(group, u"仓库存量"_s, m_article.warehouse, {232, 12, 80, 20});
    stock->setStyleSheet(u"color: #1d3f6e; font-weight: bold;"_s);
    caption(group, u"商品名称："_s, {10, 40, 64, 20});
    plainToolTip(value(group, u"商品名称"_s, m_article.name, {74, 40, 238, 20}), m_article.name);

    QLabel* prompt = caption(this, u"请输入加货数量："_s, {10, 86, 100, 24});
    m_packs = box(this, u"编辑框1"_s, prompt, {110, 86, 50, 24});
    m_packs->setText(u"1"_s);
    selectAllOnFocus(m_packs);
    caption(this, u"X"_s, {164, 86, 12, 24});
    m_packSize = new QComboBox(this);
    m_packSize->setObjectName(u"组合框1"_s);
    m_packSize->setAccessibleName(u"规格"_s);
    m_packSize->setGeometry(178, 86, 64, 24);
    // packSizes always ends with 1, so the combo box is never empty and falls back to single
    // pieces when the spec is empty.
    m_packSize->addItems(packSizes(m_article.spec));
    m_packSize->setCurrentIndex(0);
    caption(this, u"="_s, {246, 86, 12, 24});
    m_pieces = value(this, u"件数"_s, QString(), {260, 86, 66, 24});

    m_confirm = button(this, u"确 定"_s, u"登记按钮"_s, {80, 126, 80, 30});
    auto* cancel = button(this, u"取 消"_s, u"关闭按钮2"_s, {174, 126, 80, 30});
    m_confirm->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, &ReplenishWindow::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_packs, &QLineEdit::textChanged, this, &ReplenishWindow::updatePieces);
    connect(m_packSize, &QComboBox::currentIndexChanged, this, &ReplenishWindow::updatePieces);
    // The connections react only to later edits, so the pieces figure and the button state are
    // filled once here for the starting 1 × first size.
    updatePieces();
    m_packs->setFocus();
    m_packs->selectAll();
}

double ReplenishWindow::pieces() const
{
    return transferPieces(readNumber(m_packs->text()), readNumber(m_packSize->currentText()));
}

void ReplenishWindow::updatePieces()
{
    const double n = pieces();
    // More than the warehouse shows closes "确 定"; pieces that cannot be booked (a fraction of a
    // piece, too many) leave it open, so that it can say why.
    const bool allowed = transferAllowed(n, readNumber(m_article.warehouse));
    // Example with 10 in the warehouse: 3 × 4 = 12 pieces is red and closed, while 0.5 × 3 = 1.5
    // pieces is red but open, so confirm can name the fraction. Negative pieces always pass
    // transferAllowed here; the bar check waits for moveToBar.
    const bool bookable = checkPieces(n) == PiecesCheck::Whole;
    m_pieces->setText(numberText(n));
    m_pieces->setStyleSheet(allowed && bookable ? u"color: rgb(0, 0, 255); font-weight: bold;"_s
                                                : u"color: rgb(255, 0, 0); font-weight: bold;"_s);
    m_confirm->setEnabled(allowed);
}

void ReplenishWindow::confirm()
{
    // typedNumber accepts only a plain decimal such as 2, -1 or .5, so text such as 2件 or an empty
    // box is refused here. The pack size is not checked this way; it counts only through the
    // product below.
    if (!typedNumber(m_packs->text())) {
        showMessage(u"加货数量必须是数字，请重新输入！"_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle,
                    this);
        m_packs->setFocus();
        return;
    }
    const double n = pieces();
    if (const PiecesCheck check = checkPieces(n); check != PiecesCheck::Whole) {
        showMessage(piecesMessage(check), MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        m_packs->setFocus();
        return;
    }
    // moveToBar re-reads the stock, so a warehouse figure that is out of date is caught there. The
    // refusal comes through transferMessage with the error icon, not the warning icon used for
    // input.
    const TransferResult done = moveToBar(m_db, m_article.id.toLongLong(), n, m_host.user());
    if (done.result != Transfer::Moved) {
        showMessage(transferMessage(done.result, n), MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    // The log gets the rounded pieces, the same figure moveToBar booked, and the goods list is
    // refilled so that it shows the stock after the move.
    m_host.appendLog({transferLogEntry(m_article.name, wholePieces(n))});
    m_host.refillGoods();
    accept();
}

} // namespace tavrin
