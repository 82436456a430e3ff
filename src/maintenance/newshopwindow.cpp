/*
 * Builds the first-run dialog with three ways to get a shop: create the owner's own, use an
 * existing one from a folder or a database server, or create the demo café. The radio buttons' ids
 * 0 to 2 switch the stacked pages in the same order. 确定 runs the helper for the checked choice,
 * and the dialog is accepted only when that helper returns true after setting m_chosenFolder. Each
 * failure shows a message and leaves the dialog open with everything typed kept.
 */
#include "newshopwindow.h"

#include "ui/messagebox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// Gives the box the same object and accessible name; with password true the typed text is hidden.
QLineEdit* textBox(const QString& name, QWidget* parent, bool password = false)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(name);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// A radio button whose text is also its object and accessible name.
QRadioButton* choice(const QString& text, QWidget* parent)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(text);
    button->setAccessibleName(text);
    return button;
}

} // namespace

NewShopWindow::NewShopWindow(QString folder, QString shippedFolder, ShopFiller demoFiller, QWidget* parent)
    : QDialog(parent), m_folder(std::move(folder)), m_shippedFolder(std::move(shippedFolder)),
      m_demoFiller(std::move(demoFiller))
{
    setWindowTitle(u"新建店铺"_s);
    setObjectName(u"新建店铺"_s);
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    auto* welcome = new QLabel(u"欢迎使用 Tavrin！这里还没有店铺，请选择："_s, this);
    welcome->setWordWrap(true);
    layout->addWidget(welcome);

    m_own = choice(u"新建我的店铺"_s, this);
    m_existing = choice(u"使用已有的店铺"_s, this);
    m_demo = choice(u"打开演示店铺"_s, this);
    auto* choices = new QButtonGroup(this);
    auto* choiceRow = new QHBoxLayout;
    int index = 0;
    // Ids follow the order own, existing, demo, which must match the order the pages are added to
    // m_pages, because idClicked passes the id straight to setCurrentIndex.
    for (QRadioButton* button : {m_own, m_existing, m_demo}) {
        choices->addButton(button, index++);
        choiceRow->addWidget(button);
    }
    choiceRow->addStretch();
    layout->addLayout(choiceRow);

    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    // A new shop of the owner's own.
    auto* own = new QWidget(m_pages);
    auto* ownForm = new QFormLayout(own);
    m_shopName = textBox(u"店铺名称"_s, own);
    m_ownerPassword = textBox(u"老板密码"_s, own, true);
    m_ownerConfirmation = textBox(u"再次输入老板密码"_s, own, true);
    m_staffName = textBox(u"值班员用户名"_s, own);
    m_staffPassword = textBox(u"值班员密码"_s, own, true);
    m_staffConfirmation = textBox(u"再次输入值班员密码"_s, own, true);
    m_barOnly = new QCheckBox(u"只有吧台，不设仓库"_s, own);
    m_barOnly->setObjectName(u"只有吧台"_s);
    m_barOnly->setAccessibleName(u"只有吧台，不设仓库"_s);
    ownForm->addRow(u"店铺名称："_s, m_shopName);
    ownForm->addRow(u"老板（BOSS）密码："_s, m_ownerPassword);
    ownForm->addRow(u"再输一次："_s, m_ownerConfirmation);
    ownForm->addRow(u"第一位值班员："_s, m_staffName);
    ownForm->addRow(u"值班员密码："_s, m_staffPassword);
    ownForm->addRow(u"再输一次："_s, m_staffConfirmation);
    ownForm->addRow(QString(), m_barOnly);
    m_pages->addWidget(own);

    // A shop that exists: its program folder, or its database on a server.
    auto* existing = new QWidget(m_pages);
    auto* existingLayout = new QVBoxLayout(existing);
    m_fromFolder = choice(u"店铺文件夹"_s, existing);
    m_fromServer = choice(u"数据库服务器"_s, existing);
    // Folder is the preselected source for an existing shop.
    m_fromFolder->setChecked(true);
    m_existingFolder = textBox(u"已有店铺的文件夹"_s, existing);
    auto* browse = new QPushButton(u"选择…"_s, existing);
    browse->setObjectName(u"选择文件夹"_s);
    browse->setAccessibleName(u"选择店铺文件夹"_s);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_fromFolder);
    folderRow->addWidget(m_existingFolder, 1);
    folderRow->addWidget(browse);
    existingLayout->addLayout(folderRow);
    m_server = textBox(u"服务器地址"_s, existing);
    m_server->setPlaceholderText(u"postgresql://用户@主机:5432/数据库"_s);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(m_fromServer);
    serverRow->addWidget(m_server, 1);
    existingLayout->addLayout(serverRow);
    auto* serverNote = new QLabel(u"服务器的密码请写在 ~/.pgpass 里，不要写在地址里。"_s, existing);
    serverNote->setWordWrap(true);
    existingLayout->addWidget(serverNote);
    existingLayout->addStretch();
    m_pages->addWidget(existing);

    // The demo café.
    auto* demo = new QLabel(u"演示店铺是一家开了一周的网吧：有商品、员工和销售记录，可以随意试用。"_s
                            u"以后要开自己的店铺，用另一个程序文件夹（--home）新建即可。"_s,
                            m_pages);
    demo->setWordWrap(true);
    demo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_pages->addWidget(demo);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(u"确 定"_s, this);
    ok->setObjectName(u"确定"_s);
    ok->setAccessibleName(u"确定"_s);
    ok->setDefault(true);
    auto* quit = new QPushButton(u"退 出"_s, this);
    quit->setObjectName(u"退出"_s);
    quit->setAccessibleName(u"退出"_s);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    layout->addLayout(buttons);

    connect(choices, &QButtonGroup::idClicked, m_pages, &QStackedWidget::setCurrentIndex);
    connect(browse, &QPushButton::clicked, this, &NewShopWindow::chooseFolder);
    // Typing in a box checks its source's radio, so the source used follows the box last typed in.
    // chooseFolder's setText emits no textEdited, which is why it checks the radio itself.
    connect(m_existingFolder, &QLineEdit::textEdited, m_fromFolder, [this] { m_fromFolder->setChecked(true); });
    connect(m_server, &QLineEdit::textEdited, m_fromServer, [this] { m_fromServer->setChecked(true); });
    connect(ok, &QPushButton::clicked, this, &NewShopWindow::makeShop);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // Start on the own-shop page with the focus in the shop name.
    m_own->setChecked(true);
    m_pages->setCurrentIndex(0);
    m_shopName->setFocus();
}

