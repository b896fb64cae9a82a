/*
 * Keeps the statement forms in step with their rows, value columns and formulas, computes a form's
 * preview and exports the forms as an XDP file. The current row and the current column together
 * select one formula, so a move of either closes the formula dataset and opens it for the new
 * pair. m_reloading holds this back while a change of form reloads rows and columns. The preview
 * has to be loaded before it can be corrected and saved, whereas the export puts its own question
 * to the database and needs no preview.
 */
#include "ledger/statements/BOBilant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "ledger/database/FinancialStatements.h"
#include "ledger/returns/BODeclaratie.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace bilantbo {

ds::Field* field(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

} // namespace bilantbo

using bilantbo::field;

// The datasets are looked up by component name at each call, so these names must match the names
// the components carry.
TQivClientDataSet* TFBOBilant::Coloane() const { return Component<TQivClientDataSet>(QStringLiteral("Coloane")); }
TQivClientDataSet* TFBOBilant::Formule() const { return Component<TQivClientDataSet>(QStringLiteral("Formule")); }
TQivClientDataSet* TFBOBilant::Preview() const { return Component<TQivClientDataSet>(QStringLiteral("Preview")); }

// Rows need an existing form to belong to and a rights level of 1 or more. Modifying follows the
// same rule, and deleting also needs a row to delete.
bool TFBOBilant::CanInsertDetail()
{
    ds::DataSet* m = Master();
    return m->isActive() && m->recordCount() > 0 && RightsLevel() >= 1;
}

bool TFBOBilant::CanModifyDetail() { return CanInsertDetail(); }

bool TFBOBilant::CanDeleteDetail() { return CanInsertDetail() && Detail()->isActive() && Detail()->recordCount() > 0; }

void TFBOBilant::AddDetail()
{
    if (!CanInsertDetail())
        return;
    // A form still being typed is posted first, so that the new row does not hang on an unposted
    // master record.
    if (Master()->state() != ds::DataSetState::Browse)
        Master()->post();
    if (!Detail()->isActive())
        SyncMasterDetail();
    // The next position follows the highest one in use, not the row count, because positions can
    // have gaps: 1, 2 and 5 give 6, and a form without rows gives 1.
    int last = 0;
    for (Detail()->first(); !Detail()->eof(); Detail()->next())
        last = std::max(last, field(Detail(), "Pozitie")->asInteger());
    Detail()->append();
    BOManager_MD_OnPutDetailId();
    field(Detail(), "Pozitie")->setValue(last + 1);
    field(Detail(), "OrdineEvaluare")->setValue(last + 1);
    // The row got its key only after append(), so the formula dataset may still hold the pair that
    // was current before. The check compares the keys and reads again when they differ.
    EnsureFormulaPair();
}

// Parameter definitions are fetched only while there are none and are reused later. The values
// count at the next open, hence the close before and the open after. Closing drops changes not yet
// saved, which is why LoadFormula saves before it calls this.
void TFBOBilant::reopen(TQivClientDataSet* d, const QList<QPair<QString, QVariant>>& values)
{
    d->close();
    if (d->params().isEmpty())
        d->fetchParams();
    for (const auto& v : values)
        d->paramByName(v.first).value = v.second;
    d->open();
}

void TFBOBilant::BOManager_M_OnPutMasterId()
{
    field(Master(), "ID_SituatiiFinanciare")->setValue(GetNextId(QStringLiteral("_SituatiiFinanciare")));
    field(Master(), "Stare")->setValue(1);
}

void TFBOBilant::BOManager_MD_OnPutDetailId()
{
    // Rows typed by hand take their key from a counter of their own.
    field(Detail(), "ID_SituatiiFinanciareRanduri")->setValue(GetNextId(QStringLiteral("_SituatiiFinanciareRanduri")));
    field(Detail(), "ID_SituatiiFinanciare")->setValue(field(Master(), "ID_SituatiiFinanciare")->value());
}

void TFBOBilant::BOManager_MD_OnSyncMasterDetail()
{
    // Scrolling while the rows and columns follow another form reloads no
    // formula; it is read once at the end, also when the reload fails.
    m_reloading = true;
    // Declared before the base call, so the destructor runs on a normal return and also when the
    // base call or reopen throws. The error of LoadFormula is swallowed because an exception
    // leaving a destructor would end the program.
    struct Done {
        TFBOBilant* bo;
        ~Done()
        {
            bo->m_reloading = false;
            try {
                bo->LoadFormula();
            } catch (...) {
            }
        }
    } done{this};
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    // Without a current form the columns are asked for with key -1, so the dataset is still
    // reopened and does not keep the columns of the form just left.
    const QVariant id = Master()->isActive() && Master()->recordCount() > 0
                            ? field(Master(), "ID_SituatiiFinanciare")->value()
                            : QVariant(-1);
    reopen(Coloane(), {{QStringLiteral("ID_SituatiiFinanciare"), id}});
}

