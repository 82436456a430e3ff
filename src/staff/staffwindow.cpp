/*
 * Builds the staff-accounts dialog: a two-tab panel (member details with the account buttons, and
 * the rights check boxes) beside a list of the staff accounts. The constructor builds both tabs,
 * chooses the boss or member layout from the StaffAccess it was given, then fills the list.
 * Choosing a row (select) copies that row into the detail fields and the rights boxes. Each button
 * passes the field texts and m_access to a store function and turns the result it returns into a
 * message, cleared fields and a focus. m_refilling is raised while the list is repopulated or
 * deselected, so the selection signals fired then leave the fields as they are.
 */
#include "staffwindow.h"

#include "store/clock.h"
#include "store/shopdatabase.h"
#include "store/words.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// Put into the name box by prepareNewAccount and selected there, so the first keystroke replaces
// it.
const QString kFillInName = u"请填写用户名"_s;

// The rights check boxes by flag position (position 1 first): object name and text.
const std::pair<QString, QString> kRightsBoxes[kFlagCount] = {
    {u"选择框1"_s, u"初始化数据"_s}, {u"选择框2"_s, u"修改老板密码"_s}, {u"选择框3"_s, u"设置员工权限"_s},
    {u"选择框4"_s, u"销售查询"_s},   {u"选择框5"_s, u"库存状态"_s},     {u"选择框6"_s, u"交班情况"_s},
    {u"选择框7"_s, u"商品入库"_s},   {u"选择框8"_s, u"商品管理"_s},     {u"选择框9"_s, u"入货查询"_s},
    {u"选择框10"_s, u"销售统计"_s},  {u"选择框0"_s, u"新增员工"_s},     {u"选择框11"_s, u"数据还原"_s},
    {u"选择框12"_s, u"吧台加货"_s},
};

// Indexes into m_boxes, matching the first two entries of kRightsBoxes; the views show or hide
// these two boxes on their own.
constexpr int kInitialiseBox = 0;
constexpr int kOwnerPasswordBox = 1;

// Only the name and phone columns have a width; the zero-width columns still carry the ID,
// password, ID card, start date and rights flags that select and refill read through staffcolumn.
QList<ListColumn> staffColumns()
{
    return {{u"ID"_s, 0},       {u"名字"_s, 70},    {u"电话"_s, 110}, {u"密码"_s, 0},
            {u"身份证号"_s, 0}, {u"上班日期"_s, 0}, {u"权限"_s, 0}};
}

// The button's object name is its visible text. autoDefault is off so that pressing Enter in a
// line edit does not click a button of the dialog.
QPushButton* buttonAt(QWidget* parent, const QString& text, const QString& accessibleName, const QRect& place)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(text);
    b->setAccessibleName(accessibleName);
    b->setGeometry(place);
    b->setAutoDefault(false);
    return b;
}

// A message box with a single OK button and the default title, used for every result report in
// this file.
void say(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::None)
{
    showMessage(text, icon, QMessageBox::Ok, kDefaultMessageTitle, parent);
}

} // namespace

// Keeps a caption and its box in step, so a field is never half shown.
void StaffWindow::Field::setShown(bool shown) const
{
    label->setVisible(shown);
    box->setVisible(shown);
}

