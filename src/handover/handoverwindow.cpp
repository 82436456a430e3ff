/*
 * Builds and runs the shift-handover dialog. It shows the last and current shift, the three other
 * income boxes with their total, a remark, the successor's name and password, print and backup
 * options, links for the host to open, a side receipt preview and a cash-count panel. The figures
 * are taken when the window opens (m_now, m_shiftCash) and recomputed as the boxes change;
 * updateCash keeps the counted amount and the difference in step with the pieces. On confirm, the
 * count is checked first, then the successor; then the report is filled, the handover booked and
 * the host asked to log the successor in; receipt, report and backup follow in that order.
 */
#include "handoverwindow.h"

#include "cashcount.h"
#include "goodsreport.h"
#include "maintenance/backup.h"
#include "receipt.h"
#include "receiptprinter.h"
#include "reports/reportgrid.h"
#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/moneytext.h"
#include "store/numbertext.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "store/words.h"
#include "ui/messagebox.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QValidator>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// The successor box: its list is filled from the staff accounts when the window opens, so that the
// arrow keys choose a name, and filled afresh each time it drops down (first name chosen).
class SuccessorBox : public QComboBox {
public:
    // Holds the database by reference, so the database must outlive the box; the staff list is
    // read again on every fill.
    SuccessorBox(ShopDatabase& db, QWidget* parent) : QComboBox(parent), m_db(db) {}
    // Fills the list; the typed text stays empty until a name is chosen.
    void fill()
    {
        clear();
        for (const StaffMember& member : m_db.staff())
            addItem(member.name);
        // An index of -1 leaves the editable text blank instead of showing the first name.
        setCurrentIndex(-1);
    }
    void showPopup() override
    {
        fill();
        // Opening the list selects its first name, so the arrow keys start from there.
        setCurrentIndex(0);
        QComboBox::showPopup();
    }

private:
    ShopDatabase& m_db;
};

QLabel* captionAt(QWidget* parent, const QString& text, int x, int y, int width = 100)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 20);
    return label;
}

QLabel* valueAt(QWidget* parent, const QString& name, const QString& text, int x, int y, int width = 150)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so names or remarks that look like markup are shown exactly as typed.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setGeometry(x, y, width, 20);
    label->setStyleSheet(u"color: #1d3f6e;"_s);
    return label;
}

// A link: underlined text on whatever lies under it, in every skin.
const QString kLinkStyle =
    u"QPushButton { color: #1d5fb0; text-decoration: underline; background: transparent; border: none; }"_s;

void onWindowBackground(QLabel* label, const QColor& colour)
{
    // Only the text colour of the label's own palette changes; the other palette roles stay as
    // inherited.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QString money(const QString& text)
{
    // Reformats a typed amount with two decimals, as readNumber reads it; for example "12.5"
    // becomes "12.50".
    return fixedText(readNumber(text), 2);
}

// Refuses a text longer than the remark column's bytes (GBK: a Chinese character counts 2), so
// that typing stops at the limit the hint names.
class GbkLengthValidator : public QValidator {
public:
    GbkLengthValidator(int maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes) {}
    State validate(QString& input, int&) const override
    {
        // Invalid makes the line edit refuse the keystroke or paste that would pass the limit,
        // rather than cutting the text.
        return gbkLength(input) <= m_maxBytes ? Acceptable : Invalid;
    }

private:
    int m_maxBytes;
};

} // namespace

