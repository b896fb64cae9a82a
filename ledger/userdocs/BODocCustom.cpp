/*
 * Opens, edits, saves and deletes documents whose fields are defined by the user, per document
 * type and version. SetTipDocumentCustom chooses the type and the list query; LoadVersion reads
 * the fields of one version and builds the SQL from them, and OpenMaster and OpenDetail open the
 * header and its lines with that SQL. These steps share m_version, m_fields and m_idDocumentC, so
 * the version and the document id must be set before either dataset is opened. On saving,
 * BeforeUpdates validates, AfterUpdatesTran calls the posting procedure, and AfterUpdates brings
 * the list back to the saved document.
 */
#include "ledger/userdocs/BODocCustom.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "ledger/database/CustomDocuments.h"
#include "ledger/database/ModelApplication.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace customdocbo {

ds::Field* docField(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

bool editing(ds::DataSet* d) { return d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert; }

const char* const DocumentColumns[] = {"IdDocumentC", "Data", "Numar", "IsAnulat", "IsConfirmat", "IdTipDocument"};

} // namespace customdocbo

using customdocbo::docField;


TQivClientDataSet* TFBODocCustom::Document() const { return Component<TQivClientDataSet>(QStringLiteral("Document")); }
TQivClientDataSet* TFBODocCustom::Linii() const { return Component<TQivClientDataSet>(QStringLiteral("Linii")); }

// Leaves the master closed; the caller has to open it to see the documents of the new type.
void TFBODocCustom::SetTipDocumentCustom(int IdTipDocumentCustom)
{
    m_tip = IdTipDocumentCustom;
    Master()->close();
    // The list carries each document's own Version, which BeforeGoToDetail and DeleteDocument need
    // to find the right tables. The filter mark is an SQL comment, and a comment runs to the end
    // of its line, so the order by must stay on a separate line after it.
    qMaster()->SetSQL({QStringLiteral("select cd.IdDocumentC, cd.Numar, cd.Data, cd.IsConfirmat, cd.IsAnulat, DD.Version, "
                                      "DD.IdTipDocumentCustom"),
                       QStringLiteral("from _C_Document cd"),
                       QStringLiteral("inner join _C_DocumentCustom DD on DD.IdDocumentC = cd.IdDocumentC"),
                       QStringLiteral("where DD.IdTipDocumentCustom = %1").arg(IdTipDocumentCustom),
                       QStringLiteral("--filtru--"), QStringLiteral("order by cd.Data, cd.IdDocumentC")});
}

void TFBODocCustom::LoadVersion(int Version)
{
    db::Connection& con = RequireProgramConnection();
    // The left join returns one row with null field columns for a version that has no fields. No
    // row at all therefore means that the version does not exist.
    const db::ResultSet rs = con.select(
        QStringLiteral("select F.IdField, F.Nume, F.Cod, F.Tip, F.Lungime, F.LookupId, F.IsMultiplu, F.IsMandatory, "
                       "V.ProceduraContare from _C_TipDocumentCustomVersion V left join _C_DocumentCustomField F "
                       "on F.IdTipDocumentCustom = V.IdTipDocumentCustom and F.Version = V.Version "
                       "where V.IdTipDocumentCustom = :t and V.Version = :v order by F.IdField"),
        db::params({{QStringLiteral("t"), m_tip}, {QStringLiteral("v"), Version}}));
    if (rs.isEmpty())
        RaiseError(QStringLiteral("Versiunea %1 a tipului de document nu exista!").arg(Version));
    // The old fields are dropped after the version has been found, so asking for a missing version
    // leaves the loaded one as it was.
    m_fields.clear();
    // Lookup lists are read again with every opening.
    m_lookups.clear();
    m_version = Version;
    // The procedure belongs to the version and is repeated on every joined row, so the first row
    // is enough.
    m_procedura = rs.rows[0][8].toString().trimmed();
    for (const auto& r : rs.rows) {
        // This is the null row that the left join gives for a version without fields.
        if (r[0].isNull())
            continue;
        CustomField f;
        f.idField = r[0].toInt();
        f.nume = r[1].toString();
        f.cod = r[2].toString().trimmed();
        f.tip = r[3].toString();
        f.lungime = r[4].toInt();
        f.lookupId = r[5].toInt();
        f.multiplu = r[6].toInt() != 0;
        f.mandatory = r[7].toInt() != 0;
        // The code is a column name in the statements built below: checked
        // again here, whatever wrote the field row.
        try {
            // Called for its check alone: the result is dropped, and a refused code, type or
            // length arrives as an exception that is raised again with its message.
            ledger::CustomFieldColumn(f.cod, f.tip, f.lungime);
        } catch (const db::DbError& e) {
            RaiseError(e.message());
        }
        m_fields << f;
    }
    m_idTipDocument = con.scalar(QStringLiteral("select IdTipDocument from _C_TipDocumentCustom where IdTipDocumentCustom = :t"),
                                 db::params({{QStringLiteral("t"), m_tip}}))
                          .toInt();
    BuildDocumentSQL(QString::number(Version));
}

