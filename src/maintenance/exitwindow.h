#pragma once

#include <QDialog>

class QLineEdit;

namespace tavrin {

class ShopDatabase;
class ShopFolder;
class Settings;

// "软件退出": leave directly, leave after a backup into bak, or go back to the program.
class ExitWindow : public QDialog {
    Q_OBJECT
public:
    enum Choice { Cancel = 0, ExitDirectly = 1, ExitAfterBackup = 2 };

    ExitWindow(ShopDatabase& db, const ShopFolder& folder, const Settings& settings, QWidget* parent = nullptr);

private:
    void backupAndExit();

    ShopDatabase& m_db;
    const ShopFolder& m_folder;
    const Settings& m_settings;
    QLineEdit* m_days;
};

} // namespace tavrin
