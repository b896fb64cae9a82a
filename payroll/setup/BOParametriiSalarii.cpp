/*
 * Edits salary parameters and their dated values while keeping system rows unchanged. Handlers on
 * both datasets stop an insert, edit or delete as long as the current parameter is a system one,
 * so CorrectForFirm writes a firm's copy by SQL and then moves the cursor onto it, where editing
 * is open. New rows get their keys and links from the OnPut methods. Before saving, BeforeUpdates
 * walks the value rows and refuses a missing value or overlapping periods.
 */
#include "payroll/setup/BOParametriiSalarii.h"

#include <QDate>
#include <QScopedValueRollback>

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "payroll/setup/SetupChecks.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"

namespace pv {

void TFBOParametriiSalarii::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // A new parameter after a system one is refused too: the list is the
    // database's, the screen only keeps values.
    for (ds::DataSet* d : {Master(), Detail()}) {
        // The three handlers ignore which dataset fired: the answer depends on the master's
        // current row, so the values are guarded along with the parameter.
        d->beforeInsert = [this](ds::DataSet& s) { RefuseOnSystem(&s); };
        d->beforeEdit = [this](ds::DataSet& s) { RefuseOnSystem(&s); };
        d->beforeDelete = [this](ds::DataSet& s) { RefuseOnSystem(&s); };
    }
}

bool TFBOParametriiSalarii::IsSystemParameter() const
{
    ds::DataSet* m = Master();
    // A missing, closed or empty master counts as not system, so the first parameter can be
    // inserted into an empty list.
    return m && m->isActive() && !m->isEmpty() && m->fieldByName(QStringLiteral("IsSystem"))->asInteger() == 1;
}

bool TFBOParametriiSalarii::BOManager_MD_OnCanInsertDetail()
{
    return Master()->isActive() && !Master()->isEmpty() && !IsSystemParameter() && RightsLevel() >= 1;
}

bool TFBOParametriiSalarii::BOManager_MD_OnCanDeleteDetail()
{
    return BOManager_MD_OnCanInsertDetail() && Detail()->isActive() && !Detail()->isEmpty();
}

void TFBOParametriiSalarii::RefuseOnSystem(ds::DataSet*)
{
    if (IsSystemParameter())
        Abort();
}

void TFBOParametriiSalarii::CorrectForFirm(int idFG)
{
    ds::DataSet* m = Master();
    if (!IsSystemParameter())
        RaiseError(QStringLiteral("Alegeti un parametru de sistem!"));
    if (idFG <= 0)
        RaiseError(QStringLiteral("Alegeti firma!"));
    db::Connection& con = RequireProgramConnection();
    const int system = m->fieldByName(QStringLiteral("IdParametru"))->asInteger();
    db::Params key;
    key.set(QStringLiteral("p"), system);
    key.set(QStringLiteral("fg"), idFG);
    // min() returns one row even when nothing matches, so null means the firm has no copy yet. The
    // codes are compared in upper case, and with several copies the lowest key wins.
    QVariant own = con.scalar(QStringLiteral("select min(F.IdParametru) from _HR_Parametru F join _HR_Parametru S "
                                             "on upper(S.Cod) = upper(F.Cod) where S.IdParametru = :p and F.IdFG = :fg"),
                              key);
    if (own.isNull()) {
        // The parameter and its values are written in one transaction, so a failure on the values
        // does not leave a copy without them.
        DataModuleTransactionScope tran;
        const int id = GetNextId(QStringLiteral("ParametruSal"));
        key.set(QStringLiteral("id"), id);
        // The copy keeps the system row's code, which is how the search above finds it on the next
        // call, and gets IsSystem 0, which lets it be edited.
        con.execute(QStringLiteral("insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) "
                                   "select :id, Denumire, Cod, :fg, 0 from _HR_Parametru where IdParametru = :p"),
                    key);
        db::Params values;
        values.set(QStringLiteral("id"), id);
        values.set(QStringLiteral("p"), system);
        con.execute(QStringLiteral("insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) "
                                   "select :id, DeLa, PanaLa, Valoare from _HR_ParametruValoare where IdParametru = :p"),
                    values);
        tran.commit();
        own = id;
    }
    // The copy was written past the dataset, which must be reopened before locate can find it.
    m->close();
    m->open();
    // The page goes on with the firm's copy and its values (the record page
    // holds the master where it stands unless the move is the program's
    // own): what is typed next changes the copy, never the law's row.
    const QScopedValueRollback<bool> move(ScrollAllowed, true);
    m->locate(QStringLiteral("IdParametru"), own);
    if (InDetail)
        SyncMasterDetail();
}

