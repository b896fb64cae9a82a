// Registration is idempotent and order-free: every subsystem's database side
// and classes registered twice, in the program's order, reversed, and as a
// later subsystem does it (the layers below it again, after the ledger),
// leave the same registries: procedures with the same bodies, classes and
// kinds, database sides with their dependencies, the periods' document
// sources.
#include <gtest/gtest.h>

#include <QMap>
#include <functional>

#include "app/Program.h"
#include "d112/D112Classes.h"
#include "d112/database/D112Database.h"
#include "database/DatabaseSide.h"
#include "database/SubsystemDatabase.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "framework/documents/database/DocumentsDatabase.h"
#include "framework/forms/FrameworkFormsClasses.h"
#include "ledger/LedgerClasses.h"
#include "ledger/database/LedgerDatabase.h"
#include "ledger/database/PeriodProcedures.h"
#include "masterdata/MasterDataClasses.h"
#include "masterdata/database/MasterDataDatabase.h"
#include "payroll/PayrollClasses.h"
#include "payroll/database/PayrollDatabase.h"
#include "platform/db/Procedures.h"
#include "shell/admin/AdminClasses.h"
#include "shell/tools/ShellToolsClasses.h"

namespace pv {
namespace {

using Step = std::pair<const char*, std::function<void()>>;

// Each registration the program makes, by itself.
QList<Step> programOrder()
{
    return {
        {"core procedures", [] { database::registerProcedures(); }},
        {"documents side", [] { RegisterDocumentsDatabase(); }},
        {"master data side", [] { RegisterMasterDataDatabase(); }},
        {"ledger side", [] { RegisterLedgerDatabase(); }},
        {"d112 side", [] { RegisterD112Database(); }},
        {"payroll side", [] { RegisterPayrollDatabase(); }},
        {"framework data classes", [] { RegisterFrameworkDataClasses(); }},
        {"framework forms classes", [] { RegisterFrameworkFormsClasses(); }},
        {"framework documents classes", [] { RegisterFrameworkDocumentsClasses(); }},
        {"master data classes", [] { RegisterMasterDataClasses(); }},
        {"ledger classes", [] { RegisterLedgerClasses(); }},
        {"d112 classes", [] { RegisterD112Classes(); }},
        {"payroll classes", [] { RegisterPayrollClasses(); }},
        {"shell tools classes", [] { RegisterShellToolsClasses(); }},
        {"shell admin classes", [] { RegisterShellAdminClasses(); }},
    };
}

// Which function a procedure runs: its type, and the function itself when
// it is a plain one (the documents' queue and the ledger's posting are both).
QString bodyIdentity(const std::function<void(db::ProcCall&)>& body)
{
    QString id = QString::fromLatin1(body.target_type().name());
    if (auto* const* f = body.target<void (*)(db::ProcCall&)>())
        id += QStringLiteral("@%1").arg(quintptr(*f), 0, 16);
    return id;
}

struct Registries {
    QMap<QString, QString> procedures;
    QMap<QString, QString> classes;
    QStringList sides;
    QMap<QString, QString> documentSources;
};

Registries snapshot()
{
    Registries r;
    const auto& procs = db::ProcedureRegistry::instance();
    for (const QString& name : procs.names()) {
        const db::ProcedureDef* def = procs.find(name);
        QStringList params;
        for (const db::ProcParamDef& p : def->params)
            params << p.name + QLatin1Char(':') + QString::number(int(p.type)) + QLatin1Char(':')
                    + QString::number(int(p.direction));
        QString below;
        if (const db::ProcedureDef* b = procs.findBelow(name); b && b != def)
            below = QStringLiteral(" over ") + bodyIdentity(b->body);
        r.procedures.insert(name.toLower(), params.join(u',') + QLatin1Char(' ') + bodyIdentity(def->body) + below);
    }
    for (const QString& name : RegisteredClassNames() + RegisteredKindNames()) {
        const auto entry = FindClass(name);
        r.classes.insert(name, QString::fromLatin1(entry->metaObject ? entry->metaObject->className() : "")
                                   + QLatin1Char('/') + entry->kindOf);
    }
    for (const database::SubsystemDatabase& side : database::subsystemDatabases())
        r.sides << side.name + QLatin1Char('<') + side.dependsOn.join(u',') + QLatin1Char('>')
                       + (side.registerProcedures ? QStringLiteral(" p") : QString())
                       + (side.loadDemo ? QStringLiteral(" d") : QString());
    for (const QString& name : ledger::PeriodDocumentSources())
        r.documentSources.insert(name, name);
    return r;
}

// Forgets every procedure, class and document source (the database sides
// are kept by name: registering one again replaces it).
void forgetAll()
{
    auto& procs = db::ProcedureRegistry::instance();
    for (const QString& name : procs.names())
        procs.remove(name);
    for (const QString& kind : RegisteredKindNames())
        UnregisterClass(kind);
    for (const QString& name : RegisteredClassNames())
        UnregisterClass(name);
    for (const QString& source : ledger::PeriodDocumentSources())
        ledger::UnregisterPeriodDocumentSource(source);
}

void registerTwice(const QList<Step>& steps)
{
    for (int round = 0; round < 2; ++round)
        for (const Step& step : steps)
            step.second();
}

TEST(RegistrationTest, TwiceAndInAnyOrderTheRegistriesAreTheSame)
{
    forgetAll();
    for (const Step& step : programOrder())
        step.second();
    const Registries reference = snapshot();
    // The ledger's posting stands over the documents' queue.
    ASSERT_TRUE(reference.procedures.value(QStringLiteral("_c_contaredocintran")).contains(QLatin1String(" over ")));
    ASSERT_FALSE(reference.classes.isEmpty());
    ASSERT_FALSE(reference.documentSources.isEmpty());

    QList<Step> reversed;
    for (const Step& step : programOrder())
        reversed.prepend(step);
    // A subsystem added later registers the layers below it again, after
    // the ledger (what switched document posting off for the whole program).
    QList<Step> later = programOrder();
    later << Step{"a later subsystem", [] {
        RegisterDocumentsDatabase();
        RegisterMasterDataDatabase();
        RegisterFrameworkDocumentsClasses();
        RegisterMasterDataClasses();
    }};
    // Every class before any database side, the ledger first.
    QList<Step> classesFirst;
    for (const Step& step : programOrder())
        if (QByteArray(step.first).endsWith("classes"))
            classesFirst << step;
    classesFirst.prepend(programOrder()[3]);
    for (const Step& step : programOrder())
        if (!QByteArray(step.first).endsWith("classes"))
            classesFirst << step;

    const std::pair<const char*, QList<Step>> orders[] = {
        {"program order", programOrder()}, {"reversed", reversed}, {"later subsystem", later},
        {"classes first", classesFirst}};
    for (const auto& [name, steps] : orders) {
        // Again over what is there, then afresh.
        registerTwice(steps);
        const Registries again = snapshot();
        EXPECT_EQ(again.procedures, reference.procedures) << name << " (again)";
        EXPECT_EQ(again.classes, reference.classes) << name << " (again)";
        EXPECT_EQ(again.sides, reference.sides) << name << " (again)";
        EXPECT_EQ(again.documentSources, reference.documentSources) << name << " (again)";
        forgetAll();
        registerTwice(steps);
        const Registries afresh = snapshot();
        EXPECT_EQ(afresh.procedures, reference.procedures) << name;
        EXPECT_EQ(afresh.classes, reference.classes) << name;
        EXPECT_EQ(afresh.sides, reference.sides) << name;
        EXPECT_EQ(afresh.documentSources, reference.documentSources) << name;
    }
    // What the rest of the program's tests expect.
    RegisterStartupClasses();
}

} // namespace
} // namespace pv