// Every widget is placed by absolute geometry inside the fixed 455×346 dialog.
StaffWindow::StaffWindow(ShopDatabase& db, StaffAccess access, QWidget* parent)
    : QDialog(parent), m_db(db), m_access(std::move(access))
{
    setWindowTitle(u"员工管理"_s);
    setObjectName(u"员工管理"_s);
    setFixedSize(455, 346);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"选择夹1"_s);
    m_tabs->setAccessibleName(u"员工管理和员工权限"_s);
    m_tabs->setGeometry(6, 6, 240, 334);
    auto* memberPage = new QWidget;
    auto* rightsPage = new QWidget;
    m_tabs->addTab(memberPage, u"员工管理"_s);
    m_tabs->addTab(rightsPage, u"员工权限"_s);
    buildMemberTab(memberPage);
    buildRightsTab(rightsPage);

    auto* listGroup = new QGroupBox(u"员工列表"_s, this);
    listGroup->setObjectName(u"员工列表"_s);
    listGroup->setGeometry(252, 6, 197, 334);
    m_list = new TextList(staffColumns(), listGroup);
    m_list->setObjectName(u"超级列表框1"_s);
    m_list->setAccessibleName(u"员工列表"_s);
    m_list->setGeometry(6, 20, 185, 306);
    // Both signals lead to select, so clicking the row that is already current reloads its data
    // after the fields were edited.
    connect(m_list, &TextList::currentRowChanged, this, &StaffWindow::select);
    connect(m_list, &TextList::rowClicked, this, &StaffWindow::select);
    // tabChanged drops the selection, so each tab starts with no member chosen.
    connect(m_tabs, &QTabWidget::currentChanged, this, &StaffWindow::tabChanged);

    // The layout is chosen before refill; refill selects nothing at this point because no row is
    // current yet.
    if (m_access.bossMode)
        showOwnView();
    else
        showMemberView();
    refill();
    // Defaults the start date to today; select later overwrites it with the chosen row's date.
    m_startDate.box->setText(startDateText(Clock::now()));
}

void StaffWindow::buildMemberTab(QWidget* page)
{
    auto* group = new QGroupBox(u"员工信息"_s, page);
    group->setObjectName(u"员工信息"_s);
    group->setGeometry(4, 4, 226, 296);

    // Each field moves y down by 28: the seven fields sit at y = 20, 48 … 188, and the last box
    // ends at 212, above the buttons at 222.
    int y = 20;
    auto field = [&](const QString& caption, const QString& name, bool password) {
        auto* label = new QLabel(caption, group);
        label->setGeometry(8, y + 2, 72, 20);
        auto* box = new QLineEdit(group);
        box->setObjectName(name);
        box->setGeometry(80, y, 138, 24);
        if (password)
            box->setEchoMode(QLineEdit::Password);
        label->setBuddy(box);
        y += 28;
        return Field{label, box};
    };
    m_name = field(u"名字："_s, u"用户名框"_s, false);
    m_old = field(u"原始密码："_s, u"原始密码框"_s, true);
    m_new = field(u"新密码："_s, u"新密码框"_s, true);
    m_confirmation = field(u"确认密码："_s, u"确认密码框"_s, true);
    m_phone = field(u"电话号码："_s, u"电话框"_s, false);
    m_idCard = field(u"身份号码："_s, u"身份证框"_s, false);
    m_startDate = field(u"上班日期："_s, u"日期框1"_s, false);
    // The name box stays disabled except between prepareNewAccount and a successful save, so at
    // other times a name can only come from the list.
    m_name.box->setEnabled(false);

    m_add = buttonAt(group, u"增加用户"_s, u"增加员工帐号"_s, {8, 222, 68, 28});
    m_delete = buttonAt(group, u"删除用户"_s, u"删除选中的员工帐号"_s, {79, 222, 68, 28});
    m_setPassword = buttonAt(group, u"设置密码"_s, u"为选中的员工设置新密码"_s, {150, 222, 68, 28});
    m_save = buttonAt(group, u"保 存"_s, u"保存新员工帐号"_s, {8, 258, 100, 28});
    m_saveClose = buttonAt(group, u"[关 闭]"_s, u"关闭员工管理窗口"_s, {118, 258, 100, 28});
    // This pair takes the same rectangles as m_save and m_saveClose; each view shows one pair and
    // hides the other.
    m_changePassword = buttonAt(group, u"修改密码"_s, u"修改自己的密码"_s, {8, 258, 100, 28});
    m_changeClose = buttonAt(group, u"[关 闭]"_s, u"关闭员工管理窗口"_s, {118, 258, 100, 28});

    connect(m_add, &QPushButton::clicked, this, &StaffWindow::prepareNewAccount);
    connect(m_delete, &QPushButton::clicked, this, &StaffWindow::deleteAccount);
    connect(m_setPassword, &QPushButton::clicked, this, &StaffWindow::resetPassword);
    connect(m_save, &QPushButton::clicked, this, &StaffWindow::saveNewAccount);
    connect(m_changePassword, &QPushButton::clicked, this, &StaffWindow::changePassword);
    connect(m_saveClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_changeClose, &QPushButton::clicked, this, &QDialog::reject);
}

