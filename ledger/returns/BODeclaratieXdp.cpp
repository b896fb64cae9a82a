/*
 * Implements the rules of the returns exported as XDP, with ReturnType choosing the differences
 * between them. Control takes two paths: Generate goes from the saved header through the type's
 * procedure to the reloaded lines and perhaps a file, while DetailAfterPost has the database
 * recompute a posted row and carries the results back into it. Both need the database, but the
 * second leaves nothing stored there. The m_deriving flag separates the user's post from the one
 * DetailAfterPost makes itself. The remaining methods keep side datasets tied to the current
 * header and check their rows before a post.
 */
#include "ledger/returns/BODeclaratieXdp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

QStringList TFBODeclaratieXdp::CopiedColumns() const
{
    QStringList c = TFBODeclaratie::CopiedColumns();
    // The inherited list may name BifaRectificativa; it is dropped here so that a corrective
    // return does not make the next one corrective too.
    if (ReturnType == QLatin1String("300")) {
        c.removeAll(QStringLiteral("BifaRectificativa"));
        c << QStringLiteral("Perioada") << QStringLiteral("Banca") << QStringLiteral("ContBanca")
          << QStringLiteral("ProRataDeducere") << QStringLiteral("CodCAEN") << QStringLiteral("BifaCereale")
          << QStringLiteral("BifaRambursTVA") << QStringLiteral("BifaOpInterne");
    }
    return c;
}

void TFBODeclaratieXdp::NewReturnDefaults()
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("Tip"))->setValue(ReturnType);
    m->fieldByName(QStringLiteral("BifaRectificativa"))->setValue(0);
    if (ReturnType == QLatin1String("300")) {
        for (const char* f : {"BifaCereale", "BifaRambursTVA", "BifaOpInterne"})
            m->fieldByName(QLatin1String(f))->setValue(0);
        // The year comes from the database server's date, so a wrong clock on the workstation does
        // not matter.
        m->fieldByName(QStringLiteral("Anul"))->setValue(GetServerDate().year());
    } else if (ReturnType == QLatin1String("390")) {
        // No period until both dates are typed.
        m->fieldByName(QStringLiteral("Anul"))->clear();
        m->fieldByName(QStringLiteral("Luna"))->clear();
    }
}

bool TFBODeclaratieXdp::CanInsertDetail()
{
    // The answer is no whatever the inherited conditions say; the other types keep the inherited
    // rule.
    if (ReturnType == QLatin1String("300"))
        return false;
    return TFBODeclaratie::CanInsertDetail();
}

// Unsaved edits are saved first because the procedure gets only the header's id and @ExportXML,
// and so cannot see what is still on screen. An empty `file` in the result means that nothing was
// written: either no export was asked for or the user cancelled. In both cases the lines have
// already been recomputed and reloaded.
XdpExport TFBODeclaratieXdp::Generate(bool ExportXML)
{
    if (HasChanges())
        Save();
    const db::ResultSet rows = RunReturnProcedure(QStringLiteral("_C_DoDeclaratie") + ReturnType,
                                                  {{QStringLiteral("@ExportXML"), ExportXML}});
    // The rows held here predate the procedure, so they are dropped before the sync fetches them
    // again.
    Detail()->close();
    SyncMasterDetail();
    XdpExport out;
    if (!ExportXML)
        return out;
    const QStringList lines = ReturnFileLines(rows);
    const QString chosen = AskReturnFileName(QStringLiteral("xdp file|*.xdp"), QStringLiteral("D%1.xdp").arg(ReturnType));
    if (chosen.isEmpty())
        return out;
    const QString form = QStringLiteral("D%1.pdf").arg(ReturnType);
    const QString folder = QFileInfo(chosen).absolutePath();
    if (chosen.contains(QLatin1String(".xdp"))) {
        out.file = chosen;
        // D100 keeps the form's own name beside the file, while the others name the copy after it.
        // Choosing "mai.xdp" gives "mai.pdf" for D300 but "D100.pdf" for D100.
        out.formCopy = ReturnType == QLatin1String("100") ? QDir(folder).filePath(form)
                                                           : QString(chosen).replace(chosen.indexOf(QLatin1String(".xdp")), 4, QStringLiteral(".pdf"));
    } else {
        out.file = chosen + QStringLiteral(".xdp");
        out.formCopy = QDir(folder).filePath(form);
    }
    const QString programDir = FBODictionary() ? FBODictionary()->programDir() : QString();
    const QString source = QDir(programDir).filePath(QStringLiteral("xml/") + form);
    // A missing form does not stop the export: it is only flagged, and the XDP file is still
    // written. A copy that fails raises before the file is written.
    if (!QFileInfo::exists(source))
        out.formMissing = true;
    else if (!QFileInfo::exists(out.formCopy) && !QFile::copy(source, out.formCopy))
        RaiseError(QStringLiteral("Formularul %1 nu a putut fi copiat in %2").arg(source, out.formCopy));
    WriteReturnFile(out.file, lines);
    return out;
}

