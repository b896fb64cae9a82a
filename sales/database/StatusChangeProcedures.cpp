// _C_DoDocumentStatus (@IdSpatiu, @IdDocument): a confirmed status-change
// document gives each of its invoices its new status. The invoices are
// locked and their status checked inside the save: an invoice whose status
// another document changed since it was picked (its status is no longer
// the line's old one) is refused by name, so two documents never switch
// the same invoice on the same old status.
// _C_CloneazaDocumentTransfer copies a transferred document under a date.
#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "sales/database/SalesInvoiceCopy.h"
#include "sales/database/SalesProcedureGroups.h"

namespace pv::sales {

using pv::database::procedures::copyRows;
using pv::database::procedures::def;
using pv::database::procedures::documentKeyParams;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::ProcCall;
using pv::db::params;

namespace statusdb {

// Runs once per document: after a change from null to 'IN', a second run finds 'IN' where the line
// expects nothing and throws. A throw on a later line does not undo the earlier ones here; that is
// left to the surrounding save.
void doDocumentStatus(ProcCall& call)
{
    Connection& con = call.connection();
    const auto key = params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                             {QStringLiteral("d"), call.in(QStringLiteral("@IdDocument"))}});
    // Packs two flags into one number: confirmed and not cancelled gives 1 * 10 + 0 = 10,
    // confirmed but cancelled 11, a draft 0, a cancelled draft 1.
    const QVariant state = con.scalar(QStringLiteral("select IsConfirmat * 10 + coalesce(IsAnulat, 0) from _Document "
                                                     "where IdSpatiu = :s and IdDocument = :d"),
                                      key);
    if (state.isNull())
        throw DbError(QStringLiteral("Documentul nu exista!"));
    // A draft or cancelled document is no error; it simply leaves the statuses as they are.
    if (state.toInt() != 10)
        return;
    // The loop reads these columns by position, l[0] to l[6], so the select list and the indices
    // must change together. Sorting by invoice id makes two documents that share several invoices
    // lock them in the same order, rather than each waiting for the other.
    const db::ResultSet lines = con.select(
        QStringLiteral("select S.IdSpatiuChild, S.IdDocumentChild, S.OldStatus, S.NewStatus, C.NumarDocument, "
                       "C.IsConfirmat, coalesce(C.IsAnulat, 0) from _DocumentStatusChange S "
                       "inner join _Document C on C.IdSpatiu = S.IdSpatiuChild and C.IdDocument = S.IdDocumentChild "
                       "where S.IdSpatiu = :s and S.IdDocument = :d order by S.IdDocumentChild"),
        key);
    for (const auto& l : lines.rows) {
        // One set of values serves every statement of the loop; :n, the new status, matters only
        // to the insert and the update at its end.
        const auto invoice = params({{QStringLiteral("s"), l[0]}, {QStringLiteral("d"), l[1]}, {QStringLiteral("n"), l[3]}});
        // The invoice's head locked until the save ends.
        con.execute(QStringLiteral("update _Document set IdDocument = IdDocument where IdSpatiu = :s and IdDocument = :d"),
                    invoice);
        if (l[5].toInt() != 1 || l[6].toInt() == 1)
            throw DbError(QStringLiteral("Factura %1 nu este confirmata sau este anulata!").arg(l[4].toString()));
        // Read after the lock on purpose. If two documents both picked an invoice without a
        // status, the second waits at the update, then sees the first's 'IN' here and is refused;
        // a read before the lock could still show the old state.
        const QVariant now = con.scalar(QStringLiteral("select Status from _DocumentStatus where IdSpatiu = :s and "
                                                       "IdDocument = :d"),
                                        invoice);
        // Null and empty text compare as equal, so a null OldStatus fits an invoice that has no
        // status yet. Trimming keeps padding blanks from counting as a difference.
        if (now.toString().trimmed() != l[2].toString().trimmed())
            throw DbError(QStringLiteral("Starea facturii %1 a fost modificata intre timp (acum %2); alegeti-o din nou!")
                              .arg(l[4].toString(), now.isNull() ? QStringLiteral("fara stare") : now.toString()));
        // The first status of an invoice needs a new row; later ones overwrite it, so
        // _DocumentStatus holds the current status and not a history.
        if (now.isNull())
            con.execute(QStringLiteral("insert into _DocumentStatus (IdSpatiu, IdDocument, Status) values (:s, :d, :n)"),
                        invoice);
        else
            con.execute(QStringLiteral("update _DocumentStatus set Status = :n where IdSpatiu = :s and IdDocument = :d"),
                        invoice);
    }
}

