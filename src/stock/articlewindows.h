#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace tavrin {

class ShopDatabase;

// "添加新商品": a new article with its type (an existing one or a new one typed in), name, selling
// price, pack size, sort key, stock warning and barcodes. Accepted once the article is stored.
class AddArticleWindow : public QDialog {
    Q_OBJECT
public:
    AddArticleWindow(ShopDatabase& db, const QStringList& types, QWidget* parent = nullptr);

    QComboBox* typeBox() const { return m_type; }
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* priceBox() const { return m_price; }
    QComboBox* specBox() const { return m_spec; }
    QLineEdit* orderBox() const { return m_order; }
    QLineEdit* warningBox() const { return m_warning; }
    // The new article's barcodes: 添加条码 and 删除条码 change the list, "保存" stores them with
    // the article.
    QListWidget* codeList() const { return m_codes; }
    QLineEdit* codeBox() const { return m_code; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save();
    void addCode();
    void deleteCode();

    ShopDatabase& m_db;
    QComboBox* m_type;
    QLineEdit* m_name;
    QLineEdit* m_price;
    QComboBox* m_spec;
    QLineEdit* m_order;
    QLineEdit* m_warning;
    QListWidget* m_codes;
    QLineEdit* m_code;
};

// "商品信息修改": the selling data of one article of the management list (name and type stay).
// Accepted once the change is stored.
class EditArticleWindow : public QDialog {
    Q_OBJECT
public:
    // row is a row of the management list (columns of namespace catalogue).
    EditArticleWindow(ShopDatabase& db, const QStringList& row, QWidget* parent = nullptr);

    QLineEdit* priceBox() const { return m_price; }
    QLineEdit* warningBox() const { return m_warning; }
    QLineEdit* specBox() const { return m_spec; }
    QLineEdit* orderBox() const { return m_order; }
    QGroupBox* packSizeGroup() const { return m_packSizeGroup; }
    QComboBox* packSizeChoice() const { return m_packSizeChoice; }
    // The article's barcodes: each 添加条码 and 删除条码 is stored at once.
    QListWidget* codeList() const { return m_codes; }
    QLineEdit* codeBox() const { return m_code; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addPackSize();
    void save();
    void showCodes();
    void addCode();
    void deleteCode();

    ShopDatabase& m_db;
    qint64 m_id;
    QLineEdit* m_price;
    QLineEdit* m_warning;
    QLineEdit* m_spec;
    QLineEdit* m_order;
    QGroupBox* m_packSizeGroup;
    QComboBox* m_packSizeChoice;
    QListWidget* m_codes;
    QLineEdit* m_code;
};

} // namespace tavrin
