#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace tavrin::test {

// Acts on the next modal dialog once it is open (for windows shown with exec()).
inline void onNextDialog(std::function<void(QDialog*)> act, int attempts = 100)
{
    QTimer::singleShot(20, [act = std::move(act), attempts]() mutable {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            act(dialog);
        } else if (attempts > 0) {
            onNextDialog(std::move(act), attempts - 1);
        }
    });
}

// Clicks the button of a dialog that has this object name.
inline void clickButton(QWidget* dialog, const QString& name)
{
    if (auto* button = dialog->findChild<QAbstractButton*>(name))
        button->click();
}

} // namespace tavrin::test
