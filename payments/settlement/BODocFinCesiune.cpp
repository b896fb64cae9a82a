/*
 * Extends a client collection into a cession: a new one receives the keys and type of its
 * companion document, the header is refused without an assignee, and the posting chain gains a
 * database step once the document is confirmed. Each override runs the inherited step first, so
 * the cession's own values and checks build on a prepared row.
 */
#include "payments/settlement/BODocFinCesiune.h"

#include "framework/data/BOMaster.h"
#include "framework//data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace cessionbo {
// The companion: a client service invoice of the credit-note category.
constexpr int CompanionType = -120002;
constexpr int CompanionCategory = -350;
} // namespace cessionbo

TFBODocFinCesiune::TFBODocFinCesiune(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

void TFBODocFinCesiune::DataModuleCreate()
{
    TFBODocFinanciarAlocare::DataModuleCreate();
    if (ProgramConnection())
        Component<ds::DataSet>(QStringLiteral("Cesionari"))->open();
}

// Reuses the query of the list with its filter swapped for the key of one document. The first %d
// is the space and the second the document; their order must match the arguments given when the
// text is formatted.
QString TFBODocFinCesiune::GetMasterSQL()
{
    QString text = masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    text.replace(QStringLiteral("where F.IdTipDocument = :IdTipDocument"),
                 QStringLiteral("where F.IdSpatiu = %d and F.IdDocumentFinanciar = %d"));
    return text;
}

void TFBODocFinCesiune::BOManager_M_OnPutMasterIdCesiune()
{
    BOManager_M_OnPutMasterIdAlocare();
    ds::DataSet* m = Master();
    // The companion has an identifier of its own, drawn from the "Document" counter.
    m->fieldByName(QStringLiteral("IdDocument"))->setAsInteger(GetNextId(QStringLiteral("Document")));
    m->fieldByName(QStringLiteral("IdTipTran"))->setAsInteger(cessionbo::CompanionType);
    m->fieldByName(QStringLiteral("IdCategTran"))->setAsInteger(cessionbo::CompanionCategory);
    m->fieldByName(QStringLiteral("Descriere"))->setAsString(QStringLiteral("Factura client servici"));
    // The day comes from the server, not from the workstation clock, and is stored at midnight.
    m->fieldByName(QStringLiteral("DataIntroducere"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
}

void TFBODocFinCesiune::ValidateHeader()
{
    // The inherited checks speak first; a missing assignee is reported once they pass.
    TFBODocFinanciarAlocare::ValidateHeader();
    if (Master()->fieldByName(QStringLiteral("IdPartenerDocument"))->isNull())
        RaiseError(QStringLiteral("Alegeti cesionarul!"));
}

void TFBODocFinCesiune::RunPostingChain()
{
    TFBODocFinanciarAlocare::RunPostingChain();
    // In every save of the confirmed cession, the confirming one included;
    // its failure rolls the whole save back.
    if (documents::FlagSet(Master(), "IsConfirmat"))
        RunDocumentProcedure(QStringLiteral("spInsertDocAfterUpdates"));
}

} // namespace pv

#include "moc_BODocFinCesiune.cpp"
