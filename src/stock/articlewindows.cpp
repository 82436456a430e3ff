/*
 * Builds the two article dialogs: one adds a new article with its barcodes, the other edits the
 * selling data and barcodes of an existing one. Both use the same barcode group. Its code box is
 * watched by the window's eventFilter, so Enter adds the code instead of pressing a button, and a
 * BoxScanner sends codes scanned into the other boxes to that group. The add window only collects
 * codes in its list and hands them to addArticle with the form on 保存. The edit window stores or
 * removes each code at once through attachBarcode and deleteBarcode, then reloads the list from
 * the database. Checking and storing happen in the catalogue and barcode functions; the windows
 * turn each CatalogueResult into a message and move the focus to the box at fault.
 */
#include "articlewindows.h"

#include "barcodes.h"
#include "catalogue.h"
#include "stockin.h"
#include "stockwidgets.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"
#include "ui/messagebox.h"
#include "ui/scankeys.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace stockwidgets;

namespace {

// Tooltip shown near the add window's price box while it has the focus; it tells how to get a
// decimal point when the input method will not type one.
const QString kPriceHint = u"如果不能输入小数点，请将输入法调为[英语]或调符号为[半角状态 ( Ctrl+> )]"_s;

// Shows text as a warning over window, then moves the focus to focus so the user lands on the
// field to correct; a null focus leaves the focus alone.
void warn(QWidget* window, const QString& text, QWidget* focus)
{
    showMessage(text, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, window);
    if (focus)
        focus->setFocus();
}

// The group "商品条码" of both article windows: the list of codes, the box a code is scanned or
// typed into (its Enter adds it, not the window's default button), 添加条码 and 删除条码.
struct CodeGroup {
    QListWidget* list;
    QLineEdit* box;
    QPushButton* add;
    QPushButton* remove;
};

// The group's code box gets window as its event filter, which is why each window's eventFilter
// checks for m_code; geometry places the group, and the children sit at fixed positions inside it.
CodeGroup codeGroup(QDialog* window, QRect geometry)
{
    auto* group = new QGroupBox(u"商品条码"_s, window);
    group->setGeometry(geometry);
    auto* list = new QListWidget(group);
    list->setObjectName(u"条码列表"_s);
    list->setAccessibleName(u"商品条码"_s);
    list->setGeometry(12, 22, 200, 80);
    QLineEdit* code = box(group, u"条码框"_s, caption(group, u"条码："_s, {220, 22, 40, 22}), {260, 22, 130, 24});
    code->setMaxLength(64);
    code->installEventFilter(window);
    auto* add = button(group, u"添加条码"_s, u"添加条码"_s, {220, 56, 82, 28});
    auto* remove = button(group, u"删除条码"_s, u"删除条码"_s, {308, 56, 82, 28});
    // Off so a focused 添加条码 or 删除条码 never becomes the dialog's default button and takes the Enter
    // meant for the code box or for 保存.
    add->setAutoDefault(false);
    remove->setAutoDefault(false);
    return {list, code, add, remove};
}

// Both the main Return key and the keypad Enter count; any other event type, such as a key
// release, does not.
bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// ---------------------------------------------------------------- 添加新商品

AddArticleWindow::AddArticleWindow(ShopDatabase& db, const QStringList& types, QWidget* parent)
    : QDialog(parent), m_db(db)
{
    setWindowTitle(u"添加新商品"_s);
    setObjectName(u"添加新商品"_s);
    setFixedSize(418, 304);
    auto* group = new QGroupBox(u"商品信息"_s, this);
    group->setGeometry(8, 4, 402, 140);

    QLabel* typeCaption = caption(group, u"类别："_s, {12, 24, 70, 22});
    m_type = new QComboBox(group);
    m_type->setObjectName(u"类型框"_s);
    // Editable so a new type can be typed in; NoInsert keeps a typed type out of the list, while
    // currentText still returns it for save.
    m_type->setEditable(true);
    m_type->setInsertPolicy(QComboBox::NoInsert);
    m_type->setGeometry(82, 24, 110, 24);
    m_type->addItems(types);
    // With no types there is no current item and the text starts empty, which save reports as
    // TypeEmpty unless a type is typed in.
    m_type->setCurrentIndex(types.isEmpty() ? -1 : 0);
    m_type->setAccessibleName(u"类别"_s);
    typeCaption->setBuddy(m_type);
    m_name = box(group, u"商品名称框"_s, caption(group, u"商品名称："_s, {204, 24, 70, 22}), {274, 24, 116, 24});

    m_price = box(group, u"单价框"_s, caption(group, u"预设售价："_s, {12, 60, 70, 22}), {82, 60, 90, 24});
    caption(group, u"元"_s, {176, 60, 16, 22});
    QLabel* specCaption = caption(group, u"规格："_s, {204, 60, 70, 22});
    m_spec = new QComboBox(group);
    m_spec->setObjectName(u"规格框"_s);
    m_spec->setGeometry(274, 60, 116, 24);
    // Fixed pack-size choices with 10 preselected; this box is not editable, so unlike the edit
    // window no other size can be typed here.
    m_spec->addItems({u"10"_s, u"6"_s, u"12"_s, u"15"_s, u"24"_s, u"48"_s});
    m_spec->setCurrentIndex(0);
    m_spec->setAccessibleName(u"规格"_s);
    specCaption->setBuddy(m_spec);

    m_order = box(group, u"备注框"_s, caption(group, u"自设排序："_s, {12, 96, 70, 22}), {82, 96, 110, 24});
    m_warning = box(group, u"警告框"_s, caption(group, u"库存警告："_s, {204, 96, 70, 22}), {274, 96, 116, 24});
    // Preset to 5; addArticle turns the text into the stored whole-number threshold.
    m_warning->setText(u"5"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{m_name, m_price, m_order, m_warning, m_type})
        selectAllOnFocus(w);
    // The window watches the price box for focus changes, showing kPriceHint on focus in and
    // reformatting the price on focus out (see eventFilter).
    m_price->installEventFilter(this);

    // Only the list and the box are kept; the two buttons are reached only through the connections
    // below.
    const CodeGroup codes = codeGroup(this, {8, 148, 402, 110});
    m_codes = codes.list;
    m_code = codes.box;
    connect(codes.add, &QPushButton::clicked, this, &AddArticleWindow::addCode);
    connect(codes.remove, &QPushButton::clicked, this, &AddArticleWindow::deleteCode);
    // A code scanned into another box goes to the codes, not into the box.
    new BoxScanner(this, {m_name, m_price, m_order, m_warning}, [this](const QString& code) {
        // The scanned code replaces whatever is in the code box and goes through the same addCode
        // checks as a typed one.
        m_code->setText(code);
        addCode();
    });

    auto* save = button(this, u"保存"_s, u"保存"_s, {230, 266, 80, 28});
    auto* close = button(this, u"退出"_s, u"退出"_s, {320, 266, 80, 28});
    // 保存 is the default button, so Enter in any box other than the code box saves the article.
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &AddArticleWindow::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    m_name->setFocus();
}

bool AddArticleWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the code box adds the code and is consumed by returning true, so it never reaches
    // the dialog and does not press 保存.
    if (watched == m_code && isEnter(event)) {
        addCode();
        return true;
    }
    if (watched == m_price && event->type() == QEvent::FocusIn) {
        // Placed 40 pixels right of and below the box's top-left corner, which for the
        // 24-pixel-high box is just under it.
        QToolTip::showText(m_price->mapToGlobal(QPoint(40, 40)), kPriceHint, m_price);
    } else if (watched == m_price && event->type() == QEvent::FocusOut) {
        QToolTip::hideText();
        // On leaving, a price with a leading number is rewritten by priceBoxText to two decimals;
        // text without one stays as typed, so save can still report PriceNotANumber.
        m_price->setText(priceBoxText(m_price->text()));
    }
    // The focus events handled above are not consumed, so they still reach the price box.
    return QDialog::eventFilter(watched, event);
}