HandoverWindow::HandoverWindow(ShopDatabase& db, const Settings& settings, const ShopFolder& folder, HandoverView view,
                               HandoverHost host, QWidget* parent)
    : QDialog(parent), m_db(db), m_settings(settings), m_folder(folder), m_view(std::move(view)),
      m_host(std::move(host)), m_now(Clock::now()), m_report(std::make_unique<ReportGrid>())
{
    setWindowTitle(u"交班结算情况："_s);
    // The window starts at kNarrow; the receipt pane lies beyond that width and appears only when
    // showPreview widens the window to kWide.
    setFixedSize(kNarrow, 496);

    auto* last = new QGroupBox(u"上次交班情况"_s, this);
    last->setGeometry(8, 6, 418, 128);
    // The last shift's money values are reformatted with two decimals and 元; the time and the
    // person are shown as given.
    const std::tuple<QString, QString> lastRows[] = {
        {u"上次交班时间"_s, m_view.lastHandoverTime},
        {u"上次交班人"_s, m_view.previousPerson},
        {u"上次班商品销售额"_s, money(m_view.previousGoods) + u"元"_s},
        {u"上班次网费收入"_s, money(m_view.previousFees) + u"元"_s},
        {u"上班次点卡收入"_s, money(m_view.previousCards) + u"元"_s},
    };
    int y = 20;
    for (const auto& [caption, text] : lastRows) {
        captionAt(last, caption + u"："_s, 12, y, 130);
        valueAt(last, caption, text, 142, y, 260);
        y += 21;
    }

    auto* current = new QGroupBox(u"本班情况"_s, this);
    current->setGeometry(8, 138, 418, 86);
    const std::tuple<QString, QString> currentRows[] = {
        {u"现在时间"_s, dateTimeText(m_now)},
        {u"当前上班人"_s, m_view.user},
        {u"当前班商品销售额"_s, m_view.goodsTakings},
    };
    y = 20;
    for (const auto& [caption, text] : currentRows) {
        captionAt(current, caption + u"："_s, 12, y, 130);
        valueAt(current, caption, text, 142, y, 260);
        y += 21;
    }

    auto moneyBox = [this](const QString& name, const QString& caption, int x, int yy) {
        captionAt(this, caption, x, yy + 2, 70);
        auto* box = new QLineEdit(u"0.00"_s, this);
        box->setObjectName(name);
        box->setGeometry(x + 70, yy, 80, 24);
        box->setAlignment(Qt::AlignRight);
        // The accessible name drops the caption's trailing fullwidth colon.
        box->setAccessibleName(caption.chopped(1));
        box->installEventFilter(this);
        captionAt(this, u"元"_s, x + 154, yy + 2, 20);
        // Every change in a money box refreshes the total income.
        connect(box, &QLineEdit::textChanged, this, &HandoverWindow::updateTotal);
        return box;
    };
    m_fees = moneyBox(u"编辑框1"_s, u"上网收入："_s, 12, 232);
    m_cards = moneyBox(u"编辑框2"_s, u"点卡收入："_s, 222, 232);
    m_other = moneyBox(u"编辑框4"_s, u"其它："_s, 12, 262);
    captionAt(this, u"总计收入："_s, 222, 264, 70);
    // Starts at the goods takings alone, since the three boxes start at 0.00.
    m_total = valueAt(this, u"透明标签6"_s, money(m_view.goodsTakings), 292, 264, 130);
    // These two lie on the window's own background, whose colour the skin chooses: their colour is
    // a palette colour, which a skin's text colour replaces.
    m_total->setStyleSheet(u"font-weight: bold;"_s);
    onWindowBackground(m_total, QColor(0xb0, 0x30, 0x20));

    captionAt(this, u"备注："_s, 12, 296, 50);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(u"编辑框3"_s);
    m_remark->setGeometry(62, 294, 300, 24);
    m_remark->setAccessibleName(u"备注"_s);
    m_remark->setPlaceholderText(u"最长备注32个字符 16个中文字"_s);
    m_remark->setToolTip(u"最长备注32个字符\n      16个中文字"_s);
    // The validator is parented to the box and is deleted with it.
    m_remark->setValidator(new GbkLengthValidator(kRemarkBytes, m_remark));
    m_remarkBytes = valueAt(this, u"透明标签14"_s, QString(), 368, 296, 56);
    m_remarkBytes->setStyleSheet({});
    onWindowBackground(m_remarkBytes, QColor(0x1d, 0x3f, 0x6e));
    m_remarkBytes->setAccessibleName(u"备注剩余字节"_s);
    connect(m_remark, &QLineEdit::textChanged, this, &HandoverWindow::updateRemarkBytes);
    // Called once so that the remaining-bytes label is filled before the first edit.
    updateRemarkBytes();

    QLabel* successorCaption = captionAt(this, u"用户名："_s, 12, 330, 60);
    auto* successor = new SuccessorBox(m_db, this);
    successorCaption->setBuddy(successor); // a screen reader names the box by its caption
    successor->setObjectName(u"用户名框"_s);
    successor->setEditable(true);
    successor->setGeometry(72, 328, 130, 24);
    successor->setAccessibleName(u"接班人用户名"_s);
    // NoInsert keeps a typed name from being added to the list; confirm reads the typed text as it
    // stands.
    successor->setInsertPolicy(QComboBox::NoInsert);
    successor->lineEdit()->setObjectName(u"用户名框文字"_s);
    successor->lineEdit()->setAccessibleName(u"接班人用户名"_s);
    // Filled at once, so the arrow keys can choose a name before the list has ever dropped down.
    successor->fill();
    m_successor = successor;
    captionAt(this, u"密码："_s, 222, 330, 50);
    m_password = new QLineEdit(this);
    m_password->setObjectName(u"密码框"_s);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setGeometry(272, 328, 150, 24);
    m_password->setAccessibleName(u"接班人密码"_s);

    const std::tuple<QCheckBox**, QString, QString, int, int> boxes[] = {
        {&m_printReceipt, u"选择框1"_s, u"POS打印"_s, 12, 362},
        {&m_printReport, u"选择框2"_s, u"商品详细打印"_s, 112, 362},
        {&m_preview, u"选择框3"_s, u"POS打印预览"_s, 232, 362},
        {&m_backup, u"选择框4"_s, u"数据自动备份"_s, 332, 362},
    };
    for (const auto& [target, name, text, x, yy] : boxes) {
        *target = new QCheckBox(text, this);
        (*target)->setObjectName(name);
        (*target)->setGeometry(x, yy, 100, 22);
    }
    // The receipt, report and backup choices start from the settings, and each click writes them
    // back; the preview box is not stored.
    m_printReceipt->setChecked(m_settings.isTrue(keys::printReceipt));
    m_printReport->setChecked(m_settings.isTrue(keys::printGoodsReport));
    m_backup->setChecked(m_settings.isTrue(keys::autoBackup));
    connect(m_printReceipt, &QCheckBox::clicked, this,
            [this](bool on) { m_settings.write(keys::printReceipt, truthWord(on)); });
    connect(m_printReport, &QCheckBox::clicked, this,
            [this](bool on) { m_settings.write(keys::printGoodsReport, truthWord(on)); });
    // The backup setting is written as kTrue or as empty text, not through truthWord.
    connect(m_backup, &QCheckBox::clicked, this,
            [this](bool on) { m_settings.write(keys::autoBackup, on ? kTrue : QString()); });
    connect(m_preview, &QCheckBox::toggled, this, &HandoverWindow::showPreview);

    auto* links = new QGroupBox(this);
    links->setObjectName(u"分组框2"_s);
    // With barOnly, the group is narrower and the third link is hidden.
    links->setGeometry(8, 392, m_view.barOnly ? 185 : 280, 40);
    const QString linkTexts[] = {u"本班进货详细"_s, u"本班销售详细"_s, u"本班吧台加货"_s};
    int x = 8;
    for (const QString& text : linkTexts) {
        auto* link = new QPushButton(text, links);
        link->setObjectName(text);
        link->setFlat(true);
        link->setStyleSheet(kLinkStyle);
        link->setGeometry(x, 8, 86, 24);
        // Enter in a box never opens a query: only "确 定" is the default button.
        link->setAutoDefault(false);
        link->setVisible(!(m_view.barOnly && text == u"本班吧台加货"_s));
        // The host receives the link's text; nothing happens when the host gave no openLink.
        connect(link, &QPushButton::clicked, this, [this, text] {
            if (m_host.openLink)
                m_host.openLink(text);
        });
        x += 90;
    }

    auto* ok = new QPushButton(u"确 定"_s, this);
    ok->setObjectName(u"确 定"_s);
    ok->setGeometry(30, 446, 80, 32);
    ok->setAutoDefault(false);
    // Only this button is the default, so an Enter that no box filter consumes presses 确 定. That
    // includes Enter in the password box, the last in the Enter order.
    ok->setDefault(true);
    auto* cancel = new QPushButton(u"取 消"_s, this);
    cancel->setObjectName(u"取 消"_s);
    cancel->setGeometry(120, 446, 80, 32);
    cancel->setAutoDefault(false);
    auto* reportPreview = new QPushButton(u"商品详细预览"_s, this);
    reportPreview->setObjectName(u"商品详细预览"_s);
    reportPreview->setGeometry(210, 446, 110, 32);
    reportPreview->setAutoDefault(false);
    auto* fold = new QPushButton(u"<<"_s, this);
    fold->setObjectName(u"<<"_s);
    fold->setGeometry(330, 446, 40, 32);
    fold->setAutoDefault(false);
    fold->setAccessibleName(u"收起预览"_s);
    connect(ok, &QPushButton::clicked, this, &HandoverWindow::confirm);
    connect(cancel, &QPushButton::clicked, this, &HandoverWindow::reject);
    connect(reportPreview, &QPushButton::clicked, this, &HandoverWindow::previewReport);
    // Folding only narrows the window; the preview box keeps its state.
    connect(fold, &QPushButton::clicked, this, [this] { setFixedWidth(kNarrow); });

    captionAt(this, u"POS打印预览"_s, kNarrow + 8, 8, 200);
    m_receiptPane = new QPlainTextEdit(this);
    m_receiptPane->setObjectName(u"超级编辑框1"_s);
    m_receiptPane->setReadOnly(true);
    m_receiptPane->setAccessibleName(u"POS打印预览"_s);
    // Placed to the right of kNarrow, so it is out of sight whenever the window is narrow.
    m_receiptPane->setGeometry(kNarrow + 4, 30, kWide - kNarrow - 12, 448);
    // A Chinese character is exactly two columns wide in this font, as on the receipt printer.
    QFont fixed(u"WenQuanYi Micro Hei Mono"_s);
    if (!QFontDatabase::hasFamily(fixed.family()))
        fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_receiptPane->setFont(fixed);

    // Enter in a box goes on to the next one; in the password box it hands over.
    m_enterOrder = {m_fees, m_cards, m_other, m_remark, m_successor, m_password};
    // The filter decides what Enter does for each listed box; the money boxes already received it
    // in moneyBox.
    for (QWidget* box : m_enterOrder)
        box->installEventFilter(this);
    setTabOrder(m_fees, m_cards);
    setTabOrder(m_cards, m_other);
    setTabOrder(m_other, m_remark);
    setTabOrder(m_remark, m_successor);
    setTabOrder(m_successor, m_password);

    // Built last, because its handlers read m_fees, m_cards and m_other, which must exist before
    // updateCash first runs.
    buildCashCount();
}

