/*
 * Checks report templates and their rows before they are accepted, and links new rows to their
 * template. The budget variant inherits those checks but gets its lines from the chosen template:
 * a changed key on a new master record fills in the name and description, then reloads the lines.
 * Checks stop at the first missing field, so the user sees one message at a time.
 */
#include "ledger/reporttemplates/BOMachetaRaport.h"

#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {

// Blanks alone count as missing, but a zero does not: a row of level 0 passes the check.
bool Missing(ds::DataSet* d, const char* name)
{
    ds::Field* f = d->fieldByName(QLatin1String(name));
    return f->isNull() || f->asString().trimmed().isEmpty();
}

} // namespace

void TFBOMachetaRaport::BOManager_M_OnCheckMaster()
{
    if (Missing(Master(), "CodMacheta"))
        RaiseError(QStringLiteral("Alegeti un cod de macheta!"));
    if (Missing(Master(), "Denumire"))
        RaiseError(QStringLiteral("Elegeti o denumire"));
}

void TFBOMachetaRaport::BOManager_MD_OnCheckDetail()
{
    if (Missing(Detail(), "Rnd"))
        RaiseError(QStringLiteral("Alegeti randul!"));
    if (Missing(Detail(), "Denumire"))
        RaiseError(QStringLiteral("Alegeti denunmirea!"));
    if (Missing(Detail(), "Nivel"))
        RaiseError(QStringLiteral("Alegeti nivelul"));
}

// Copies the master's code into the row, which ties it to its template.
void TFBOMachetaRaport::BOManager_MD_OnPutDetailId()
{
    Detail()->fieldByName(QStringLiteral("CodMacheta"))->setValue(
        Master()->fieldByName(QStringLiteral("CodMacheta"))->value());
}

bool TFBOMachetaRaport::BOManager_MD_OnCanInsertDetail() { return Master()->isActive() && !Master()->isEmpty(); }
bool TFBOMachetaRaport::BOManager_MD_OnCanDeleteDetail() { return Detail()->isActive() && !Detail()->isEmpty(); }

void TFBOMachetaRaport::BOManager_MD_OnAddDetail()
{
    if (!Detail()->isActive())
        Detail()->open();
    Detail()->append();
}

// The null test is needed because a null level would convert to 0 and pass as a line that takes
// values.
bool TFBOMachetaBugetare::TakesValues(const QVariant& Nivel) { return !Nivel.isNull() && Nivel.toInt() == 0; }

ds::DataSet* TFBOMachetaBugetare::Machete() const { return Component<ds::DataSet>(QStringLiteral("Machete")); }

void TFBOMachetaBugetare::DetailBeforeEdit(ds::DataSet* DataSet)
{
    // A line of level 2, or without a level, is stopped here before editing starts.
    if (!TakesValues(DataSet->fieldByName(QStringLiteral("Nivel"))->value()))
        Abort();
}

void TFBOMachetaBugetare::MasterKeyChange(ds::Field*)
{
    // Only a pair not yet saved: the lines of a saved one follow its own
    // template and year.
    if (Master()->state() != ds::DataSetState::Insert)
        return;
    ds::DataSet* m = Master();
    ds::DataSet* list = Machete();
    const QVariant code = m->fieldByName(QStringLiteral("CodMacheta"))->value();
    if (list && list->isActive() && !code.isNull()) {
        const QVariantList l = list->lookup(QStringLiteral("CodMacheta"), code,
                                            QStringLiteral("Denumire;Descriere")).toList();
        // The values come in the order of the requested names. A code not in the list gives an
        // empty list, and both fields become null.
        m->fieldByName(QStringLiteral("Denumire"))->setValue(l.value(0));
        m->fieldByName(QStringLiteral("Descriere"))->setValue(l.value(1));
    }
    // Outside the condition above, so the lines also follow a changed year or an emptied code.
    SyncDetailWithMaster(RecordRef(*m), *Detail(), true, false);
}

void TFBOMachetaBugetare::BOManagerInitializeDictionary()
{
    if (ds::DataSet* list = Machete()) {
        // Closing first makes the list read again, so templates added since then can be found.
        list->close();
        list->open();
    }
}

} // namespace pv

#include "moc_BOMachetaRaport.cpp"
