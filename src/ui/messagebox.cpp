/*
 * Routes every message box through showMessage, which logs the message and then either shows a
 * modal QMessageBox or, while a MessageRecorder exists, records the message and answers it without
 * showing anything. The recorder is found through one program-wide pointer that its constructor
 * sets and its destructor clears.
 */
#include "messagebox.h"

#include <QApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMessages, "tavrin.messages")

namespace tavrin {

namespace {

MessageRecorder*& recorder()
{
    // The newest recorder takes the slot; a recorder destroyed after another has replaced it
    // leaves the slot as it is.
    static MessageRecorder* r = nullptr;
    return r;
}

QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    // Buttons are tried from the lowest flag value up, so Yes | No gives Yes and an empty set
    // gives Ok.
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
        if (buttons.testFlag(static_cast<QMessageBox::StandardButton>(bit)))
            return static_cast<QMessageBox::StandardButton>(bit);
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QMessageBox::StandardButton showMessage(const QString& text, MessageIcon icon, QMessageBox::StandardButtons buttons,
                                        const QString& title, QWidget* parent)
{
    // Every message is also written to the log, so that what a user saw can be traced.
    qCInfo(lcMessages, "%s: %s", qPrintable(title), qPrintable(text));
    if (MessageRecorder* r = recorder()) {
        const Message m{text, title, icon, buttons};
        r->m_messages.append(m);
        return r->m_answer ? r->m_answer(m) : firstButton(buttons);
    }
    // Without a parent, the box uses the active window, which may be null.
    QMessageBox box(boxIcon(icon), title, text, buttons, parent ? parent : QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText); // a message may hold a name someone typed
    // exec() returns the pressed StandardButton as an int.
    const int result = box.exec();
    return static_cast<QMessageBox::StandardButton>(result);
}

MessageRecorder::MessageRecorder()
{
    recorder() = this;
}

MessageRecorder::~MessageRecorder()
{
    if (recorder() == this)
        recorder() = nullptr;
}

void MessageRecorder::answerWith(QMessageBox::StandardButton button)
{
    m_answer = [button](const Message&) { return button; };
}

QStringList MessageRecorder::texts() const
{
    QStringList t;
    for (const Message& m : m_messages)
        t << m.text;
    return t;
}

} // namespace tavrin