void TFBOBilant::LoadFormula()
{
    const bool haveRow = Detail()->isActive() && Detail()->recordCount() > 0;
    const bool haveCol = Coloane()->isActive() && Coloane()->recordCount() > 0;
    // The formula being typed for the pair just left is kept as a change.
    if (Formule()->isActive() && (Formule()->state() == ds::DataSetState::Edit || Formule()->state() == ds::DataSetState::Insert))
        Formule()->post();
    // A formula typed for the pair being left is written before another
    // pair is read: closing the dataset would otherwise lose it.
    if (Formule()->isActive() && Formule()->changeCount() > 0)
        SaveDataSets({Formule()});
    // A missing row or column is replaced by -1 and the dataset is opened all the same.
    // EnsureFormulaPair builds its keys by the same rule, so a change here has to be made there
    // too.
    reopen(Formule(), {{QStringLiteral("ID_SituatiiFinanciareRanduri"),
                        haveRow ? field(Detail(), "ID_SituatiiFinanciareRanduri")->value() : QVariant(-1)},
                       {QStringLiteral("ID_SituatiiFinanciareColoane"),
                        haveCol ? field(Coloane(), "ID_SituatiiFinanciareColoane")->value() : QVariant(-1)}});
}

// Compares the wanted pair with the parameters of the last read and not with the dataset's record,
// because a pair without a formula has no record to compare.
void TFBOBilant::EnsureFormulaPair()
{
    if (m_reloading)
        return;
    TQivClientDataSet* f = Formule();
    const bool haveRow = Detail()->isActive() && Detail()->recordCount() > 0;
    const bool haveCol = Coloane()->isActive() && Coloane()->recordCount() > 0;
    const QVariant row = haveRow ? field(Detail(), "ID_SituatiiFinanciareRanduri")->value() : QVariant(-1);
    const QVariant col = haveCol ? field(Coloane(), "ID_SituatiiFinanciareColoane")->value() : QVariant(-1);
    if (!f->isActive() || f->params().isEmpty() || f->paramByName(QStringLiteral("ID_SituatiiFinanciareRanduri")).value != row
        || f->paramByName(QStringLiteral("ID_SituatiiFinanciareColoane")).value != col)
        LoadFormula();
}

void TFBOBilant::SetFormula(const QString& text)
{
    TQivClientDataSet* f = Formule();
    EnsureFormulaPair();
    const bool haveRow = Detail()->isActive() && Detail()->recordCount() > 0;
    const bool haveCol = Coloane()->isActive() && Coloane()->recordCount() > 0;
    if (!haveRow || !haveCol)
        RaiseError(QStringLiteral("Alegeti un rand si o coloana!"));
    // Without a record the formula is added under both keys, but an empty text adds nothing. With
    // a record, an equal text leaves it untouched, so no needless change arises; clearing the text
    // keeps the record with an empty formula.
    if (f->recordCount() == 0) {
        if (text.isEmpty())
            return;
        f->append();
        field(f, "ID_SituatiiFinanciareRanduri")->setValue(field(Detail(), "ID_SituatiiFinanciareRanduri")->value());
        field(f, "ID_SituatiiFinanciareColoane")->setValue(field(Coloane(), "ID_SituatiiFinanciareColoane")->value());
    } else if (field(f, "Formula")->asString() == text)
        return;
    else
        f->edit();
    // Longer text is cut: of 620 characters the first 500 are stored. The post only keeps the
    // change in the dataset; LoadFormula writes it when another pair is read, unless the screen
    // was saved before.
    field(f, "Formula")->setValue(text.left(500));
    f->post();
}

void TFBOBilant::RanduriAfterScroll(ds::DataSet*)
{
    if (!m_reloading)
        LoadFormula();
}

void TFBOBilant::ColoaneAfterScroll(ds::DataSet*)
{
    if (!m_reloading)
        LoadFormula();
}

void TFBOBilant::ColoaneAfterInsert(ds::DataSet* DataSet)
{
    // The key is given at insertion because LoadFormula finds a column's formulas by it.
    field(DataSet, "ID_SituatiiFinanciareColoane")->setValue(GetNextId(QStringLiteral("_SituatiiFinanciareColoane")));
    field(DataSet, "ID_SituatiiFinanciare")->setValue(field(Master(), "ID_SituatiiFinanciare")->value());
    field(DataSet, "TipColoana")->setValue(2);
    field(DataSet, "NrOrdine")->setValue(DataSet->recordCount() + 1);
}

void TFBOBilant::LoadPreview(int year, int sel, bool recompute)
{
    if (!Master()->isActive() || Master()->recordCount() == 0)
        RaiseError(QStringLiteral("Alegeti un formular!"));
    // The recompute choice travels as "del", 1 or 0. Reopening also discards corrections of the
    // earlier preview that were not saved.
    reopen(Preview(), {{QStringLiteral("ID_SituatiiFinanciare"), field(Master(), "ID_SituatiiFinanciare")->value()},
                       {QStringLiteral("An"), year},
                       {QStringLiteral("sel"), sel},
                       {QStringLiteral("del"), recompute ? 1 : 0}});
    // The row's key and caption are the statement's, never the user's.
    const auto fields = Preview()->fields();
    for (int i = 0; i < fields.size() && i < 2; ++i)
        fields[i]->setReadOnly(true);
}

