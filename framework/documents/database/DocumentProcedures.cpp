// The documents' stored procedures: confirming, unconfirming and deleting
// documents, the posting hook, reservations of lines that are cancelled or
// deleted, the incoming documents' checks and print requests, and the
// external export. The stock itself (entries, stock in and out, the
// reservations' rules) is the stock model's (StockModel.cpp); unconfirming
// and deleting play a document's stock back through its reversal step.
#include "framework/documents/database/DocumentProcedures.h"
#include "framework/documents/database/StockModel.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTextStream>

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::documents {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace {

// Quantities are compared in the fixed point of the money type (four
// decimals), never as doubles.
Money qty(const QVariant& v)
{
    if (v.isNull())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (auto m = Money::parse(v.toString()))
        return *m;
    throw DbError(QStringLiteral("Cantitate nenumerica: %1").arg(v.toString()));
}

db::Params docKey(ProcCall& call)
{
    return params({{QStringLiteral("IdSpatiu"), call.inInt(QStringLiteral("@IdSpatiu"))},
                   {QStringLiteral("IdDocument"), call.inInt(QStringLiteral("@IdDocument"))}});
}

// The life common to every kind: the reversal steps (stock movements,
// notes, ...), the flags, the posting queue; then the stock document's
// other queued postings.
void unconfirm(Connection& con, const db::Params& key, bool deleting = false)
{
    const DocumentKind kind = requireDocumentKind(QStringLiteral("D"));
    unconfirmDocumentOfKind(con, kind, key.value(QStringLiteral("IdSpatiu")).toInt(),
                            key.value(QStringLiteral("IdDocument")).toInt(), deleting);
    // Its other queued postings (the credit side of an incoming document,
    // "F") go too; those of another kind's document with the same id stay.
    QStringList others;
    for (const QString& letter : documentKindLetters())
        if (letter != kind.letter)
            others << QLatin1Char('\'') + letter + QLatin1Char('\'');
    con.execute(QStringLiteral("delete from _C_ContareInAsteptare where IdSpatiu = :IdSpatiu and IdDocument = :IdDocument")
                    + (others.isEmpty() ? QString() : QStringLiteral(" and Tip not in (%1)").arg(others.join(QLatin1Char(',')))),
                key);
}

// _DeconfirmareDocument: the document back to unconfirmed, its stock as
// before its confirmation, its notes gone; refused in a closed month (the
// ledger's reversal step).
void deconfirmareDocument(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = docKey(call);
    pv::database::procedures::requireConfirmedDocument(con, key.value(QStringLiteral("IdSpatiu")), key.value(QStringLiteral("IdDocument")));
    unconfirm(con, key);
}

// _DeleteDocument: the document and everything that hangs on it; a
// confirmed one gives its stock back first. A document another user has
// open (its lock) is not deleted under them, and one that is already gone
// is an error, not a silent success.
void deleteDocument(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = docKey(call);
    const QString held = documentLockRefusal(con, call.inInt(QStringLiteral("@IdSpatiu")),
                                             call.inInt(QStringLiteral("@IdDocument")));
    if (!held.isEmpty())
        throw DbError(held);
    // Written first, so that on PostgreSQL the head row stays locked against
    // a concurrent save until this transaction ends.
    if (con.execute(QStringLiteral("update _Document set IsConfirmat = IsConfirmat where IdSpatiu = :IdSpatiu "
                                   "and IdDocument = :IdDocument"),
                    key)
        == 0)
        throw DbError(QStringLiteral("Documentul nu exista!"));
    if (con.scalar(QStringLiteral("select IsConfirmat from _Document where IdSpatiu = :IdSpatiu and IdDocument = :IdDocument"),
                   key)
            .toInt() == 1)
        unconfirm(con, key, true);
    // The subsystems' reversal steps run first and still find the lines:
    // each removes its own rows of them; the document's own rows go after.
    deleteDocumentOfKind(con, requireDocumentKind(QStringLiteral("D")), key.value(QStringLiteral("IdSpatiu")).toInt(),
                         key.value(QStringLiteral("IdDocument")).toInt(), [&] {
        const QString lines = QStringLiteral("select IdElemDocument from _ElemDocument where IdSpatiu = :IdSpatiu "
                                             "and IdDocument = :IdDocument");
        for (const char* table : {"_ElemDocumentXCentruCost", "_ElemDocumentXAtribut", "_ElemDocumentEx",
                                  "_ElemDocumentValoare", "_ElemDocumentFactura", "_ElemPV", "_ElemReturDocumentTranzactie",
                                  "_ElemDocumentRezervareEliberata",
                                  "_ElemDocumentXElemDocument"})
            con.execute(QStringLiteral("delete from %1 where IdSpatiu = :IdSpatiu and IdElemDocument in (%2)")
                            .arg(QString::fromLatin1(table), lines),
                        key);
        con.execute(QStringLiteral("delete from _ElemDocumentXElemDocument where IdSpatiuChild = :IdSpatiu "
                                   "and IdElemDocumentChild in (%1)").arg(lines),
                    key);
        for (const char* table : {"_AnulareDocument", "_ReturDocument"})
            con.execute(QStringLiteral("delete from %1 where IdSpatiu = :IdSpatiu and IdDocument = :IdDocument")
                            .arg(QString::fromLatin1(table)),
                        key);
        con.execute(QStringLiteral("delete from _DocumentXActiune where TipDoc = 'D' and IdSpatiu = :IdSpatiu "
                                   "and IdDocPrimar = :IdDocument"),
                    key);
        con.execute(QStringLiteral("delete from _DocumentXAttribute where IdSpatiu = :IdSpatiu and IdDocument = :IdDocument"), key);
        // Its links to the documents it was made from and made into.
        con.execute(QStringLiteral("delete from _DocumentXDocument where (IdSpatiu = :IdSpatiu and IdDocument = :IdDocument) "
                                   "or (IdSpatiuChild = :IdSpatiu and IdDocumentChild = :IdDocument)"),
                    key);
        con.execute(QStringLiteral("delete from _ElemDocument where IdSpatiu = :IdSpatiu and IdDocument = :IdDocument"), key);
    });
}

// _DeconfirmareDocumentFinanciar / _DeleteDocumentFinanciar: the life of
// a financial document on the database side, refused while no subsystem
// has registered the financial documents' kind.
void deconfirmareDocumentFinanciar(ProcCall& call)
{
    unconfirmDocumentOfKind(call.connection(), requireDocumentKind(QStringLiteral("DF")),
                            int(call.inInt(QStringLiteral("@IdSpatiu"))),
                            int(call.inInt(QStringLiteral("@IdDocumentFinanciar"))));
}

void deleteDocumentFinanciar(ProcCall& call)
{
    Connection& con = call.connection();
    const int s = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int id = int(call.inInt(QStringLiteral("@IdDocumentFinanciar")));
    const DocumentKind kind = requireDocumentKind(QStringLiteral("DF"));
    const QString held = documentLockRefusal(con, s, id, kind.lockType);
    if (!held.isEmpty())
        throw DbError(held);
    con.execute(QStringLiteral("delete from _DocumentXActiune where TipDoc = 'DF' and IdSpatiu = :s and IdDocPrimar = :d"),
                params({{QStringLiteral("s"), s}, {QStringLiteral("d"), id}}));
    deleteDocumentOfKind(con, kind, s, id);
}

// _DoTranDoc / _DoTranServ: the document's own transactions. A document
// confirmed here must exist and be confirmed in the same transaction.
void doTranDoc(ProcCall& call)
{
    pv::database::procedures::requireConfirmedDocument(call.connection(), call.inInt(QStringLiteral("@IdSpatiu")),
                                                   call.inInt(QStringLiteral("@IdDocument")));
}

// _C_ContareDocInTran: the posting hook; here it records that the document
// waits for its posting (the ledger's posting replaces it).
void contareDocInTran(ProcCall& call)
{
    Connection& con = call.connection();
    db::Params p = docKey(call);
    QString tip = call.inString(QStringLiteral("@Tip"));
    if (tip.isEmpty())
        tip = QStringLiteral("D");
    p.set(QStringLiteral("Tip"), tip.left(16));
    p.set(QStringLiteral("External"), call.inInt(QStringLiteral("@External"), 0));
    p.set(QStringLiteral("Flag"), call.in(QStringLiteral("@Flag")));
    con.execute(QStringLiteral("insert into _C_ContareInAsteptare (IdSpatiu, IdDocument, Tip, External, Flag, DataCerere) "
                               "values (:IdSpatiu, :IdDocument, :Tip, :External, :Flag, getdate()) "
                               "on conflict (IdSpatiu, IdDocument, Tip) do update set External = excluded.External, "
                               "Flag = excluded.Flag, DataCerere = excluded.DataCerere"),
                p);
}

// _SaveCreditDocumentIntrare: @Sens 1 queues the credit side of an incoming
// document for posting under @Tip, -1 takes it out of the queue.
void saveCreditDocumentIntrare(ProcCall& call)
{
    Connection& con = call.connection();
    db::Params p = docKey(call);
    p.set(QStringLiteral("Tip"), call.inString(QStringLiteral("@Tip")).left(16));
    if (call.inInt(QStringLiteral("@Sens"), 1) < 0)
        con.execute(QStringLiteral("delete from _C_ContareInAsteptare where IdSpatiu = :IdSpatiu "
                                   "and IdDocument = :IdDocument and Tip = :Tip"),
                    p);
    else
        con.execute(QStringLiteral("insert into _C_ContareInAsteptare (IdSpatiu, IdDocument, Tip, External, DataCerere) "
                                   "values (:IdSpatiu, :IdDocument, :Tip, 0, getdate()) "
                                   "on conflict (IdSpatiu, IdDocument, Tip) do nothing"),
                    p);
}

// ------------------------------------------------------------------ reservations and lines

// _AnulareRezervat: a cancel of the document's changes; the reservations
// of its lines that were never saved go, those of saved lines stay.
void anulareRezervat(ProcCall& call)
{
    Connection& con = call.connection();
    db::Params p = params({{QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}});
    QString spatiu;
    if (!call.isNull(QStringLiteral("@IdSpatiu"))) {
        p.set(QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu")));
        spatiu = QStringLiteral(" and R.IDSPATIU = :s");
    }
    con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IdRezervare in (select R.IdRezervare "
                               "from _ELEMSTOCREZERVAT R where R.IdDocument = :d") + spatiu +
                    QStringLiteral(" and not exists (select 1 from _ElemDocument ED where ED.IdSpatiu = R.IDSPATIU "
                                   "and ED.IdElemDocument = R.IDELEMDocument))"),
                p);
}

// _DeleteElemDocument: a line deleted at once (one never saved, or of a
// document not saved yet): its reservations and, when it was stored, its
// side rows and the line itself, unless its document is confirmed.
void deleteElemDocument(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                                   {QStringLiteral("l"), call.inInt(QStringLiteral("@IdElemDocument"))}});
    const QVariant confirmed = con.scalar(QStringLiteral("select D.IsConfirmat from _ElemDocument ED inner join _Document D "
                                                         "on D.IdSpatiu = ED.IdSpatiu and D.IdDocument = ED.IdDocument "
                                                         "where ED.IdSpatiu = :s and ED.IdElemDocument = :l"),
                                          key);
    if (confirmed.toInt() == 1)
        throw DbError(QStringLiteral("Documentul este confirmat: linia nu se poate sterge!"));
    con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IDSPATIU = :s and IDELEMDocument = :l"), key);
    con.execute(QStringLiteral("delete from _ElemDocumentXElemDocument where IdSpatiuChild = :s and IdElemDocumentChild = :l"),
                key);
    for (const char* table : {"_ElemDocumentXCentruCost", "_ElemDocumentXAtribut", "_ElemDocumentEx",
                              "_ElemDocumentValoare", "_ElemDocumentFactura", "_ElemPV", "_ElemReturDocumentTranzactie",
                              "_ElemDocumentRezervareEliberata",
                              "_ElemDocumentXElemDocument", "_ElemDocument"})
        con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdElemDocument = :l").arg(QString::fromLatin1(table)),
                    key);
    con.execute(QStringLiteral("delete from _DocumentXActiune where IdSpatiu = :s and IdElemDocument = :l"), key);
}

