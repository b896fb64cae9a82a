#pragma once
// The demo company with the master-data screens: a list's business object
// opened through its command (child windows) or made by its kind's name
// (modal screens, as their form makes them), the messages the operations
// show collected instead of shown.

#include <memory>
#include <vector>

#include "framework/data/BOMaster.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/FBusinessForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ScreenTest.h"

// Texts in failures as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace pv::test {

class RestFixture : public ScreenTest {
protected:
    void TearDown() override
    {
        m_made.clear();
        ScreenTest::TearDown();
    }
    template <class T>
    T* screenBO(const char* action)
    {
        auto* f = openScreen<pv::TFFBusinessForm>(QString::fromLatin1(action));
        EXPECT_NE(f, nullptr) << action;
        return f ? qobject_cast<T*>(f->BO) : nullptr;
    }
    template <class T>
    T* made(const char* kind, bool open = true)
    {
        m_made.emplace_back(pv::CreateByClassName<pv::TFBO>(QString::fromLatin1(kind), nullptr, QString()));
        auto* bo = qobject_cast<T*>(m_made.back().get());
        EXPECT_NE(bo, nullptr) << kind;
        if (bo && open)
            bo->Master()->open();
        return bo;
    }
    static pv::ds::Field* F(pv::ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }
    // The message the save raises, empty when it saves.
    static QString saveMessage(pv::TFBO* bo)
    {
        try {
            bo->Save();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
    template <class Fn>
    static QString raised(Fn&& fn)
    {
        try {
            fn();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
    void exec(const QString& sql) { programConnection().execute(sql); }
    int count(const QString& sql) { return scalar(sql).toInt(); }

    // The texts shown; questions are answered `answer`.
    QStringList shown;
    pv::MessageButton answer = pv::MessageButton::Yes;
    pv::ScopedMessageHook hook{[this](const pv::MessageRequest& m) {
        shown << m.text;
        return m.buttons == pv::MessageButtons::Ok ? pv::MessageButton::Ok : answer;
    }};

private:
    std::vector<std::unique_ptr<pv::TFBO>> m_made;
};

} // namespace pv::test