void StaffWindow::buildRightsTab(QWidget* page)
{
    auto* group = new QGroupBox(u"员工权限设置"_s, page);
    group->setObjectName(u"员工权限设置"_s);
    group->setGeometry(4, 4, 226, 296);

    m_member = new QLineEdit(kNoMemberChosen, group);
    m_member->setObjectName(u"编辑框1"_s);
    m_member->setAccessibleName(u"要设置权限的员工"_s);
    m_member->setGeometry(8, 22, 210, 24);
    // Filled by choosing a member in the list only: a typed name would set rights unseen.
    m_member->setReadOnly(true);

    // The notices lie beneath the rights group: they are seen only when the group is hidden.
    m_noRight = new QLabel(u"你没有操作此项的权限"_s, group);
    m_noRight->setObjectName(u"你没有操作此项的权限"_s);
    m_noRight->setAlignment(Qt::AlignCenter);
    m_noRight->setGeometry(8, 130, 210, 24);
    m_ownRights = new QLabel(u"你不能修改自己的权限"_s, group);
    m_ownRights->setObjectName(u"你不能修改自己的权限"_s);
    m_ownRights->setAlignment(Qt::AlignCenter);
    m_ownRights->setGeometry(8, 160, 210, 24);
    m_ownRights->hide();
    for (QLabel* notice : {m_noRight, m_ownRights})
        notice->setStyleSheet(u"color: #b03020;"_s);

    m_rights = new QGroupBox(u"员工权限列表"_s, group);
    m_rights->setObjectName(u"员工权限列表"_s);
    m_rights->setGeometry(6, 54, 214, 234);
    m_rights->setAutoFillBackground(true); // covers the notices beneath it
    // m_boxes keeps the order of kRightsBoxes, which is also the order select reads rightsBoxes in
    // and saveRightsOfMember writes back.
    for (int i = 0; i < kFlagCount; ++i) {
        const auto& [name, text] = kRightsBoxes[i];
        auto* box = new QCheckBox(text, m_rights);
        box->setObjectName(name);
        // Boxes 0–6 form a left column (x 6, width 114) and boxes 7–12 a right column (x 122,
        // width 88), with 24 px per row. For example, i = 9 lands in the right column at y = 20 +
        // 2·24 = 68.
        box->setGeometry(i < 7 ? 6 : 122, 20 + (i % 7) * 24, i < 7 ? 114 : 88, 22);
        m_boxes << box;
    }
    auto* save = buttonAt(m_rights, u"[保存设置]"_s, u"保存员工权限"_s, {57, 196, 100, 28});
    connect(save, &QPushButton::clicked, this, &StaffWindow::saveRightsOfMember);
}

void StaffWindow::showOwnView()
{
    for (const Field* f : {&m_name, &m_new, &m_confirmation, &m_phone, &m_idCard, &m_startDate})
        f->setShown(true);
    for (QPushButton* b : {m_add, m_delete, m_setPassword, m_save, m_saveClose})
        b->show();
    m_boxes[kOwnerPasswordBox]->show();
    m_old.setShown(false);
    m_changePassword->hide();
    m_changeClose->hide();
}

// Hides everything first, then shows the add button again only when the staff-adding switch is on;
// this order is needed because m_add is in the list that gets hidden.
void StaffWindow::showMemberView()
{
    m_old.setShown(true);
    m_changePassword->show();
    m_changeClose->show();
    for (const Field* f : {&m_phone, &m_idCard, &m_startDate})
        f->setShown(false);
    for (QPushButton* b : {m_add, m_delete, m_setPassword, m_save, m_saveClose})
        b->hide();
    m_boxes[kOwnerPasswordBox]->hide();
    m_add->setVisible(m_access.staffSwitch);
    // Without the rights-setting switch the rights are out of reach from the start, not only
    // once a member has been chosen.
    if (!m_access.rightsSwitch) {
        m_noRight->show();
        m_member->hide();
        m_rights->hide();
    }
}