void HandoverWindow::buildCashCount()
{
    // The float and takings are read once, up to m_now. A failed read leaves m_shiftCash empty:
    // zeros are shown and a red note says so.
    m_shiftCash = readShiftCash(m_db, m_view.shiftStart, m_now);
    auto* group = new QGroupBox(u"现金清点"_s, this);
    group->setObjectName(u"现金清点"_s);
    group->setGeometry(kSettlement, 6, kCashWidth - 8, 472);
    const ShiftCash shift = m_shiftCash.value_or(ShiftCash{});
    int y = 20;
    captionAt(group, u"上班留存："_s, 10, y, 90);
    valueAt(group, u"上班留存"_s, fenText(shift.floatIn) + u"元"_s, 100, y, 140);
    y += 22;
    captionAt(group, u"本班商品收款："_s, 10, y, 120);
    y += 20;
    const QList<MethodTakings> takings = takingsOfEveryMethod(shift.takings);
    for (qsizetype i = 0; i < takings.size(); ++i) {
        // Two methods per line, even indexes at x 20 and odd ones at 130; y moves on after each
        // odd index or after the last one. Example: three methods take two lines.
        const int x = i % 2 == 0 ? 20 : 130;
        captionAt(group, takings[i].method + u"："_s, x, y, 50);
        valueAt(group, u"收款方式"_s + takings[i].method, fenText(takings[i].amount), x + 50, y, 60);
        if (i % 2 == 1 || i + 1 == takings.size())
            y += 20;
    }
    if (!m_shiftCash)
        valueAt(group, u"收款记录读取失败"_s, u"本班收款记录读取失败"_s, 10, y, 230)
            ->setStyleSheet(u"color: #c00000;"_s);
    y += 4;
    captionAt(group, u"应有现金："_s, 10, y, 90);
    m_expected = valueAt(group, u"应有现金"_s, QString(), 100, y, 140);
    m_expected->setStyleSheet(u"color: #1d3f6e; font-weight: bold;"_s);
    m_expected->setToolTip(u"上班留存 + 本班现金收款 + 现金收取的上网、点卡和其它收入（设置 cashnet）"_s);
    y += 26;

    // Each count box recomputes the count on every change and gets the window's event filter for
    // Enter.
    auto amountBox = [this, group](const QString& name, int x, int yy, int width) {
        auto* box = new QLineEdit(group);
        box->setObjectName(name);
        box->setAccessibleName(name);
        box->setGeometry(x, yy, width, 22);
        box->setAlignment(Qt::AlignRight);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, &HandoverWindow::updateCash);
        return box;
    };
    const QList<Denomination>& all = denominations();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const int x = i % 2 == 0 ? 10 : 126;
        // The denominations fill two columns row by row; eight of them take four rows of 26
        // pixels, which is what the step after the loop adds.
        const int yy = y + static_cast<int>(i / 2) * 26;
        captionAt(group, all[i].label + u"元×"_s, x, yy + 1, 52)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit* box = amountBox(u"面额"_s + all[i].label + u"元张数"_s, x + 54, yy, 50);
        box->setPlaceholderText(u"0"_s);
        m_pieces << box;
    }
    y += static_cast<int>((all.size() + 1) / 2) * 26 + 6;
    captionAt(group, u"实点现金："_s, 10, y + 1, 90);
    m_counted = amountBox(u"实点现金"_s, 100, y, 90);
    m_counted->setToolTip(u"按面额清点后自动合计，也可直接输入"_s);
    captionAt(group, u"元"_s, 194, y + 1, 20);
    y += 28;
    captionAt(group, u"差额："_s, 10, y, 90);
    m_difference = valueAt(group, u"差额"_s, QString(), 100, y, 140);
    y += 26;
    captionAt(group, u"留存备用金："_s, 10, y + 1, 90);
    m_floatOut = amountBox(u"留存备用金"_s, 100, y, 90);
    m_floatOut->setToolTip(u"留在钱箱里给下一班的备用金，不能超过实点现金"_s);
    captionAt(group, u"元"_s, 194, y + 1, 20);
    y += 28;
    captionAt(group, u"上交："_s, 10, y, 90);
    m_handedIn = valueAt(group, u"上交"_s, QString(), 100, y, 140);
    y += 30;
    auto* hint = new QLabel(u"不清点时留空，照常交班；差额超过允许范围时须填写备注。"_s, group);
    hint->setWordWrap(true);
    hint->setGeometry(10, y, 230, 40);

    // cashIncome reads these boxes, so changing them moves the expected cash as well.
    for (QLineEdit* box : {m_fees, m_cards, m_other})
        connect(box, &QLineEdit::textChanged, this, &HandoverWindow::updateCash);
    // Enter steps through the count and then on to the remark.
    m_cashOrder = QList<QWidget*>(m_pieces.begin(), m_pieces.end());
    m_cashOrder << m_counted << m_floatOut;
    for (qsizetype i = 0; i + 1 < m_cashOrder.size(); ++i)
        setTabOrder(m_cashOrder[i], m_cashOrder[i + 1]);
    // Fills in the expected cash before anything is typed.
    updateCash();
}

