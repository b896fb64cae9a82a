/*
 * Builds the text that opens a single document from the list's SQL kept at creation, and ties the
 * partner's work points and credit movement to the head's changes and to posting.
 */
#include "stock/cancellations/BODocSursaIesire.h"

#include "framework/data/Resource.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/dataset/DataSet.h"
#include "stock/cancellations/SourceDocument.h"

namespace pv {

TFBODocSursaIesire::TFBODocSursaIesire(QObject* owner) : TFBODocIn(owner) {}

ds::DataSet* TFBODocSursaIesire::DocumentInitial() const
{
    return Component<ds::DataSet>(QStringLiteral("DocumentInitial"));
}

void TFBODocSursaIesire::DataModuleCreate()
{
    TFBODocIn::DataModuleCreate();
    m_listSQL = qMaster()->SQL().join(QLatin1Char('\n'));
    stock::OpenLists(*this, OpenLists);
    stock::SyncWorkPoints(*this);
}

QString TFBODocSursaIesire::GetMasterSQL()
{
    QString sql = m_listSQL;
    // The list's text must hold ListCondition() letter for letter; the two %d stay in it as places
    // for the location and document ids.
    sql.replace(ListCondition(), QStringLiteral("where D.IdSpatiu = %d and D.IdDocument = %d"));
    sql.remove(QStringLiteral("--filtru--"));
    return sql;
}

void TFBODocSursaIesire::MasterIdPartenerChange(ds::Field*)
{
    // A chosen source brings its own work point, which picking the partner's first one would
    // overwrite.
    if (!Choosing)
        stock::ChooseFirstWorkPoint(*this);
}

void TFBODocSursaIesire::BOManager__AfterUpdatesTran()
{
    TFBODocLife::BOManager__AfterUpdatesTran();
    if (CreditSign != 0 && documents::FlagSet(Master(), "IsConfirmat") && !documents::FlagSet(Master(), "IsAnulat"))
        RunDocumentProcedure(QStringLiteral("spCredit"),
                             {{QStringLiteral("@Sens"), CreditSign}, {QStringLiteral("@Tip"), CreditTip}});
}

} // namespace pv

#include "moc_BODocSursaIesire.cpp"
