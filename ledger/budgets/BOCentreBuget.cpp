/*
 * Supplies the budget-centre names that TFBOArboreCentre asks for and stamps new history rows. The
 * base class gets its fields, procedures and messages through Names().
 */
#include "ledger/budgets/BOCentreBuget.h"

#include "framework/data/FBODictionary.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

const TFBOArboreCentre::TreeNames& TFBOCentreBuget::Names() const
{
    // The values fill TreeNames by position, so their order must follow its declaration. Being
    // static, the object outlives the call that returns a reference to it.
    static const TreeNames names{
        QStringLiteral("IdCentruBuget"), QStringLiteral("IdTipCentruBuget"), QStringLiteral("TipCentruBuget"),
        QStringLiteral("CentruBuget"), QStringLiteral("_C_CentruBuget"), QStringLiteral("_C_CentruBugetIstoric"),
        QStringLiteral("_C_CentruBugetVersiune"), QStringLiteral("_C_CreateNewCBTree"),
        QStringLiteral("Introduceti tipul centrului de Buget!"), QStringLiteral("Introduceti centrul de buget!"),
        QStringLiteral("Nu puteti sterge deoarece centrul de Buget are copii!"), QString()};
    return names;
}

void TFBOCentreBuget::IstoricAfterInsert(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("IdCentruBuget"))->setValue(CurrentKey());
    DataSet->fieldByName(QStringLiteral("MomentOperare"))->setValue(GetServerDateTime());
    // Without a dictionary the row keeps an unset IdOperator.
    if (TFBODictionary* dict = FBODictionary())
        DataSet->fieldByName(QStringLiteral("IdOperator"))->setValue(dict->UserId);
}

} // namespace pv

#include "moc_BOCentreBuget.cpp"