qint64 HandoverWindow::cashIncome() const
{
    // Only the kinds named in the cashnet setting count; when the setting is empty, all three do.
    const CashNet net = readCashNet(m_settings.read(keys::cashNet));
    // Each box read as the total reads it ("12.5元" is 12.50, text that is no number 0), in fen.
    const auto fenOf = [](const QLineEdit* box) {
        // readFen is tried first; when it gives nothing, the box is read as a number and rounded
        // to fen, so "12.5元" gives 1250.
        return readFen(box->text()).value_or(std::llround(readNumber(box->text()) * 100));
    };
    qint64 fen = 0;
    if (net.fees)
        fen += fenOf(m_fees);
    if (net.cards)
        fen += fenOf(m_cards);
    if (net.other)
        fen += fenOf(m_other);
    return fen;
}

bool HandoverWindow::cashLeftEmpty() const
{
    // A count is present once any piece box or the counted box holds text; a float typed alone
    // does not start a count.
    for (const QLineEdit* box : m_pieces)
        if (!box->text().trimmed().isEmpty())
            return false;
    return m_counted->text().trimmed().isEmpty();
}

std::optional<CashFigures> HandoverWindow::shownCash() const
{
    if (cashLeftEmpty())
        return std::nullopt;
    const auto counted = readFen(m_counted->text());
    const QString floatText = m_floatOut->text().trimmed();
    // A blank float counts as 0; an unreadable counted amount or float gives no figures, so the
    // difference and handed-in labels stay blank.
    const auto floatOut = floatText.isEmpty() ? std::optional<qint64>(0) : readFen(floatText);
    if (!counted || !floatOut)
        return std::nullopt;
    // When the shift read failed, the figures are worked from zeros; cashEntry refuses such a
    // count before it can be booked.
    const ShiftCash shift = m_shiftCash.value_or(ShiftCash{});
    return cashFigures(shift.floatIn, shift.cashTakings(), cashIncome(), *counted, *floatOut);
}