// ------------------------------------------------------------------ incoming documents

// _CheckDuplicateDocIn: a partner's document number is used once per
// document kind and year (the document itself and cancelled documents
// left out).
void checkDuplicateDocIn(ProcCall& call)
{
    Connection& con = call.connection();
    const QString number = call.inString(QStringLiteral("@Number")).trimmed();
    const QDate day = call.in(QStringLiteral("@Date")).toDate();
    if (number.isEmpty() || call.isNull(QStringLiteral("@IdPartener")) || !day.isValid())
        return;
    const int found = con.scalar(QStringLiteral("select count(*) from _Document where IdTipTran = :t and IdPartener = :p "
                                                "and upper(trim(NumarDocument)) = upper(:n) and IsAnulat = 0 "
                                                "and DataDocument >= :from and DataDocument < :to "
                                                "and not (IdSpatiu = :s and IdDocument = :d)"),
                                 params({{QStringLiteral("t"), call.inInt(QStringLiteral("@IdTip"))},
                                         {QStringLiteral("p"), call.inInt(QStringLiteral("@IdPartener"))},
                                         {QStringLiteral("n"), number},
                                         {QStringLiteral("from"), QDateTime(QDate(day.year(), 1, 1), QTime(0, 0))},
                                         {QStringLiteral("to"), QDateTime(QDate(day.year() + 1, 1, 1), QTime(0, 0))},
                                         {QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                                         {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}}))
                          .toInt();
    if (found > 0)
        throw DbError(QStringLiteral("Documentul cu numarul %1 de la acest partener a mai fost introdus!").arg(number));
}

// Adds a print request once; true when it was added.
bool addPrintRequest(Connection& con, qint64 spatiu, qint64 document, qint64 tipTran, const QVariant& user)
{
    return con.execute(QStringLiteral("insert into _CererePrintare (IdCererePrintare, IdSpatiu, IdDocument, IdTipTran, "
                                      "Utilizator, Data) values (:id, :s, :d, :t, :u, getdate()) "
                                      "on conflict (IdSpatiu, IdDocument, IdTipTran) do nothing"),
                       params({{QStringLiteral("id"), takeIds(con, QStringLiteral("_CererePrintare"), 1)},
                               {QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document},
                               {QStringLiteral("t"), tipTran}, {QStringLiteral("u"), user}}))
           > 0;
}

void adaugaPrintareReceptie(ProcCall& call)
{
    addPrintRequest(call.connection(), call.inInt(QStringLiteral("@IdSpatiu")), call.inInt(QStringLiteral("@IdDocument")),
                    -1002, QVariant());
}

// _CererePrintare: one row, Adaugat 1 when the request was added, 0 when it
// existed already.
void cererePrintare(ProcCall& call)
{
    const bool added = addPrintRequest(call.connection(), call.inInt(QStringLiteral("@IdSpatiu")),
                                       call.inInt(QStringLiteral("@IdDocument")), call.inInt(QStringLiteral("@IdTipTran")),
                                       call.in(QStringLiteral("@Utilizator")));
    db::ResultSet rs;
    rs.columns.append({QStringLiteral("Adaugat"), FieldType::Integer, 0});
    rs.rows.append({QVariant(added ? 1 : 0)});
    call.setResult(std::move(rs));
}

// ------------------------------------------------------------------ side rows and export

// _CheckObiectInventar: @Rezultat 1 when the line's expense may be spread
// over months: its product is an intangible or a service.
void checkObiectInventar(ProcCall& call)
{
    const QVariant eligible = call.connection().scalar(
        QStringLiteral("select case when coalesce(P.IsNecorporala, 0) = 1 or coalesce(P.IsServici, 0) = 1 then 1 else 0 end "
                       "from _ElemDocument ED inner join _Produs P on P.IdProdus = ED.IdProdus "
                       "where ED.IdSpatiu = :s and ED.IdElemDocument = :l"),
        params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                {QStringLiteral("l"), call.inInt(QStringLiteral("@IdElemDocument"))}}));
    call.setOut(QStringLiteral("@Rezultat"), eligible.isNull() ? 0 : eligible.toInt());
}

