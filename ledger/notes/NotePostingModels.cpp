/*
 * Fills an accounting note's lines from posting models kept in the database, along two main paths.
 * A model without fields gives its lines straight from its elements; a model with fields first has
 * its field values edited, and the lines are then recalculated from them. Both paths work out the
 * new lines before touching the old ones, then delete and append inside changeLinesAtOnce, so a
 * failure puts the previous rows back. The edited field values wait in m_modelDocument, tied to
 * the note's IdDoc, until writeModelDocument stores them. A shorter path copies a single model
 * element into the current line.
 */
#include "ledger/notes/NotePostingModels.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FDialogQuery.h"
#include "ledger/database/PostingExpression.h"
#include "ledger/notes/NoteCostCentres.h"
#include "platform/db/Connection.h"

namespace pv {

// The active posting models of the note's accounting document type, with or
// without document fields, by name.
QList<QPair<int, QString>> NotePostingModels::modelsOfType(bool withFields)
{
    QList<QPair<int, QString>> models;
    ds::DataSet* m = Master();
    // An inactive or empty header, or a note without a document type, gives an empty list and runs
    // no query, so callers only have to test isEmpty().
    if (!m->isActive() || m->isEmpty() || F(m, "IdTipDocumentContabil")->isNull())
        return models;
    // coalesce treats a null HasFields as 0: such a model is listed when :f is 0 and left out when
    // :f is 1.
    const db::ResultSet rs = RequireProgramConnection().select(
        QStringLiteral("select IdModelContare, Denumire from _C_ModelContare where IdTipDocumentContabil = :t "
                       "and coalesce(HasFields, 0) = :f and IsActiv = 1 order by Denumire"),
        db::params({{QStringLiteral("t"), F(m, "IdTipDocumentContabil")->value()},
                    {QStringLiteral("f"), withFields ? 1 : 0}}));
    for (const auto& r : rs.rows)
        models << qMakePair(r[0].toInt(), r[1].toString());
    return models;
}

QList<QPair<int, QString>> NotePostingModels::ModelsWithoutFields() { return modelsOfType(false); }

// Gives one entry per element, not per model: a model with three elements gives three entries that
// repeat its id and name. The left joins keep an element that lacks a partner on either side, and
// its partner name is then empty. Columns are read by position, so the select list and the r[0] to
// r[8] assignments have to change together.
QList<NotePostingModels::ModelElement> NotePostingModels::ModelElements()
{
    QList<ModelElement> elements;
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || F(m, "IdTipDocumentContabil")->isNull())
        return elements;
    const db::ResultSet rs = RequireProgramConnection().select(
        QStringLiteral("select E.IdElemModelContare, M.IdModelContare, M.Denumire, E.DebitAccountSymbol, "
                       "E.CreditAccountSymbol, E.Explicatie, E.CodTVA, FD.Nume, FC.Nume "
                       "from _C_ElemModelContare E inner join _C_ModelContare M on M.IdModelContare = E.IdModelContare "
                       "left join _Firma FD on FD.IdFirma = E.IdPartenerDebit "
                       "left join _Firma FC on FC.IdFirma = E.IdPartenerCredit "
                       "where M.IdTipDocumentContabil = :t and coalesce(M.HasFields, 0) = 0 and M.IsActiv = 1 "
                       "order by M.Denumire, E.IdElemModelContare"),
        db::params({{QStringLiteral("t"), F(m, "IdTipDocumentContabil")->value()}}));
    for (const auto& r : rs.rows) {
        ModelElement e;
        e.IdElemModelContare = r[0].toInt();
        e.IdModelContare = r[1].toInt();
        e.Model = r[2].toString();
        e.Debit = r[3].toString();
        e.Credit = r[4].toString();
        e.Explicatie = r[5].toString();
        e.CodTVA = r[6].toString();
        e.PartenerDebit = r[7].toString();
        e.PartenerCredit = r[8].toString();
        elements << e;
    }
    return elements;
}

