/*
 * Shows and edits one version of the organisation chart at a time. A date is passed to the version
 * lists, Fake holds the version picked among them, and ChosenVersion reads it from there for every
 * query that needs it. Picking another version reloads the tree. Adding or deleting a version runs
 * a stored procedure in its own transaction after a confirmation, then reads the lists and the
 * nodes again.
 */
#include "payroll/hr/BOOrganigrama.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "payroll/hr/HrCommon.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

using hr::F;

ds::DataSet* TFBOOrganigrama::Versiuni() const { return hr::DS(this, "qVersiuni"); }
ds::DataSet* TFBOOrganigrama::Fake() const { return hr::DS(this, "Fake"); }

// Null while Fake is closed or has no row; callers pass that null on as the version parameter.
QVariant TFBOOrganigrama::ChosenVersion() const
{
    return Fake()->isActive() && !Fake()->isEmpty() ? F(Fake(), "IdVersiune")->value() : QVariant();
}

void TFBOOrganigrama::DataModuleCreate()
{
    TFBOMaster::DataModuleCreate();
    Filter()->SetNoRecords(false);
    Filter()->SetActive(false);
}

void TFBOOrganigrama::reloadNodes()
{
    Master()->close();
    // Both sets get the version while the master is closed, so that the open reads the nodes of
    // that version.
    Master()->paramByName(QStringLiteral("IdVersiune")).value = ChosenVersion();
    hr::DS(this, "qMaster")->paramByName(QStringLiteral("IdVersiune")).value = ChosenVersion();
    Master()->open();
}

void TFBOOrganigrama::RefreshVersiuni(const QDateTime& Date)
{
    // Remembered so that StergeVersiune can list the versions again for the same date.
    m_date = Date;
    const QVariant data = Date.isValid() ? QVariant(Date) : QVariant();
    for (ds::DataSet* d : {Versiuni(), Fake()}) {
        d->close();
        d->paramByName(QStringLiteral("data")).value = data;
    }
    // Fake has to be open before the nodes are loaded, because ChosenVersion reads the version
    // from it.
    ReopenDataSets({Versiuni(), Fake(), hr::DS(this, "qFunctii")}, true);
    reloadNodes();
}

void TFBOOrganigrama::BOManagerInitializeDictionary() { RefreshVersiuni(GetServerDateTime()); }

void TFBOOrganigrama::BOManager_M_OnPutMasterId()
{
    F(Master(), "IdFunctiuni")->setValue(GetNextId(QStringLiteral("_HR_Functiuni")));
    F(Master(), "IdVersiune")->setValue(ChosenVersion());
    F(Master(), "IsActiv")->setValue(1);
    F(Master(), "ImageIndex")->setValue(0);
}

void TFBOOrganigrama::InsertNod(int Parent, int ImageIndex)
{
    ds::DataSet* m = Master();
    if (!m->isActive())
        return;
    QVariant parent;
    // -1 asks for a sibling of the current node: if that node has IdParinte 5, the new one gets 5
    // too, while a Parent of 7 gives 7. In an empty chart -1 makes a root with a null parent. The
    // value is read before the append, which leaves the current node.
    if (Parent == -1)
        parent = m->isEmpty() ? QVariant() : F(m, "IdParinte")->value();
    else
        parent = Parent;
    m->append();
    F(m, "IdParinte")->setValue(parent);
    F(m, "ImageIndex")->setValue(ImageIndex);
    m->post();
}

void TFBOOrganigrama::AdaugaVersiune()
{
    if (ChosenVersion().isNull() && Versiuni()->isEmpty())
        RaiseError(QStringLiteral("Alegeti o versiune de organigrama din care sa creati o noua versiune !"));
    if (ShowMessage(
            QStringLiteral("Doriti sa creati o noua versiune ?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    db::Connection& con = RequireProgramConnection();
    {
        // An error in the procedure leaves this block before the commit and also skips the refresh
        // below.
        DataModuleTransactionScope tran;
        db::Params p;
        p.set(QStringLiteral("@IdVersiune"), ChosenVersion());
        con.callProcedure(QStringLiteral("_HR_AddFunctiuniVersiune"), p);
        tran.commit();
    }
    // The invalid date goes to the queries as null and also replaces m_date, so a deletion that
    // follows refreshes without a date as well.
    RefreshVersiuni(QDateTime());
}

void TFBOOrganigrama::StergeVersiune()
{
    if (ChosenVersion().isNull() || Versiuni()->isEmpty())
        RaiseError(QStringLiteral("Nu sunt versiuni inregistrate !"));
    if (ShowMessage(QStringLiteral("Doriti sa stergeti versiunea de organigrama ?"), MessageKind::Confirmation,
            MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    db::Connection& con = RequireProgramConnection();
    {
        DataModuleTransactionScope tran;
        db::Params p;
        p.set(QStringLiteral("@IdVersiune"), ChosenVersion());
        con.callProcedure(QStringLiteral("_HR_DeleteVersiune"), p);
        tran.commit();
    }
    RefreshVersiuni(m_date);
}

// Each call closes and reopens the same qSalariati, so the set returned by an earlier call changes
// with it.
ds::DataSet* TFBOOrganigrama::Salariati(const QVariant& IdElemDic, const QDateTime& Date)
{
    ds::DataSet* s = hr::DS(this, "qSalariati");
    s->close();
    s->paramByName(QStringLiteral("data")).value = Date.isValid() ? QVariant(Date) : QVariant();
    s->paramByName(QStringLiteral("idversiune")).value = ChosenVersion();
    s->paramByName(QStringLiteral("IdElemDic")).value = IdElemDic;
    s->open();
    return s;
}

void TFBOOrganigrama::VersiuniCalcFields(ds::DataSet* DataSet)
{
    // Day and month are written without leading zeros; a version with no end date shows "Versiunea
    // curenta" in place of the second date.
    const auto text = [](const ds::Field* f) { return f->asDate().toString(QStringLiteral("d.M.yyyy")); };
    F(DataSet, "Perioada")
        ->setValue(QString(text(F(DataSet, "DataInceput")) + QStringLiteral(" - ")
            + (F(DataSet, "DataSfarsit")->isNull() ? QStringLiteral("Versiunea curenta")
                                                   : text(F(DataSet, "DataSfarsit")))));
}

void TFBOOrganigrama::FakeIdVersiuneChange(ds::Field*) { reloadNodes(); }

} // namespace pv

#include "moc_BOOrganigrama.cpp"
