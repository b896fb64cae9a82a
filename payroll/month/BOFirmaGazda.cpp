/*
 * Manages employer firms as master and their salary months as detail. A new firm gets a free
 * number, and a new month takes that number from its firm and starts with its stage flags at 0. A
 * firm is deleted by a stored procedure, after which the list is read again. The remaining
 * handlers translate flags and months between stored values and displayed text.
 */
#include "payroll/month/BOFirmaGazda.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "payroll/month/PayrollText.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void TFBOFirmaGazda::BOManager_M_OnPutMasterId()
{
    // The counter may lag behind firms made by the D112 side: skip the
    // numbers already taken.
    auto& con = RequireProgramConnection();
    int id = GetNextId(QStringLiteral("HRIdFG"));
    while (con.scalar(QStringLiteral("select count(*) from _HR_Firme where idFG = :i"), db::params({{QStringLiteral("i"), id}}))
               .toInt() > 0)
        id = GetNextId(QStringLiteral("HRIdFG"));
    Master()->fieldByName(QStringLiteral("idFG"))->setValue(id);
}

void TFBOFirmaGazda::DetailNewMonth(ds::DataSet* DataSet)
{
    for (const char* f : {"Stare", "StarePontaj", "StareAvans", "StareLichidare", "StareTichete"})
        DataSet->fieldByName(QString::fromLatin1(f))->setValue(0);
    for (const char* f : {"StareComment", "StarePontajComment", "StareAvansComment", "StareLichidareComment",
                          "StareTicheteComment"})
        DataSet->fieldByName(QString::fromLatin1(f))->setValue(QString());
    // The key is copied from the current firm, so the master must stand on the month's firm and
    // already have its number.
    DataSet->fieldByName(QStringLiteral("idFG"))->setValue(Master()->fieldByName(QStringLiteral("idFG"))->value());
}

void TFBOFirmaGazda::GoToDetail()
{
    Detail()->close();
    // qFirma is optional; when present it is reopened so that firms added since its last read
    // appear.
    if (auto* firms = Component<ds::DataSet>(QStringLiteral("qFirma"))) {
        firms->close();
        firms->open();
    }
    TFBOMasterDetail::GoToDetail();
}

void TFBOFirmaGazda::DeleteFirm()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    const QVariant id = m->fieldByName(QStringLiteral("idFG"))->value();
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa stergeti firma %1 cu toate lunile ei salariale?")
                                 .arg(m->fieldByName(QStringLiteral("Denumire"))->asString()),
                             MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        return;
    {
        DataModuleTransactionScope tran;
        db::Params p;
        p.set(QStringLiteral("@IdFG"), id);
        RequireProgramConnection().callProcedure(QStringLiteral("_HR_FirmaDelete"), p);
        // Committed before the datasets are touched; if the procedure raises, the lines below are
        // not reached and the list stays as it was.
        tran.commit();
    }
    // Pending edits go first, without a question, as they may belong to the firm just deleted.
    CancelChangesWithoutQuestion();
    Detail()->close();
    m->close();
    m->open();
}

void TFBOFirmaGazda::FlagGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = payroll::FlagText(Sender->value());
}

void TFBOFirmaGazda::FlagSetText(ds::Field* Sender, const QString& Text)
{
    Sender->setValue(payroll::FlagFromText(Text));
}

void TFBOFirmaGazda::LunaGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = payroll::MonthNameText(Sender->value());
}

void TFBOFirmaGazda::LunaSetText(ds::Field* Sender, const QString& Text)
{
    // Text that gives no month number leaves the stored month unchanged.
    if (const int n = payroll::MonthFromText(Text); n > 0)
        Sender->setValue(n);
}

} // namespace pv

#include "moc_BOFirmaGazda.cpp"
