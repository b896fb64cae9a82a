#pragma once
// A screen test whose message boxes are answered: every text is kept in
// `said`, a box of a single "OK" gets it and a question gets `answer`.

#include <memory>

#include "framework/data/MessageHook.h"
#include "tests/support/ScreenTest.h"

namespace pv::test {

class AnsweredScreenTest : public ScreenTest {
protected:
    QStringList said;
    MessageButton answer = MessageButton::Yes;

    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_answers = std::make_unique<ScopedMessageHook>([this](const MessageRequest& m) {
            said << m.text;
            return m.buttons == MessageButtons::Ok ? MessageButton::Ok : answer;
        });
    }
    void TearDown() override
    {
        m_answers.reset();
        ScreenTest::TearDown();
    }

private:
    std::unique_ptr<ScopedMessageHook> m_answers;
};

} // namespace pv::test