// The selected ID is read before setRows replaces the rows, because the current row is lost once
// that happens. For example, if ID 7 was selected and now sits at row 3, row 3 is reselected; if
// ID 7 is gone, or nothing was selected (kept 0), the row stays -1. m_refilling makes select
// ignore this reselection, so the fields keep their text.
void StaffWindow::refill()
{
    const qint64 kept = selectedId();
    m_refilling = true;
    m_list->rows()->setRows(staffListRows(m_db.staff()));
    int row = -1;
    const auto& rows = m_list->rows()->rows();
    for (int i = 0; i < rows.size() && kept > 0; ++i)
        if (rows[i].value(staffcolumn::id).toLongLong() == kept)
            row = i;
    m_list->selectRow(row);
    m_refilling = false;
}

// selectRow(-1) drops the current row and clearSelection drops the highlight. The guard keeps
// select from reacting to either call.
void StaffWindow::clearSelection()
{
    m_refilling = true;
    m_list->selectRow(-1);
    m_list->clearSelection();
    m_refilling = false;
}

// 0 means no selection; deleteAccount passes that 0 on, and the store reports it as NoSelection.
qint64 StaffWindow::selectedId() const
{
    const int row = m_list->currentRow();
    return row < 0 ? 0 : m_list->rows()->cell(row, staffcolumn::id).toLongLong();
}

void StaffWindow::select(int row)
{
    // row < 0 arrives when the selection is cleared; the fields then keep their last contents.
    if (m_refilling || row < 0)
        return;
    const TextListModel* rows = m_list->rows();
    const QString name = rows->cell(row, staffcolumn::name);
    m_name.box->setText(name);
    m_member->setText(name);
    m_phone.box->setText(rows->cell(row, staffcolumn::phone));
    m_idCard.box->setText(rows->cell(row, staffcolumn::idCard));
    m_startDate.box->setText(rows->cell(row, staffcolumn::startDate));

    // The rights notices are only managed outside boss mode. There, the member's own account shows
    // the "cannot change your own rights" notice in place of the boxes.
    if (!m_access.bossMode) {
        if (m_access.rightsSwitch) {
            m_noRight->hide();
            m_member->show();
            const bool own = name == m_access.user;
            m_rights->setVisible(!own);
            m_ownRights->setVisible(own);
        } else {
            m_noRight->show();
            m_member->hide();
            m_rights->hide();
        }
    }

    // rightsBoxes turns the stored flags text into booleans by flag position, the same order as
    // m_boxes.
    const QList<bool> boxes = rightsBoxes(rows->cell(row, staffcolumn::flags));
    for (int i = 0; i < kFlagCount; ++i)
        m_boxes[i]->setChecked(boxes[i]);
}

// Clears everything except the start date, which keeps its last value. m_add stays disabled until
// a save succeeds, so a second click cannot wipe a half-filled form.
void StaffWindow::prepareNewAccount()
{
    m_name.box->setEnabled(true);
    m_name.box->setText(kFillInName);
    for (const Field* f : {&m_new, &m_confirmation, &m_phone, &m_idCard})
        f->box->clear();
    m_add->setEnabled(false);

    // Switches to the boss-style form even in member view, because a member with the staff-adding
    // switch also fills in phone, ID card and date.
    m_old.setShown(false);
    m_changePassword->hide();
    m_changeClose->hide();
    for (const Field* f : {&m_new, &m_phone, &m_idCard, &m_startDate})
        f->setShown(true);
    for (QPushButton* b : {m_add, m_save, m_saveClose})
        b->show();
    // Deleting accounts and setting others' passwords stay with the owner.
    m_delete->setVisible(m_access.bossMode);
    m_setPassword->setVisible(m_access.bossMode);
    m_boxes[kInitialiseBox]->show();
    m_boxes[kOwnerPasswordBox]->show();

    m_name.box->setFocus();
    m_name.box->selectAll();
}

