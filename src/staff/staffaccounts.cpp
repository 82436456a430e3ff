/*
 * Holds the staff window's rules apart from its widgets. It turns accounts into list rows and flag
 * text into rights boxes. It also does the checks and writes for adding and deleting accounts,
 * changing passwords and saving rights. Each write function checks permission and input in a fixed
 * order, then reads, updates and journals inside one ShopDatabase::Transaction, reporting Failed
 * when a write or the commit fails. StaffAccess carries the logged-in user and the switches that
 * decide what he may do.
 */
#include "staffaccounts.h"

#include "store/datetimetext.h"
#include "store/shopdatabase.h"
#include "store/words.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// The owner has no staff account, but his name is taken.
const QString kOwnerName = u"BOSS"_s;

} // namespace

QList<QStringList> staffListRows(const QList<StaffMember>& staff)
{
    QList<QStringList> rows;
    rows.reserve(staff.size());
    // Each row has staffcolumn::count fields in column order, with the ID as decimal text.
    for (const StaffMember& s : staff)
        rows.append({QString::number(s.id), s.name, s.phone, QString(), s.idCard, s.startDate, s.flags});
    return rows;
}

QList<bool> rightsBoxes(QStringView flags)
{
    // The result always has kFlagCount entries. With fewer words the remaining boxes stay false,
    // and words past kFlagCount are ignored.
    QList<bool> boxes(kFlagCount, false);
    const auto words = flags.split(u'/');
    for (int i = 0; i < kFlagCount && i < words.size(); ++i)
        boxes[i] = words[i] == kFalse;
    return boxes;
}

QString startDateText(const QDateTime& now)
{
    // The time is set to midnight, so only the date of now shows in the text.
    return dateTimeText(QDateTime(now.date(), QTime(0, 0)));
}

StaffAdd addStaffMember(ShopDatabase& db, const StaffAccess& access, const NewStaffMember& member)
{
    // Permission is checked before any input, so a user without it gets NotAllowed whatever he
    // typed.
    if (!access.mayAddStaff())
        return StaffAdd::NotAllowed;
    if (member.name.isEmpty())
        return StaffAdd::NameEmpty;
    // Mismatch comes before emptiness: a password and confirmation that are both empty pass this
    // check and give PasswordEmpty.
    if (member.password != member.confirmation)
        return StaffAdd::Mismatch;
    if (member.password.isEmpty())
        return StaffAdd::PasswordEmpty;
    // The owner's name is refused without reading the store.
    if (member.name == kOwnerName)
        return StaffAdd::NameTaken;
    ShopDatabase::Transaction booking(db);
    if (db.staffMember(member.name))
        return StaffAdd::NameTaken;
    // In boss mode the records are not consulted, so the owner may reuse the name of a deleted
    // account.
    if (!access.bossMode) {
        const auto used = db.staffNameInRecords(member.name);
        if (!used)
            return StaffAdd::Failed;
        if (*used)
            return StaffAdd::NameInRecords;
    }
    // A failed look-up fails the commit, so a name is never added unchecked.
    if (!db.insertStaff(member.name, member.password, member.phone, member.idCard, member.startDate) ||
        !db.journal(journalkind::staffAdded, member.name))
        return StaffAdd::Failed;
    return booking.commit() ? StaffAdd::Added : StaffAdd::Failed;
}

QString staffAddMessage(StaffAdd result)
{
    switch (result) {
    case StaffAdd::Added:
        return u"新增用户成功!"_s;
    case StaffAdd::NameEmpty:
        return u"用户名不能为空！"_s;
    case StaffAdd::Mismatch:
        return u"两次输入密码不一致，请重新输入！"_s;
    case StaffAdd::PasswordEmpty:
        return u"密码不能为空！"_s;
    case StaffAdd::NameTaken:
        return u"用户已存在！"_s;
    case StaffAdd::NameInRecords:
        return u"营业记录中已有此用户名，只有老板模式下才能用它新增用户！"_s;
    case StaffAdd::NotAllowed:
        return u"你没有操作此项的权限"_s;
    case StaffAdd::Failed:
        return u"新增用户失败!"_s;
    }
    return {};
}