// Text of a field of the export file: ';' and line breaks cannot appear
// inside a field, so they are replaced by spaces.
QString exportField(const QVariant& v)
{
    QString s = v.isNull() ? QString() : v.toString();
    for (QChar c : {QLatin1Char(';'), QLatin1Char('\n'), QLatin1Char('\r')})
        s.replace(c, QLatin1Char(' '));
    return s;
}

// _ExportExternFactura: writes the document to a file of the export folder
// (the setting "ExportExtern_Folder", else the system's temporary folder)
// named from its kind and key only, and logs the run in _ExportExternLOG.
// The format is in docs/database.md ("External export file").
void exportExternFactura(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = docKey(call);
    const qint64 idExport = call.inInt(QStringLiteral("@IdExport"));
    QString tip = call.inString(QStringLiteral("@TipDocument")).trimmed().left(5);
    // The kind goes into the file name: letters and digits only.
    tip.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    if (tip.isEmpty())
        tip = QStringLiteral("DOC");
    const db::ResultSet head = con.select(
        QStringLiteral("select D.IdSpatiu, D.IdDocument, D.Numar, D.NumarDocument, D.DataDocument, F.CodFiscal, "
                       "coalesce(F.Nume, D.Partener), D.ValDocument, D.IsConfirmat "
                       "from _Document D left join _Firma F on F.IdFirma = D.IdPartener "
                       "where D.IdSpatiu = :IdSpatiu and D.IdDocument = :IdDocument"),
        key);
    if (head.isEmpty())
        throw DbError(QStringLiteral("Documentul nu exista!"));
    if (head.rows[0][8].toInt() != 1)
        throw DbError(QStringLiteral("Numai documentele confirmate se exporta!"));
    QString folder = con.scalar(QStringLiteral("select Valoare from _Initializari where Nume = 'ExportExtern_Folder'")).toString();
    if (folder.trimmed().isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("Folderul de export %1 nu se poate crea!").arg(folder));
    const QString fileName = QDir(folder).filePath(QStringLiteral("%1_%2_%3_%4.txt")
                                                       .arg(tip)
                                                       .arg(call.inInt(QStringLiteral("@IdSpatiu")))
                                                       .arg(call.inInt(QStringLiteral("@IdDocument")))
                                                       .arg(idExport));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("Fisierul %1 nu se poate scrie: %2").arg(fileName, file.errorString()));
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    const auto& h = head.rows[0];
    out << "H;" << tip << ';' << h[0].toString() << ';' << h[1].toString() << ';' << exportField(h[2]) << ';'
        << exportField(h[3]) << ';' << (h[4].isNull() ? QString() : h[4].toDate().toString(QStringLiteral("yyyyMMdd")))
        << ';' << exportField(h[5]) << ';' << exportField(h[6]) << ';' << qty(h[7]).toString(2) << '\n';
    const db::ResultSet lines = con.select(
        QStringLiteral("select ED.IdElemDocument, ED.IdProdus, P.Nume, ED.CantDoc, ED.PretCuDisc, ED.ProcTVA "
                       "from _ElemDocument ED left join _Produs P on P.IdProdus = ED.IdProdus "
                       "where ED.IdSpatiu = :IdSpatiu and ED.IdDocument = :IdDocument order by ED.IdElemDocument"),
        key);
    for (const auto& l : lines.rows) {
        const Money quantity = qty(l[3]);
        const Money price = qty(l[4]);
        out << "L;" << l[0].toString() << ';' << l[1].toString() << ';' << exportField(l[2]) << ';'
            << quantity.toString(4) << ';' << price.toString(4) << ';' << qty(l[5]).toString(2) << ';'
            << (quantity * price).toString(2) << '\n';
    }
    out << "T;" << lines.rowCount() << '\n';
    out.flush();
    if (!file.commit())
        throw DbError(QStringLiteral("Fisierul %1 nu se poate scrie: %2").arg(fileName, file.errorString()));
    con.execute(QStringLiteral("insert into _ExportExternLOG (IdLog, IdExport, IdSpatiu, IdDocument, Status, Mesaj, Final, "
                               "Fisier) values (:id, :e, :s, :d, 'OK', :m, 1, :f)"),
                params({{QStringLiteral("id"), takeIds(con, QStringLiteral("_ExportExternLOG"), 1)},
                        {QStringLiteral("e"), idExport}, {QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                        {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))},
                        {QStringLiteral("m"), QStringLiteral("Exportat %1 linii").arg(lines.rowCount())},
                        {QStringLiteral("f"), fileName.right(500)}}));
}

} // namespace