// _C_CloneazaDocumentTransfer (@IdSpatiu, @IdDocument, @DataDocument): an
// unconfirmed, unnumbered copy of a transferred document (a type
// registered in dictionary -600) dated @DataDocument: its head and invoice
// rows, its lines with their VAT codes and values, and its own location.
// The new id is the output @IdDocumentNew.
void cloneTransferDocument(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 source = call.inInt(QStringLiteral("@IdDocument"));
    const auto key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), source}});
    // The join makes a missing document and one of an unregistered type look alike: both give null
    // and end in the same error.
    const QVariant type = con.scalar(QStringLiteral("select D.IdTipTran from _Document D inner join _ElemDictionar E "
                                                    "on E.IdElemDic = D.IdTipTran and E.IdDic = -600 "
                                                    "where D.IdSpatiu = :s and D.IdDocument = :d"),
                                     key);
    if (type.isNull())
        throw DbError(QStringLiteral("Documentul %1 nu este un document transferat!").arg(source));
    // Without a date the copy gets the database's current date, not the client's.
    QVariant date = call.in(QStringLiteral("@DataDocument"));
    if (date.isNull() || !date.isValid())
        date = con.scalar(QStringLiteral("select current_date"));
    // The new id is drawn before any copying because the head, the invoice rows, the lines and the
    // location all refer to it.
    const qint64 id = invoiceprocs::nextId(con, QStringLiteral("Document"));
    const QString head = QStringLiteral("IdSpatiu = :s and IdDocument = :d");
    // Lists the columns that must differ from the source. Clearing both number fields and the
    // confirmation date goes with IsConfirmat 0, so the copy starts as a draft even when the
    // source was confirmed.
    copyRows(con, QStringLiteral("_Document"), head, key,
             {{QStringLiteral("IdDocument"), id},
              {QStringLiteral("DataDocument"), date},
              {QStringLiteral("IsConfirmat"), 0},
              {QStringLiteral("IsAnulat"), 0},
              {QStringLiteral("DataConfirmare"), QVariant()},
              {QStringLiteral("Numar"), QVariant()},
              {QStringLiteral("NumarDocument"), QVariant()},
              {QStringLiteral("DataIntroducere"), con.scalar(QStringLiteral("select getdate()"))}});
    // The three tables share the head's key, so one condition serves them all, and both _FacturaIn
    // and _FacturaOut are tried without asking the document's type. The source's _DocumentStatus
    // row is not among the copied tables.
    for (const char* table : {"_Factura", "_FacturaIn", "_FacturaOut"})
        copyRows(con, QLatin1String(table), head, key, {{QStringLiteral("IdDocument"), id}});
    const auto lines = con.select(QStringLiteral("select IdElemDocument from _ElemDocument where IdSpatiu = :s and IdDocument = :d "
                                                 "order by IdElemDocument"),
                                  key);
    for (const auto& row : lines.rows) {
        const qint64 line = invoiceprocs::nextId(con, QStringLiteral("ElemDocument"));
        const auto lineKey = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("e"), row[0]}});
        const QString one = QStringLiteral("IdSpatiu = :s and IdElemDocument = :e");
        // The line row changes both its own id and its document; the detail tables below are found
        // by line id alone, so only that is replaced.
        copyRows(con, QStringLiteral("_ElemDocument"), one, lineKey,
                 {{QStringLiteral("IdElemDocument"), line}, {QStringLiteral("IdDocument"), id}});
        for (const char* table : {"_ElemDocumentFactura", "_ElemDocumentValoare"})
            copyRows(con, QLatin1String(table), one, lineKey, {{QStringLiteral("IdElemDocument"), line}});
    }
    // A source with several locations passes on the lowest id: of 3 and 7, the copy gets 3.
    invoiceprocs::registerPrimary(con, spatiu, id,
                                  con.scalar(QStringLiteral("select min(IdLocatie) from _C_DocXDocument where IdSpatiu = :s "
                                                            "and IdDocument = :d"),
                                             key));
    // Set last, so a failed copy never hands the caller an id.
    call.setOut(QStringLiteral("@IdDocumentNew"), id);
}

} // namespace statusdb

// Callers use these names as plain strings, as LoadStatusChangeDemo does with _C_DoDocumentStatus,
// so a rename here must be matched there.
void RegisterStatusChangeProcedures()
{
    auto& r = db::ProcedureRegistry::instance();
    r.add(def("_C_DoDocumentStatus", documentKeyParams(), statusdb::doDocumentStatus));
    // @IdDocumentNew is declared InputOutput for setOut to fill; a value passed in is not read.
    r.add(def("_C_CloneazaDocumentTransfer",
              {pv::database::procedures::in("@IdSpatiu", db::FieldType::Integer),
               pv::database::procedures::in("@IdDocument", db::FieldType::Integer),
               pv::database::procedures::in("@DataDocument", db::FieldType::DateTime),
               {QStringLiteral("@IdDocumentNew"), db::FieldType::Integer, db::ParamDirection::InputOutput, 0, {}}},
              statusdb::cloneTransferDocument));
}

} // namespace pv::sales
