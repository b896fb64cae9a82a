/*
 * Turns document types described as rows of fields into real tables, and posts the documents of
 * those types to accounting notes. Each version of a type has one table for the document's own
 * fields and one for its lines; CustomFieldColumn checks every code and type before it becomes
 * part of a statement. Posting goes through contareDocument, which removes the document's old
 * notes, checks its state and then runs a posting procedure by name. The standard one reads the
 * lines from the version's table and writes a single note. A version's tables therefore have to be
 * created before its documents are stored or posted.
 */
#include "ledger/database/CustomDocuments.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

#include "database/procedures/Procedures.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/FinancialStatements.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/UserDocuments.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::ledger {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;

namespace customdocs {

// Both the check in contareDocument and the list in postingProcedures rest on this prefix, so a
// new posting procedure needs a name that starts with it. The dispatcher's own name does not
// match, so it cannot be asked to run itself.
const QString PostingPrefix = QStringLiteral("_C_Contare_DG_");

// Columns the joined reads of a document already carry, and words no
// column may be called.
const QSet<QString>& takenNames()
{
    // Built once, on the first call. The entries are in lower case, so a name has to be lowered
    // before it is looked up.
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const char* n : {"iddocumentc", "idelemdocumentc", "data", "numar", "isanulat", "isconfirmat", "idtipdocument",
                              "idtipdocumentcontabil", "iddocumentdefversion", "iddocumentcont", "idtipdocumentcustom",
                              "version", "iddocxdoc", "select", "from", "where", "table", "order", "group", "by", "user",
                              "and", "or", "not", "null", "insert", "update", "delete", "drop", "create", "alter", "into",
                              "values", "set", "join", "on", "as", "in", "is", "like", "union", "case", "when", "then",
                              "else", "end", "primary", "key", "default", "check", "references", "exec", "execute",
                              "having", "limit", "offset", "distinct", "all", "column", "index", "grant", "desc", "asc"})
            s.insert(QString::fromLatin1(n));
        return s;
    }();
    return names;
}

// Kind Document and version 12 give ZZZ_Cust_C_Document_12. The type is not in the name, so
// version numbers must be unique across all types and not just within one.
QString tableName(const char* kind, int version)
{
    return QStringLiteral("ZZZ_Cust_C_%1_%2").arg(QLatin1String(kind)).arg(version);
}

// The condition is never true, so no rows are read and only the column descriptions come back.
// Names are returned in lower case and have to be compared that way.
QStringList existingColumns(Connection& con, const QString& table)
{
    QStringList out;
    for (const auto& c : con.select(QStringLiteral("select * from %1 where 1 = 0").arg(table)).columns)
        out << c.name.toLower();
    return out;
}

// Names and types are put into the statement as text, since identifiers cannot be bound; callers
// must have passed them through CustomFieldColumn. Running it again on an existing table is
// harmless to the stored rows: a column already there keeps its type, even if the field now asks
// for another.
void makeTable(Connection& con, const QString& table, const QString& key, const QList<QPair<QString, QString>>& columns)
{
    QString create = QStringLiteral("create table if not exists %1 (%2 integer not null primary key").arg(table, key);
    for (const auto& c : columns)
        create += QStringLiteral(", %1 %2").arg(c.first, c.second);
    con.execute(create + QLatin1Char(')'));
    // A version saved again (a field added before it was frozen) gets the
    // columns it lacks; nothing is ever dropped.
    const QStringList have = existingColumns(con, table);
    // A table just created has all its columns, so this adds something only to one that was there
    // before.
    for (const auto& c : columns)
        if (!have.contains(c.first.toLower()))
            con.execute(QStringLiteral("alter table %1 add column %2 %3").arg(table, c.first, c.second));
}

