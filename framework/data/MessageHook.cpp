/*
 * Puts a message to the user and returns the answer, through an installed hook or, when there is
 * none, a Qt message box. SetMessageHook and ShowMessage share the hook under one mutex. Without a
 * QApplication the default logs the text and answers by itself instead of waiting.
 */
#include "framework/data/MessageHook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QtGlobal>
#include <mutex>

namespace pv {

namespace {

std::mutex& hookMutex()
{
    static std::mutex m;
    return m;
}

MessageHook& installedHook()
{
    static MessageHook hook;
    return hook;
}

MessageButton defaultShow(const MessageRequest& m)
{
    // The cast also gives null for a plain QCoreApplication, where widgets cannot be created.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        qWarning().noquote() << m.text;
        return m.buttons == MessageButtons::YesNo ? MessageButton::Yes : MessageButton::Ok;
    }
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (m.kind) {
    case MessageKind::Information: icon = QMessageBox::Information; break;
    case MessageKind::Warning: icon = QMessageBox::Warning; break;
    case MessageKind::Error: icon = QMessageBox::Critical; break;
    case MessageKind::Confirmation: icon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (m.buttons == MessageButtons::OkCancel)
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
    else if (m.buttons == MessageButtons::YesNo)
        buttons = QMessageBox::Yes | QMessageBox::No;
    else if (m.buttons == MessageButtons::YesNoCancel)
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(icon, QApplication::applicationDisplayName(), m.text, buttons,
                    QApplication::activeWindow());
    // The program's own answers are Romanian whatever translation Qt has.
    const std::pair<QMessageBox::StandardButton, const char*> words[] = {
        {QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "Anuleaza"}, {QMessageBox::Yes, "&Da"}, {QMessageBox::No, "&Nu"}};
    // button() returns null for a button the box does not have, so one table covers every
    // combination.
    for (const auto& [which, word] : words)
        if (QAbstractButton* b = box.button(which))
            b->setText(QString::fromLatin1(word));
    switch (box.exec()) {
    case QMessageBox::Cancel: return MessageButton::Cancel;
    case QMessageBox::Yes: return MessageButton::Yes;
    case QMessageBox::No: return MessageButton::No;
    default: return MessageButton::Ok;
    }
}

} // namespace

MessageHook SetMessageHook(MessageHook hook)
{
    std::lock_guard lock(hookMutex());
    // The moved-from hook is left unspecified, so it is assigned at once. Passing the returned
    // hook back restores the earlier state; passing an empty one brings back the default box.
    MessageHook previous = std::move(installedHook());
    installedHook() = std::move(hook);
    return previous;
}

MessageButton ShowMessage(const QString& text, MessageKind kind, MessageButtons buttons)
{
    MessageHook hook;
    {
        // Only the copy is made under the lock. A hook or an open box may lead to another
        // ShowMessage or SetMessageHook call, which would deadlock on this non-recursive mutex if
        // it were still held.
        std::lock_guard lock(hookMutex());
        hook = installedHook();
    }
    const MessageRequest request{text, kind, buttons};
    return hook ? hook(request) : defaultShow(request);
}

} // namespace pv
