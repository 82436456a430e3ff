#pragma once

// Small pieces the stock windows share.

#include <QComboBox>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QWidget;

namespace tavrin::stockwidgets {

// A caption label at a place.
QLabel* caption(QWidget* parent, const QString& text, const QRect& place);
// A label that shows a value, named for tests.
QLabel* value(QWidget* parent, const QString& name, const QString& text, const QRect& place);
// An edit box named name with a caption label as its buddy (which gives it its accessible name).
QLineEdit* box(QWidget* parent, const QString& name, QLabel* buddy, const QRect& place);
QPushButton* button(QWidget* parent, const QString& text, const QString& name, const QRect& place);

// Clicking into or focusing the box selects its whole text.
void selectAllOnFocus(QWidget* box);

// A combo box whose entries are rebuilt each time it is about to drop down, and which reports
// when its list closes.
class RefillingBox : public QComboBox {
    Q_OBJECT
public:
    explicit RefillingBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    std::function<void()> beforeDropDown;
    void showPopup() override;
    void hidePopup() override;

signals:
    void closedUp();
};

} // namespace tavrin::stockwidgets