// Works in two passes, checking first and creating after, so that a bad field in the last version
// does not leave tables made for the earlier ones. All versions of the type are covered on each
// call; those already done are only completed.
void createTables(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant type = call.in(QStringLiteral("@IdTipDocumentCustom"));
    const auto versions = con.select(QStringLiteral("select Version from _C_TipDocumentCustomVersion "
                                                    "where IdTipDocumentCustom = :t order by Version"),
                                     params({{QStringLiteral("t"), type}}));
    struct Planned {
        int version;
        QList<QPair<QString, QString>> head, lines;
    };
    QList<Planned> plan;
    // Every field of every version is checked before any table is made.
    for (const auto& v : versions.rows) {
        Planned p{v[0].toInt(), {}, {}};
        // Fields of the document and fields of its lines go to different tables, so the same code
        // may appear once in each.
        QSet<QString> seenHead, seenLines;
        const auto fields = con.select(QStringLiteral("select Cod, Tip, Lungime, IsMultiplu from _C_DocumentCustomField "
                                                      "where IdTipDocumentCustom = :t and Version = :v order by IdField"),
                                       params({{QStringLiteral("t"), type}, {QStringLiteral("v"), p.version}}));
        for (const auto& f : fields.rows) {
            // The trimmed code is the one that is checked, compared and used as the column name.
            const QString cod = f[0].toString().trimmed();
            // Throws for a code or type that cannot become a column, which ends the call before
            // the first table is made.
            const QString column = CustomFieldColumn(cod, f[1].toString(), f[2].toInt());
            QSet<QString>& seen = f[3].toInt() == 0 ? seenHead : seenLines;
            // Compared without regard to case: Valoare and valoare would be the same column.
            if (seen.contains(cod.toLower()))
                throw DbError(QStringLiteral("Codul %1 apare de doua ori in versiunea %2!").arg(cod).arg(p.version));
            seen.insert(cod.toLower());
            (f[3].toInt() == 0 ? p.head : p.lines) << qMakePair(cod, column);
        }
        plan << p;
    }
    // A version without fields still gets both tables, holding just their key.
    for (const Planned& p : plan) {
        makeTable(con, tableName("Document", p.version), QStringLiteral("IdDocumentC"), p.head);
        makeTable(con, tableName("ElemDocument", p.version), QStringLiteral("IdElemDocumentC"), p.lines);
    }
}

// A type goes with its versions, fields, dictionary element, accounting
// document type and its (empty) per-version tables; never while a document
// of it exists, whatever its version.
void deleteType(ProcCall& call)
{
    Connection& con = call.connection();
    const auto t = params({{QStringLiteral("t"), call.in(QStringLiteral("@IdTipDocumentCustom"))}});
    // Read before anything is deleted: the two ids are needed after the type's own row is gone.
    const auto head = con.select(QStringLiteral("select IdTipDocument, IdTipDocumentContabil from _C_TipDocumentCustom "
                                                "where IdTipDocumentCustom = :t"),
                                 t);
    // An unknown type is not an error, so deleting twice does nothing the second time.
    if (head.rows.isEmpty())
        return;
    if (con.scalar(QStringLiteral("select count(*) from _C_DocumentCustom where IdTipDocumentCustom = :t"), t).toInt() > 0)
        throw DbError(QStringLiteral("Tipul de document nu se poate sterge: exista documente de acest tip!"));
    // The version numbers are the only way to the table names, so they are kept before their rows
    // go.
    const auto versions = con.select(QStringLiteral("select Version from _C_TipDocumentCustomVersion where IdTipDocumentCustom = :t"), t);
    // Rows that refer to the type go first, then the type, and last the dictionary element and
    // accounting type it refers to.
    con.execute(QStringLiteral("delete from _C_DocumentCustomField where IdTipDocumentCustom = :t"), t);
    con.execute(QStringLiteral("delete from _C_TipDocumentCustomVersion where IdTipDocumentCustom = :t"), t);
    con.execute(QStringLiteral("delete from _C_TipDocumentCustom where IdTipDocumentCustom = :t"), t);
    // The dictionary is part of the condition, so an id that belongs to another dictionary is left
    // alone.
    con.execute(QStringLiteral("delete from _ElemDictionar where IdElemDic = :e and IdDic = -25"),
                params({{QStringLiteral("e"), head.rows[0][0]}}));
    con.execute(QStringLiteral("delete from _C_TipDocumentContabil where IdTipDocumentContabil = :c"),
                params({{QStringLiteral("c"), head.rows[0][1]}}));
    // A version whose tables were never created passes without an error.
    for (const auto& v : versions.rows)
        for (const char* kind : {"Document", "ElemDocument"})
            con.execute(QStringLiteral("drop table if exists ") + tableName(kind, v[0].toInt()));
}

// The first step of contareDocument on its own, for taking a document out of accounting without
// posting it again.
void removeNotes(ProcCall& call) { RemoveNotesOfDocument(call.connection(), int(call.inInt(QStringLiteral("@IdDocumentC")))); }