// Sends every cell of the posted row to the database, runs the calculation there, reads the result
// and rolls back, then writes the cells that differ into the dataset and posts once more. That
// second post comes back here and stops at m_deriving.
void TFBODeclaratieXdp::DetailAfterPost(ds::DataSet* DataSet)
{
    TFBOMasterDetail::DetailAfterPost(DataSet);
    if (ReturnType != QLatin1String("300") || m_deriving || !DataSet->isActive() || DataSet->recordCount() == 0)
        return;
    // The derived cells follow a changed cell at once, computed by the
    // database on the row as typed inside a transaction that is rolled
    // back: the change stays the user's to save or to cancel.
    db::Connection& con = RequireProgramConnection();
    QStringList sets;
    db::Params p;
    for (ds::Field* f : DataSet->fields()) {
        // The id is the key of the update's where clause, so it stays out of the set list and is
        // bound separately below. A field X contributes "X = :X".
        if (f->fieldName().compare(QLatin1String("IdDeclaratie"), Qt::CaseInsensitive) == 0)
            continue;
        sets << QStringLiteral("%1 = :%1").arg(f->fieldName());
        p.set(f->fieldName(), f->value());
    }
    const QVariant id = Master()->fieldByName(QStringLiteral("IdDeclaratie"))->value();
    p.set(QStringLiteral("IdDeclaratie"), id);
    db::ResultSet derived;
    {
        DataModuleTransactionScope tran;
        // A return whose row was never saved has nothing for the update to hit, so a bare row is
        // inserted first; the rollback removes it again.
        if (con.scalar(QStringLiteral("select count(*) from _C_Declaratia300_Detail where IdDeclaratie = :id"),
                       db::params({{QStringLiteral("id"), id}})).toLongLong() == 0)
            con.execute(QStringLiteral("insert into _C_Declaratia300_Detail (IdDeclaratie) values (:id)"),
                        db::params({{QStringLiteral("id"), id}}));
        con.execute(QStringLiteral("update _C_Declaratia300_Detail set %1 where IdDeclaratie = :IdDeclaratie")
                        .arg(sets.join(QStringLiteral(", "))),
                    p);
        db::Params c;
        c.set(QStringLiteral("@IdDeclaratie"), id);
        con.callProcedure(QStringLiteral("_C_DoDeclaratie300_Calcul"), c);
        // The result has to be read before the rollback, which undoes the typed values and the
        // calculation alike.
        derived = con.select(QStringLiteral("select * from _C_Declaratia300_Detail where IdDeclaratie = :id"),
                             db::params({{QStringLiteral("id"), id}}));
        tran.rollback();
    }
    if (derived.rows.isEmpty())
        return;
    m_deriving = true;
    // The destructor clears the flag on every way out, including a setValue or post that raises;
    // left set, it would stop all later derivations on this object.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_deriving};
    bool changed = false;
    for (int i = 0; i < derived.columnCount(); ++i) {
        ds::Field* f = DataSet->findField(derived.columns[i].name);
        // Cells are compared as whole numbers, and a null reads as 0, so an empty cell against a
        // derived 0 is no change.
        if (f && f->value().toLongLong() != derived.rows[0][i].toLongLong()) {
            // The row enters edit mode at the first difference only. With no difference it is
            // neither edited nor posted.
            if (!changed && DataSet->state() == ds::DataSetState::Browse)
                DataSet->edit();
            changed = true;
            f->setValue(derived.rows[0][i]);
        }
    }
    if (changed)
        DataSet->post();
}