// Offers the elements to the OnChooseModelElement handler, together with the header's present
// IdModelContare. Without a handler, on a read-only note or with no line to fill, it ends before
// running the query.
void NotePostingModels::ChooseModelElement()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty() || m_note.ReadOnlyNote || !m_note.OnChooseModelElement)
        return;
    const QList<ModelElement> elements = ModelElements();
    if (elements.isEmpty())
        return;
    const int chosen = m_note.OnChooseModelElement(elements, F(Master(), "IdModelContare")->value());
    // The handler answers with an index into the list, not with an id. With four elements, 0 to 3
    // are applied, while -1 or 4 leaves the line as it was.
    if (chosen >= 0 && chosen < elements.size())
        ApplyModelElementToLine(elements[chosen]);
}

// Copies the element's accounts, VAT code and explanation into the current line. The line is put
// in edit if needed and is not posted here, so the user can still change or cancel it.
void NotePostingModels::ApplyModelElementToLine(const ModelElement& Element)
{
    ds::DataSet* d = Detail();
    EditIfBrowse(*d);
    ds::DataSet* accounts = Accounts();
    // The note's date is passed only when the accounts are opened here; a dataset already open is
    // searched as it stands.
    if (accounts && !accounts->isActive()) {
        accounts->paramByName(QStringLiteral("Data")).value = m_note.noteDate();
        accounts->open();
    }
    // The id, the caption and the symbol of a side change together or not at all: an empty or
    // unknown symbol returns before the first of them is set. Symbol 401 with the name Furnizori
    // gives the caption "401 - Furnizori".
    const auto side = [&](const QString& symbol, const char* id, const char* cont, const char* sym) {
        if (!accounts || symbol.isEmpty() || !accounts->locate(QStringLiteral("Symbol"), symbol))
            return;
        F(d, id)->setValue(F(accounts, "IdAccount")->value());
        F(d, cont)->setValue(QString(symbol + QStringLiteral(" - ") + F(accounts, "Name")->asString()));
        F(d, sym)->setValue(symbol);
    };
    side(Element.Debit, "IdDebitAccount", "ContD", "SymbolD");
    side(Element.Credit, "IdCreditAccount", "ContC", "SymbolC");
    // An empty VAT code keeps the one already on the line, whereas the explanation below is
    // overwritten even by an empty one.
    if (!Element.CodTVA.isEmpty())
        F(d, "CodTVA")->setValue(Element.CodTVA);
    F(d, "Explicatie")->setValue(Element.Explicatie);
}

// Each handler is told true when at least one active model of its kind exists for the note's
// document type. The query for a kind runs only if its handler is set.
void NotePostingModels::RefreshModelsAvailable()
{
    if (m_note.OnModelsAvailable)
        m_note.OnModelsAvailable(!ModelsWithoutFields().isEmpty());
    if (m_note.OnFieldModelsAvailable)
        m_note.OnFieldModelsAvailable(!ModelsWithFields().isEmpty());
}


void NotePostingModels::ChooseAndApplyModel()
{
    const QList<QPair<int, QString>> models = ModelsWithoutFields();
    if (models.isEmpty())
        return;
    // 0 is chooseModel's answer for no choice, so it must not reach ApplyPostingModel as a model
    // id.
    const int chosen = chooseModel(models, QStringLiteral("Modele contare"));
    if (chosen != 0)
        ApplyPostingModel(chosen);
}

QList<QPair<int, QString>> NotePostingModels::ModelsWithFields() { return modelsOfType(true); }

