// The server side of the document services every document type shares: the
// window class that shows a document, the document's own row and its linked
// documents (the map), and the split-VAT account check of a firm.
//
// A document's type code (TipDoc) is the `Cod` of its transaction type. A
// transaction type is the dictionary element whose id is the type's id: the
// kinds of a family are kept in their family's dictionary (the financial
// kinds, the fixed-asset movements...), the others in the dictionary
// "TipTran"; an element id is unique over all dictionaries, so the type is
// found by its id alone. The window class of a transaction type is in
// _TipTranDelphiClass. The documents themselves (_Document) and
// their links (_DocumentXDocument: the parent IdSpatiu, IdDocument and the
// child IdSpatiuChild, IdDocumentChild) belong to the stock and commercial
// documents; until their tables exist no document is found and none is
// linked.
#include "database/procedures/Procedures.h"

#include <QDate>

namespace pv::database::procedures {

using pv::db::Connection;

namespace {

// The columns of a document box of the map, over _Document D and its
// transaction type T.
const QString DocumentColumns = QStringLiteral(
    "D.IdSpatiu, D.IdDocument, T.Cod as TipDoc, coalesce(T.Nume, D.Descriere) as Denumire, D.Numar, D.DataDocument");
const QString DocumentTypeJoin = QStringLiteral("left join _ElemDictionar T on T.IdElemDic = D.IdTipTran");

// An empty result with the columns of a document box.
void emptyDocumentResult(ProcCall& call)
{
    call.resultFromQuery(QStringLiteral("select cast(null as integer) as IdSpatiu, cast(null as integer) as IdDocument, "
                                        "cast(null as varchar(50)) as TipDoc, cast(null as varchar(200)) as Denumire, "
                                        "cast(null as varchar(50)) as Numar, cast(null as timestamp(3)) as DataDocument "
                                        "from _Dictionar where 1 = 0"));
}

bool documentTablesExist(Connection& con, bool withLinks)
{
    return con.tableExists(QStringLiteral("_Document"))
           && (!withLinks || con.tableExists(QStringLiteral("_DocumentXDocument")));
}

pv::db::Params documentKey(ProcCall& call)
{
    return params({{QStringLiteral("IdSpatiu"), call.inInt(QStringLiteral("@IdSpatiu"))},
                   {QStringLiteral("IdDocument"), call.inInt(QStringLiteral("@IdDocument"))}});
}

// The window classes that show a document: the class of the document's own
// transaction type when the document is known, else those of every
// transaction type with the document's type code (compared without case).
// Several rows mean several kinds of primary document; the caller lets the
// user choose.
void getClasaDocument(ProcCall& call)
{
    auto& con = call.connection();
    const QString select = QStringLiteral(
        "select distinct C.DenumireClasa, T.Nume from _TipTranDelphiClass C "
        "left join _ElemDictionar T on T.IdElemDic = C.IdTipTran ");
    if (documentTablesExist(con, false)) {
        pv::db::Params p = documentKey(call);
        const QString own = select + QStringLiteral("inner join _Document D on D.IdTipTran = C.IdTipTran "
                                                    "where D.IdSpatiu = :IdSpatiu and D.IdDocument = :IdDocument");
        if (con.scalar(QStringLiteral("select count(*) from (") + own + QStringLiteral(") X"), p).toInt() > 0) {
            call.resultFromQuery(own + QStringLiteral(" order by C.DenumireClasa"), p);
            return;
        }
    }
    call.resultFromQuery(select + QStringLiteral("where upper(trim(T.Cod)) = upper(trim(:TipDoc)) "
                                                 "order by C.DenumireClasa"),
                         params({{QStringLiteral("TipDoc"), call.inString(QStringLiteral("@TipDoc"))}}));
}

// The document's own row; none when it is not known.
void getDocument(ProcCall& call)
{
    auto& con = call.connection();
    if (!documentTablesExist(con, false)) {
        emptyDocumentResult(call);
        return;
    }
    call.resultFromQuery(QStringLiteral("select ") + DocumentColumns + QStringLiteral(" from _Document D ") +
                             DocumentTypeJoin + QStringLiteral(" where D.IdSpatiu = :IdSpatiu and D.IdDocument = :IdDocument"),
                         documentKey(call));
}

// The documents linked under (children) or over (parents) a document, in
// the order of their dates.
void linkedDocuments(ProcCall& call, bool children)
{
    auto& con = call.connection();
    if (!documentTablesExist(con, true)) {
        emptyDocumentResult(call);
        return;
    }
    const QString link = children
        ? QStringLiteral("inner join _DocumentXDocument L on L.IdSpatiuChild = D.IdSpatiu "
                         "and L.IdDocumentChild = D.IdDocument "
                         "where L.IdSpatiu = :IdSpatiu and L.IdDocument = :IdDocument")
        : QStringLiteral("inner join _DocumentXDocument L on L.IdSpatiu = D.IdSpatiu and L.IdDocument = D.IdDocument "
                         "where L.IdSpatiuChild = :IdSpatiu and L.IdDocumentChild = :IdDocument");
    call.resultFromQuery(QStringLiteral("select distinct ") + DocumentColumns + QStringLiteral(" from _Document D ") +
                             DocumentTypeJoin + QLatin1Char(' ') + link +
                             QStringLiteral(" order by D.DataDocument, D.IdSpatiu, D.IdDocument"),
                         documentKey(call));
}

// A firm that pays VAT split (a period of kind 'SPLIT' in _FirmaXPerioada
// holding the day) must have its VAT account at the treasury: a bank
// account whose IBAN has the bank code TREZ. One row: the firm's name and
// "OK", or the message that says what is missing.
void verificaConturiSplit(ProcCall& call)
{
    auto& con = call.connection();
    QDate day = call.in(QStringLiteral("@Data")).toDate();
    if (!day.isValid())
        day = con.serverTime().date();
    const pv::db::Params firm = params({{QStringLiteral("IdFirma"), call.inInt(QStringLiteral("@IdFirma"))}});
    const QVariant name = con.scalar(QStringLiteral("select Nume from _Firma where IdFirma = :IdFirma"), firm);
    QString message = QStringLiteral("OK");
    if (name.isNull()) {
        message = QStringLiteral("Firma nu exista!");
    } else {
        const bool split = con.scalar(QStringLiteral("select count(*) from _FirmaXPerioada where IdFirma = :IdFirma "
                                                     "and Tip = 'SPLIT' and DeLa < :NextDay "
                                                     "and (PanaLa is null or PanaLa >= :Day)"),
                                      params({{QStringLiteral("IdFirma"), call.inInt(QStringLiteral("@IdFirma"))},
                                              {QStringLiteral("Day"), day},
                                              {QStringLiteral("NextDay"), day.addDays(1)}}))
                               .toInt() > 0;
        const bool treasury = con.scalar(QStringLiteral("select count(*) from _ContBanca where IdFirma = :IdFirma "
                                                        "and upper(substr(replace(NrCont, ' ', ''), 5, 4)) = 'TREZ'"),
                                         firm)
                                  .toInt() > 0;
        if (split && !treasury)
            message = QStringLiteral("Firma aplica plata defalcata a TVA si nu are cont de TVA la trezorerie!");
    }
    pv::db::ResultSet rs;
    for (const char* column : {"Nume", "Mesaj"})
        rs.columns.append({QString::fromLatin1(column), FieldType::String, 255});
    rs.rows.append({name.isNull() ? QVariant() : QVariant(name.toString()), QVariant(message)});
    call.setResult(std::move(rs));
}

QList<pv::db::ProcParamDef> documentParams()
{
    return {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer),
            in("@TipDoc", FieldType::String, 16)};
}

} // namespace

