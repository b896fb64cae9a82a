#pragma once
// The declaration's business object on a test database that holds the demo
// company (with its declaration of January 2025).

#include <gtest/gtest.h>

#include <memory>

#include "d112/BOD1122501Velmora.h"
#include "d112/file/DeclarationLayouts.h"
#include "database/Demo.h"
#include "framework/data/MessageHook.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ProgramTest.h"

namespace pv::test {

// The object with a clock the test moves by hand.
class D112UnderTest : public TFBOD1122501Velmora {
public:
    using TFBOD1122501Velmora::TFBOD1122501Velmora;
    qint64 now = 0;

protected:
    qint64 MonotonicMs() const override { return now; }
};

class D112Test : public ProgramDbTest {
protected:
    QString demoCompanyPassword() const override { return QStringLiteral("demo-password"); }
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        // As the program's start-up: the file layouts of the forms, which
        // the internal check validates against the authority's schema.
        d112::installDeclarationLayouts();
    }
    void TearDown() override
    {
        m_bo.reset();
        ProgramDbTest::TearDown();
    }

    // The object with its list open (no filter dialog).
    D112UnderTest& bo()
    {
        if (!m_bo) {
            m_bo.reset(CreateBO<D112UnderTest>());
            m_bo->Master()->open();
        }
        return *m_bo;
    }
    // Enters the demo declaration as the screen does: lock, then enter.
    D112UnderTest& entered()
    {
        D112UnderTest& b = bo();
        b.LockDocument();
        b.GoToDetail();
        return b;
    }
    ds::DataSet* ds(const char* name) { return bo().DataSet(QString::fromLatin1(name)); }
    ds::Field* f(const char* dataSet, const char* field)
    {
        return ds(dataSet)->fieldByName(QString::fromLatin1(field));
    }
    // Moves the insured list to the person with that IdAsig and loads his
    // sections.
    void toPerson(int idAsig)
    {
        ASSERT_TRUE(ds("Asig")->locate(QStringLiteral("IdAsig"), idAsig));
        bo().ReopenInsuredSections(2);
    }

    // A value of the database, read on the program's connection.
    QVariant scalar(const QString& sql) { return programConnection().scalar(sql); }

    std::unique_ptr<D112UnderTest> m_bo;
};

} // namespace pv::test