// Can be repeated: each call starts from no notes, so posting a document twice does not double
// them. The name is checked before the notes are touched, so a wrong procedure name leaves the
// existing notes in place.
void contareDocument(ProcCall& call)
{
    Connection& con = call.connection();
    const int id = int(call.inInt(QStringLiteral("@IdDocumentC")));
    const QString procedure = call.inString(QStringLiteral("@Procedura")).trimmed();
    // Only the posting procedures of these documents are run by name.
    if (!procedure.startsWith(PostingPrefix, Qt::CaseInsensitive) || !ProcedureRegistry::instance().find(procedure))
        throw DbError(QStringLiteral("Procedura de contare %1 nu exista!").arg(procedure));
    // Comes before the state is read on purpose: a document that has been cancelled or is no
    // longer confirmed must lose its notes and get no new ones.
    RemoveNotesOfDocument(con, id);
    const auto head = con.select(QStringLiteral("select IsConfirmat, IsAnulat from _C_Document where IdDocumentC = :d"),
                                 params({{QStringLiteral("d"), id}}));
    if (head.isEmpty())
        throw DbError(QStringLiteral("Documentul %1 nu exista!").arg(id));
    // A null in either column reads as 0, so a document without a confirmation is not posted and
    // one without a cancel mark is not held back.
    if (head.rows[0][0].toInt() != 1 || head.rows[0][1].toInt() == 1)
        return;
    // The document's id is the only argument passed, so a posting procedure has to manage with
    // that alone.
    Params p;
    p.set(QStringLiteral("@IdDocumentC"), id);
    con.callProcedure(procedure, p);
}

// Makes a value that cannot be read as a number stop the posting, instead of counting as some
// amount.
double amountOf(const QVariant& v)
{
    bool ok = false;
    const double d = AmountOf(v, &ok);
    if (!ok)
        throw DbError(QStringLiteral("Valoarea %1 nu este numerica").arg(v.toString()));
    return d;
}

// Writes one note with a line for each document line that has an amount. It neither checks the
// document's state nor removes earlier notes; contareDocument does both before it calls this.
void contareStandard(ProcCall& call)
{
    Connection& con = call.connection();
    const int id = int(call.inInt(QStringLiteral("@IdDocumentC")));
    // The inner joins require the document to have a custom type, and an ordinary document is
    // reported as not existing. The name is joined loosely, so a missing dictionary element only
    // leaves the note's comment empty.
    const auto head = con.select(QStringLiteral("select D.Data, D.Numar, C.Version, T.IdTipDocumentContabil, E.Nume "
                                                "from _C_Document D inner join _C_DocumentCustom C on C.IdDocumentC = D.IdDocumentC "
                                                "inner join _C_TipDocumentCustom T on T.IdTipDocumentCustom = C.IdTipDocumentCustom "
                                                "left join _ElemDictionar E on E.IdElemDic = T.IdTipDocument "
                                                "where D.IdDocumentC = :d"),
                                 params({{QStringLiteral("d"), id}}));
    if (head.isEmpty())
        throw DbError(QStringLiteral("Documentul %1 nu exista!").arg(id));
    const auto& h = head.rows[0];
    // The document's own version picks the table, so documents of an older version are still read
    // from the table they were stored in.
    const QString table = tableName("ElemDocument", h[2].toInt());
    const QStringList columns = existingColumns(con, table);
    // The fields are chosen by whoever defines the type, so the columns are looked up first and a
    // missing one is named in the error. The names are in lower case to match existingColumns.
    for (const char* needed : {"contdebit", "contcredit", "valoare"})
        if (!columns.contains(QLatin1String(needed)))
            throw DbError(QStringLiteral("Versiunea %1 nu are campul %2 pe linii!").arg(h[2].toInt()).arg(QLatin1String(needed)));
    // The explanation is optional: the query takes a fourth column only when the version has one.
    const bool explained = columns.contains(QStringLiteral("explicatie"));
    // Ordered by the line's id, so the note's lines follow the order of those ids.
    const auto lines = con.select(QStringLiteral("select L.ContDebit, L.ContCredit, L.Valoare%1 from %2 L "
                                                 "inner join _C_ElemDocument E on E.IdElemDocumentC = L.IdElemDocumentC "
                                                 "where E.IdDocumentC = :d order by E.IdElemDocumentC")
                                      .arg(explained ? QStringLiteral(", L.Explicatie") : QString(), table),
                                  params({{QStringLiteral("d"), id}}));
    PostedNote note;
    // The lowest active location is used, or 1 when no location is active.
    note.idSpatiu = con.scalar(QStringLiteral("select coalesce(min(IdSpatiu), 1) from _Locatie where IsActiv = 1")).toInt();
    note.idLocatie = note.idSpatiu;
    note.idTipDocumentContabil = h[3];
    note.data = h[0].toDateTime();
    note.documentDate = note.data;
    note.documentNumber = h[1].toString();
    note.comment = h[4].toString();
    for (const auto& r : lines.rows) {
        // Rounded to four decimals, the scale CustomFieldColumn gives to amounts, and before the
        // zero test: 0.00004 becomes 0 and is skipped, while 75.25 stays as it is.
        const double value = std::round(amountOf(r[2]) * 10000.0) / 10000.0;
        // Tested before the accounts, so a line without an amount may also lack them. Negative
        // amounts go through.
        if (value == 0)
            continue;
        if (r[0].toString().trimmed().isEmpty() || r[1].toString().trimmed().isEmpty())
            throw DbError(QStringLiteral("O linie a documentului nu are ambele conturi!"));
        PostedLine l;
        l.debitSymbol = r[0].toString().trimmed();
        l.creditSymbol = r[1].toString().trimmed();
        l.value = value;
        // The fourth value exists only when the query asked for it.
        if (explained)
            l.explicatie = r[3].toString();
        note.lines << l;
    }
    // A document without amounts gets no note at all rather than an empty one.
    if (note.lines.isEmpty())
        return;
    int idDoc = 0;
    WriteDocumentNote(con, id, note, idDoc, 0, 0);
}

