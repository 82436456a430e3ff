#pragma once

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class TextList;

// "分组框5", the sale entry: the selected article, the quantity, the cart and the money boxes.
class SalePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit SalePanel(QWidget* parent = nullptr);
    // Places the controls for the main window's client height h.
    void layoutFor(int h);

    QLabel* type;          // 标签26
    QLabel* name;          // 标签24
    QLabel* price;         // 标签18
    QComboBox* quantity;   // 组合框1
    QPushButton* add;      // 按钮2
    QPushButton* remove;   // 超级按钮1
    TextList* cart;        // 超级列表框3
    QGroupBox* cashBox;    // 分组框7
    QLineEdit* cash;       // 编辑框2
    QLineEdit* due;        // 编辑框3
    QLineEdit* change;     // 编辑框6
    QPushButton* cancel;   // 超级按钮2
    QPushButton* checkout; // 按钮1
    // 收款方式: one button per payment method (现金 first), one of them pressed at a time.
    QList<QPushButton*> methods;
    QLabel* methodTakings; // the shift's takings per method
};

// "分组框8", the counting panel: the walk over the goods list and the differences found.
class CountPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CountPanel(QWidget* parent = nullptr);
    void layoutFor(int h);
    // Shows or hides the controls of the walk (labels, count box, previous and next).
    void showWalk(bool shown);

    QCheckBox* customOrder; // 选择框1
    QPushButton* start;     // 超级按钮3
    QLabel* type;           // 标签41
    QLabel* name;           // 标签39
    QLabel* bar;            // 标签37
    QLineEdit* counted;     // 编辑框5
    QPushButton* previous;  // 按钮3
    QPushButton* next;      // 按钮5
    TextList* differences;  // 超级列表框4
    QGroupBox* buttonBox;   // 分组框9
    QLineEdit* total;       // 编辑框4
    QPushButton* clear;     // 超级按钮4
    QPushButton* save;      // 按钮4
    QComboBox* method;      // 收款方式 of the differences: 现金 unless chosen otherwise

private:
    QList<QWidget*> m_walk;
    QLabel* m_methodCaption;
};

} // namespace tavrin
