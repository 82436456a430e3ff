#pragma once

#include "shopcreation.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace tavrin {

// The first start: the program folder holds no shop yet. The owner makes a new shop of his own,
// uses a shop that exists (a program folder chosen with a folder dialog, or a shop database on a
// server), or opens the demo café. Accepted, programFolder() is the folder to run on.
class NewShopWindow : public QDialog {
    Q_OBJECT
public:
    // folder is where a new shop goes; the shipped files come from shippedFolder; demoFiller fills
    // the demo café.
    NewShopWindow(QString folder, QString shippedFolder, ShopFiller demoFiller, QWidget* parent = nullptr);

    QString programFolder() const { return m_chosenFolder; }

private:
    void chooseFolder();
    void makeShop();
    bool makeOwnShop();
    bool useExistingShop();
    bool makeDemoShop();

    QString m_folder;
    QString m_shippedFolder;
    ShopFiller m_demoFiller;
    QString m_chosenFolder;

    QRadioButton* m_own = nullptr;
    QRadioButton* m_existing = nullptr;
    QRadioButton* m_demo = nullptr;
    QStackedWidget* m_pages = nullptr;

    QLineEdit* m_shopName = nullptr;
    QLineEdit* m_ownerPassword = nullptr;
    QLineEdit* m_ownerConfirmation = nullptr;
    QLineEdit* m_staffName = nullptr;
    QLineEdit* m_staffPassword = nullptr;
    QLineEdit* m_staffConfirmation = nullptr;
    QCheckBox* m_barOnly = nullptr;

    QRadioButton* m_fromFolder = nullptr;
    QRadioButton* m_fromServer = nullptr;
    QLineEdit* m_existingFolder = nullptr;
    QLineEdit* m_server = nullptr;
};

} // namespace tavrin