namespace contract_makers {

ContractInvoiceMaker& makerOf(bool clientContracts)
{
    static ContractInvoiceMaker client, supplier;
    return clientContracts ? client : supplier;
}

void generateFromContract(ProcCall& call)
{
    const auto rs = call.connection().select(
        QStringLiteral("select IsClient from _ContractPartener where IdSpatiu = :s and IdContract = :c"),
        pv::db::params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                        {QStringLiteral("c"), call.in(QStringLiteral("@IdContract"))}}));
    if (rs.rows.isEmpty())
        throw DbError(QStringLiteral("Contractul %1 nu exista!").arg(call.in(QStringLiteral("@IdContract")).toString()));
    const bool client = rs.rows.first().value(0).toInt() == 1;
    const ContractInvoiceMaker& maker = makerOf(client);
    if (!maker)
        throw DbError(client ? QStringLiteral("Facturile contractelor cu clientii nu se genereaza in aceasta baza de date!")
                             : QStringLiteral("Facturile contractelor cu furnizorii nu se genereaza in aceasta baza de date!"));
    maker(call);
}

} // namespace contract_makers

void RegisterContractInvoiceMaker(bool clientContracts, ContractInvoiceMaker maker)
{
    contract_makers::makerOf(clientContracts) = std::move(maker);
}

