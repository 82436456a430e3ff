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

// A caption label at a place. Labels show their text as it is, never as markup: a value may be
// a name someone typed.
QLabel* caption(QWidget* parent, const QString& text, const QRect& place);
// A label that shows a value, named for tests.
QLabel* value(QWidget* parent, const QString& name, const QString& text, const QRect& place);
// A tool tip that shows text as it is (a tool tip would read a text that looks like markup as
// markup).
void plainToolTip(QWidget* widget, const QString& text);
// An edit box named name with a caption label as its buddy (which gives it its accessible name).
QLineEdit* box(QWidget* parent, const QString& name, QLabel* buddy, const QRect& place);
QPushButton* button(QWidget* parent, const QString& text, const QString& name, const QRect& place);

// Clicking into or focusing the box selects its whole text.
void selectAllOnFocus(QWidget* box);

// A combo box whose entries are rebuilt each time it is about to drop down, and which reports
// when its list closes, and when the user changes its entry without the list (the mouse wheel,
// the arrow keys).
class RefillingBox : public QComboBox {
    Q_OBJECT
public:
    explicit RefillingBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    std::function<void()> beforeDropDown;
    void showPopup() override;
    void hidePopup() override;

signals:
    void closedUp();
    void changedInPlace();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tavrin::stockwidgets