// If several versions are marked current, the highest number wins. With none marked, max gives
// null, which is reported as an error.
void TFBODocCustom::LoadCurrentVersion()
{
    const QVariant v = RequireProgramConnection().scalar(
        QStringLiteral("select max(Version) from _C_TipDocumentCustomVersion where IdTipDocumentCustom = :t and IsCurrent = 1"),
        db::params({{QStringLiteral("t"), m_tip}}));
    if (v.isNull())
        RaiseError(QStringLiteral("Tipul de document nu are o versiune curenta!"));
    LoadVersion(v.toInt());
}

// Builds the statements for header and lines from m_fields; fields with multiplu set go to the
// lines, the others to the header. In version 3, a header field with the code Client adds ",
// Client" to the columns, ", :Client" to the values and ", Client = :Client" to the update of
// ZZZ_Cust_C_Document_3. Each piece starts with a comma because it follows the key column, so a
// version without such fields still gives a valid statement.
void TFBODocCustom::BuildDocumentSQL(const QString& V)
{
    QString headCols, headParams, headSet, lineCols, lineParams, lineSet, headSelect, lineSelect;
    for (const CustomField& f : m_fields) {
        const QString& c = f.cod;
        if (!f.multiplu) {
            headCols += QStringLiteral(", ") + c;
            headParams += QStringLiteral(", :") + c;
            headSet += QStringLiteral(", ") + c + QStringLiteral(" = :") + c;
            headSelect += QStringLiteral(", H.") + c;
        } else {
            lineCols += QStringLiteral(", ") + c;
            lineParams += QStringLiteral(", :") + c;
            lineSet += QStringLiteral(", ") + c + QStringLiteral(" = :") + c;
            lineSelect += QStringLiteral(", L.") + c;
        }
    }
    const QString head = QStringLiteral("ZZZ_Cust_C_Document_") + V;
    const QString lines = QStringLiteral("ZZZ_Cust_C_ElemDocument_") + V;
    // Puts the mark alone on its line between two statements. It must agree with the separator
    // that reopen gives to the update object.
    const QString sep = QStringLiteral("\n!\n");
    // The left join lets a document open even if it has no row in the version's table; its custom
    // fields are then null.
    m_docSelect = QStringLiteral("select cd.IdDocumentC, cd.Data, cd.Numar, cd.IsAnulat, cd.IsConfirmat, cd.IdTipDocument, "
                                 "DD.IdTipDocumentCustom, DD.Version%1 from _C_Document cd "
                                 "inner join _C_DocumentCustom DD on DD.IdDocumentC = cd.IdDocumentC "
                                 "left join %2 H on H.IdDocumentC = cd.IdDocumentC where cd.IdDocumentC = :IdDocumentC")
                      .arg(headSelect, head);
    // One header record is stored as three rows in three tables, all with the same IdDocumentC.
    m_docInsert = QStringLiteral("insert into _C_Document (IdDocumentC, Data, Numar, IsAnulat, IsConfirmat, IdTipDocument) "
                                 "values (:IdDocumentC, :Data, :Numar, :IsAnulat, :IsConfirmat, :IdTipDocument)") +
                  sep +
                  QStringLiteral("insert into _C_DocumentCustom (IdDocumentC, IdTipDocumentCustom, Version) "
                                 "values (:IdDocumentC, :IdTipDocumentCustom, :Version)") +
                  sep + QStringLiteral("insert into ") + head + QStringLiteral(" (IdDocumentC ") + headCols +
                  QStringLiteral(") values (:IdDocumentC ") + headParams + QStringLiteral(")");
    // The OLD_ parameter finds the row by the key it had before the edit. _C_DocumentCustom is not
    // updated, so a document keeps the type and version it was created with.
    m_docUpdate = QStringLiteral("update _C_Document set IdDocumentC = :IdDocumentC, Data = :Data, Numar = :Numar, "
                                 "IsAnulat = :IsAnulat, IsConfirmat = :IsConfirmat, IdTipDocument = :IdTipDocument "
                                 "where IdDocumentC = :OLD_IdDocumentC") +
                  sep + QStringLiteral("update ") + head + QStringLiteral(" set  IdDocumentC = :IdDocumentC ") + headSet +
                  QStringLiteral(" where IdDocumentC = :OLD_IdDocumentC");
    m_lineSelect = QStringLiteral("select E.IdElemDocumentC, E.IdDocumentC%1 from _C_ElemDocument E "
                                  "left join %2 L on L.IdElemDocumentC = E.IdElemDocumentC "
                                  "where E.IdDocumentC = :IdDocumentC order by E.IdElemDocumentC")
                       .arg(lineSelect, lines);
    // A line is likewise stored as two rows sharing IdElemDocumentC: one in the common table, one
    // in the version's table.
    m_lineInsert = QStringLiteral("insert into _C_ElemDocument (IdElemDocumentC, IdDocumentC) values (:IdElemDocumentC, "
                                  ":IdDocumentC)") +
                   sep + QStringLiteral("insert into ") + lines + QStringLiteral(" (IdElemDocumentC ") + lineCols +
                   QStringLiteral(") values (:IdElemDocumentC ") + lineParams + QStringLiteral(")");
    m_lineUpdate = QStringLiteral("update _C_ElemDocument set IdElemDocumentC = :IdElemDocumentC, IdDocumentC = :IdDocumentC "
                                  "where IdElemDocumentC = :OLD_IdElemDocumentC") +
                   sep + QStringLiteral("update ") + lines + QStringLiteral(" set  IdElemDocumentC = :IdElemDocumentC ") +
                   lineSet + QStringLiteral(" where IdElemDocumentC = :OLD_IdElemDocumentC");
    // Removes the version's row first and the common row second, the reverse of the insert.
    m_lineDelete = QStringLiteral("delete from ") + lines + QStringLiteral(" where IdElemDocumentC = :OLD_IdElemDocumentC") + sep +
                   QStringLiteral("delete from _C_ElemDocument where IdElemDocumentC = :OLD_IdElemDocumentC");
}