void registerDocumentProcedures()
{
    stock::registerStockProcedures();
    auto& r = ProcedureRegistry::instance();
    r.add(def("_DoTranDoc", documentKeyParams(), doTranDoc));
    r.add(def("_C_GenereazaFacturaDinContract",
              {in("@IdSpatiu", FieldType::Integer), in("@IdContract", FieldType::Integer), in("@DataFactura", FieldType::DateTime)},
              contract_makers::generateFromContract));
    r.add(def("_DoTranServ", documentKeyParams(), doTranDoc));
    r.add(def("_DeconfirmareDocument", documentKeyParams(), deconfirmareDocument));
    r.add(def("_DeleteDocument", documentKeyParams(), deleteDocument));
    registerKnownDocumentKinds();
    r.add(def("_DeconfirmareDocumentFinanciar",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer)},
              deconfirmareDocumentFinanciar));
    r.add(def("_DeleteDocumentFinanciar",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer)},
              deleteDocumentFinanciar));
    r.add(def("_C_ContareDocInTran",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer), in("@Tip", FieldType::String, 16),
               {QStringLiteral("@External"), FieldType::SmallInt, ParamDirection::Input, 0, 0},
               in("@Flag", FieldType::Integer)},
              contareDocInTran));
    r.add(def("_SaveCreditDocumentIntrare",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer), in("@Sens", FieldType::SmallInt),
               in("@Tip", FieldType::String, 16)},
              saveCreditDocumentIntrare));
    r.add(def("_AnulareRezervat", {in("@IdDocument", FieldType::Integer), in("@IdSpatiu", FieldType::Integer)},
              anulareRezervat));
    r.add(def("_DeleteElemDocument", {in("@IdSpatiu", FieldType::Integer), in("@IdElemDocument", FieldType::Integer)},
              deleteElemDocument));
    r.add(def("_CheckDuplicateDocIn",
              {in("@Date", FieldType::DateTime), in("@Number", FieldType::String, 200), in("@IdTip", FieldType::Integer),
               in("@IdPartener", FieldType::Integer), in("@IdSpatiu", FieldType::Integer),
               in("@IdDocument", FieldType::Integer)},
              checkDuplicateDocIn));
    r.add(def("_PS_AdaugaPrintareReceptie", documentKeyParams(), adaugaPrintareReceptie));
    r.add(def("_CererePrintare",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer),
               in("@IdTipTran", FieldType::Integer), in("@Utilizator", FieldType::String, 100)},
              cererePrintare));
    r.add(def("_CheckObiectInventar",
              {in("@IdSpatiu", FieldType::Integer), in("@IdElemDocument", FieldType::Integer),
               {QStringLiteral("@Rezultat"), FieldType::Integer, ParamDirection::Output, 0, {}}},
              checkObiectInventar));
    r.add(def("_ExportExternFactura",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer),
               in("@IdExport", FieldType::Integer), in("@TipDocument", FieldType::String, 5)},
              exportExternFactura));
}

} // namespace pv::documents