// Offers the names contareDocument would accept, taken from the registry at the time of the call,
// so a procedure registered with the prefix shows up without further work.
void postingProcedures(ProcCall& call)
{
    QStringList names;
    for (const QString& n : ProcedureRegistry::instance().names())
        if (n.startsWith(PostingPrefix, Qt::CaseInsensitive))
            names << n;
    names.sort(Qt::CaseInsensitive);
    pv::db::ResultSet rs;
    rs.columns = {{QStringLiteral("Name"), FieldType::String, 300}};
    for (const QString& n : names)
        rs.rows.append({n});
    call.setResult(rs);
}

} // namespace customdocs

// Returns the column type for a field, and throws when the code cannot be a column name or the
// type is not known. The result comes from a fixed set of types, and of the caller's input only a
// checked length enters it. The code is not trimmed here, so callers have to do that.
QString CustomFieldColumn(const QString& cod, const QString& tip, int lungime)
{
    // A letter followed by up to 62 letters, digits or underscores, so 63 characters at most.
    // Spaces, quotes and punctuation cannot get into a statement this way.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,62}$"));
    if (!identifier.match(cod).hasMatch() || customdocs::takenNames().contains(cod.toLower()))
        throw DbError(QStringLiteral("Codul campului \"%1\" nu poate fi folosit ca nume de coloana!").arg(cod));
    // Blanks and case do not matter: " Money " is read as money and gives numeric(18,4).
    const QString t = tip.trimmed().toLower();
    if (t == QLatin1String("int") || t == QLatin1String("integer"))
        return QStringLiteral("integer");
    // A bit becomes a small number, not a boolean.
    if (t == QLatin1String("smallint") || t == QLatin1String("tinyint") || t == QLatin1String("bit"))
        return QStringLiteral("smallint");
    if (t == QLatin1String("bigint"))
        return QStringLiteral("bigint");
    // Floating types get the same fixed scale, so amounts are kept to four decimals whatever the
    // field calls them.
    if (t == QLatin1String("money") || t == QLatin1String("decimal") || t == QLatin1String("numeric") ||
        t == QLatin1String("float") || t == QLatin1String("real"))
        return QStringLiteral("numeric(18,4)");
    if (t == QLatin1String("datetime") || t == QLatin1String("smalldatetime") || t == QLatin1String("date"))
        return QStringLiteral("timestamp(3)");
    if (t == QLatin1String("text"))
        return QStringLiteral("varchar(4000)");
    // Fixed-length types become varchar too. This is the one group that uses the length: 50 gives
    // varchar(50), while 0 or 4001 is an error.
    if (t == QLatin1String("varchar") || t == QLatin1String("nvarchar") || t == QLatin1String("char") ||
        t == QLatin1String("nchar")) {
        if (lungime < 1 || lungime > 4000)
            throw DbError(QStringLiteral("Lungimea campului \"%1\" trebuie sa fie intre 1 si 4000!").arg(cod));
        return QStringLiteral("varchar(%1)").arg(lungime);
    }
    // An empty type ends up here as well.
    throw DbError(QStringLiteral("Tipul \"%1\" al campului \"%2\" nu este acceptat!").arg(tip, cod));
}

