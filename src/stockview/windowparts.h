#pragma once

// Small pieces the stock view windows share.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace tavrin::stockview {

// The busy cursor while a list is read and filled; it appears only when that takes a while.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A caption label that names the control beside it for assistive technology.
inline QLabel* captionFor(QWidget* control, const QString& caption, const QString& accessibleName)
{
    auto* label = new QLabel(caption);
    label->setBuddy(control);
    control->setAccessibleName(accessibleName);
    control->setAccessibleDescription(accessibleName);
    return label;
}

inline QPushButton* button(const QString& name, const QString& text, const QString& accessibleName)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setAccessibleName(accessibleName);
    b->setAutoDefault(false);
    return b;
}

// A filter combo box whose first entry is "全部".
inline QComboBox* filterBox(const QString& name, int width)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setMinimumWidth(width);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

} // namespace tavrin::stockview