// addStaffMember decides the outcome and staffAddMessage supplies the text for every case. Each
// failure moves the focus to the field that has to be corrected.
void StaffWindow::saveNewAccount()
{
    const NewStaffMember member{m_name.box->text(),  m_new.box->text(),    m_confirmation.box->text(),
                                m_phone.box->text(), m_idCard.box->text(), m_startDate.box->text()};
    const StaffAdd result = addStaffMember(m_db, m_access, member);
    const QString message = staffAddMessage(result);
    switch (result) {
    case StaffAdd::NameEmpty:
        say(this, message, MessageIcon::Warning);
        m_name.box->setFocus();
        return;
    case StaffAdd::Mismatch:
        say(this, message);
        m_new.box->clear();
        m_confirmation.box->clear();
        m_new.box->setFocus();
        return;
    case StaffAdd::PasswordEmpty:
        say(this, message, MessageIcon::Warning);
        m_new.box->setFocus();
        return;
    case StaffAdd::NameTaken:
        say(this, message, MessageIcon::Warning);
        m_name.box->clear();
        m_name.box->setFocus();
        return;
    case StaffAdd::NameInRecords:
    case StaffAdd::NotAllowed:
        say(this, message, MessageIcon::Warning);
        return;
    case StaffAdd::Failed:
        say(this, message);
        return;
    case StaffAdd::Added:
        break;
    }
    // On success the form returns to its idle state: the name box is locked again, add is
    // re-enabled and the new account appears in the list with no row selected.
    say(this, message);
    for (const Field* f : {&m_name, &m_new, &m_confirmation, &m_phone, &m_idCard})
        f->box->clear();
    m_name.box->setEnabled(false);
    m_add->setEnabled(true);
    refill();
    clearSelection();
}

void StaffWindow::deleteAccount()
{
    const qint64 id = selectedId();
    // Confirmation is asked only when something is selected in boss mode. Otherwise
    // deleteStaffMember is still called, so its NoSelection or NotAllowed result produces the
    // message.
    if (id > 0 && m_access.bossMode) {
        const QString name = m_list->rows()->cell(m_list->currentRow(), staffcolumn::name);
        QString question = u"确定要删除用户[ "_s + name + u" ]吗？"_s;
        if (name == m_access.user)
            question += u"\n这是你自己的帐号，删除后你将不能再登陆。"_s;
        if (showMessage(question, MessageIcon::Question, QMessageBox::Yes | QMessageBox::No, kDefaultMessageTitle,
                        this) != QMessageBox::Yes)
            return;
    }
    switch (deleteStaffMember(m_db, m_access, id)) {
    case StaffDelete::NoSelection:
        say(this, u"请选中要删除的用户！"_s, MessageIcon::Warning);
        return;
    case StaffDelete::NotAllowed:
        say(this, u"只有老板模式下才能删除用户！"_s, MessageIcon::Warning);
        return;
    case StaffDelete::Failed:
        say(this, u"删除用户失败！"_s);
        return;
    case StaffDelete::Deleted:
        break;
    }
    say(this, u"删除用户成功！"_s);
    // refill finds the deleted ID no longer in the list, so nothing stays selected.
    refill();
    for (const Field* f : {&m_name, &m_new, &m_confirmation, &m_phone, &m_idCard})
        f->box->clear();
}