// Returns the id of the chosen model, or 0 when the pick is cancelled or there is no dictionary
// host to show it. A set OnChooseModel handler replaces the picker altogether and its answer is
// returned as it is; the caption is then not used.
int NotePostingModels::chooseModel(const QList<QPair<int, QString>>& models, const QString& caption)
{
    if (m_note.OnChooseModel)
        return m_note.OnChooseModel(models);
    // The picker needs a dataset, so the pairs are copied into one held in memory. The row left
    // current when pickRow answers true is the choice.
    ds::DataSet rows;
    rows.addFieldDef(QStringLiteral("IdModelContare"), db::FieldType::Integer);
    rows.addFieldDef(QStringLiteral("Denumire"), db::FieldType::String, 200);
    rows.createDataSet();
    for (const auto& mdl : models)
        rows.appendRecord({mdl.first, mdl.second});
    rows.first();
    DictionaryHost* host = dictionaryHost();
    if (!host || !host->pickRow(&rows, &m_note, Translate(caption)))
        return 0;
    return F(&rows, "IdModelContare")->asInteger();
}

// Finds the field values (pending, stored or new), has them edited, checks them, asks for the
// recalculation and replaces the lines; only after that are the values marked as pending. Every
// return before the last step leaves the note's lines alone. Storing the values is left to
// writeModelDocument.
void NotePostingModels::EditModelFields()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || m_note.ReadOnlyNote)
        return;
    db::Connection& con = RequireProgramConnection();
    const QVariant idDoc = F(m, "IdDoc")->value();
    int model = 0;
    ledger::ModelDocumentValues values;
    // Pending values count only for the note they were entered on. On a note with another IdDoc
    // the test fails, and the state is reset and filled again from the database.
    if (m_modelDocument.pending && m_modelDocument.idDoc == idDoc) {
        // Values filled in since the note was last saved.
        model = m_modelDocument.idModel;
        values = m_modelDocument.values;
    } else {
        // The note's own model document, when it has one.
        const db::ResultSet doc = con.select(
            QStringLiteral("select D.IdDocumentC, V.IdModelContare from _C_DocXDocument X "
                           "inner join _C_Document D on D.IdDocumentC = X.IdDocumentC "
                           "inner join _C_DocumentDefVersion V on V.IdDocumentDefVersion = D.IdDocumentDefVersion "
                           "where X.IdDoc = :doc order by X.IdDocXDoc"),
            db::params({{QStringLiteral("doc"), idDoc}}));
        // The reset keeps a document id or values of another note from being carried over.
        // idDocumentC then stays 0 unless a stored document is found, and that 0 later makes
        // writeModelDocument insert one.
        m_modelDocument = ModelDocumentState();
        m_modelDocument.idDoc = idDoc;
        // When several model documents are linked to the note, the one with the lowest IdDocXDoc
        // is used.
        if (!doc.isEmpty()) {
            m_modelDocument.idDocumentC = doc.rows[0][0].toInt();
            model = doc.rows[0][1].toInt();
            values = ledger::ReadModelDocument(con, m_modelDocument.idDocumentC);
        } else {
            const QList<QPair<int, QString>> models = ModelsWithFields();
            if (models.isEmpty())
                return;
            // One model is taken as it is; among several the user picks.
            model = models.size() == 1 ? models.first().first
                                       : chooseModel(models, QStringLiteral("Modele contare cu campuri"));
            if (model == 0)
                return;
            // A new document has no version of its own yet, so it takes the model's active one.
            // The field list below is read by version, which is why a version of 0 stops here with
            // an error.
            values.idDocumentDefVersion = ledger::ActiveModelVersion(con, model);
            if (values.idDocumentDefVersion == 0)
                RaiseError(QStringLiteral("Nu s-a gasit versiunea modelului!"));
        }
    }
    const QList<ledger::ModelField> fields = ledger::ModelVersionFields(con, values.idDocumentDefVersion);
    // values is a local copy, so cancelling here, or failing the mandatory check below, leaves the
    // pending values in m_modelDocument as they were.
    if (!m_note.OnEditModelFields || !m_note.OnEditModelFields(fields, values))
        return;
    // Every mandatory field has a value, in the header and on every line.
    auto missing = [](const QVariant& v) { return v.isNull() || ledger::valueText(v).trimmed().isEmpty(); };
    for (const ledger::ModelField& f : fields) {
        if (!f.mandatory)
            continue;
        bool empty = false;
        // A field that is not multiplu is looked up once, in the header; a multiplu field is
        // looked up on each line, and one blank among three lines is enough to refuse. The values
        // are keyed by lower-case code, hence the toLower().
        if (!f.multiplu)
            empty = missing(values.header.value(f.cod.toLower()));
        else
            for (const auto& line : values.lines)
                empty = empty || missing(line.value(f.cod.toLower()));
        if (empty)
            RaiseError(Translate(QStringLiteral("Introduceti o valoare pentru campul ")) + f.nume);
    }
    // The values go with the lines they give: answered No (or a failed
    // recalculation), the note keeps its lines and the model document the
    // values it had, so the stored document never disagrees with the note.
    if (TranslatedMessageDlg(QStringLiteral("Doriti recalcularea notei contabile?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    const QList<ledger::ModelLine> lines = ledger::RecalculateFromModel(con, model, values, dictionary().GetCurrentLocation(),
                                                                        F(m, "IdPartener")->value());
    // The true passed to appendModelLines makes an account missing from the chart raise an error.
    // changeLinesAtOnce then brings back the deleted lines and the header, and the assignments
    // after this call are not reached, so values that gave no lines never become pending.
    changeLinesAtOnce([&] {
        DeleteAllRecords(*Detail());
        EditIfBrowse(*m);
        F(m, "IdModelContare")->setValue(model);
        appendModelLines(lines, true);
    });
    m_modelDocument.pending = true;
    m_modelDocument.idModel = model;
    m_modelDocument.values = values;
}

// Acts only when values are pending and the header still shows the note they belong to; otherwise
// a save of one note could write another's values. A document id of 0 means the note has no stored
// model document yet, so the document row and its link to the note's IdDoc are inserted before the
// values that refer to them.
void NotePostingModels::writeModelDocument()
{
    ds::DataSet* m = Master();
    if (!m_modelDocument.pending || !m->isActive() || m->isEmpty()
        || m_modelDocument.idDoc != F(m, "IdDoc")->value())
        return;
    db::Connection& con = RequireProgramConnection();
    ModelDocumentState& doc = m_modelDocument;
    if (doc.idDocumentC == 0) {
        doc.idDocumentC = int(GetNextId(QStringLiteral("DocumentC")));
        con.execute(QStringLiteral("insert into _C_Document (IdDocumentC, Data, Numar, IsAnulat, IsConfirmat, "
                                   "IdTipDocumentContabil, IdDocumentDefVersion) values (:c, :data, :nr, 0, 1, :tip, :v)"),
                    db::params({{QStringLiteral("c"), doc.idDocumentC},
                                {QStringLiteral("data"), F(m, "Data")->value()},
                                {QStringLiteral("nr"), F(m, "DocumentNumber")->value()},
                                {QStringLiteral("tip"), F(m, "IdTipDocumentContabil")->value()},
                                {QStringLiteral("v"), doc.values.idDocumentDefVersion}}));
        // The parameter :s is used twice: the note's IdSpatiu fills both IdSpatiu and IdLocatie.
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdDoc, IdSpatiu, IdDocumentC, IdLocatie) "
                                   "values (:x, :doc, :s, :c, :s)"),
                    db::params({{QStringLiteral("x"), GetNextId(QStringLiteral("_C_DocXDocument"))},
                                {QStringLiteral("doc"), doc.idDoc},
                                {QStringLiteral("s"), F(m, "IdSpatiu")->value()},
                                {QStringLiteral("c"), doc.idDocumentC}}));
    }
    ledger::WriteModelDocument(con, doc.idDocumentC, doc.values);
    doc.pending = false;
}