void TFBODocCustom::reopen(TQivClientDataSet* d, const QString& sql, const QString& insert, const QString& update,
                           const QString& remove, int id)
{
    // Closed, the dataset drops the columns it made: the new opening takes
    // those of the version.
    d->close();
    d->Set_SQL(sql.split(QLatin1Char('\n')));
    d->UseInternalProvider();
    // The parameters are fetched from the new statement before the document id is set in one of
    // them. Both the header and the line queries use the name IdDocumentC.
    d->fetchParams();
    d->paramByName(QStringLiteral("IdDocumentC")).value = id;
    TProviderUpdateSQL* u = d->Update();
    u->SetSeparator(QStringLiteral("!"));
    u->SetInsertSQL(insert.split(QLatin1Char('\n')));
    u->SetModifySQL(update.split(QLatin1Char('\n')));
    u->SetDeleteSQL(remove.split(QLatin1Char('\n')));
    d->open();
}

void TFBODocCustom::OpenMaster()
{
    // A document's deletion is the object's own (DeleteDocument): no
    // delete statement is handed to the dataset.
    reopen(Document(), m_docSelect, m_docInsert, m_docUpdate, QStringLiteral("select 1"), m_idDocumentC);
    // The opening has made the columns anew, so their labels, visibility and date handler must be
    // set again each time.
    PrepareMasterFields();
}

// Uses the statements and the document id left by the earlier steps, so it must come after
// LoadVersion and after m_idDocumentC is set.
void TFBODocCustom::OpenDetail()
{
    reopen(Linii(), m_lineSelect, m_lineInsert, m_lineUpdate, m_lineDelete, m_idDocumentC);
    PrepareDetailFields();
}

