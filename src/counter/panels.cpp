/*
 * Builds the two side panels of the counter window: the sale panel with the selected article, the
 * quantity, the cart, the cash boxes and the payment method buttons, and the counting panel with
 * the walk controls, the differences list and its total. The constructors create every control as
 * a child, with fixed x positions and the object names that other code looks controls up by.
 * layoutFor then places the parts whose vertical position depends on the client height; until it
 * runs, the cart, the lists and the boxes below them have no set geometry. The counting panel
 * starts with its walk controls hidden.
 */
#include "panels.h"

#include "booking.h"
#include "ui/textlist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// Each helper creates its widget with the panel or a box as its Qt parent, which owns and deletes
// it. Captions are 20 pixels high and 70 wide unless a width is given.
QLabel* caption(QWidget* parent, const QString& text, int x, int y, int width = 70)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 20);
    return label;
}

QLabel* value(QWidget* parent, const QString& name, int x, int y, int width)
{
    auto* label = new QLabel(parent);
    // Plain text keeps an article's name from being read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setGeometry(x, y, width, 20);
    label->setStyleSheet(u"color: #1d3f6e; font-weight: bold;"_s);
    return label;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Without auto-default, the button does not become the default button that Enter presses in a
    // dialog.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Columns of the cart and of the counting list.
QList<ListColumn> lineColumns()
{
    return {{u"ID"_s, 0},  {u"名称"_s, 90}, {u"件数"_s, 40, Qt::AlignRight},
            {u"件"_s, 25}, {u"单价"_s, 0},  {u"类型"_s, 0}};
}

} // namespace

SalePanel::SalePanel(QWidget* parent) : QGroupBox(u"销售录入"_s, parent)
{
    setObjectName(u"分组框5"_s);
    caption(this, u"类 型："_s, 8, 24);
    type = value(this, u"标签26"_s, 62, 24, 120);
    caption(this, u"名 称："_s, 8, 46);
    name = value(this, u"标签24"_s, 62, 46, 120);
    caption(this, u"单 价："_s, 8, 68);
    price = value(this, u"标签18"_s, 62, 68, 120);
    QLabel* quantityCaption = caption(this, u"购买数量："_s, 8, 92);
    quantity = new QComboBox(this);
    quantityCaption->setBuddy(quantity); // a screen reader names the box by its caption
    quantity->setObjectName(u"组合框1"_s);
    quantity->setEditable(true);
    // The list offers 1 to 10. Because the box is editable, it also takes any other whole number
    // the validator lets through, negative ones included.
    for (int i = 1; i <= 10; ++i)
        quantity->addItem(QString::number(i));
    quantity->setValidator(new QIntValidator(-99999, 99999, quantity));
    quantity->setGeometry(78, 90, 64, 24);
    quantity->setAccessibleName(u"购买数量"_s);
    // The box typed into is what a screen reader meets; it says what it is, not only its value.
    quantity->lineEdit()->setAccessibleName(u"购买数量"_s);
    caption(this, u":件"_s, 146, 92, 30);
    add = button(this, u"按钮2"_s, u"添 加"_s);
    add->setGeometry(10, 118, 80, 26);
    remove = button(this, u"超级按钮1"_s, u"删 除"_s);
    remove->setGeometry(100, 118, 80, 26);

    cart = new TextList(lineColumns(), this);
    cart->setObjectName(u"超级列表框3"_s);
    cart->setAccessibleName(u"购物列表"_s);

    cashBox = new QGroupBox(this);
    cashBox->setObjectName(u"分组框7"_s);
    // Each entry gives the caption, the object name, the address of the member to fill and the
    // row's y inside the cash box. The loop writes each new edit through that address, so cash,
    // due and change are only set once the loop ends.
    const std::tuple<QString, QString, QLineEdit**, int> boxes[] = {
        {u"收到现金："_s, u"编辑框2"_s, &cash, 4},
        {u"应付金额："_s, u"编辑框3"_s, &due, 30},
        {u"找零："_s, u"编辑框6"_s, &change, 56},
    };
    // Each accessible name is the caption with its last character, the full-width colon, chopped
    // off: "找零：" gives "找零".
    for (const auto& [text, objectName, target, y] : boxes) {
        // Captions sit 2 pixels below their 24-pixel edit so the text lines up with it.
        caption(cashBox, text, 2, y + 2, 66);
        *target = edit(cashBox, objectName);
        (*target)->setGeometry(68, y, 64, 24);
        (*target)->setAlignment(Qt::AlignRight);
        (*target)->setAccessibleName(text.chopped(1));
        caption(cashBox, u"元"_s, 136, y + 2, 20);
    }
    // Due and change are filled by the program, not typed.
    due->setReadOnly(true);
    change->setReadOnly(true);
    due->setStyleSheet(u"color: #b03020; font-weight: bold;"_s);
    change->setStyleSheet(u"color: #27805f; font-weight: bold;"_s);
    cancel = button(cashBox, u"超级按钮2"_s, u"取消交易"_s);
    cancel->setGeometry(0, 84, 72, 28);
    checkout = button(cashBox, u"按钮1"_s, u"收 款[←┘]"_s);
    checkout->setGeometry(76, 84, 84, 28);

    auto* methodGroup = new QButtonGroup(this);
    // Exclusive: pressing one payment method releases the one pressed before.
    methodGroup->setExclusive(true);
    for (const QString& method : paymentMethods()) {
        auto* b = button(this, u"收款方式"_s + method, method);
        b->setCheckable(true);
        b->setAccessibleName(u"收款方式："_s + method);
        // Without focus, a click on a method leaves keyboard focus where the cashier was typing.
        b->setFocusPolicy(Qt::NoFocus);
        methodGroup->addButton(b);
        methods.append(b);
    }
    // The first method starts pressed, so a method is chosen from the start.
    methods.first()->setChecked(true);
    methodTakings = new QLabel(this);
    methodTakings->setObjectName(u"收款方式合计"_s);
    methodTakings->setTextFormat(Qt::PlainText);
    methodTakings->setAccessibleName(u"本班各收款方式金额"_s);
    methodTakings->setWordWrap(true);
    methodTakings->setStyleSheet(u"color: #1d3f6e;"_s);
}