void TFBOBilant::PreviewBeforePost(ds::DataSet* DataSet)
{
    // The statement that writes this row back is the database's, asked for
    // the row's form, year and period kind; it runs only when it updates the
    // statement's own values and nothing else.
    db::Params p;
    p.set(QStringLiteral("@ID_SituatiiFinanciare"), field(DataSet, "ID_SituatiiFinanciare")->value());
    p.set(QStringLiteral("@An"), field(DataSet, "An")->value());
    p.set(QStringLiteral("@sel"), field(DataSet, "Sel")->value());
    const db::ResultSet rs = RequireProgramConnection().callProcedure(QStringLiteral("fn_return_statement"), p);
    const int c = rs.columnIndex(QStringLiteral("sql"));
    // An answer without rows or without the "sql" column becomes an empty text and goes through
    // the same check as any other.
    const QString sql = rs.rows.isEmpty() || c < 0 ? QString() : rs.rows[0][c].toString();
    if (!ledger::IsStatementUpdate(sql))
        RaiseError(QStringLiteral("Instructiunea de salvare a situatiei nu este acceptata: %1").arg(sql.left(200)));
    // Reached only with an accepted text, since RaiseError leaves the method by an exception. The
    // previous modify statement is replaced before the row is posted.
    TProviderUpdateSQL* u = Preview()->Update();
    u->SetModifySQL(sql.split(QLatin1Char('\n')));
    u->SetMissingRowError(QStringLiteral("Randul situatiei nu mai exista; recititi situatia."));
}

void TFBOBilant::SavePreview()
{
    TQivClientDataSet* p = Preview();
    if (!p->isActive())
        return;
    // An open edit is posted first, so that the row still being typed is among the changes counted
    // below.
    if (p->state() == ds::DataSetState::Edit)
        p->post();
    if (p->changeCount() > 0)
        SaveDataSets({p});
}

BilantExport TFBOBilant::ExportXdp(int year, int sel)
{
    BilantExport out;
    db::ResultSet rows;
    {
        // The commit comes before the file dialog, so no transaction stays open while the user
        // chooses. Cancelling the dialog therefore does not undo what the procedure did.
        db::Connection& con = RequireProgramConnection();
        DataModuleTransactionScope tran;
        db::Params p;
        p.set(QStringLiteral("@An"), QString::number(year));
        p.set(QStringLiteral("@sel"), sel);
        rows = con.callProcedure(QStringLiteral("_GenereazaXMLBilant_new"), p);
        tran.commit();
    }
    const QString proposed = QStringLiteral("bilant_SC_1217_XML_060218");
    QString chosen = AskReturnFileName(QStringLiteral("xdp file|*.xdp"), proposed);
    if (chosen.isEmpty())
        return out;
    // The dialog adds its default extension to a name typed without one.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".xdp");
    const QString folder = QFileInfo(chosen).absolutePath();
    // "C:/out/b" has become "C:/out/b.xdp" by now, and its form copy is "C:/out/b.pdf".
    // "C:/out/b.txt" gives the file "C:/out/b.txt.xdp" and the form copy "C:/out/Bilant.pdf".
    if (chosen.contains(QLatin1String(".xdp"))) {
        out.file = chosen;
        out.formCopy = QString(chosen).replace(chosen.indexOf(QLatin1String(".xdp")), 4, QStringLiteral(".pdf"));
    } else {
        out.file = chosen + QStringLiteral(".xdp");
        out.formCopy = QDir(folder).filePath(QStringLiteral("Bilant.pdf"));
    }
    const QString programDir = FBODictionary() ? FBODictionary()->programDir() : QString();
    // A form copy already in the folder is left as it is, since QFile::copy does not overwrite and
    // would fail. A failed copy stops the export before the XDP file is written, while a missing
    // source only sets the flag.
    const QString source = QDir(programDir).filePath(QStringLiteral("xml/") + proposed + QStringLiteral(".pdf"));
    // The form's absence is said to the caller, never silently skipped.
    if (!QFileInfo::exists(source))
        out.formMissing = true;
    else if (!QFileInfo::exists(out.formCopy) && !QFile::copy(source, out.formCopy))
        RaiseError(QStringLiteral("Formularul %1 nu a putut fi copiat in %2").arg(source, out.formCopy));
    // Each result row becomes one line of the file, in the order the procedure returned them.
    const int c = rows.columnIndex(QStringLiteral("XML"));
    QStringList lines;
    for (const auto& r : rows.rows)
        lines << (c >= 0 ? r[c].toString() : QString());
    WriteReturnFile(out.file, lines);
    return out;
}

} // namespace pv

#include "moc_BOBilant.cpp"