void TFBODocCustom::PrepareMasterFields()
{
    ds::DataSet* d = Document();
    static const QStringList shown = {QStringLiteral("Data"), QStringLiteral("Numar"), QStringLiteral("IsAnulat"),
                                      QStringLiteral("IsConfirmat"), QStringLiteral("Version")};
    // Both read-only marks are cleared on every column, the key included. Visibility goes by the
    // fixed list above, so custom header fields are hidden here, though they still get their
    // labels below.
    for (ds::Field* f : d->fields()) {
        f->setReadOnly(false);
        f->setDataReadOnly(false);
        f->setVisible(shown.contains(f->fieldName(), Qt::CaseInsensitive));
    }
    // A date in a month closed for operations is refused as it is typed.
    docField(d, "Data")->onChange = [](ds::Field& f) {
        // Clearing the date is allowed at this point; a confirmed document without one is refused
        // in BeforeUpdates.
        if (!f.isNull())
            if (TFBODictionary* dict = FBODictionary())
                dict->CheckPeriodNotClosed(f.asDateTime());
    };
    SetDateMasks(d);
    docField(d, "IsAnulat")->setDisplayLabel(QStringLiteral("Anulat"));
    docField(d, "IsConfirmat")->setDisplayLabel(QStringLiteral("Confirmat"));
    // The label is the name given by the user, while the column is found by its code. A code with
    // no column in the dataset is passed over.
    for (const CustomField& c : m_fields)
        if (!c.multiplu)
            if (ds::Field* f = d->findField(c.cod))
                f->setDisplayLabel(c.nume);
}

void TFBODocCustom::PrepareDetailFields()
{
    ds::DataSet* d = Linii();
    for (ds::Field* f : d->fields()) {
        f->setReadOnly(false);
        f->setDataReadOnly(false);
        const QString n = f->fieldName();
        // The test is on the start of the name, which covers the keys IdDocumentC and
        // IdElemDocumentC; line columns with other names stay visible.
        f->setVisible(!n.startsWith(QLatin1String("IdDocu"), Qt::CaseInsensitive) &&
                      !n.startsWith(QLatin1String("IdElem"), Qt::CaseInsensitive));
    }
    for (const CustomField& c : m_fields)
        if (c.multiplu)
            if (ds::Field* f = d->findField(c.cod))
                f->setDisplayLabel(c.nume);    SetDateMasks(d);
}

// Goes by the data type, so custom date fields get the mask as well as the fixed Data column.
void TFBODocCustom::SetDateMasks(ds::DataSet* d)
{
    // Dates are typed day, month and year in their places.
    for (ds::Field* f : d->fields())
        if (f->dataType() == ds::FieldType::DateTime || f->dataType() == ds::FieldType::Date)
            f->setProperty("EditMask", DateEditMask);
}

// Each lookup is read from the database once and then served from m_lookups, an empty list
// included. LoadVersion clears the cache, so changed lookup rows appear when a document is next
// opened.
QList<QPair<QVariant, QVariant>> TFBODocCustom::LookupRows(int LookupId)
{
    auto it = m_lookups.constFind(LookupId);
    if (it == m_lookups.cend())
        it = m_lookups.insert(LookupId, ledger::LookupFieldRows(RequireProgramConnection(), LookupId));
    return it.value();
}

void TFBODocCustom::BeforeGoToDetail()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        RaiseError(QStringLiteral("Nu aveti documente!"));
    m_idDocumentC = docField(m, "IdDocumentC")->asInteger();
    // The version comes from the document, not from the type's current one: a document created
    // under version 1 still opens with the fields and tables of version 1 after version 2 became
    // current.
    LoadVersion(docField(m, "Version")->asInteger());
    OpenMaster();
    OpenDetail();
}

// Prepares a new document under the current version: id first, then the empty header with its
// starting values, then the lines.
void TFBODocCustom::AddMaster()
{
    AddingMaster = true;
    // The guard resets AddingMaster on every way out, including an error from any step below.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{AddingMaster};
    LoadCurrentVersion();
    // Taken before OpenMaster, which opens the header query with this id.
    m_idDocumentC = GetNextId(QStringLiteral("DocumentC"));
    OpenMaster();
    ds::DataSet* d = Document();
    d->append();
    // The key, type and version are filled in here because the insert statements take them as
    // parameters from this record. A new document starts neither confirmed nor cancelled.
    docField(d, "IdDocumentC")->setValue(m_idDocumentC);
    docField(d, "Version")->setValue(m_version);
    docField(d, "IdTipDocument")->setValue(m_idTipDocument);
    docField(d, "IdTipDocumentCustom")->setValue(m_tip);
    docField(d, "IsConfirmat")->setValue(0);
    docField(d, "IsAnulat")->setValue(0);
    OpenDetail();
    // Set last, so a failure in the steps above does not leave the object marked as showing a
    // document.
    InDetail = true;
    ListMode = false;
}