void HandoverWindow::updateCash()
{
    // Pieces typed make 实点现金 their sum; without pieces it is typed directly.
    QList<qint64> pieces;
    bool anyPiece = false;
    bool piecesRead = true;
    // Any non-blank piece box makes the count come from the pieces; one unreadable box blanks the
    // counted amount, so no difference shows until it is corrected.
    for (const QLineEdit* box : std::as_const(m_pieces)) {
        const auto n = readPieces(box->text());
        piecesRead = piecesRead && n.has_value();
        anyPiece = anyPiece || !box->text().trimmed().isEmpty();
        pieces << n.value_or(0);
    }
    if (anyPiece) {
        m_countFromPieces = true;
        m_counted->setReadOnly(true);
        // Blocks textChanged so that writing the sum does not call updateCash again.
        const QSignalBlocker quiet(m_counted);
        m_counted->setText(piecesRead ? fenText(denominationSum(pieces)) : QString());
    } else if (m_countFromPieces) {
        m_countFromPieces = false;
        m_counted->setReadOnly(false);
        const QSignalBlocker quiet(m_counted);
        m_counted->clear();
    }
    const ShiftCash shift = m_shiftCash.value_or(ShiftCash{});
    m_expected->setText(fenText(shift.floatIn + shift.cashTakings() + cashIncome()) + u"元"_s);
    const auto figures = shownCash();
    if (!figures) {
        m_difference->setText(QString());
        m_difference->setStyleSheet(u"color: #1d3f6e;"_s);
        m_handedIn->setText(QString());
        return;
    }
    const qint64 d = figures->difference;
    // Example: a difference of −50 fen shows as short (短款) in red, and +50 as over (长款), with a
    // plus sign, in blue.
    m_difference->setText((d > 0 ? u"+"_s : QString()) + fenText(d) + u"元"_s +
                          (d < 0   ? u"（短款）"_s
                           : d > 0 ? u"（长款）"_s
                                   : QString()));
    // Red when short, blue when over, plain when the drawer holds what it should.
    m_difference->setStyleSheet(d < 0   ? u"color: #c00000; font-weight: bold;"_s
                                : d > 0 ? u"color: #0040c0; font-weight: bold;"_s
                                        : u"color: #1d3f6e;"_s);
    m_handedIn->setText(fenText(figures->handedIn) + u"元"_s);
}