void TFBOParametriiSalarii::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("IdParametru"))->setValue(GetNextId(QStringLiteral("ParametruSal")));
    Master()->fieldByName(QStringLiteral("IsSystem"))->setValue(0);
}

void TFBOParametriiSalarii::BOManager_M_OnCheckMaster()
{
    payroll::RequireInOrder(Master(),
        {{QStringLiteral("Denumire"), QStringLiteral("Introduceti denumirea")},
            {QStringLiteral("Cod"), QStringLiteral("Introduceti codul")}});
}

void TFBOParametriiSalarii::BOManager_MD_OnPutDetailId()
{
    Detail()
        ->fieldByName(QStringLiteral("IdParametru"))
        ->setValue(Master()->fieldByName(QStringLiteral("IdParametru"))->value());
}

void TFBOParametriiSalarii::BOManager_MD_OnCheckDetail()
{
    ds::DataSet* d = Detail();
    payroll::RequireInOrder(d,
        {{QStringLiteral("DeLa"), QStringLiteral("Introduceti data de incepere")},
            {QStringLiteral("Valoare"), QStringLiteral("Introduceti valoarea")}});
    ds::Field* to = d->fieldByName(QStringLiteral("PanaLa"));
    // A period of one day is allowed, and an empty end is not compared.
    if (!to->isNull() && to->asDateTime().date() < d->fieldByName(QStringLiteral("DeLa"))->asDateTime().date())
        RaiseError(QStringLiteral("Data de inceput trebuie sa fie mai mica sau egala cu data de sfarsit!"));
}

void TFBOParametriiSalarii::BeforeUpdates()
{
    TFBOMasterDetail::BeforeUpdates();
    ds::DataSet* d = Detail();
    if (!Master()->isActive() || Master()->isEmpty())
        return;
    if (!d->isActive() || d->isEmpty())
        RaiseError(QStringLiteral("Introduceti o valoare!"));
    // An open end stands for a day far beyond any salary month.
    const QDate open = GetServerDate().addDays(365000);
    QList<QPair<QDate, QDate>> seen;
    const int keep = d->recNo();
    d->disableControls();
    try {
        for (d->first(); !d->eof(); d->next()) {
            const QDate from = d->fieldByName(QStringLiteral("DeLa"))->asDateTime().date();
            ds::Field* toField = d->fieldByName(QStringLiteral("PanaLa"));
            const QDate to = toField->isNull() ? open : toField->asDateTime().date();
            // Both ends count as part of a period: after 1 to 31 January, one starting on 31
            // January collides, one starting on 1 February does not. Two open-ended periods share
            // the substitute end and so collide too.
            for (const auto& p : seen)
                if (from <= p.second && p.first <= to)
                    RaiseError(QStringLiteral("Peroada de valabilitate nu trebuie sa se intersecteze!"));
            seen.append({from, to});
        }
    } catch (...) {
        // RaiseError leaves the loop by exception, so the position and the controls are restored
        // here as well; otherwise the controls would stay disabled.
        d->setRecNo(keep);
        d->enableControls();
        throw;
    }
    d->setRecNo(keep);
    d->enableControls();
}

} // namespace pv

#include "moc_BOParametriiSalarii.cpp"
