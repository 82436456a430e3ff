#pragma once

#include <QDialog>

class QCheckBox;

namespace tavrin {

class ShopDatabase;
class ShopFolder;

// "数据初始化": empties the checked tables of the shop database. Accepted when the initialisation
// ran (the goods list must then be refilled).
class InitialisationWindow : public QDialog {
    Q_OBJECT
public:
    InitialisationWindow(ShopDatabase& db, const ShopFolder& folder, QWidget* parent = nullptr);

private:
    void initialise();

    ShopDatabase& m_db;
    const ShopFolder& m_shop;
    QCheckBox* m_transfers;
    QCheckBox* m_handovers;
    QCheckBox* m_purchases;
    QCheckBox* m_staff;
    QCheckBox* m_articles;
    QCheckBox* m_sales;
};

} // namespace tavrin