// Settles what happens to the existing lines, works out the model's lines, and only then changes
// the note in one step. A model id of 0 or a note that is not open does nothing.
void NotePostingModels::ApplyPostingModel(int IdModelContare)
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (!m->isActive() || m->isEmpty() || IdModelContare == 0)
        return;
    // A line still being edited is posted first, so that it counts among the existing lines tested
    // next.
    PostIfEditing(*d);
    bool replaceLines = false;
    if (d->isActive() && !d->isEmpty()) {
        // The answers count from 1, in the order of the dialog's options: 1 leaves the note alone,
        // 2 replaces the old lines and 3 keeps them and adds the new ones after them. A set
        // OnExistingLinesQuestion handler must answer with the same numbers.
        int answer = 0;
        if (m_note.OnExistingLinesQuestion) {
            answer = m_note.OnExistingLinesQuestion();
        } else {
            TFFDialogQuery dlg;
            dlg.Setup(Translate(QStringLiteral("Nota contabila are deja inregistrari!\nAlegeti ce doriti sa faceti in continuare")),
                      {Translate(QStringLiteral("Nu facem nimic")), Translate(QStringLiteral("Stergeti inregistrarile vechi")),
                       Translate(QStringLiteral("Adaugati inregistrarile noi"))},
                      answer);
            RunModal(dlg);
        }
        if (answer == 1)
            return;
        // The old lines go only once the model has given its lines.
        replaceLines = answer == 2;
    }
    db::Connection& con = RequireProgramConnection();
    // The note's primary document, when it has one, gives the values of the
    // elements' "VA{...}" formulas.
    const db::ResultSet doc = con.select(
        QStringLiteral("select X.IdSpatiu, coalesce(X.IdDocument, X.IdDocumentFinanciar), "
                       "case when X.IdDocument is not null then 'D' else 'DF' end "
                       "from _C_AccountingNote_All N inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                       "where N.IdSpatiu = :IdSpatiu and N.IdAccountingNote = :IdAccountingNote "
                       "and coalesce(X.IdDocument, X.IdDocumentFinanciar) is not null order by X.IdDocXDoc"),
        db::params({{QStringLiteral("IdSpatiu"), F(m, "IdSpatiu")->value()},
                    {QStringLiteral("IdAccountingNote"), F(m, "IdAccountingNote")->value()}}));
    // A note without a primary document still gets its lines, worked out with ids of 0 and the
    // kind "D". With several documents the first by IdDocXDoc counts; its kind is "D" if
    // IdDocument is filled, and "DF" if only IdDocumentFinanciar is.
    const int docSpatiu = doc.isEmpty() ? 0 : doc.rows[0][0].toInt();
    const int docId = doc.isEmpty() ? 0 : doc.rows[0][1].toInt();
    const QString kind = doc.isEmpty() ? QStringLiteral("D") : doc.rows[0][2].toString();
    const QList<ledger::ModelLine> lines =
        ledger::LinesOfModelWithoutFields(con, IdModelContare, dictionary().GetCurrentLocation(), kind, docSpatiu, docId);
    if (lines.isEmpty()) {
        // Nothing to add: the old lines go all the same, as asked.
        if (replaceLines)
            changeLinesAtOnce([&] { DeleteAllRecords(*d); });
        return;
    }
    const QVariant valuta = con.scalar(QStringLiteral("select IdValuta from _C_ModelContare where IdModelContare = :id"),
                                       db::params({{QStringLiteral("id"), IdModelContare}}));
    changeLinesAtOnce([&] {
        if (replaceLines)
            DeleteAllRecords(*d);
        EditIfBrowse(*m);
        F(m, "IdModelContare")->setValue(IdModelContare);
        // A model without a currency keeps the one the note has. The currency is set before the
        // lines are appended, so the header is already complete when they are posted.
        if (!valuta.isNull())
            F(m, "IdValuta")->setValue(valuta);
        // With false, an account missing from the chart does not stop the step: that side of the
        // line stays empty and the other lines are still added.
        appendModelLines(lines, false);
    });
}