void registerDocumentServices()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_getClasaDocument", documentParams(), getClasaDocument));
    r.add(def("_getDocument", documentParams(), getDocument));
    r.add(def("_getChildDocuments", documentParams(), [](ProcCall& call) { linkedDocuments(call, true); }));
    r.add(def("_getParentDocuments", documentParams(), [](ProcCall& call) { linkedDocuments(call, false); }));
    r.add(def("_VerificaConturiSplit", {in("@IdFirma", FieldType::Integer), in("@Data", FieldType::DateTime)},
              verificaConturiSplit));
}

} // namespace pv::database::procedures

namespace pv::database::procedures {

void setColumnByKey(pv::db::Connection& con, const QString& table, const QString& keyColumn, const QString& column,
                    const QList<QPair<qint64, QVariant>>& values)
{
    if (values.isEmpty())
        return;
    if (values.size() == 1) {
        con.executePrepared(QStringLiteral("update %1 set %2 = :v where %3 = :k").arg(table, column, keyColumn),
                            pv::db::params({{QStringLiteral("v"), values.first().second},
                                            {QStringLiteral("k"), values.first().first}}));
        return;
    }
    // The staged pairs are the caller's: kept in its transaction, emptied
    // after use (a rollback takes them back on both engines).
    con.execute(QStringLiteral("create temp table if not exists _pv_key_values (K bigint not null primary key, V bigint)"));
    con.execute(QStringLiteral("delete from _pv_key_values"));
    QList<QVariantList> rows;
    rows.reserve(values.size());
    for (const auto& [key, value] : values)
        rows.append({key, value});
    con.insertRows(QStringLiteral("_pv_key_values"), {QStringLiteral("K"), QStringLiteral("V")}, rows);
    // PostgreSQL never gathers the statistics of a temporary table itself:
    // planned as the empty table it was, the update below scanned the pairs
    // once for every row of the table (a minute for 10,000 rows).
    if (con.engine() == pv::db::Engine::PostgreSQL)
        con.execute(QStringLiteral("analyze _pv_key_values"));
    // One join of the table with the staged pairs (both engines read
    // "update ... from"; a subquery per row was planned as a scan of the
    // pairs for every row on PostgreSQL).
    con.execute(QStringLiteral("update %1 set %2 = S.V from _pv_key_values S where %1.%3 = S.K").arg(table, column, keyColumn));
    con.execute(QStringLiteral("delete from _pv_key_values"));
}

int copyRows(pv::db::Connection& con, const QString& table, const QString& where, const pv::db::Params& key,
             const QList<QPair<QString, QVariant>>& replaced)
{
    const pv::db::ResultSet rows = con.select(QStringLiteral("select * from %1 where %2").arg(table, where), key);
    for (const auto& row : rows.rows) {
        QStringList names, marks;
        pv::db::Params values;
        for (int c = 0; c < rows.columnCount(); ++c) {
            const QString name = rows.columns[c].name;
            QVariant value = row[c];
            for (const auto& [column, with] : replaced)
                if (column.compare(name, Qt::CaseInsensitive) == 0)
                    value = with;
            names << name;
            marks << QStringLiteral(":c%1").arg(c);
            values.set(QStringLiteral("c%1").arg(c), value);
        }
        con.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    values);
    }
    return rows.rowCount();
}

void requireConfirmedDocument(Connection& con, const QVariant& idSpatiu, const QVariant& idDocument, const QString& table,
                              const QString& keyColumn)
{
    const QVariant confirmed =
        con.scalar(QStringLiteral("select IsConfirmat from %1 where IdSpatiu = :s and %2 = :d").arg(table, keyColumn),
                   params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument}}));
    if (confirmed.isNull())
        throw pv::db::DbError(QStringLiteral("Documentul nu exista!"));
    if (confirmed.toInt() != 1)
        throw pv::db::DbError(QStringLiteral("Documentul nu este confirmat!"));
}

} // namespace pv::database::procedures
