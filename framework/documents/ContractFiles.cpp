/*
 * Stores files as database rows linked to a contract, writes them back to disk for viewing, and
 * copies a person picked in a lookup into the contract. Add and Replace read the whole file into
 * memory before they open a transaction, then write on the program's connection and commit last.
 * Open goes the other way: one select, a file in the Temp folder, then the desktop's opener.
 * ChooseDelegate changes just the contract dataset's fields and leaves posting to its caller.
 */
#include "framework/documents/ContractFiles.h"

#include "platform/db/FileLocks.h"
#include "platform/widgets/DBGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "framework/data/BO.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/system/ShellOpen.h"

namespace pv::contractfiles {

namespace {
QByteArray readWhole(const QString& FileName)
{
    // Reading the company's database would drop the program's locks on it.
    if (const QString refusal = db::openDatabaseFileRefusal(FileName); !refusal.isEmpty())
        RaiseError(refusal);
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Fisierul %1 nu se poate citi!").arg(FileName));
    return file.readAll();
}
ds::Field* field(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }
} // namespace

void Add(ds::DataSet* Contract, const QString& FileName)
{
    // Insert is the one state refused here; a contract that is being edited passes, as long as the
    // dataset has a row.
    if (!Contract || !Contract->isActive() || Contract->isEmpty() || Contract->state() == ds::DataSetState::Insert)
        RaiseError(QStringLiteral("Salvati contractul inainte de a atasa fisiere!"));
    // Read before the transaction opens, so an unreadable file ends the call with nothing written.
    const QByteArray content = readWhole(FileName);
    const QString name = QFileInfo(FileName).fileName();
    DataModuleTransactionScope tran;
    db::Connection& con = RequireProgramConnection();
    const int id = GetNextId(QStringLiteral("Fisier"));
    // The one parameter n fills both Nume and NumeFisier, so they start equal. Replace later
    // changes NumeFisier alone, and Nume keeps the name of the first file attached.
    con.execute(QStringLiteral("insert into _Fisier (IdFisier, Nume, NumeFisier, Storage) values (:i, :n, :n, :s)"),
                db::params({{QStringLiteral("i"), id}, {QStringLiteral("n"), name}, {QStringLiteral("s"), content}}));
    con.execute(QStringLiteral("insert into _ContractXFisier (IdSpatiu, IdContract, IdFisier) values (:sp, :c, :i)"),
                db::params({{QStringLiteral("sp"), field(Contract, "IdSpatiu")->value()},
                            {QStringLiteral("c"), field(Contract, "IdContract")->value()},
                            {QStringLiteral("i"), id}}));
    // Reached only after both inserts went through, so the file row and its link are committed
    // together.
    tran.commit();
}

void Replace(const QVariant& IdFisier, const QString& FileName)
{
    const QByteArray content = readWhole(FileName);
    DataModuleTransactionScope tran;
    // The row keeps its IdFisier, so the links in _ContractXFisier still hold and lead to the new
    // content.
    RequireProgramConnection().execute(QStringLiteral("update _Fisier set Storage = :s, NumeFisier = :n where IdFisier = :i"),
                                       db::params({{QStringLiteral("s"), content},
                                                   {QStringLiteral("n"), QFileInfo(FileName).fileName()},
                                                   {QStringLiteral("i"), IdFisier}}));
    tran.commit();
}

QString TempFolder()
{
    const QString folder = QDir(DataModuleProgramFolder()).filePath(QStringLiteral("Temp"));
    // mkpath also succeeds when the folder is already there, so it can run at each call.
    QDir().mkpath(folder);
    return folder;
}

QString Open(const QVariant& IdFisier, const QString& StoredName)
{
    const QByteArray content = RequireProgramConnection()
                                   .scalar(QStringLiteral("select Storage from _Fisier where IdFisier = :i"),
                                           db::params({{QStringLiteral("i"), IdFisier}}))
                                   .toByteArray();
    // Null is not the same as empty here: content of zero length that is not null goes on and
    // gives an empty file.
    if (content.isNull())
        return QString();
    // The stored name never leaves the folder.
    const QString path = QDir(TempFolder()).filePath(QFileInfo(StoredName).fileName());
    QFile out(path);
    // WriteOnly truncates, so an earlier copy of the same name is overwritten. A short write, or
    // -1 from write, differs from the content's size and stops the call before the opener sees a
    // partial file.
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
        RaiseError(QStringLiteral("Fisierul %1 nu se poate scrie!").arg(path));
    // Closing flushes what is still buffered, so the program that opens the document finds all of
    // it.
    out.close();
    sys::openDocument(path);
    return path;
}

bool ChooseDelegate(TFBO* Owner, TFFLookupForm*& Picker, ds::DataSet* Persons, ds::DataSet* Contract)
{
    if (!Persons || !Contract || !Contract->isActive())
        return false;
    if (!Persons->isActive())
        Persons->open();
    if (!Picker)
        Picker = TFFLookupForm::Create1(Owner, true, QStringLiteral("Nume"), QStringLiteral("Alegeti delegatul"), Persons);
    // OK over a list without rows counts as no choice, since there is no current person to copy
    // from.
    if (RunModal(*Picker) != QDialog::Accepted || Persons->isEmpty())
        return false;
    // Done only after a person was chosen, so a cancelled picker leaves the contract as it was.
    EditIfBrowse(*Contract);
    field(Contract, "IdAgentLivrari")->setValue(field(Persons, "IdPersoana")->value());
    field(Contract, "Delegat")->setValue(field(Persons, "Nume")->value());
    return true;
}

void AddAttachmentCells(wdg::DBGrid* Grid, std::function<void()> View, std::function<void()> Reload)
{
    if (!Grid)
        return;
    for (const auto& [caption, step] : {std::pair{QStringLiteral("Vezi"), View}, std::pair{QStringLiteral("Reincarca"), Reload}}) {
        // The empty field name ties the column to no field of the row; the caption serves as
        // heading and as button text.
        wdg::GridColumn* c = Grid->columns().add(QString(), caption, 70);
        c->setReadOnly(true);
        c->setEllipsisViewOnly(true);
        c->setEllipsisCaption(caption);
        c->setOnEllipsis(step);
    }
}

} // namespace pv::contractfiles