// Works like a transaction held in memory over the datasets of the note that are open; those
// closed or absent are left out. Posting happens before the try block, so an error raised by a
// pending edit reaches the caller without any restoring.
void NotePostingModels::changeLinesAtOnce(const std::function<void()>& change)
{
    // The header first: a line's post posts it with the note's total.
    QList<ds::DataSet*> sets;
    for (ds::DataSet* ds : {Master(), Detail(), NotaXCentruCost(), NotaXAtribut(), ElemNotaXTVA()})
        if (ds && ds->isActive()) {
            PostIfEditing(*ds);
            sets << ds;
        }
    // saved[i] belongs to sets[i], so both lists must be filled in the same order. The restore
    // walks them backwards: the split, attribute and VAT rows first, then the lines, and the
    // header last.
    QList<ds::DataSet::RowsSnapshot> saved;
    // The copies are taken in a second loop, once everything is posted. Posting a line also
    // changes the header, so a header copied in the first loop could lack the total that the
    // line's post gives it.
    for (ds::DataSet* ds : sets)
        saved << ds->saveRows();
    try {
        change();
    } catch (...) {
        // Putting rows back runs no rule of the note; an edit the failure
        // left open is dropped with them.
        for (qsizetype i = sets.size() - 1; i >= 0; --i)
            sets[i]->restoreRows(saved[i]);
        throw;
    }
}