StaffDelete deleteStaffMember(ShopDatabase& db, const StaffAccess& access, qint64 id)
{
    if (!access.bossMode)
        return StaffDelete::NotAllowed;
    if (id <= 0)
        return StaffDelete::NoSelection;
    // The name for the journal, read inside the booking.
    ShopDatabase::Transaction booking(db);
    QString name;
    // The name is found by scanning all accounts for the ID.
    for (const StaffMember& m : db.staff())
        if (m.id == id)
            name = m.name;
    if (!db.deleteStaff(id) || !db.journal(journalkind::staffDeleted, name))
        return StaffDelete::Failed;
    return booking.commit() ? StaffDelete::Deleted : StaffDelete::Failed;
}

OwnPasswordChange changeOwnPassword(ShopDatabase& db, const StaffAccess& access, const QString& name,
                                    const QString& oldPassword, const QString& newPassword, const QString& confirmation)
{
    if (name.isEmpty())
        return OwnPasswordChange::NoMember;
    if (name != access.user)
        return OwnPasswordChange::OthersPassword;
    // As in adding, two empty passwords pass the mismatch check and give NewEmpty.
    if (newPassword != confirmation)
        return OwnPasswordChange::Mismatch;
    if (newPassword.isEmpty())
        return OwnPasswordChange::NewEmpty;
    ShopDatabase::Transaction booking(db);
    // A wrong old password still commits the booking. A failed commit turns the result into
    // Failed.
    if (!db.verifyStaffPassword(name, oldPassword))
        return booking.commit() ? OwnPasswordChange::WrongOldPassword : OwnPasswordChange::Failed;
    if (!db.setStaffPassword(name, newPassword) || !db.journal(journalkind::passwordChanged, name))
        return OwnPasswordChange::Failed;
    return booking.commit() ? OwnPasswordChange::Changed : OwnPasswordChange::Failed;
}

PasswordReset resetMemberPassword(ShopDatabase& db, const StaffAccess& access, const QString& name,
                                  const QString& newPassword, const QString& confirmation)
{
    if (!access.bossMode)
        return PasswordReset::NotAllowed;
    if (name.isEmpty())
        return PasswordReset::NoMember;
    if (newPassword != confirmation)
        return PasswordReset::Mismatch;
    if (newPassword.isEmpty())
        return PasswordReset::NewEmpty;
    // The update finds no row when the account was deleted meanwhile.
    ShopDatabase::Transaction booking(db);
    if (!db.setStaffPassword(name, newPassword) || !db.journal(journalkind::passwordReset, name))
        return PasswordReset::Failed;
    return booking.commit() ? PasswordReset::Changed : PasswordReset::Failed;
}

RightsSave saveRights(ShopDatabase& db, const StaffAccess& access, const QString& member, const QList<bool>& boxes)
{
    // The flags are computed from the boxes as given, before any check.
    const QString flags = flagsText(boxes);
    if (member.isEmpty() || member == kNoMemberChosen)
        return RightsSave::NoMember;
    if (!access.maySetRights())
        return RightsSave::NotAllowed;
    // Outside boss mode nobody may save his own rights, even with the rights switch.
    if (!access.bossMode && member == access.user)
        return RightsSave::OwnRights;
    ShopDatabase::Transaction booking(db);
    // The current flags are read inside the booking, so the journal row pairs the flags just
    // before the update with the new ones.
    const auto before = db.staffMember(member);
    // A member deleted meanwhile gives NoMember, after the empty booking is committed.
    if (!before)
        return booking.commit() ? RightsSave::NoMember : RightsSave::Failed;
    if (!db.setStaffFlags(member, flags) || !db.journal(journalkind::rightsChanged, member, before->flags, flags))
        return RightsSave::Failed;
    return booking.commit() ? RightsSave::Saved : RightsSave::Failed;
}

} // namespace tavrin
