#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

namespace tavrin {

enum class MessageIcon { None, Information, Warning, Question, Error };

// What one message asks of the user.
struct Message {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

inline const QString kDefaultMessageTitle = QStringLiteral("信息：");

// Every message box of the program goes through here. Returns the button that was pressed
// (Escape or the close box give Cancel or No where the box has one, otherwise its only button).
QMessageBox::StandardButton showMessage(const QString& text, MessageIcon icon = MessageIcon::None,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        const QString& title = kDefaultMessageTitle, QWidget* parent = nullptr);

// Test seam: while an object of this class lives, messages are not shown but recorded, and each
// is answered by the handler (by default with the box's first button: Ok, Yes, ...).
class MessageRecorder {
public:
    using Answer = std::function<QMessageBox::StandardButton(const Message&)>;
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Answers every following message with this button.
    void answerWith(QMessageBox::StandardButton button);
    void answer(Answer answer) { m_answer = std::move(answer); }

    const QList<Message>& messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

private:
    friend QMessageBox::StandardButton showMessage(const QString&, MessageIcon, QMessageBox::StandardButtons,
                                                   const QString&, QWidget*);
    QList<Message> m_messages;
    Answer m_answer;
};

} // namespace tavrin