void TFBODocCustom::BOManager_MD_OnSyncMasterDetail()
{
    // The lines follow the open document, not the list's row.
}

// The unsaved changes would be lost with the reread, so the refresh is refused until they are
// saved or cancelled.
void TFBODocCustom::DocumentsRefreshData()
{
    if (HasChanges())
        RaiseError(QStringLiteral("Nu puteti reciti datele doarece aveti modificari facute.\n Inainte de a reciti salvati "
                                  "sau anulati modificarile!"));
    BOManagerRefreshData();
}

// Reads the flags from the open header, saved or not, so taking the confirmation off makes the
// lines editable at once.
bool TFBODocCustom::LinesEditable()
{
    ds::DataSet* d = Document();
    if (!d->isActive() || d->isEmpty())
        return false;
    return docField(d, "IsAnulat")->asInteger() != 1 && docField(d, "IsConfirmat")->asInteger() != 1;
}

// Inserting, changing and deleting lines share one rule: a document is open, the user's level is
// at least 1, and the document is neither confirmed nor cancelled. Deleting also needs an existing
// line.
bool TFBODocCustom::CanInsertDetail() { return InDetail && RightsLevel() >= 1 && LinesEditable(); }
bool TFBODocCustom::CanModifyDetail() { return CanInsertDetail(); }
bool TFBODocCustom::CanDeleteDetail() { return CanInsertDetail() && Linii()->isActive() && !Linii()->isEmpty(); }

void TFBODocCustom::AddDetail()
{
    if (!CanInsertDetail())
        return;
    // The header is posted before a line is added, so its edit is finished before work on the
    // lines begins.
    if (customdocbo::editing(Document()))
        Document()->post();
    Linii()->append();
}

void TFBODocCustom::DeleteDetail()
{
    if (CanDeleteDetail())
        Linii()->deleteRecord();
}

// Ties the new line to the open document and gives it its own id at once, not at saving; both
// insert statements of a line need that id.
void TFBODocCustom::LiniiAfterInsert(ds::DataSet* DataSet)
{
    docField(DataSet, "IdDocumentC")->setValue(m_idDocumentC);
    docField(DataSet, "IdElemDocumentC")->setValue(GetNextId(QStringLiteral("ElemDocumentC")));
}

// The multiplu argument selects the header's or the lines' fields. Text made of spaces counts as
// missing, while a 0 is accepted. The message ends with the field's name, as in "Introduceti o
// valoare (Client)".
void TFBODocCustom::checkRequired(ds::DataSet* d, bool multiplu)
{
    for (const CustomField& c : m_fields)
        if (c.multiplu == multiplu && c.mandatory)
            if (ds::Field* f = d->findField(c.cod); f && (f->isNull() || f->asString().trimmed().isEmpty()))
                RaiseError(QStringLiteral("Introduceti o valoare") + QStringLiteral(" (") + c.nume + QStringLiteral(")"));
}

void TFBODocCustom::DocumentBeforePost(ds::DataSet* DataSet) { checkRequired(DataSet, false); }
void TFBODocCustom::LiniiBeforePost(ds::DataSet* DataSet) { checkRequired(DataSet, true); }