std::optional<CashCountEntry> HandoverWindow::cashEntry(QString* why, QWidget** box) const
{
    // Stores the message and the box to focus, then yields nothing; why and box must point
    // somewhere.
    auto refuse = [why, box](const QString& text, QWidget* at) -> std::optional<CashCountEntry> {
        *why = text;
        *box = at;
        return std::nullopt;
    };
    QList<qint64> pieces;
    // The piece boxes are checked first, in denomination order, so the first bad one is the one
    // named and focused.
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        const auto n = readPieces(m_pieces[i]->text());
        if (!n)
            return refuse(u"面额 "_s + denominations()[i].label + u" 元的张数应是整数！"_s, m_pieces[i]);
        pieces << *n;
    }
    if (!m_shiftCash)
        return refuse(u"读取本班收款记录失败，无法清点现金！"_s, m_counted);
    if (!readFen(m_counted->text()))
        return refuse(u"实点现金应是金额！"_s, m_counted);
    // A blank float is allowed and taken as 0.
    if (!m_floatOut->text().trimmed().isEmpty() && !readFen(m_floatOut->text()))
        return refuse(u"留存备用金应是金额！"_s, m_floatOut);
    // Reached only with a count present, since confirm tests cashLeftEmpty first, and the checks
    // above have already required a readable count and float.
    const CashFigures figures = *shownCash();
    const qint64 tolerance = readCashTolerance(m_settings.read(keys::cashTolerance));
    const CashCheck check = checkCash(figures, tolerance, m_remark->text());
    // A missing remark focuses the remark box; the other refusals, a negative count included,
    // focus the float.
    if (check != CashCheck::Accepted)
        return refuse(cashCheckMessage(check, figures, tolerance),
                      check == CashCheck::NeedsRemark ? static_cast<QWidget*>(m_remark) : m_floatOut);
    // The tolerance travels with the entry, so bookHandover judges the count by the same setting;
    // the 面额明细 text is kept only when the count came from pieces.
    return CashCountEntry{figures.counted, m_countFromPieces ? denominationText(pieces) : QString(), figures.floatOut,
                          figures.cashIncome, tolerance};
}

