#pragma once
// The one way the data layer shows a message box.
//
// Code below the forms (update statements, the statement generator, ...)
// never opens a window of its own: it calls ShowMessage, which hands the
// text to the installed hook. The program installs a hook that shows a
// message box (the default one does, when a widget application runs);
// tests install their own to see the texts without any window:
//
//   QStringList seen;
//   pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
//       seen << m.text; return pv::MessageButton::Ok; });
//
// Without a widget application and without a hook the text goes to the log.

#include <QString>
#include <functional>

namespace pv {

enum class MessageKind { Information, Warning, Error, Confirmation };
enum class MessageButton { Ok, Cancel, Yes, No };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

struct MessageRequest {
    QString text;
    MessageKind kind = MessageKind::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

using MessageHook = std::function<MessageButton(const MessageRequest&)>;

// Installs a hook (an empty one restores the default); returns the previous.
MessageHook SetMessageHook(MessageHook hook);

// Shows the text and answers the button chosen.
MessageButton ShowMessage(const QString& text, MessageKind kind = MessageKind::Information,
                          MessageButtons buttons = MessageButtons::Ok);

// Installs a hook for the life of the object, then puts the old one back.
class ScopedMessageHook {
public:
    explicit ScopedMessageHook(MessageHook hook) : m_previous(SetMessageHook(std::move(hook))) {}
    ~ScopedMessageHook() { SetMessageHook(std::move(m_previous)); }
    ScopedMessageHook(const ScopedMessageHook&) = delete;
    ScopedMessageHook& operator=(const ScopedMessageHook&) = delete;
private:
    MessageHook m_previous;
};

} // namespace pv
