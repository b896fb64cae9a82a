#pragma once
// The employee file's business object on the demo company, with the
// database's holiday list and medical-leave base replaced by fixed answers
// (the payroll setup and month sides own those procedures) and the person
// picker answered by the test.

#include <gtest/gtest.h>

#include <QSet>
#include <functional>
#include <memory>

#include "database/Demo.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "payroll/hr/BOAngajati.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ProgramTest.h"

namespace pv::test {

class EmployeeFileUnderTest : public TFBOAngajati {
public:
    using TFBOAngajati::TFBOAngajati;
    QSet<QDate> holidays;
    QVariant base = 6000, baseDays = 60;
    int chosenPerson = 0; // 0: the picker is closed without a choice
    int CountHolidays(const QDate& From, const QDate& To) override
    {
        int n = 0;
        for (const QDate& d : holidays)
            if (d >= From && d <= To && d.dayOfWeek() < 6)
                ++n;
        return n;
    }
    void GetBazaCalculCM(
        const QDate&, bool, const QString&, const QString&, QVariant& TotalSalariu, QVariant& ZileLucratoare) override
    {
        TotalSalariu = base;
        ZileLucratoare = baseDays;
    }
    // The lock procedure belongs to the salary-month side: here the object
    // only says whom it locks.
    QList<int> locks;
    void LockDocument() override { locks << Master()->fieldByName(QStringLiteral("IdAngajat"))->asInteger(); }
    void UnlockDocument() override { locks << -1; }
    // The lookup dialogs: the test moves the list to its choice.
    std::function<bool(ds::DataSet*)> choose = [](ds::DataSet*) { return false; };
    bool ChooseFrom(ds::DataSet* List, const QString&, const QString&) override { return choose(List); }
    bool ChoosePerson() override
    {
        return chosenPerson != 0 && Set("qPersoane")->locate(QStringLiteral("IdPersoana"), chosenPerson);
    }
};

// The message a post of `d` raises, empty when it posts.
inline QString PostError(ds::DataSet* d)
{
    try {
        d->post();
    } catch (const EQivException& e) {
        return e.message();
    }
    return {};
}

class EmployeeFileTest : public ProgramDbTest {
protected:
    QString demoCompanyPassword() const override { return QStringLiteral("demo-password"); }
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        if (IsSkipped())
            return;
        // The diseases and calendars of the setup side, as far as the file
        // reads them.
        programConnection().execute(QStringLiteral(
            "create table if not exists _HR_Boala (IdBoala integer not null primary key, Cod varchar(20), "
            "Denumire varchar(200), IsActiv smallint, IdDicLegatura integer, HasCNP smallint, HasAvizExpert "
            "smallint)"));
        programConnection().execute(QStringLiteral(
            "create table if not exists _HR_Calendar (IdCalendar integer not null primary key, Denumire varchar(100), "
            "IsActiv smallint)"));
        // The salary months of the month side, as far as the file reads them.
        programConnection().execute(QStringLiteral(
            "create table if not exists _HR_LunaSalariu (IdLunaSalariu integer not null primary key, idFG integer, "
            "An integer, Luna integer, Stare smallint not null default 0, StarePontaj smallint not null default 0, "
            "StareAvans smallint not null default 0, StareLichidare smallint not null default 0, "
            "StareTichete smallint not null default 0)"));
    }
    void TearDown() override
    {
        m_bo.reset();
        ProgramDbTest::TearDown();
    }

    EmployeeFileUnderTest& bo()
    {
        if (!m_bo) {
            m_bo.reset(CreateBO<EmployeeFileUnderTest>());
            m_bo->Master()->open();
        }
        return *m_bo;
    }
    // Moves the list to the employee of that family name and loads his
    // record, as entering the record page does (without the database lock).
    EmployeeFileUnderTest& at(const char* family)
    {
        EmployeeFileUnderTest& b = bo();
        EXPECT_TRUE(b.Master()->locate(QStringLiteral("NumeFamilie"), QString::fromLatin1(family)));
        b.SyncMasterDetail();
        b.SyncSet("ConcediiAn");
        return b;
    }
    ds::DataSet* ds(const char* name) { return bo().Set(name); }
    ds::Field* f(const char* dataSet, const char* field)
    {
        return ds(dataSet)->fieldByName(QString::fromLatin1(field));
    }
    void set(const char* dataSet, const char* field, const QVariant& v) { f(dataSet, field)->setValue(v); }
    QVariant scalar(const QString& sql) { return programConnection().scalar(sql); }

    static QString postError(ds::DataSet* d) { return PostError(d); }
    QString postError(const char* dataSet) { return PostError(ds(dataSet)); }

    std::unique_ptr<EmployeeFileUnderTest> m_bo;
};

inline QDateTime dt(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime()); }

} // namespace pv::test