HandoverWindow::~HandoverWindow() = default;

bool HandoverWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const qsizetype at = m_enterOrder.indexOf(qobject_cast<QWidget*>(watched));
        // Enter in any count box moves on, whatever the modifiers, and after the float it goes to
        // the remark; returning true keeps the key away from the default button.
        if (const qsizetype cashAt = m_cashOrder.indexOf(qobject_cast<QWidget*>(watched)); enter && cashAt >= 0) {
            QWidget* next = cashAt + 1 < m_cashOrder.size() ? m_cashOrder[cashAt + 1] : m_remark;
            // 实点现金 made from the pieces is skipped.
            if (next == m_counted && m_countFromPieces)
                next = m_floatOut;
            next->setFocus(Qt::TabFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(next))
                edit->selectAll();
            return true;
        }
        // Only a plain Enter (the keypad's counts as plain) steps on. The password box is last in
        // the order, so its Enter passes through to the default button, which confirms.
        if (enter && at >= 0 && at + 1 < m_enterOrder.size() &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            QWidget* next = m_enterOrder[at + 1];
            // The successor's list is open: Enter takes the name, as the list does itself.
            if (watched == m_successor && m_successor->view()->isVisible())
                return QDialog::eventFilter(watched, event);
            // A money box is reformatted to two decimals when Enter leaves it.
            if (auto* box = qobject_cast<QLineEdit*>(watched); box == m_fees || box == m_cards || box == m_other)
                box->setText(money(box->text()));
            next->setFocus(Qt::TabFocusReason);
            // For the successor, the selection goes to the box's own line edit.
            if (auto* edit = next == m_successor ? m_successor->lineEdit() : qobject_cast<QLineEdit*>(next))
                edit->selectAll();
            return true;
        }
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (box == m_fees || box == m_cards || box == m_other)) {
        // The select-all is queued so that it runs after the line edit has handled the focus or
        // click itself; leaving a money box reformats it, so "7" becomes "7.00".
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        else if (event->type() == QEvent::FocusOut)
            box->setText(money(box->text()));
    }
    return QDialog::eventFilter(watched, event);
}

void HandoverWindow::updateTotal()
{
    // Sums the four values as doubles and shows two decimals; goods 100, fees 12.5 and the others
    // at 0.00 give 112.50.
    const double total = readNumber(m_view.goodsTakings) + readNumber(m_fees->text()) + readNumber(m_cards->text()) +
                         readNumber(m_other->text());
    m_total->setText(fixedText(total, 2));
}

void HandoverWindow::updateRemarkBytes()
{
    // Shows the bytes left out of 32, counting a Chinese character as 2: "备注" leaves 28.
    m_remarkBytes->setText(QString::number(32 - gbkLength(m_remark->text())));
}

QString HandoverWindow::receipt() const
{
    ReceiptFields fields{m_view.shopName,     m_view.user,     m_now,           m_fees->text(),  m_cards->text(),
                         m_view.goodsTakings, m_other->text(), m_total->text(), m_remark->text()};
    // Uses the takings read when the window opened, the count as currently shown, and m_now as the
    // printed time.
    fields.takings = takingsOfEveryMethod(m_shiftCash.value_or(ShiftCash{}).takings);
    fields.cash = shownCash();
    return settlementReceipt(fields);
}

void HandoverWindow::showPreview(bool shown)
{
    // The receipt text is rebuilt each time the preview is switched on, not while it stays on.
    if (shown)
        m_receiptPane->setPlainText(receipt());
    setFixedWidth(shown ? kWide : kNarrow);
}

