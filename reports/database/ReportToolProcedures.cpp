#include "reports/database/ReportProcedureGroups.h"

#include <QHash>
#include <QSet>

#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"

namespace pv::reports {

namespace {

using pv::db::FieldType;
using pv::db::ParamDirection;
using pv::db::ProcCall;
using pv::db::ProcedureDef;
using pv::db::ProcedureRegistry;
using pv::db::params;

pv::db::ProcParamDef toolIn(const char* name, FieldType type)
{
    return {QString::fromLatin1(name), type, ParamDirection::Input, 0, {}};
}

// 'A' permits, 'D' denies; anything else (NULL included) is no rule.
enum class Rule { None, Permit, Deny };

Rule ruleOf(const QVariant& type)
{
    if (type.isNull())
        return Rule::None;
    const QString t = type.toString().trimmed();
    return t == QLatin1String("A") ? Rule::Permit : t == QLatin1String("D") ? Rule::Deny : Rule::None;
}

// The rules of several groups on one object: a deny of any group wins.
Rule combineGroups(Rule a, Rule b)
{
    if (a == Rule::Deny || b == Rule::Deny)
        return Rule::Deny;
    return (a == Rule::Permit || b == Rule::Permit) ? Rule::Permit : Rule::None;
}

// _GetUserReportRights(@IdPersoana, @IdSpatiu): the REPORTID of every
// catalogue report the person may see and run. The most particular rule
// decides: the user's own rule on the report, then the user's rule on the
// report's category, then the groups' rules on the report (a deny of any
// group wins), then the groups' rights on the category: a category that
// names groups is seen by their members only; one that names none is open.
// Users with the catalogue right see every report. @IdSpatiu chooses the
// groups the user has at that location (NULL: at any location).
void userReportRights(ProcCall& call)
{
    auto& con = call.connection();
    const QVariant person = call.in(QStringLiteral("@IdPersoana"));
    const QVariant location = call.in(QStringLiteral("@IdSpatiu"));
    pv::db::Params who;
    who.set(QStringLiteral("p"), person).type = FieldType::Integer;
    who.set(QStringLiteral("s"), location).type = FieldType::Integer;
    const QString groupsSql = QStringLiteral("select IdGrup from _GrupXUtilizator where IdPersoana = :p "
                                             "and (:s is null or IdSpatiu = :s)");
    QSet<int> groups;
    for (const auto& r : con.select(groupsSql, who).rows)
        groups.insert(r.value(0).toInt());

    const QVariant catalogueRight = con.scalar(
        QStringLiteral("select max(D.Rang) from _Drept D inner join _GrupXActiuneXDrept GAD on GAD.IdDrept = D.IdDrept "
                       "inner join _Actiune A on A.IdActiune = GAD.IdActiune where A.DelphiTag = -4360 "
                       "and GAD.IdGrup in (")
            + groupsSql + QLatin1Char(')'),
        who);
    const bool editor = !catalogueRight.isNull() && catalogueRight.toInt() >= 1;

    QHash<int, Rule> userReport, userCategory, groupReport;
    for (const auto& r : con.select(QStringLiteral("select REPORTID, Type from _QIV_REP_USER_REP where IdPersoana = :p"), who).rows)
        userReport[r.value(0).toInt()] = ruleOf(r.value(1));
    for (const auto& r : con.select(QStringLiteral("select REPORTCATEGORYID, Type from _QIV_REP_USER_RepCat "
                                                   "where IdPersoana = :p"), who).rows)
        userCategory[r.value(0).toInt()] = ruleOf(r.value(1));
    for (const auto& r : con.select(QStringLiteral("select IdGrup, REPORTID, Type from _Qiv_Rep_Group_REP")).rows)
        if (groups.contains(r.value(0).toInt()))
            groupReport[r.value(1).toInt()] = combineGroups(groupReport.value(r.value(1).toInt()), ruleOf(r.value(2)));
    QSet<int> restrictedCategories, openToUser;
    for (const auto& r : con.select(QStringLiteral("select REPORTCATEGORYID, IdGrup from _QIV_Rep_group_REpCat")).rows) {
        restrictedCategories.insert(r.value(0).toInt());
        if (groups.contains(r.value(1).toInt()))
            openToUser.insert(r.value(0).toInt());
    }

    pv::db::ResultSet rs;
    rs.columns = {{QStringLiteral("REPORTID"), FieldType::Integer, 0}};
    for (const auto& r : con.select(QStringLiteral("select REPORTID, REPORTCATEGORYID from QIV_REP_REPORT "
                                                   "order by REPORTID")).rows) {
        const int report = r.value(0).toInt();
        const int category = r.value(1).toInt();
        bool permitted = editor;
        if (!editor) {
            Rule rule = userReport.value(report);
            if (rule == Rule::None)
                rule = userCategory.value(category);
            if (rule == Rule::None)
                rule = groupReport.value(report);
            permitted = rule == Rule::None ? (!restrictedCategories.contains(category) || openToUser.contains(category))
                                           : rule == Rule::Permit;
        }
        if (permitted)
            rs.rows.append(QVariantList{report});
    }
    call.setResult(rs);
}

} // namespace

void RegisterReportToolProcedures()
{
    ProcedureDef rights;
    rights.name = QStringLiteral("_GetUserReportRights");
    rights.params = {toolIn("@IdPersoana", FieldType::Integer), toolIn("@IdSpatiu", FieldType::Integer)};
    rights.body = userReportRights;
    ProcedureRegistry::instance().add(rights);
}

void LoadReportToolDemo(pv::db::Connection& con)
{
    // The demo company's own name heads its exported reports: the firm the
    // company's settings name as its own.
    con.execute(QStringLiteral("update _Initializari set Valoare = (select Nume from _Firma where IdFirma = "
                               "(select cast(trim(I.Valoare) as integer) from _Initializari I where I.Nume = 'HostIdFirma')) "
                               "where Nume = 'Antet' and coalesce(Valoare, '') = ''"));
}

} // namespace pv::reports