void NewShopWindow::chooseFolder()
{
    // An empty result means the folder dialog was cancelled; the box keeps its text.
    const QString chosen = QFileDialog::getExistingDirectory(this, u"选择已有店铺的文件夹"_s, QDir::homePath());
    if (chosen.isEmpty())
        return;
    m_existingFolder->setText(QDir::toNativeSeparators(chosen));
    m_fromFolder->setChecked(true);
}

void NewShopWindow::makeShop()
{
    // Own and existing are tested first; any other state creates the demo shop.
    const bool made = m_own->isChecked() ? makeOwnShop() : m_existing->isChecked() ? useExistingShop() : makeDemoShop();
    if (made)
        accept();
}

bool NewShopWindow::makeOwnShop()
{
    // The brace order must match NewShopChoices: name, owner password and its repeat, staff name,
    // staff password and its repeat, bar only.
    const NewShopChoices choices{m_shopName->text(),    m_ownerPassword->text(), m_ownerConfirmation->text(),
                                 m_staffName->text(),   m_staffPassword->text(), m_staffConfirmation->text(),
                                 m_barOnly->isChecked()};
    // What the owner typed wrong is told before anything is written, and nothing typed is lost.
    if (const QString problem = newShopChoicesProblem(choices); !problem.isEmpty()) {
        showMessage(problem, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return false;
    }
    QString error;
    // The new shop is made in m_folder; on failure createShop's error text is shown under the
    // heading.
    if (!createShop(m_folder, m_shippedFolder, choices, &error)) {
        showMessage(u"新建店铺失败！\n"_s + error, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
        return false;
    }
    m_chosenFolder = m_folder;
    // Both names are trimmed for this message only; choices holds them as they were typed.
    showMessage(u"店铺“"_s + choices.shopName.trimmed() + u"”已建好，请用 BOSS 或 "_s + choices.staffName.trimmed() +
                    u" 登录。"_s,
                MessageIcon::Information, QMessageBox::Ok, kDefaultMessageTitle, this);
    return true;
}

bool NewShopWindow::useExistingShop()
{
    QString error;
    // The server choice needs only a non-empty address. On success joinServerShop was given the
    // program folder, and that folder becomes the chosen one.
    if (m_fromServer->isChecked()) {
        const QString server = m_server->text().trimmed();
        if (server.isEmpty()) {
            showMessage(u"请输入数据库服务器的地址！"_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle,
                        this);
            return false;
        }
        if (!joinServerShop(m_folder, m_shippedFolder, server, &error)) {
            showMessage(error, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
            return false;
        }
        m_chosenFolder = m_folder;
        return true;
    }
    // Normalises the typed path and makes it absolute against the working directory; typed
    // "shops\..\cafe" with working directory /home/u becomes /home/u/cafe. The emptiness test
    // below uses the raw text.
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(m_existingFolder->text().trimmed()));
    if (m_existingFolder->text().trimmed().isEmpty()) {
        showMessage(u"请选择已有店铺的文件夹！"_s, MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        return false;
    }
    const QString absolute = QDir(folder).absolutePath();
    // Only a folder that checkShopFolder accepts becomes the chosen folder; otherwise its error
    // text is shown as it comes.
    if (!checkShopFolder(absolute, &error)) {
        showMessage(error, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
        return false;
    }
    m_chosenFolder = absolute;
    return true;
}

bool NewShopWindow::makeDemoShop()
{
    QStringList report;
    QString error;
    // The demo is made in m_folder with the demo filler; report receives the lines about its
    // accounts.
    if (!createShop(m_folder, m_shippedFolder, m_demoFiller, &report, &error)) {
        showMessage(u"新建演示店铺失败！\n"_s + error, MessageIcon::Error, QMessageBox::Ok, kDefaultMessageTitle, this);
        return false;
    }
    // The loop below translates fixed English phrases of the report: "staff account: X  password:
    // Y" becomes "员工 X，密码：Y". A line with any other wording stays as it is.
    m_chosenFolder = m_folder;
    // The accounts of the demo café, told in the window's language.
    for (QString& line : report)
        line.replace(u"owner: BOSS  initial password: "_s, u"老板 BOSS，初始密码："_s)
            .replace(u"staff account: "_s, u"员工 "_s)
            .replace(u"  password: "_s, u"，密码："_s)
            .replace(u"on duty now: "_s, u"现在值班："_s);
    showMessage(u"演示店铺已建好，可用以下账号登录：\n"_s + report.join(u'\n'), MessageIcon::Information,
                QMessageBox::Ok, kDefaultMessageTitle, this);
    return true;
}

} // namespace tavrin