// Runs the checks in order: pending edits first, then the lines, then number and date, then the
// period. The first failing check raises an error and the later ones are not reached.
void TFBODocCustom::BeforeUpdates()
{
    TFBOMasterDetail::BeforeUpdates();
    ds::DataSet* d = Document();
    if (!d->isActive() || d->isEmpty())
        return;
    if (customdocbo::editing(d))
        d->post();
    // The line still being typed is posted before the count below, so a document whose first line
    // was not yet posted is not refused as empty.
    if (customdocbo::editing(Linii()))
        Linii()->post();
    if (!Linii()->isActive() || Linii()->isEmpty())
        RaiseError(QStringLiteral("Introduceti cel putin un detaliu!"));
    // Number and date are demanded only on confirmation; an unconfirmed document may be saved
    // without them.
    if (docField(d, "IsConfirmat")->asInteger() == 1) {
        if (docField(d, "Numar")->asString().trimmed().isEmpty())
            RaiseError(QStringLiteral("Introduceti un numar"));
        if (docField(d, "Data")->isNull())
            RaiseError(QStringLiteral("Introduceti o data"));
    }
    // Checked again although typing the date already checks it: a document opened with an old date
    // never passes through that handler if the date is left alone.
    if (!docField(d, "Data")->isNull())
        if (TFBODictionary* dict = FBODictionary())
            dict->CheckPeriodNotClosed(docField(d, "Data")->asDateTime());
}

// The procedure configured for the version is not called directly but passed by name to
// _C_Contare_DocumentC. A version without one is saved with no posting call.
void TFBODocCustom::AfterUpdatesTran()
{
    TFBOMasterDetail::AfterUpdatesTran();
    ds::DataSet* d = Document();
    if (!d->isActive() || d->isEmpty() || m_procedura.isEmpty())
        return;
    // Run at every save: it posts a confirmed document again and takes the
    // notes back off one that is no longer confirmed (or is cancelled).
    db::Params p;
    p.set(QStringLiteral("@IdDocumentC"), m_idDocumentC);
    p.set(QStringLiteral("@Procedura"), m_procedura);
    RequireProgramConnection().callProcedure(QStringLiteral("_C_Contare_DocumentC"), p);
}

void TFBODocCustom::AfterUpdates()
{
    TFBOMasterDetail::AfterUpdates();
    // The list shows the document saved.
    const QVariant id = m_idDocumentC;
    // Both flags are kept before the list is closed and put back after the locate, so that
    // reopening the list does not change whether the object is in the detail. Scrolling is allowed
    // meanwhile, because locate has to move the list's row.
    const bool wasInDetail = InDetail;
    const bool scroll = ScrollAllowed;
    ScrollAllowed = true;
    Master()->close();
    Master()->open();
    Master()->locate(QStringLiteral("IdDocumentC"), id);
    ScrollAllowed = scroll;
    InDetail = wasInDetail;
}

// Works on the list's current row, with the version read from that row, so no document needs to be
// open. For version 3 the custom rows are removed from ZZZ_Cust_C_ElemDocument_3 and
// ZZZ_Cust_C_Document_3.
void TFBODocCustom::DeleteDocument()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    const int id = docField(m, "IdDocumentC")->asInteger();
    const int version = docField(m, "Version")->asInteger();
    {
        db::Connection& con = RequireProgramConnection();
        DataModuleTransactionScope tran;
        const auto key = db::params({{QStringLiteral("d"), id}});
        db::Params notes;
        notes.set(QStringLiteral("@IdDocumentC"), id);
        // The notes go first, while the document's rows are still there.
        con.callProcedure(QStringLiteral("_C_StergeNoteDocumentC"), notes);
        // Must run before _C_ElemDocument is emptied: the version's line rows are found through
        // the line ids held there, and afterwards the subselect would match nothing.
        con.execute(QStringLiteral("delete from ZZZ_Cust_C_ElemDocument_%1 where IdElemDocumentC in "
                                   "(select IdElemDocumentC from _C_ElemDocument where IdDocumentC = :d)")
                        .arg(version),
                    key);
        con.execute(QStringLiteral("delete from _C_ElemDocument where IdDocumentC = :d"), key);
        con.execute(QStringLiteral("delete from ZZZ_Cust_C_Document_%1 where IdDocumentC = :d").arg(version), key);
        con.execute(QStringLiteral("delete from _C_DocXDocument where IdDocumentC = :d"), key);
        con.execute(QStringLiteral("delete from _C_DocumentCustom where IdDocumentC = :d"), key);
        con.execute(QStringLiteral("delete from _C_Document where IdDocumentC = :d"), key);
        // Reached when every statement above has succeeded; an error leaves the block without a
        // commit.
        tran.commit();
    }
    // The list is read again after the transaction's block has ended, so that the deleted document
    // disappears from it.
    m->close();
    m->open();
}

void TFBODocCustom::DeleteMaster() { DeleteDocument(); }

} // namespace pv

#include "moc_BODocCustom.cpp"
