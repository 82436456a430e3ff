/*
 * Dialog that lets the user pick a backup copy, previews it, and hands it to restoreShop. The line
 * edit's text is the single source of the path. Browsing fills it and previews it, finishing an
 * edit previews it, and OK restores it. All three normalise the path the same way. The file
 * chooser can be replaced through setFileChooser; chooseFileDialog is the default.
 */
#include "restorewindow.h"

#include "restore.h"
#include "store/shopfolder.h"
#include "ui/messagebox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// This is the title of both the failure and the success message.
const QString kTitle = u"数据恢复"_s;

QString chooseFileDialog(QWidget* parent, const QString& title)
{
    // Cancelling gives an empty string, and chooseFile then leaves the field as it was.
    return QDir::toNativeSeparators(
        QFileDialog::getOpenFileName(parent, title, {}, u"数据库 (*.mdb *.MDB);;所有文件 (*)"_s));
}

} // namespace

RestoreWindow::RestoreWindow(ShopDatabase& db, const ShopFolder& folder, QWidget* parent)
    : QDialog(parent), m_db(db), m_shop(folder), m_chooseFile(chooseFileDialog)
{
    setWindowTitle(u"数据恢复"_s);
    // Taller than the window of old, for the preview of the chosen copy.
    setFixedSize(345, 300);
    auto* label = new QLabel(u"选择数据库："_s, this);
    label->setGeometry(24, 34, 200, 22);
    m_file = new QLineEdit(this);
    m_file->setObjectName(u"编辑框1"_s);
    m_file->setAccessibleName(u"要恢复的数据库文件"_s);
    m_file->setGeometry(24, 62, 250, 26);
    label->setBuddy(m_file);
    auto* browse = new QPushButton(u".."_s, this);
    browse->setObjectName(u".."_s);
    browse->setAccessibleName(u"选择数据库文件"_s);
    browse->setGeometry(282, 61, 40, 28);
    m_preview = new QLabel(this);
    m_preview->setObjectName(u"备份内容"_s);
    m_preview->setAccessibleName(u"所选备份的内容"_s);
    // Plain text, so names inside the newest sale are shown as written rather than read as markup.
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setWordWrap(true);
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_preview->setGeometry(24, 98, 300, 130);
    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"确定"_s);
    ok->setAccessibleName(u"开始恢复"_s);
    ok->setGeometry(70, 240, 90, 32);
    auto* cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"取消"_s);
    cancel->setAccessibleName(u"取消恢复"_s);
    cancel->setGeometry(185, 240, 90, 32);
    // Cancel is the default button, so pressing Enter does not start a restore.
    cancel->setDefault(true);

    connect(browse, &QPushButton::clicked, this, &RestoreWindow::chooseFile);
    connect(ok, &QPushButton::clicked, this, &RestoreWindow::restore);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // editingFinished fires on Enter or when focus leaves, so a typed path is previewed too.
    connect(m_file, &QLineEdit::editingFinished, this, &RestoreWindow::showPreview);
}

void RestoreWindow::showPreview()
{
    // The same trimming and separator change as restore(), so the preview shows the file that
    // would be restored.
    const QString path = QDir::fromNativeSeparators(m_file->text().trimmed());
    if (path.isEmpty()) {
        m_preview->clear();
        return;
    }
    QString why;
    const auto preview = previewBackup(path, &why);
    m_preview->setText(preview ? previewText(*preview) : u"无法读取所选文件: "_s + why);
}

void RestoreWindow::chooseFile()
{
    const QString chosen = m_chooseFile(this, u"选择之前备份的数据库"_s);
    if (!chosen.isEmpty()) {
        m_file->setText(chosen);
        showPreview();
    }
}

void RestoreWindow::restore()
{
    // On failure the window stays open, and restoreShop has left the database open on its
    // untouched file.
    const RestoreOutcome outcome = restoreShop(m_db, m_shop, QDir::fromNativeSeparators(m_file->text().trimmed()));
    if (!outcome.restored) {
        showMessage(u"数据库恢复失败\n"_s + outcome.why, MessageIcon::Error, QMessageBox::Ok, kTitle, this);
        return;
    }
    // setAside is split into its folder and file name so the user can find the copy of the
    // replaced shop.
    showMessage(u"数据恢复成功，软件即将关闭，请重新启动生效。\n恢复前的数据已保存在文件夹 "_s +
                    QDir::toNativeSeparators(QFileInfo(outcome.setAside).absolutePath()) + u" 中：\n"_s +
                    QFileInfo(outcome.setAside).fileName(),
                MessageIcon::Information, QMessageBox::Ok, kTitle, this);
    // Accepting tells the caller a restore happened and the program must end.
    accept();
}

} // namespace tavrin
