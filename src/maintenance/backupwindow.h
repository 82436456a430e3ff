#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace tavrin {

class ShopDatabase;
class ShopFolder;
class Settings;

// "数据备份": a consistent copy of the shop database into a chosen folder under a chosen name. A
// target that is, or would be read as, a file of the running shop is refused; so is a folder
// outside the program folder unless bossMode.
class BackupWindow : public QDialog {
    Q_OBJECT
public:
    BackupWindow(ShopDatabase& db, const ShopFolder& folder, const Settings& settings, QWidget* parent = nullptr,
                 bool bossMode = false);

    // Asks for a folder (title given); empty when cancelled. The platform's folder chooser by
    // default; tests answer themselves.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& title)>;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

private:
    void chooseFolder();
    void startBackup();
    // "复制到…": the newest sound backup into a folder the owner chooses, checked there.
    void copyNewest();

    ShopDatabase& m_db;
    const ShopFolder& m_shop;
    const Settings& m_settings;
    bool m_bossMode;
    QLineEdit* m_folder;
    QLineEdit* m_name;
    FolderChooser m_chooseFolder;
};

// The platform's folder chooser.
QString chooseFolderDialog(QWidget* parent, const QString& title);

} // namespace tavrin