// Builds each line in turn: debit account and its split, credit account and its split, then
// journals, VAT code, currency, rate and amount, and last the post. It has to run inside
// changeLinesAtOnce, because an error halfway leaves earlier lines appended and possibly one still
// in edit.
void NotePostingModels::appendModelLines(const QList<ledger::ModelLine>& lines, bool refuseMissingAccounts)
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    db::Connection& con = RequireProgramConnection();
    // In SQL a comparison with null matches no row, so a note without an account system searches
    // with 0 instead.
    const QVariant system = F(m, "IdAccountSystem")->isNull() ? QVariant(0) : F(m, "IdAccountSystem")->value();
    // An account of the note's chart by its symbol; 0 when there is none.
    auto setAccount = [&](const QString& symbol, bool debit, const QVariant& partner) {
        // The id returned also steers splitSide: 0, for an empty symbol or an account not found,
        // means that this side gets no split row.
        if (symbol.trimmed().isEmpty())
            return 0;
        const db::ResultSet acc = con.select(
            QStringLiteral("select IdAccount, Symbol, Name from _C_Account where Symbol = :s and IdAccountSystem = :sys"),
            db::params({{QStringLiteral("s"), symbol.trimmed()}, {QStringLiteral("sys"), system}}));
        if (acc.isEmpty()) {
            if (refuseMissingAccounts)
                RaiseError(Translate(QStringLiteral("Nu s-a gasit contul ")) + symbol.trimmed());
            return 0;
        }
        EditIfBrowse(*d);
        F(d, debit ? "IdDebitAccount" : "IdCreditAccount")->setValue(acc.rows[0][0]);
        // A missing partner is stored as 0, not as null.
        F(d, debit ? "IdPartenerDebit" : "IdPartenerCredit")->setValue(partner.isNull() ? QVariant(0) : partner);
        F(d, debit ? "ContD" : "ContC")->setValue(QString(acc.rows[0][1].toString() + QStringLiteral(" - ") + acc.rows[0][2].toString()));
        F(d, debit ? "SymbolD" : "SymbolC")->setValue(acc.rows[0][1]);
        return acc.rows[0][0].toInt();
    };
    // The element's cost centres of one side start the split of that account.
    auto splitSide = [&](int idElem, const char* side, int account) {
        if (account == 0)
            return;
        // Tip tells the sides apart: "D" selects the element's debit cost centres and "C" its
        // credit ones.
        const db::ResultSet cc = con.select(
            QStringLiteral("select IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4 "
                           "from _C_ElemModelContareXCentruCost where IdElemModelContareNoteDetail = :e and Tip = :t"),
            db::params({{QStringLiteral("e"), idElem}, {QStringLiteral("t"), QString::fromLatin1(side)}}));
        if (cc.isEmpty())
            return;
        ds::DataSet* split = NotaXCentruCost();
        if (!split->isActive())
            return;
        FilterScope keep(split);
        // The row is appended first and gets its account afterwards, so filtering is off while it
        // is filled and cannot hide it before the post.
        split->setFiltered(false);
        m_note.RememberedAccount = account;
        m_note.m_costCentres->appendSplitRow();
        F(split, "IdAccount")->setValue(account);
        // Levels 0 to 3 stand for IdCentruCost1 to IdCentruCost4, so level 2 fills IdCentruCost3.
        // A null level is skipped, which leaves whatever the new row already holds there.
        for (int level = 0; level < 4; ++level)
            if (!cc.rows[0][level].isNull())
                split->fieldByName(QStringLiteral("IdCentruCost%1").arg(level + 1))->setValue(cc.rows[0][level]);
        split->post();
    };
    for (const ledger::ModelLine& l : lines) {
        d->append();
        const int debit = setAccount(l.debit, true, l.idPartenerDebit);
        splitSide(l.idElemModelContare, "D", debit);
        // If writing the split has left the line posted, it must be in edit again before more
        // fields are set; if it is still in edit, nothing changes. The same holds after the credit
        // side, where setAccount may have returned early without opening an edit.
        EditIfBrowse(*d);
        const int credit = setAccount(l.credit, false, l.idPartenerCredit);
        splitSide(l.idElemModelContare, "C", credit);
        EditIfBrowse(*d);
        // A debit journal id takes precedence; only without one is the text of jurnal turned into
        // a number, so " 7 " gives 7. The credit journal has no such fallback and comes from
        // idJurnalCredit alone.
        if (!l.idJurnalDebit.isNull())
            F(d, "IdJurnalDebit")->setValue(l.idJurnalDebit);
        else if (!l.jurnal.isNull() && !ledger::valueText(l.jurnal).trimmed().isEmpty())
            F(d, "IdJurnalDebit")->setValue(ledger::valueText(l.jurnal).trimmed().toInt());
        if (!l.idJurnalCredit.isNull())
            F(d, "IdJurnalCredit")->setValue(l.idJurnalCredit);
        if (!l.codTVA.isNull() && !l.codTVA.toString().isEmpty())
            F(d, "CodTVA")->setValue(l.codTVA);
        if (!l.explicatie.isEmpty())
            F(d, "Explicatie")->setValue(l.explicatie);
        // The line's currency is that of both its sides.
        if (!l.valuta.isNull()) {
            F(d, "IdValutaDebit")->setValue(l.valuta);
            F(d, "IdValutaCredit")->setValue(l.valuta);
        }
        // Rates and amounts are both rounded to four decimals: a rate of 4.97658 is stored as
        // 4.9766.
        if (!l.curs.isNull())
            F(d, "DebitExchangeRate")->setAsMoney(Money::fromDouble(l.curs.toDouble()).rounded(4));
        // A fixed amount takes precedence over a formula: the formula is stored only when suma is
        // null or blank. The text is trimmed and must parse as a number with a decimal point, as
        // "12.50" does, for DebitValue to be set.
        if (!l.suma.isNull() && !l.suma.toString().trimmed().isEmpty()) {
            bool ok = false;
            const double v = l.suma.toString().trimmed().toDouble(&ok);
            if (ok)
                F(d, "DebitValue")->setAsMoney(Money::fromDouble(v).rounded(4));
        } else if (!l.formula.isEmpty()) {
            F(d, "Formula")->setValue(l.formula);
        }
        F(d, "Cod")->setValue(l.cod);
        // Each line is posted before the next append, so the rules tied to a line's post see it
        // complete, with both accounts and its amount or formula.
        d->post();
    }
}

} // namespace pv
