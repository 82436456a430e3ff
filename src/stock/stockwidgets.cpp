/*
 * Helpers that place captions, value labels, edit boxes and buttons at fixed rectangles, an event
 * filter that selects a box's whole text on focus or click, and RefillingBox, a combo box that can
 * rebuild its entries before dropping down. RefillingBox signals closedUp when an open list closes
 * and changedInPlace when the wheel, or a key with the list closed, changes the choice, so a
 * caller can react once to each choice.
 */
#include "stockwidgets.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>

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
        // The event is never consumed; the box still handles it as usual.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QLabel* caption(QWidget* parent, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so a caption containing markup characters shows them as typed.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

QLabel* value(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setStyleSheet(QStringLiteral("color: #1d3f6e;"));
    return label;
}

void plainToolTip(QWidget* widget, const QString& text)
{
    // The tip becomes rich text with no wrapping, so long lines stay whole and markup characters
    // show as typed; an empty text clears the tip.
    widget->setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap));
}

QLineEdit* box(QWidget* parent, const QString& name, QLabel* buddy, const QRect& place)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    if (buddy) {
        buddy->setBuddy(edit);
        QString accessible = buddy->text();
        // The full-width colon is dropped from the caption for the accessible name: "合计总额：" gives
        // "合计总额".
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
    // With autoDefault off, a focused button does not become the dialog's default, so Enter does
    // not press it.
    b->setAutoDefault(false);
    return b;
}

void selectAllOnFocus(QWidget* box)
{
    // The filter is a child of the box, so it is destroyed with it.
    auto* filter = new SelectAll(box);
    box->installEventFilter(filter);
    // An editable combo box's line edit takes the focus and clicks itself, so it gets the same
    // filter.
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
    // Qt also calls this when the box is hidden, its window closing or being destroyed: only a
    // list that was open closes up.
    const bool open = view()->isVisible();
    QComboBox::hidePopup();
    if (open)
        emit closedUp();
}

void RefillingBox::wheelEvent(QWheelEvent* event)
{
    const int before = currentIndex();
    QComboBox::wheelEvent(event);
    // Only a change of index emits, so a wheel turn at either end of the list stays quiet.
    if (currentIndex() != before)
        emit changedInPlace();
}

void RefillingBox::keyPressEvent(QKeyEvent* event)
{
    const int before = currentIndex();
    QComboBox::keyPressEvent(event);
    // A key that changes the index while the list is open is left to closedUp, so the change is
    // signalled once.
    if (currentIndex() != before && !view()->isVisible())
        emit changedInPlace();
}

} // namespace tavrin::stockwidgets
