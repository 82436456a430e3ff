#include "stockwidgets.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace tavrin::stockwidgets {

namespace {

// Selects the whole text of an edit box (or of an editable combo box) when it gets the focus or
// is clicked into.
class SelectAll : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease) {
            QLineEdit* edit = qobject_cast<QLineEdit*>(watched);
            if (!edit)
                if (auto* combo = qobject_cast<QComboBox*>(watched))
                    edit = combo->lineEdit();
            if (edit)
                QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QLabel* caption(QWidget* parent, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

QLabel* value(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setStyleSheet(QStringLiteral("color: #1d3f6e;"));
    return label;
}

QLineEdit* box(QWidget* parent, const QString& name, QLabel* buddy, const QRect& place)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    if (buddy) {
        buddy->setBuddy(edit);
        QString accessible = buddy->text();
        accessible.remove(QStringLiteral("："));
        edit->setAccessibleName(accessible);
    }
    return edit;
}

QPushButton* button(QWidget* parent, const QString& text, const QString& name, const QRect& place)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setAutoDefault(false);
    return b;
}

void selectAllOnFocus(QWidget* box)
{
    auto* filter = new SelectAll(box);
    box->installEventFilter(filter);
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

void RefillingBox::showPopup()
{
    if (beforeDropDown)
        beforeDropDown();
    QComboBox::showPopup();
}

void RefillingBox::hidePopup()
{
    QComboBox::hidePopup();
    emit closedUp();
}

} // namespace tavrin::stockwidgets