void StaffWindow::changePassword()
{
    // The name comes from the name box, which select fills. changeOwnPassword decides whether that
    // name is the user's own account and whether the old password matches.
    switch (changeOwnPassword(m_db, m_access, m_name.box->text(), m_old.box->text(), m_new.box->text(),
                              m_confirmation.box->text())) {
    case OwnPasswordChange::NoMember:
        say(this, u"请选取列表中要修改的用户！"_s, MessageIcon::Warning);
        return;
    case OwnPasswordChange::OthersPassword:
        say(this, u"你不能修改别人的密码！！！"_s, MessageIcon::Warning);
        return;
    case OwnPasswordChange::Mismatch:
        say(this, u"两次输入密码不一致，请重新输入！"_s);
        m_new.box->clear();
        m_confirmation.box->clear();
        m_new.box->setFocus();
        return;
    case OwnPasswordChange::NewEmpty:
        say(this, u"密码不能为空！"_s, MessageIcon::Warning);
        m_new.box->setFocus();
        return;
    case OwnPasswordChange::WrongOldPassword:
        say(this, u"原始密码不正确！"_s, MessageIcon::Warning);
        m_old.box->clear();
        m_old.box->setFocus();
        return;
    case OwnPasswordChange::Failed:
        say(this, u"修改失败"_s);
        return;
    case OwnPasswordChange::Changed:
        break;
    }
    say(this, u"密码修改成功"_s);
    for (const Field* f : {&m_name, &m_old, &m_new, &m_confirmation})
        f->box->clear();
    refill();
    clearSelection();
}

void StaffWindow::resetPassword()
{
    const int row = m_list->currentRow();
    const QString name = row < 0 ? QString() : m_list->rows()->cell(row, staffcolumn::name);
    // The question is asked only when the local checks would all pass (a selected name, boss mode,
    // and new passwords that are non-empty and match); answering No stops here. Otherwise
    // resetMemberPassword runs without a question, so its specific refusal is what the user sees.
    if (!name.isEmpty() && m_access.bossMode && !m_new.box->text().isEmpty() &&
        m_new.box->text() == m_confirmation.box->text() &&
        showMessage(u"确定要把[ "_s + name + u" ]的密码改为新密码吗？"_s, MessageIcon::Question,
                    QMessageBox::Yes | QMessageBox::No, kDefaultMessageTitle, this) != QMessageBox::Yes)
        return;
    switch (resetMemberPassword(m_db, m_access, name, m_new.box->text(), m_confirmation.box->text())) {
    case PasswordReset::NoMember:
        say(this, u"请选取列表中要修改的用户！"_s, MessageIcon::Warning);
        return;
    case PasswordReset::NotAllowed:
        say(this, u"你没有操作此项的权限"_s, MessageIcon::Warning);
        return;
    case PasswordReset::Mismatch:
        say(this, u"两次输入密码不一致，请重新输入！"_s);
        m_new.box->clear();
        m_confirmation.box->clear();
        m_new.box->setFocus();
        return;
    case PasswordReset::NewEmpty:
        say(this, u"密码不能为空！"_s, MessageIcon::Warning);
        m_new.box->setFocus();
        return;
    case PasswordReset::Failed:
        say(this, u"修改失败"_s);
        // After a failure the list is reread, so it matches the stored accounts again.
        refill();
        return;
    case PasswordReset::Changed:
        break;
    }
    say(this, u"密码修改成功"_s);
    m_new.box->clear();
    m_confirmation.box->clear();
}

void StaffWindow::saveRightsOfMember()
{
    // Collects the boxes in flag-position order. The member name comes only from m_member, which
    // select fills; after a tab change it is empty, so saveRights then reports NoMember.
    QList<bool> boxes;
    for (const QCheckBox* box : m_boxes)
        boxes << box->isChecked();
    switch (saveRights(m_db, m_access, m_member->text(), boxes)) {
    case RightsSave::NoMember:
        say(this, u"请选择要操作的员工"_s, MessageIcon::Warning);
        return;
    case RightsSave::NotAllowed:
        say(this, u"你没有操作此项的权限"_s, MessageIcon::Warning);
        return;
    case RightsSave::OwnRights:
        say(this, u"你不能修改自己的权限"_s, MessageIcon::Warning);
        return;
    case RightsSave::Failed:
        say(this, u"权限设置失败"_s);
        return;
    case RightsSave::Saved:
        break;
    }
    say(this, u"权限设置成功!重启本软件设置将生效！！！"_s);
    refill();
}

// Clearing the selection, the name and the chosen member means that actions on the new tab need a
// fresh choice from the list.
void StaffWindow::tabChanged()
{
    clearSelection();
    m_name.box->clear();
    m_member->clear();
}

} // namespace tavrin
