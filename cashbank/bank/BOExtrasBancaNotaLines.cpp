// The documents behind a statement's lines: opened by the form of their
// kind with the user's own rights (the line stays as it is: opening is no
// edit of the statement), their notes shown, and a line's document deleted
// before the line leaves the statement.
#include "cashbank/bank/BOExtrasBancaNota.h"

#include <QDialog>

#include "cashbank/CashBankRows.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

using namespace pv::cashbank;

namespace statementlines {

// The primary document of a note: its form class, location and id, and
// whether it is a financial document.
struct LineDocument {
    QString formClass;
    int spatiu = 0;
    int id = 0;
    bool financial = false;
};

LineDocument documentOfNote(db::Connection& con, const QVariant& spatiu, const QVariant& note)
{
    const db::ResultSet rs = con.select(
        QStringLiteral("select C.DenumireClasa, X.IdSpatiu, X.IdDocumentFinanciar, X.IdDocument from _C_AccountingNote_All N "
                       "inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                       "left join _DocumentFinanciar DF on DF.IdSpatiu = X.IdSpatiu and DF.IdDocumentFinanciar = X.IdDocumentFinanciar "
                       "left join _Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument "
                       "left join _TipTranDelphiClass C on C.IdTipTran = coalesce(DF.IdTipDocument, D.IdTipTran) "
                       "where N.IdSpatiu = :s and N.IdAccountingNote = :n and N.IdAccountSystem = 0 "
                       "order by X.IdDocXDoc"),
        db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("n"), note}}));
    LineDocument doc;
    if (rs.isEmpty())
        return doc;
    doc.formClass = rs.rows[0][0].toString();
    doc.spatiu = rs.rows[0][1].toInt();
    doc.financial = !rs.rows[0][2].isNull();
    doc.id = doc.financial ? rs.rows[0][2].toInt() : rs.rows[0][3].toInt();
    return doc;
}

} // namespace statementlines

using namespace statementlines;

void TFBOExtrasBancaNota::OpenPrimaryDocument()
{
    ds::DataSet* d = Detail();
    if (!hasRow(d))
        return;
    db::Connection& con = RequireProgramConnection();
    const LineDocument doc = documentOfNote(con, F(d, "IdSpatiu")->value(), F(d, "IdAccountingNote")->value());
    if (doc.id == 0)
        RaiseError(QStringLiteral("Nota nu are document primar!"));
    if (doc.formClass.isEmpty() || !IsClassRegistered(doc.formClass))
        RaiseError(QStringLiteral("Nu exista initializata forma!"));
    DictionaryHost* host = dictionaryHost();
    if (!host)
        return;
    // The document's own screen decides what the user may change there.
    host->openModalByClass(doc.formClass, this, doc.spatiu, doc.id);
    // A line whose note the document replaced leaves, the new note joins;
    // an untouched line stays as it was.
    const QVariant noteLeft = con.scalar(
        QStringLiteral("select count(*) from _C_AccountingNote_All where IdSpatiu = :s and IdAccountingNote = :n and State >= 0"),
        db::params({{QStringLiteral("s"), F(d, "IdSpatiu")->value()}, {QStringLiteral("n"), F(d, "IdAccountingNote")->value()}}));
    if (noteLeft.toInt() == 0) {
        {
            db::TransactionScope tran(con);
            db::Params p;
            p.set(QStringLiteral("@debug"), 0);
            con.callProcedure(QStringLiteral("_C_CorecteazaExtrasNote"), p);
            tran.commit();
        }
        SyncMasterDetail();
        AddPendingNotes();
    }
}

void TFBOExtrasBancaNota::ShowLineNote()
{
    ds::DataSet* d = Detail();
    if (!hasRow(d))
        return;
    auto* viewer = qobject_cast<QDialog*>(
        CreateByClassName(QStringLiteral("TFFNotaContabilaModal"), this, QStringLiteral("Nu exista fereastra TFFNotaContabilaModal!")));
    if (!viewer)
        RaiseError(QStringLiteral("Nu exista fereastra TFFNotaContabilaModal!"));
    QMetaObject::invokeMethod(viewer, "LoadNoteAt", Qt::DirectConnection, Q_ARG(int, F(d, "IdSpatiu")->asInteger()),
                              Q_ARG(int, F(d, "IdAccountingNote")->asInteger()));
    RunModal(*viewer);
    viewer->deleteLater();
}

void TFBOExtrasBancaNota::DeleteLineDocument()
{
    ds::DataSet* d = Detail();
    if (!hasRow(d) || !CanDeleteDetail())
        return;
    db::Connection& con = RequireProgramConnection();
    const LineDocument doc = documentOfNote(con, F(d, "IdSpatiu")->value(), F(d, "IdAccountingNote")->value());
    if (doc.id == 0 || !doc.financial)
        RaiseError(QStringLiteral("Documentul liniei nu este un document financiar: stergeti-l din fereastra lui!"));
    {
        // The line first (a note on a statement cannot be taken back), then
        // the document: both or neither.
        db::TransactionScope tran(con);
        con.execute(QStringLiteral("delete from _C_AccountingNoteMasterDetail where IdSpatiu = :s and IdAccountingNote = :n "
                                   "and IdAccountingNoteMaster = :m"),
                    db::params({{QStringLiteral("s"), F(d, "IdSpatiu")->value()},
                                {QStringLiteral("n"), F(d, "IdAccountingNote")->value()},
                                {QStringLiteral("m"), F(Master(), "IdAccountingNoteMaster")->value()}}));
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), doc.spatiu);
        p.set(QStringLiteral("@IdDocumentFinanciar"), doc.id);
        con.callProcedure(QStringLiteral("_DeleteDocumentFinanciar"), p);
        tran.commit();
    }
    // The lines as stored now; the balances follow them.
    SyncMasterDetail();
    RecalculateFinalBalance();
    Save();
}

} // namespace pv