void SalePanel::layoutFor(int h)
{
    // The cart gives up the room of the payment methods and their takings, above the cash box.
    cart->setGeometry(5, 146, 175, std::max(40, h - 532));
    // For h = 700 the cart is 168 high from y 146, the takings label sits at 318, the method
    // buttons at 352 and the cash box at 380. The cart keeps at least 40 pixels however small h
    // is.
    methodTakings->setGeometry(8, h - 382, 175, 32);
    int x = 8;
    for (QPushButton* b : std::as_const(methods)) {
        // A method name longer than two characters gets the wider 52-pixel button; the buttons run
        // left to right, 3 pixels apart.
        const int width = b->text().size() > 2 ? 52 : 38;
        b->setGeometry(x, h - 348, width, 24);
        x += width + 3;
    }
    cashBox->setGeometry(15, h - 320, 160, 114);
}

CountPanel::CountPanel(QWidget* parent) : QGroupBox(u"清点录入"_s, parent)
{
    setObjectName(u"分组框8"_s);
    customOrder = new QCheckBox(u"按自设排序清点"_s, this);
    customOrder->setObjectName(u"选择框1"_s);
    customOrder->setGeometry(10, 24, 170, 22);
    start = button(this, u"超级按钮3"_s, u"[开始清点]"_s);
    start->setGeometry(10, 52, 170, 30);

    // m_walk gathers the controls of the walk so that showWalk hides and shows them together. They
    // take the same place as the checkbox and the start button above.
    m_walk << caption(this, u"类 型："_s, 8, 24);
    type = value(this, u"标签41"_s, 62, 24, 120);
    m_walk << type << caption(this, u"名 称："_s, 8, 46);
    name = value(this, u"标签39"_s, 62, 46, 120);
    m_walk << name << caption(this, u"吧 台："_s, 8, 68);
    bar = value(this, u"标签37"_s, 62, 68, 120);
    m_walk << bar << caption(this, u"清点数量："_s, 8, 92);
    counted = edit(this, u"编辑框5"_s);
    counted->setGeometry(78, 90, 64, 24);
    counted->setAlignment(Qt::AlignRight);
    counted->setAccessibleName(u"清点数量"_s);
    // Same range as the sale quantity, so a negative count can be typed.
    counted->setValidator(new QIntValidator(-99999, 99999, counted));
    m_walk << counted << caption(this, u":件"_s, 146, 92, 30);
    previous = button(this, u"按钮3"_s, u"上一个"_s);
    previous->setGeometry(10, 118, 70, 26);
    next = button(this, u"按钮5"_s, u"下一个[←┘]"_s);
    next->setGeometry(86, 118, 94, 26);
    m_walk << previous << next;

    differences = new TextList(lineColumns(), this);
    differences->setObjectName(u"超级列表框4"_s);
    differences->setAccessibleName(u"清点差异列表"_s);

    buttonBox = new QGroupBox(this);
    buttonBox->setObjectName(u"分组框9"_s);
    caption(buttonBox, u"合计金额："_s, 2, 6, 66);
    total = edit(buttonBox, u"编辑框4"_s);
    total->setGeometry(68, 4, 64, 24);
    total->setReadOnly(true);
    total->setAlignment(Qt::AlignRight);
    total->setAccessibleName(u"合计金额"_s);
    caption(buttonBox, u"元"_s, 136, 6, 20);
    clear = button(buttonBox, u"超级按钮4"_s, u"清空列表"_s);
    clear->setGeometry(0, 36, 76, 28);
    save = button(buttonBox, u"按钮4"_s, u"关 闭"_s);
    save->setGeometry(82, 36, 76, 28);
    // The caption is placed at y 0 for now; layoutFor moves it and the combo box to their
    // height-dependent place.
    m_methodCaption = caption(this, u"差额收款："_s, 8, 0, 70);
    method = new QComboBox(this);
    method->setObjectName(u"清点收款方式"_s);
    method->setAccessibleName(u"清点差额的收款方式"_s);
    method->addItems(paymentMethods());
    // The panel opens with the walk hidden; showWalk(true) brings its controls into view.
    showWalk(false);
}

void CountPanel::layoutFor(int h)
{
    // h = 700 gives the differences list 238 pixels, and it never drops below 40.
    differences->setGeometry(5, 146, 175, std::max(40, h - 462));
    m_methodCaption->move(10, h - 310);
    method->setGeometry(80, h - 312, 90, 24);
    buttonBox->setGeometry(15, h - 280, 160, 72);
}

void CountPanel::showWalk(bool shown)
{
    for (QWidget* w : m_walk)
        w->setVisible(shown);
    // The buttons are disabled as well as hidden, so a disabled previous or next ignores clicks
    // while the walk is off.
    previous->setEnabled(shown);
    next->setEnabled(shown);
}

} // namespace tavrin
