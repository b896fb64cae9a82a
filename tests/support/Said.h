#pragma once
// What the screens say while a Said lives: their messages and questions
// (answered `answer`) and the errors that escape a pressed button (which the
// program shows in its error box). Make it once the main window exists: the
// window puts its own error hook in place when it is made.

#include <QStringList>
#include <string>

#include "framework/data/MessageHook.h"
#include "shell/ExceptionHook.h"

namespace pv::test {

struct Said {
    explicit Said(MessageButton answer = MessageButton::Yes)
        : hook([this, answer](const MessageRequest& m) {
              lines << m.text;
              return answer;
          }),
          previous(SetApplicationExceptionHandler([this](const ApplicationError& e) { lines << e.message; }))
    {
    }
    ~Said() { SetApplicationExceptionHandler(std::move(previous)); }
    Said(const Said&) = delete;
    Said& operator=(const Said&) = delete;
    std::string text() const { return lines.join(QLatin1Char(0x0a)).toStdString(); }
    QStringList lines;
    ScopedMessageHook hook;
    ApplicationExceptionHandler previous;
};

} // namespace pv::test