bool HandoverWindow::fillReport(ReportGrid& grid)
{
    // The template pri.grd comes from the shop folder; when it cannot be loaded, nothing is filled
    // and the result is false.
    if (!loadReportTemplate(grid, m_folder.file(u"pri.grd")))
        return false;
    // fillGoodsReport sorts the host's goods list by type in place.
    fillGoodsReport(grid, *m_host.goods, m_db,
                    {m_view.user, m_view.shiftStart, dateTimeText(m_now), m_fees->text(), m_cards->text(),
                     m_other->text(), m_view.goodsTakings, m_total->text()});
    return true;
}

void HandoverWindow::previewReport()
{
    // A failed template load is not reported here; the preview shows whatever m_report then holds.
    fillReport(*m_report);
    // Created on first use and kept as a child of the window.
    if (!m_reportPreview)
        m_reportPreview = new ReportPreview(this);
    m_reportPreview->show(*m_report);
}

void HandoverWindow::confirm()
{
    HandoverInput input{
        m_view.user,     m_successor->currentText(), m_password->text(), m_view.shiftStart, m_fees->text(),
        m_cards->text(), m_view.goodsTakings,        m_remark->text()};
    // A count is checked before anything else: what was typed stays for the correction.
    if (!cashLeftEmpty()) {
        QString why;
        QWidget* box = nullptr;
        input.cash = cashEntry(&why, &box);
        if (!input.cash) {
            showMessage(why, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
            box->setFocus();
            return;
        }
    }
    QString flags;
    // checkSuccessor claims the counter on success, so it runs only after the count has been
    // accepted.
    const HandoverOutcome check = checkSuccessor(m_db, input, &flags);
    // The report shows the shift being handed over, so it is filled before anything is booked.
    ReportGrid report;
    // Filled only for an accepted successor with report printing switched on; a failed template
    // load just skips printing.
    const bool reportReady = check == HandoverOutcome::HandedOver && m_printReport->isChecked() && fillReport(report);
    // Booked at the moment of confirmation, not at m_now; a refused successor gives a result with
    // no ID.
    const HandoverResult result =
        check == HandoverOutcome::HandedOver ? bookHandover(m_db, input, Clock::now()) : HandoverResult{check, {}, {}};
    switch (result.outcome) {
    case HandoverOutcome::NoSuccessor:
        showMessage(u"请接班人!!"_s, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        m_successor->setFocus();
        return;
    case HandoverOutcome::ToOneself:
        showMessage(u"不能交班给自己!!!"_s, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        m_successor->setFocus();
        return;
    case HandoverOutcome::WrongPassword:
        showMessage(u"您输入的密码不对,请重新输入."_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle,
                    this);
        m_password->clear();
        m_password->setFocus();
        return;
    case HandoverOutcome::CounterElsewhere:
        // Names whoever the database shows as on duty.
        showMessage(u"[ "_s + m_db.currentShift().value_or(CurrentShiftRow{}).onDuty +
                        u" ]正在另一台电脑上值班，只能在那台电脑上交班！"_s,
                    MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    // Covers any failed booking, including a count refused by bookHandover's own check.
    case HandoverOutcome::Failed:
        showMessage(u"交班失败！！！"_s, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    case HandoverOutcome::HandedOver:
        break;
    }
    // The handover is already committed at this point; if the host cannot log the successor in,
    // the window closes as rejected and nothing is printed or backed up.
    if (!m_host.takeOver(input.successor, flags)) {
        done(QDialog::Rejected);
        return;
    }
    if (m_printReceipt->isChecked()) {
        // The receipt is built from m_now and the count as shown, and is also placed in the
        // preview pane.
        const QString text = receipt();
        m_receiptPane->setPlainText(text);
        printReceipt(text, m_settings);
    }
    if (reportReady)
        printReportWithDialog(report, this);
    // The backup runs after the handover has been committed and the printing done.
    if (m_backup->isChecked())
        makeAutomaticBackup(m_db, m_folder, m_settings);
    accept();
}

void HandoverWindow::reject()
{
    // Lets the host sort its goods list again after a report preview sorted it by type; this is
    // skipped when the host gave no resortGoods.
    if (m_host.resortGoods)
        m_host.resortGoods();
    QDialog::reject();
}

} // namespace tavrin
