/*
 * Gives new numbering series their key and defaults, checks their number and date ranges, and
 * links document types to them. A detail row copies the key of the current series, so the master
 * must have its key before details are added. The checks raise at the first failure, and later
 * ones rely on earlier ones having found the start number and start date.
 */
#include "shell/admin/BOSeriiDocumente.h"

#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "shell/admin/AdminChecks.h"

namespace pv {

void TFBOSeriiDocumente::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IdSerieDocument"))->setValue(GetNextId(QStringLiteral("SerieDocument")));
    // A new series starts active and not preprinted unless the user changes it.
    m->fieldByName(QStringLiteral("IsActiv"))->setValue(1);
    m->fieldByName(QStringLiteral("IsPretiparit"))->setValue(0);
}

void TFBOSeriiDocumente::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    admin::RequireField(m, QStringLiteral("Seria"), QStringLiteral("Introduceti seria"));
    ds::Field* seria = m->fieldByName(QStringLiteral("Seria"));
    // The trimmed text is written back to the row, so " AB " is saved as "AB".
    seria->setValue(seria->asString().trimmed());
    if (m->fieldByName(QStringLiteral("DataInceput"))->isNull())
        RaiseError(QStringLiteral("Introduceti data de inceput!"));
    ds::Field* first = m->fieldByName(QStringLiteral("NumarMinim"));
    if (first->isNull())
        RaiseError(QStringLiteral("Introduceti numarul de inceput!"));
    if (first->asLargeInt() < 0)
        RaiseError(QStringLiteral("Introduceti numarul de inceput pozitiv!"));
    // A series that ends before it starts would give no number at all.
    ds::Field* last = m->fieldByName(QStringLiteral("NumarMaxim"));
    // An empty last number leaves the series open-ended. With a first number of 100, a last number
    // of 99 is refused, while 100 passes and gives a series of one number.
    if (!last->isNull() && last->asLargeInt() < first->asLargeInt())
        RaiseError(QStringLiteral("Numarul maxim este mai mic decat numarul de inceput!"));
    ds::Field* end = m->fieldByName(QStringLiteral("DataSfarsit"));
    // The end date is optional too, and may equal the start date.
    if (!end->isNull() && end->asDateTime() < m->fieldByName(QStringLiteral("DataInceput"))->asDateTime())
        RaiseError(QStringLiteral("Data de sfarsit este inaintea datei de inceput!"));
}

void TFBOSeriiDocumente::BOManager_MD_OnAddDetail() { Detail()->append(); }

void TFBOSeriiDocumente::BOManager_MD_OnPutDetailId()
{
    Detail()
        ->fieldByName(QStringLiteral("IdSerieDocument"))
        ->setValue(Master()->fieldByName(QStringLiteral("IdSerieDocument"))->value());
}

void TFBOSeriiDocumente::BOManager_MD_OnCheckDetail()
{
    if (Detail()->fieldByName(QStringLiteral("IdTipDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti tipul de document!"));
}

void TFBOSeriiDocumente::BOManagerRefreshSeries()
{
    BOManagerRefreshData();
    BOManagerInitializeDictionary();
}

void TFBOSeriiDocumente::BOManagerInitializeDictionary()
{
    // A lookup that is not found is skipped; reopening the others makes them read their rows
    // again.
    for (const char* name : {"qLocatie", "TipDocument"})
        if (auto* list = findChild<ds::DataSet*>(QLatin1String(name))) {
            list->close();
            list->open();
        }
}

} // namespace pv

#include "moc_BOSeriiDocumente.cpp"