void RegisterCustomDocumentProcedures()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_C_CreateCustomDocTables", {in("@IdTipDocumentCustom", FieldType::Integer)}, customdocs::createTables));
    r.add(def("_C_Contare_DocumentC", {in("@IdDocumentC", FieldType::Integer), in("@Procedura", FieldType::String, 128)},
              customdocs::contareDocument));
    // Its name carries the posting prefix, which is what lets contareDocument run it and puts it
    // in the list of posting procedures.
    r.add(def("_C_Contare_DG_Standard", {in("@IdDocumentC", FieldType::Integer)}, customdocs::contareStandard));
    r.add(def("_C_ProceduriContareDG", {}, customdocs::postingProcedures));
    r.add(def("_C_StergeTipDocumentCustom", {in("@IdTipDocumentCustom", FieldType::Integer)}, customdocs::deleteType));
    r.add(def("_C_StergeNoteDocumentC", {in("@IdDocumentC", FieldType::Integer)}, customdocs::removeNotes));
}

// Builds a type, its version and fields, has the tables made, then stores and posts one document.
// It goes through the registered procedures for the tables and the posting, so registration has to
// come first.
void LoadCustomDocumentsDemo(Connection& con)
{
    auto next = [&](const char* counter) { return int(NextCounterId(con, QString::fromLatin1(counter))); };
    const QString name = QStringLiteral("Document intern cheltuieli");
    const int tipContabil = next("TipDocumentContabil");
    const int elem = next("ElemDic");
    const int type = next("TipDocumentCustom");
    // Taken from a counter, not started at 1 for the type, because the table names hold nothing
    // but the version.
    const int version = next("TipDocumentCustomVersion");
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "values (:id, 'DG', :n, 1)"),
                params({{QStringLiteral("id"), tipContabil}, {QStringLiteral("n"), name}}));
    // Put in the dictionary deleteType looks in, so that the demo type can be deleted like any
    // other.
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values (:id, :n, -25, 1)"),
                params({{QStringLiteral("id"), elem}, {QStringLiteral("n"), name}}));
    con.execute(QStringLiteral("insert into _C_TipDocumentCustom (IdTipDocumentCustom, IdTipDocument, IdTipDocumentContabil, "
                               "IsActiv) values (:t, :e, :c, 1)"),
                params({{QStringLiteral("t"), type}, {QStringLiteral("e"), elem}, {QStringLiteral("c"), tipContabil}}));
    con.execute(QStringLiteral("insert into _C_TipDocumentCustomVersion (IdTipDocumentCustom, Version, DataVersion, IsCurrent, "
                               "ProceduraContare) values (:t, :v, :d, 1, '_C_Contare_DG_Standard')"),
                params({{QStringLiteral("t"), type}, {QStringLiteral("v"), version}, {QStringLiteral("d"), con.serverTime()}}));
    // The place of the expense is picked from the active locations.
    const int lookup = next("FieldLookup");
    con.execute(QStringLiteral("insert into _C_FieldLookup (LookupId, LookupName, LookupTable, LookupField, KeyField, "
                               "OrderFileld, WhereClause) values (:l, 'Locatii active', '_Locatie', 'Denumire', 'IdSpatiu', "
                               "'Denumire', 'IsActiv = 1')"),
                params({{QStringLiteral("l"), lookup}}));
    struct F {
        const char *nume, *cod, *tip;
        int lungime, multiplu, lookupId;
    };
    // The fifth value decides the table: 0 puts Referinta and Locatie on the document, 1 puts the
    // other four on its lines. ContDebit, ContCredit and Valoare carry the codes contareStandard
    // requires, and Explicatie the one it uses when present.
    for (const F& f : {F{"Referinta", "Referinta", "varchar", 50, 0, 0}, F{"Locatie", "Locatie", "int", 0, 0, lookup},
                       F{"Cont debit", "ContDebit", "varchar", 20, 1, 0}, F{"Cont credit", "ContCredit", "varchar", 20, 1, 0},
                       F{"Valoare", "Valoare", "money", 0, 1, 0}, F{"Explicatie", "Explicatie", "varchar", 100, 1, 0}})
        con.execute(QStringLiteral("insert into _C_DocumentCustomField (IdField, IdTipDocumentCustom, Version, Nume, Cod, Tip, "
                                   "Lungime, LookupId, IsMultiplu, IsMandatory) values (:f, :t, :v, :n, :c, :tip, :l, :lk, :m, 1)"),
                    params({{QStringLiteral("f"), next("FieldCont")},
                            {QStringLiteral("t"), type},
                            {QStringLiteral("v"), version},
                            {QStringLiteral("n"), QLatin1String(f.nume)},
                            {QStringLiteral("c"), QLatin1String(f.cod)},
                            {QStringLiteral("tip"), QLatin1String(f.tip)},
                            {QStringLiteral("l"), f.lungime},
                            {QStringLiteral("lk"), f.lookupId ? QVariant(f.lookupId) : QVariant()},
                            {QStringLiteral("m"), f.multiplu}}));
    Params t;
    t.set(QStringLiteral("@IdTipDocumentCustom"), type);
    // The version's tables exist only after this call, and the inserts below write to them.
    con.callProcedure(QStringLiteral("_C_CreateCustomDocTables"), t);

    const int doc = next("DocumentC");
    const QDateTime day(con.serverTime().date(), QTime(0, 0));
    // Stored as confirmed and not cancelled, otherwise the posting at the end would return without
    // a note.
    con.execute(QStringLiteral("insert into _C_Document (IdDocumentC, Data, Numar, IsAnulat, IsConfirmat, IdTipDocument) "
                               "values (:d, :data, '1', 0, 1, :e)"),
                params({{QStringLiteral("d"), doc}, {QStringLiteral("data"), day}, {QStringLiteral("e"), elem}}));
    con.execute(QStringLiteral("insert into _C_DocumentCustom (IdDocumentC, IdTipDocumentCustom, Version) values (:d, :t, :v)"),
                params({{QStringLiteral("d"), doc}, {QStringLiteral("t"), type}, {QStringLiteral("v"), version}}));
    // The row shares the document's id, which links the version's table to the common one.
    con.execute(QStringLiteral("insert into %1 (IdDocumentC, Referinta, Locatie) values (:d, 'REF-1', 1)")
                    .arg(customdocs::tableName("Document", version)),
                params({{QStringLiteral("d"), doc}}));
    // Two lines of 150.00 and 75.25, so the posted note comes to 225.25 in all.
    for (const auto& [value, text] : {std::pair{150.0, "Materiale consumabile"}, std::pair{75.25, "Servicii curatenie"}}) {
        const int line = next("ElemDocumentC");
        // The common row ties the line to its document; the version's row under the same id holds
        // only the fields. The standard posting joins the two, so a line needs both.
        con.execute(QStringLiteral("insert into _C_ElemDocument (IdElemDocumentC, IdDocumentC) values (:l, :d)"),
                    params({{QStringLiteral("l"), line}, {QStringLiteral("d"), doc}}));
        con.execute(QStringLiteral("insert into %1 (IdElemDocumentC, ContDebit, ContCredit, Valoare, Explicatie) "
                                   "values (:l, '628', '542', :v, :x)")
                        .arg(customdocs::tableName("ElemDocument", version)),
                    params({{QStringLiteral("l"), line},
                            {QStringLiteral("v"), QVariant::fromValue(Money::fromDouble(value))},
                            {QStringLiteral("x"), QLatin1String(text)}}));
    }
    Params post;
    post.set(QStringLiteral("@IdDocumentC"), doc);
    post.set(QStringLiteral("@Procedura"), QStringLiteral("_C_Contare_DG_Standard"));
    // Run through the dispatcher and not directly, so the demo document takes the same checks as
    // any other.
    con.callProcedure(QStringLiteral("_C_Contare_DocumentC"), post);
}

} // namespace pv::ledger