void TFBODeclaratieXdp::SyncWithSides()
{
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    for (auto* side : findChildren<TQivClientDataSet*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Datasets tagged -1 and those without an IdDeclaratie parameter are left as they are.
        if (side->tag() == -1 || side->params().find(QStringLiteral("IdDeclaratie")) == nullptr)
            continue;
        SyncDetailWithMaster(RecordRef(Master()), *side, true, false);
    }
}

void TFBODeclaratieXdp::SideAfterInsert(ds::DataSet* DataSet)
{
    const QVariant id = Master()->fieldByName(QStringLiteral("IdDeclaratie"))->value();
    DataSet->fieldByName(QStringLiteral("IdDeclaratie"))->setValue(id);
    if (ds::Field* key = DataSet->findField(QStringLiteral("IdCos"))) {
        int next = 0;
        // The highest key plus one is used, so gaps are not filled: keys 1, 2 and 5 give 6, and a
        // return with no rows starts at 1. A null key counts as 0.
        for (int r = 0; r < DataSet->recordCount(); ++r)
            next = std::max(next, DataSet->value(r, key).toInt());
        key->setValue(next + 1);
    }
}

// Raises at the first broken rule, which stops the post. A row with Tip "B", Motiv 2 and a filled
// CodM2 passes the section, first acquirer and range checks, then fails the last one, because only
// Motiv 1 may name a second acquirer.
void TFBODeclaratieXdp::CosBeforePost(ds::DataSet* DataSet)
{
    const auto text = [DataSet](const char* name) { return DataSet->fieldByName(QLatin1String(name))->asString().trimmed(); };
    const auto null = [DataSet](const char* name) { return DataSet->fieldByName(QLatin1String(name))->isNull(); };
    const QString tip = text("Tip").toUpper();
    if (tip != QLatin1String("A") && tip != QLatin1String("B"))
        RaiseError(QStringLiteral("Alegeti sectiunea (A sau B)!"));
    // The trimmed, upper-case form is written back, so a typed "b" is stored as "B".
    DataSet->fieldByName(QStringLiteral("Tip"))->setValue(tip);
    if (null("IdTaraM1") || text("CodM1").isEmpty())
        RaiseError(QStringLiteral("Completati statul membru si codul destinatarului!"));
    // An empty Motiv reads as 0, which section A requires and section B refuses.
    const int motiv = null("Motiv") ? 0 : DataSet->fieldByName(QStringLiteral("Motiv"))->asInteger();
    if (tip == QLatin1String("A")) {
        if (motiv != 0 || !null("IdTaraM2") || !text("CodM2").isEmpty())
            RaiseError(QStringLiteral("Un transfer (A) nu are motiv si nici un al doilea destinatar!"));
        return;
    }
    if (motiv < 1 || motiv > 3)
        RaiseError(QStringLiteral("Alegeti motivul modificarii (1, 2 sau 3)!"));
    if (motiv == 1 && (null("IdTaraM2") || text("CodM2").isEmpty()))
        RaiseError(QStringLiteral("Completati statul membru si codul noului destinatar!"));
    if (motiv != 1 && (!null("IdTaraM2") || !text("CodM2").isEmpty()))
        RaiseError(QStringLiteral("Numai inlocuirea destinatarului (motivul 1) are un al doilea destinatar!"));
}

} // namespace pv

#include "moc_BODeclaratieXdp.cpp"
