#pragma once

#include "store/operationlog.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class ShopDatabase;

// The article a move to the bar starts from, as the goods list shows it.
struct ReplenishArticle {
    QString id;
    QString type;
    QString name;
    QString warehouse; // the warehouse stock shown
    QString spec;      // 规格, the pack sizes
};

// What the replenishment window needs from the main window.
struct ReplenishHost {
    std::function<QString()> user;
    std::function<void(const QList<LogEntry>&)> appendLog;
    std::function<void()> refillGoods;
};

// "加货数量输入": moves packs × pack size pieces of one article from the warehouse to the bar.
// "确 定" is open only while the pieces fit into the warehouse stock shown. Accepted once booked.
class ReplenishWindow : public QDialog {
    Q_OBJECT
public:
    ReplenishWindow(ShopDatabase& db, ReplenishArticle article, ReplenishHost host, QWidget* parent = nullptr);

    QLineEdit* packsBox() const { return m_packs; }
    QComboBox* packSizeBox() const { return m_packSize; }
    QLabel* piecesLabel() const { return m_pieces; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    double pieces() const;
    void updatePieces();
    void confirm();

    ShopDatabase& m_db;
    ReplenishArticle m_article;
    ReplenishHost m_host;
    QLineEdit* m_packs;
    QComboBox* m_packSize;
    QLabel* m_pieces;
    QPushButton* m_confirm;
};

} // namespace tavrin