void AddArticleWindow::save()
{
    const ArticleForm form{m_type->currentText(), m_name->text(),        m_price->text(),
                           m_warning->text(),     m_spec->currentText(), m_order->text()};
    // Every listed code is handed over; addArticle drops duplicates and checks each one against
    // the database in the same transaction as the article.
    QStringList codes;
    for (int i = 0; i < m_codes->count(); ++i)
        codes << m_codes->item(i)->text();
    QString codeRefusal;
    const CatalogueResult result = addArticle(m_db, form, codes, &codeRefusal);
    // Only Done closes the window; on every other result it stays open with the input kept,
    // including the list of codes.
    switch (result) {
    case CatalogueResult::Done:
        accept();
        return;
    case CatalogueResult::CodeRefused:
        // Taken meanwhile by another article: the code stays in the list, selected for 删除条码.
        for (int i = 0; i < m_codes->count(); ++i)
            if (codeRefusal.contains(m_codes->item(i)->text()))
                m_codes->setCurrentRow(i);
        // The refusal text normally contains the code, so the loop above selects its row; if
        // several rows match, the last one stays current, and a refusal naming no code, such as a
        // failed read, selects nothing.
        warn(this, codeRefusal, m_codes);
        return;
    case CatalogueResult::Failed:
        // A failed booking is shown without an icon and moves no focus, since no single field is
        // at fault.
        showMessage(addMessage(result), MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    case CatalogueResult::TypeEmpty:
        warn(this, addMessage(result), m_type);
        return;
    case CatalogueResult::Duplicate:
        // The name is emptied before it gets the focus, so a different name can be typed straight
        // away.
        m_name->clear();
        warn(this, addMessage(result), m_name);
        return;
    case CatalogueResult::NameEmpty:
        warn(this, addMessage(result), m_name);
        return;
    case CatalogueResult::PriceEmpty:
    // Both price results share one message from addMessage and send the focus to the price box.
    case CatalogueResult::PriceNotANumber:
        warn(this, addMessage(result), m_price);
        return;
    case CatalogueResult::WarningEmpty:
    case CatalogueResult::WarningNotANumber:
        warn(this, addMessage(result), m_warning);
        return;
    }
}

void AddArticleWindow::addCode()
{
    const QString code = barcodeText(m_code->text());
    // A code already in the list is not checked or added again; the box is just cleared, so
    // scanning the same code twice leaves one entry.
    if (m_codes->findItems(code, Qt::MatchExactly).isEmpty()) {
        // barcodeRefusal checks the format and whether an article in the database carries the code
        // already.
        if (const auto refused = barcodeRefusal(m_db, code)) {
            // On refusal the text stays in the box with the focus, so it can be corrected or
            // cleared.
            warn(this, *refused, m_code);
            return;
        }
        m_codes->addItem(code);
    }
    // Cleared and focused so the next scan lands in an empty box.
    m_code->clear();
    m_code->setFocus();
}

void AddArticleWindow::deleteCode()
{
    // Changes only the window's list, since nothing is stored until 保存; currentRow is -1 when no
    // row is selected.
    const int row = m_codes->currentRow();
    if (row < 0) {
        showMessage(u"请选中要删除的条码"_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    // takeItem removes the item from the list and hands it over, so it is deleted here.
    delete m_codes->takeItem(row);
}

// ---------------------------------------------------------------- 商品信息修改

EditArticleWindow::EditArticleWindow(ShopDatabase& db, const QStringList& row, QWidget* parent)
    : QDialog(parent), m_db(db), m_id(row.value(catalogue::id).toLongLong())
{
    setWindowTitle(u"商品信息修改"_s);
    setObjectName(u"商品信息修改"_s);
    setFixedSize(418, 308);
    auto* group = new QGroupBox(u"商品信息"_s, this);
    group->setGeometry(8, 4, 402, 144);

    caption(group, u"商品名称："_s, {12, 24, 70, 22});
    // Name and type appear as plain values, not boxes, because save does not change them; the
    // tooltip shows the whole name when the 120-pixel field cuts it.
    plainToolTip(value(group, u"商品名称"_s, row.value(catalogue::name), {82, 24, 120, 22}),
                 row.value(catalogue::name));
    caption(group, u"类别："_s, {214, 24, 60, 22});
    value(group, u"类别"_s, row.value(catalogue::type), {274, 24, 116, 22});

    m_price = box(group, u"单价框"_s, caption(group, u"预设售价："_s, {12, 58, 70, 22}), {82, 58, 96, 24});
    m_price->setText(row.value(catalogue::price));
    caption(group, u"元"_s, {182, 58, 16, 22});
    m_warning = box(group, u"警告框"_s, caption(group, u"库存警告："_s, {214, 58, 70, 22}), {284, 58, 106, 24});
    m_warning->setText(row.value(catalogue::warning));
    m_spec = box(group, u"规格框"_s, caption(group, u"规格："_s, {12, 92, 70, 22}), {82, 92, 96, 24});
    m_spec->setText(row.value(catalogue::spec));
    // Drawn as an underlined link, but it is an ordinary button that opens the pack-size group.
    auto* addSize = button(group, u"添加规格"_s, u"添加规格"_s, {180, 92, 64, 24});
    addSize->setFlat(true);
    addSize->setCursor(Qt::PointingHandCursor);
    addSize->setStyleSheet(u"QPushButton { color: #1a5fb4; text-decoration: underline; border: none; }"_s);
    m_order = box(group, u"备注框"_s, caption(group, u"自设排序："_s, {12, 118, 70, 22}), {82, 118, 96, 22});
    m_order->setText(row.value(catalogue::order));
    for (QWidget* w : std::initializer_list<QWidget*>{m_price, m_warning, m_spec, m_order})
        selectAllOnFocus(w);

    // The pack-size group, shown by "添加规格" over the right half.
    m_packSizeGroup = new QGroupBox(group);
    m_packSizeGroup->setObjectName(u"规格分组框"_s);
    // A child of the info group, placed over its right half at the level of the spec row; it stays
    // hidden until 添加规格 is pressed.
    m_packSizeGroup->setGeometry(250, 84, 144, 58);
    m_packSizeGroup->setStyleSheet(u"QGroupBox { background: #f4f6fa; border: 1px solid #9aa7b8; }"_s);
    QLabel* prompt = caption(m_packSizeGroup, u"请输入或选择规格"_s, {6, 2, 132, 18});
    m_packSizeChoice = new QComboBox(m_packSizeGroup);
    m_packSizeChoice->setObjectName(u"组合框1"_s);
    m_packSizeChoice->setEditable(true);
    // Editable so any size can be typed; NoInsert keeps typed sizes out of the list, and
    // addPackSize reads currentText.
    m_packSizeChoice->setInsertPolicy(QComboBox::NoInsert);
    m_packSizeChoice->addItems({u"1"_s, u"6"_s, u"10"_s, u"12"_s, u"15"_s, u"24"_s, u"48"_s});
    m_packSizeChoice->setGeometry(6, 24, 50, 24);
    m_packSizeChoice->setAccessibleName(u"规格"_s);
    prompt->setBuddy(m_packSizeChoice);
    auto* sizeOk = button(m_packSizeGroup, u"确定"_s, u"确定"_s, {60, 24, 38, 24});
    auto* sizeCancel = button(m_packSizeGroup, u"取消"_s, u"取消"_s, {100, 24, 38, 24});
    m_packSizeGroup->hide();
    connect(addSize, &QPushButton::clicked, this, [this] {
        m_packSizeGroup->show();
        // raise stacks the group above its siblings in the info group.
        m_packSizeGroup->raise();
        m_packSizeChoice->setFocus();
    });
    connect(sizeOk, &QPushButton::clicked, this, &EditArticleWindow::addPackSize);
    // Cancel only hides the group; m_spec keeps its text.
    connect(sizeCancel, &QPushButton::clicked, m_packSizeGroup, &QWidget::hide);

    // The barcodes: a code is scanned or typed into the box; a scanner's Enter adds it.
    const CodeGroup codes = codeGroup(this, {8, 152, 402, 110});
    m_codes = codes.list;
    m_code = codes.box;
    connect(codes.add, &QPushButton::clicked, this, &EditArticleWindow::addCode);
    connect(codes.remove, &QPushButton::clicked, this, &EditArticleWindow::deleteCode);
    // Codes scanned into the four edit boxes are stored at once through addCode instead of being
    // typed into those boxes.
    new BoxScanner(this, {m_price, m_warning, m_spec, m_order}, [this](const QString& code) {
        m_code->setText(code);
        addCode();
    });
    // Fills the list from the database; a failed read leaves it empty and shows a message.
    showCodes();

    auto* save = button(this, u"保存"_s, u"保存"_s, {230, 270, 80, 28});
    auto* close = button(this, u"退出"_s, u"退出"_s, {320, 270, 80, 28});
    connect(save, &QPushButton::clicked, this, &EditArticleWindow::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    m_price->setFocus();
}

bool EditArticleWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Same Enter handling as the add window; the edit window has no price hint and does not
    // reformat the price.
    if (watched == m_code && isEnter(event)) {
        addCode();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void EditArticleWindow::showCodes()
{
    // Cleared first so that a failed read shows an empty list rather than stale codes.
    m_codes->clear();
    // No value when the read fails; otherwise the article's codes.
    const auto codes = m_db.barcodesOf(m_id);
    if (!codes) {
        showMessage(u"读取条码失败"_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    m_codes->addItems(*codes);
}

void EditArticleWindow::addCode()
{
    const QString code = barcodeText(m_code->text());
    // attachBarcode checks the format and stores the code in one transaction; a code this article
    // already carries counts as success and is not stored twice.
    if (const auto refused = attachBarcode(m_db, code, m_id)) {
        warn(this, *refused, m_code);
        return;
    }
    m_code->clear();
    // Reloaded from the database so the list shows exactly what was stored.
    showCodes();
    m_code->setFocus();
}

void EditArticleWindow::deleteCode()
{
    const QListWidgetItem* item = m_codes->currentItem();
    if (!item) {
        showMessage(u"请选中要删除的条码"_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    }
    // The code is deleted by its text; the list is reloaded whether or not this worked, so it
    // always matches the database.
    if (!m_db.deleteBarcode(item->text()))
        showMessage(u"删除条码失败"_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
    showCodes();
}

void EditArticleWindow::addPackSize()
{
    // Trimmed so a size typed with blanks around it still counts.
    const QString size = m_packSizeChoice->currentText().trimmed();
    if (size.isEmpty()) {
        warn(this, u"没有输入数据"_s, m_packSizeChoice);
        return;
    }
    // The size must read as a number above 0 and pass typedNumber, so 0 is refused here.
    if (readNumber(size) <= 0 || !typedNumber(size)) {
        warn(this, u"规格必须是大于0的数字，请重新输入！"_s, m_packSizeChoice);
        return;
    }
    // withPackSize appends the size after a backslash, so spec 10 with size 6 becomes 10\6; it is
    // stored only when 保存 is pressed.
    m_spec->setText(withPackSize(m_spec->text(), size));
    m_packSizeGroup->hide();
}

void EditArticleWindow::save()
{
    // Type and name stay empty because editArticle neither checks nor changes them.
    const ArticleForm form{{}, {}, m_price->text(), m_warning->text(), m_spec->text(), m_order->text()};
    const CatalogueResult result = editArticle(m_db, m_id, form);
    const QString message = editMessage(result);
    switch (result) {
    case CatalogueResult::Done:
        // A successful change is reported first and then closes the window; Failed below keeps it
        // open.
        showMessage(message, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        accept();
        return;
    case CatalogueResult::Failed:
        showMessage(message, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    case CatalogueResult::WarningEmpty:
    case CatalogueResult::WarningNotANumber:
        warn(this, message, m_warning);
        return;
    // Only the two price results reach this branch, since editArticle returns no other failures;
    // both send the focus to the price box.
    default:
        warn(this, message, m_price);
        return;
    }
}

} // namespace tavrin
