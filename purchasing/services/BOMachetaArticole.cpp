/*
 * Keeps article templates as a header with lines, each line naming a service chosen from a picker.
 * The check handlers refuse a header without a document type or name and a line without a product.
 * Lines come in through the add command alone: it posts the header, appends under the m_adding
 * flag that the before-insert handler tests, lets the user choose a service, then posts or cancels
 * the line. Header and lines draw their ids from the same counter.
 */
#include "purchasing/services/BOMachetaArticole.h"

#include <QDialog>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/db/Connection.h"

namespace pv {

TFBOMachetaArticole::TFBOMachetaArticole(QObject* owner) : TFBOMasterDetail(owner) {}

ds::DataSet* TFBOMachetaArticole::Servici() const { return Component<ds::DataSet>(QStringLiteral("Servici")); }

void TFBOMachetaArticole::BOManager__OnInitializeDictionaryTemplates()
{
    // Without a program connection both lists stay as they are.
    if (ProgramConnection())
        ReopenDataSets({Component<ds::DataSet>(QStringLiteral("qTipDocument")), Servici()}, true);
}

void TFBOMachetaArticole::BOManager_M_OnPutMasterIdTemplates()
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IdMachetaDoc"))->setAsInteger(GetNextId(QStringLiteral("MachetaDoc")));
    m->fieldByName(QStringLiteral("IsActiv"))->setAsInteger(1);
}

void TFBOMachetaArticole::BOManager_M_OnCheckMasterTemplates()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("IdTipDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti tipul de document!"));
    // The name is trimmed before the test, so one made only of spaces is refused too.
    if (m->fieldByName(QStringLiteral("Denumire"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti denumirea machetei!"));
}

void TFBOMachetaArticole::DetailBeforeInsertTemplates(ds::DataSet*)
{
    // Lines are added by the add command, which picks the service.
    if (!m_adding)
        Abort();
}

void TFBOMachetaArticole::BOManager_MD_OnAddDetailTemplates()
{
    ds::DataSet* d = Detail();
    // The header goes in first, because a line copies its IdMachetaDoc.
    PostIfEditing(*Master());
    {
        // The flag covers the append alone. It drops at the closing brace, so inserts tried while
        // the picker is open are aborted again.
        documents::GuardScope adding(m_adding);
        d->append();
    }
    if (!ChooseService()) {
        // Leaving the picker takes back the line appended above, so no line without a product
        // stays behind.
        d->cancel();
        return;
    }
    d->post();
}

void TFBOMachetaArticole::BOManager_MD_OnPutDetailIdTemplates()
{
    ds::DataSet* d = Detail();
    d->fieldByName(QStringLiteral("IdElemMachetaDoc"))->setAsInteger(GetNextId(QStringLiteral("MachetaDoc")));
    d->fieldByName(QStringLiteral("IdMachetaDoc"))->setValue(Master()->fieldByName(QStringLiteral("IdMachetaDoc"))->value());
    // Starting values of a line: quantity 1, price 1, VAT 24. ChooseService writes the service's
    // own rate to ProcTVA.
    d->fieldByName(QStringLiteral("CantDoc"))->setAsInteger(1);
    d->fieldByName(QStringLiteral("PretDoc"))->setAsMoney(Money::fromInt(1));
    d->fieldByName(QStringLiteral("ProcTVA"))->setAsInteger(24);
}

bool TFBOMachetaArticole::ChooseService()
{
    ds::DataSet* services = Servici();
    if (!services->isActive())
        services->open();
    if (!m_picker)
        m_picker = TFFLookupForm::Create1(this, true, QStringLiteral("Produs"), Translate(QStringLiteral("Servici")), services);
    // Accepting the picker over an empty list counts as no choice, since there is no row to read.
    if (RunModal(*m_picker) != QDialog::Accepted || services->isEmpty())
        return false;
    ds::DataSet* d = Detail();
    EditIfBrowse(*d);
    d->fieldByName(QStringLiteral("IdProdus"))->setValue(services->fieldByName(QStringLiteral("IdProdus"))->value());
    d->fieldByName(QStringLiteral("Nume"))->setValue(services->fieldByName(QStringLiteral("Produs"))->value());
    const Money rate = ds::moneyOf(services, "ProcTVA");
    // ProcTVA on the line is whole: a raw value of 240000 gives 24, while 195000 gives 19, as the
    // fraction is cut and not rounded.
    d->fieldByName(QStringLiteral("ProcTVA"))->setAsInteger(int(rate.raw() / 10000));
    return true;
}

void TFBOMachetaArticole::BOManager_MD_OnCheckDetailTemplates()
{
    if (Detail()->fieldByName(QStringLiteral("IdProdus"))->isNull())
        RaiseError(QStringLiteral("Introduceti produsul!"));
}

// A line needs a current header to belong to.
bool TFBOMachetaArticole::CanInsertDetail() { return Master()->isActive() && !Master()->isEmpty(); }

bool TFBOMachetaArticole::CanDeleteDetail() { return Detail()->isActive() && !Detail()->isEmpty(); }

} // namespace pv

#include "moc_BOMachetaArticole.cpp"
