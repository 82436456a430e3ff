/*
 * Shows six check boxes for 数据初始化 in a two-row grid. On 初始化 it asks for confirmation, passes the
 * ticked boxes to initialiseData, and reports failure or success. The dialog is accepted only
 * after a run that succeeded, which includes a run with nothing ticked; a failure leaves it open.
 */
#include "initialisationwindow.h"

#include "initialisation.h"
#include "ui/messagebox.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

InitialisationWindow::InitialisationWindow(ShopDatabase& db, const ShopFolder& folder, QWidget* parent)
    : QDialog(parent), m_db(db), m_shop(folder)
{
    setWindowTitle(u"数据初始化"_s);
    setFixedSize(375, 212);
    auto* group = new QGroupBox(u"数据信息："_s, this);
    group->setObjectName(u"数据信息："_s);
    group->setGeometry(14, 10, 347, 96);
    // Places a box in a three-column grid inside the group at x = 16 + 110·column and y = 24 +
    // 32·row, so column 2, row 1 sits at (236, 56).
    auto box = [group](const QString& name, const QString& text, int column, int row) {
        auto* b = new QCheckBox(text, group);
        b->setObjectName(name);
        b->setGeometry(16 + column * 110, 24 + row * 32, 106, 24);
        return b;
    };
    m_transfers = box(u"选择框1"_s, u"清空 加货记录"_s, 0, 0);
    m_handovers = box(u"选择框2"_s, u"清空 交班情况"_s, 1, 0);
    m_purchases = box(u"选择框3"_s, u"清空 入货记录"_s, 2, 0);
    m_staff = box(u"选择框6"_s, u"清空 员工信息"_s, 0, 1);
    m_articles = box(u"选择框5"_s, u"清空 所有商品"_s, 1, 1);
    m_sales = box(u"选择框7"_s, u"清空 销售记录"_s, 2, 1);

    auto* notice = new QLabel(u"注意：勾选以上内容的数据将被清空，请慎重操作！"_s, this);
    notice->setGeometry(14, 114, 347, 22);
    notice->setStyleSheet(u"color: #c0392b;"_s);
    auto* start = new QPushButton(u"初始化"_s, this);
    start->setObjectName(u"初始化"_s);
    start->setGeometry(90, 152, 90, 32);
    auto* close = new QPushButton(u"关闭"_s, this);
    close->setObjectName(u"关闭"_s);
    close->setGeometry(195, 152, 90, 32);
    // Close, not 初始化, is the default button, so Enter never starts the deletion.
    close->setDefault(true);
    connect(start, &QPushButton::clicked, this, &InitialisationWindow::initialise);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void InitialisationWindow::initialise()
{
    if (showMessage(u"初始化数据,所选的项目数据将被清空,确定要执行些操作吗?"_s, MessageIcon::Warning,
                    QMessageBox::Ok | QMessageBox::Cancel, kDefaultMessageTitle, this) != QMessageBox::Ok)
        return;
    // The brace order must match InitialisationChoice's fields: transfers, handovers, purchases,
    // staff, articles, sales.
    const InitialisationChoice choice{m_transfers->isChecked(), m_handovers->isChecked(), m_purchases->isChecked(),
                                      m_staff->isChecked(),     m_articles->isChecked(),  m_sales->isChecked()};
    const InitialisationOutcome outcome = initialiseData(m_db, m_shop, choice);
    if (!outcome.done) {
        showMessage(u"初始化失败!!!\n"_s + outcome.why, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle,
                    this);
        return;
    }
    QString text = u"初始化完成!!!"_s;
    // The backup path is empty when nothing was ticked; otherwise its folder and its file name are
    // shown on separate lines.
    if (!outcome.backup.isEmpty())
        text += u"\n清空前的数据已备份在文件夹 "_s +
                QDir::toNativeSeparators(QFileInfo(outcome.backup).absolutePath()) + u" 中：\n"_s +
                QFileInfo(outcome.backup).fileName();
    showMessage(text, MessageIcon::Information, QMessageBox::Ok, kDefaultMessageTitle, this);
    accept();
}

} // namespace tavrin
