#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

namespace tavrin {

class ShopDatabase;
class ShopFolder;

// "数据恢复": puts a chosen backup copy in place of the shop database, after showing what the copy
// holds (when it was made, its last handover, its articles and sales). Accepted after a restore
// (the program must then end); a refused file leaves the window open and the shop as it was.
class RestoreWindow : public QDialog {
    Q_OBJECT
public:
    RestoreWindow(ShopDatabase& db, const ShopFolder& folder, QWidget* parent = nullptr);

    // Asks for a file (title given); empty when cancelled. The platform's file chooser by default.
    using FileChooser = std::function<QString(QWidget* parent, const QString& title)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

private:
    void chooseFile();
    void restore();
    // Shows what the chosen copy holds (or why it cannot be read) before it is restored.
    void showPreview();

    ShopDatabase& m_db;
    const ShopFolder& m_shop;
    QLineEdit* m_file;
    QLabel* m_preview;
    FileChooser m_chooseFile;
};

} // namespace tavrin
