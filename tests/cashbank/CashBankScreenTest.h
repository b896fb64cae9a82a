#pragma once
// The cash and bank screens' tests: a screen test that keeps what the user
// was told (`said`) and answers with `answers` in order, then with the
// fixture's default answer; a screen shown in the main window; a row typed
// into a list grid.

#include <QTest>
#include <memory>

#include "framework/data/MessageHook.h"
#include "framework/forms/FMaster.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

namespace pv::test {

class CashBankScreenTest : public ScreenTest {
protected:
    explicit CashBankScreenTest(MessageButton defaultAnswer = MessageButton::Yes) : m_defaultAnswer(defaultAnswer) {}

    void SetUp() override
    {
        ScreenTest::SetUp();
        m_hook = std::make_unique<ScopedMessageHook>([this](const MessageRequest& r) {
            said << r.text;
            return answers.isEmpty() ? m_defaultAnswer : answers.takeFirst();
        });
    }
    void TearDown() override
    {
        m_hook.reset();
        ScreenTest::TearDown();
    }

    template <class T>
    T* shown(T* f)
    {
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }

    // A new row typed into a list grid (the `picked` cells chosen from
    // their drop-downs), then "Salveaza".
    void typeRow(TFFMaster* f, const QList<QPair<const char*, QString>>& cells, const QStringList& picked = {})
    {
        wdg::DBGrid* grid = f->DBGrid1();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        const int row = grid->currentIndex().row();
        for (const auto& [field, value] : cells) {
            if (picked.contains(QLatin1String(field)))
                PickInCell(grid, row, field, value);
            else
                TypeInCell(grid, row, field, value);
        }
        ClickAction(f, "acSalveaza");
    }

    QStringList said;
    QList<MessageButton> answers;

private:
    MessageButton m_defaultAnswer;
    std::unique_ptr<ScopedMessageHook> m_hook;
};

} // namespace pv::test
