/*
 * Fills in keys and checks required fields for formula attributes and their parameters, calls a
 * procedure after the updates, and runs a formula as a test. The test paths all start in
 * BuildTest, which turns the rows on the screen into one select with the placeholders p1, p2 and
 * so on. TestParams gives the order of those parameters, and TestFormula and ValidateFormula bind
 * values in that order. Both run the select inside a read-only scope.
 */
#include "ledger/journals/BOAttribute.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/database/FormulaAttributes.h"
#include "ledger/journals/FAttributeParams.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace {

ds::Field* F(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

bool Blank(ds::DataSet* d, const char* name)
{
    // A text of blanks alone counts as missing, so a code typed as three spaces is refused.
    ds::Field* f = F(d, name);
    return f->isNull() || f->asString().trimmed().isEmpty();
}

} // namespace

void TFBOAttribute::BOManager_M_OnPutMasterId()
{
    F(Master(), "IdAttribute")->setValue(GetNextId(QStringLiteral("Attribute")));
}

void TFBOAttribute::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (Blank(m, "Cod"))
        RaiseError(QStringLiteral("Introduceti un cod!"));
    if (Blank(m, "Denumire"))
        RaiseError(QStringLiteral("Introduceti o denumire!"));
    if (Blank(m, "Formula"))
        RaiseError(QStringLiteral("Introduceti o formula!"));
    if (Blank(m, "AttributeType"))
        RaiseError(QStringLiteral("Introduceti tipul atributului!"));
}

void TFBOAttribute::BOManager_MD_OnPutDetailId()
{
    // The key is copied from the master row, so the master needs its id before a parameter row is
    // given one.
    F(Detail(), "IdAttribute")->setValue(F(Master(), "IdAttribute")->value());
}

void TFBOAttribute::BOManager_MD_OnCheckDetail()
{
    if (Blank(Detail(), "ParamName"))
        RaiseError(QStringLiteral("Introduceti numele parametrului!"));
    if (Blank(Detail(), "ParamType"))
        RaiseError(QStringLiteral("Introduceti tipul parametrului!"));
}

void TFBOAttribute::BOManager__AfterUpdatesTran()
{
    db::Params p;
    // With no master row there is no id to read, and 0 is passed in its place.
    p.set(QStringLiteral("@IdAttribute"), Master()->isEmpty() ? QVariant(0) : F(Master(), "IdAttribute")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_C_DoAttrFunction"), p);
}

TFBOAttribute::Test TFBOAttribute::BuildTest()
{
    ds::DataSet* m = Master();
    if (m->isEmpty())
        RaiseError(QStringLiteral("Introduceti o formula!"));
    // The declared parameters of the attribute as the screen holds them.
    QStringList declared;
    QHash<QString, QString> types;
    ds::DataSet* d = Detail();
    // A parameter row still being typed is posted first, so that its name and type count in the
    // test.
    if (d->isActive()) {
        if (d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert)
            d->post();
        // The loop leaves the cursor at the end, so the position is kept here and put back
        // afterwards.
        const int at = d->recNo();
        for (d->first(); !d->eof(); d->next()) {
            const QString name = F(d, "ParamName")->asString().trimmed();
            declared << name;
            // Types are kept under the lower-case name, so one declared as Cod is also found as
            // cod. If two rows share a name, the later type wins.
            types.insert(name.toLower(), F(d, "ParamType")->asString().trimmed());
        }
        if (at > 0)
            d->setRecNo(at);
    }
    const ledger::ParsedFormula f = ledger::ParseFormula(F(m, "Formula")->asString(), declared);
    if (!f.error.isEmpty())
        RaiseError(f.error);
    Test t;
    QStringList args;
    // t.params and args run in step with f.params. If the second parameter has the cast type X,
    // its argument is cast(:p2 as X); without a cast type it is a bare :p2.
    for (int i = 0; i < f.params.size(); ++i) {
        const QString type = types.value(f.params[i].toLower());
        t.params.append({f.params[i], type});
        const QString cast = ledger::ResultCastType(type);
        const QString placeholder = QStringLiteral(":p%1").arg(i + 1);
        args << (cast.isEmpty() ? placeholder : QStringLiteral("cast(%1 as %2)").arg(placeholder, cast));
    }
    t.sql = QStringLiteral("select ")
            + ledger::FormulaSql(f.body, ledger::ResultCastType(F(m, "AttributeType")->asString()), f.params, args)
            + QStringLiteral(" as Rezultat");
    return t;
}

QList<QPair<QString, QString>> TFBOAttribute::TestParams() { return BuildTest().params; }

QVariant TFBOAttribute::TestFormula(const QList<QVariant>& values)
{
    const Test t = BuildTest();
    db::Params ps;
    // Values are paired by position, the first with p1. A list that is too short gives null for
    // the rest.
    for (int i = 0; i < t.params.size(); ++i)
        ps.set(QStringLiteral("p%1").arg(i + 1), values.value(i));
    db::Connection& con = RequireProgramConnection();
    // The scope needs a name to last past the query; an unnamed temporary would end before it ran.
    const db::ReadOnlyScope readOnly(con);
    return con.scalar(t.sql, ps);
}

void TFBOAttribute::ValidateFormula()
{
    const Test t = BuildTest();
    // One null per parameter stands ready, so cancelling the dialog still runs the formula, with
    // nulls.
    QList<QVariant> values;
    for (int i = 0; i < t.params.size(); ++i)
        values << QVariant();
    if (!t.params.isEmpty()) {
        TFFAttributeParams dialog(t.params);
        if (RunModal(dialog) == QDialog::Accepted)
            values = dialog.Values();
    }
    db::Params ps;
    for (int i = 0; i < t.params.size(); ++i)
        ps.set(QStringLiteral("p%1").arg(i + 1), values.value(i));
    // qTestare: made once, its text and values set for each test.
    auto* q = Component<TQivQuery>(QStringLiteral("qTestare"));
    // The query is found again by its object name. It may still be open from the last test, so it
    // is closed before its text changes.
    if (!q) {
        q = new TQivQuery(this);
        q->setObjectName(QStringLiteral("qTestare"));
        q->Query()->setConnection(&RequireProgramConnection());
    }
    q->close();
    q->SetSQL({t.sql});
    for (const db::Param& p : ps)
        q->params().set(p.name, p.value);
    {
        // The inner block ends the read-only scope once the query is open, before the result
        // window is shown.
        const db::ReadOnlyScope readOnly(RequireProgramConnection());
        q->open();
    }
    ShowDataSet(q, nullptr, QStringLiteral("Rezultat"), {}, Qt::WindowNoState, 400);
}

} // namespace pv

#include "moc_BOAttribute.cpp"
