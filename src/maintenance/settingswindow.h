#pragma once

#include <QDialog>

class QGroupBox;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace tavrin {

class ShopDatabase;
class ShopFolder;
class Settings;

// "软件设置": the sort order of the goods list (anyone), the operating mode and the automatic
// backup of the handover (boss mode only). "保存" writes them and asks whether to end the program
// so that they take effect: the window ends with EndProgram when the answer is yes.
class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    enum Result { Cancelled = QDialog::Rejected, Saved = QDialog::Accepted, EndProgram = 2 };

    SettingsWindow(const ShopFolder& folder, const Settings& settings, bool bossMode, QWidget* parent = nullptr);

    // Asks for a folder (title given); empty when cancelled. The platform's chooser by default.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& title)>;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
    // The shop whose journal (管理日志) notes every setting the window changes; none by default.
    void setJournal(ShopDatabase* db) { m_journal = db; }

private:
    void save();

    const Settings& m_settings;
    QList<std::pair<QRadioButton*, QString>> m_sorts;
    QRadioButton* m_twoLocations;
    QRadioButton* m_barOnly;
    QLineEdit* m_backupFolder;
    QLineEdit* m_backupDays;
    QCheckBox* m_saleMessage;
    FolderChooser m_chooseFolder;
    ShopDatabase* m_journal = nullptr;
};

} // namespace tavrin
