/*
 * Manages return 394: its header, its lines and the side tables that hang on it by IdDeclaratie.
 * Syncing the master reopens a side table only when it does not yet show the current return, and
 * the rows of VanzariAMEFDetail are filtered to the current row of VanzariAMEF. SaveXML has a
 * stored procedure rebuild the lines and may then write its result to a file. The Reload methods
 * all go through reload(), which asks, runs one procedure and reopens the tables concerned. The
 * BeforePost handlers check a side row before it is accepted.
 */
#include "ledger/returns/BODeclaratia394.h"

#include <QDialog>
#include <QDir>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/FileLocks.h"

namespace pv {

namespace d394bo {

ds::Field* f394(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// A text made only of spaces counts as blank, just like null.
bool blank(ds::DataSet* d, const char* name)
{
    ds::Field* f = f394(d, name);
    return f->isNull() || f->asString().trimmed().isEmpty();
}

// Null is read as 0, so a test for "< 0" lets a missing value pass while "<= 0" refuses it. The
// callers compare only with zero, so the scale of the raw number does not matter.
qint64 number(ds::DataSet* d, const char* name) { return f394(d, name)->isNull() ? 0 : f394(d, name)->asMoney().raw(); }

} // namespace d394bo

using d394bo::f394;

QStringList TFBODeclaratia394::CopiedColumns() const
{
    // Extends the common list. The flags BifaCereale, BifaRambursTVA and BifaOpInterne are first
    // set to 0 for a new return and then take the values of the latest one through this list.
    QStringList c = TFBODeclaratie::CopiedColumns();
    c << QStringLiteral("Perioada") << QStringLiteral("Banca") << QStringLiteral("ContBanca")
      << QStringLiteral("ProRataDeducere") << QStringLiteral("CodCAEN") << QStringLiteral("BifaCereale")
      << QStringLiteral("BifaRambursTVA") << QStringLiteral("BifaOpInterne") << QStringLiteral("CifR")
      << QStringLiteral("AdresaR") << QStringLiteral("TipIntocmit") << QStringLiteral("DenIntocmit")
      << QStringLiteral("CifIntocmit") << QStringLiteral("CalitateIntocmit") << QStringLiteral("FunctieIntocmit")
      << QStringLiteral("Optiune") << QStringLiteral("SchimbOptiune");
    return c;
}

void TFBODeclaratia394::NewReturnDefaults()
{
    // The month is not set here. Perioada comes from the latest return, so once the month is
    // filled in, ComputePeriodDates has all it needs for the dates.
    f394(Master(), "Tip")->setValue(ReturnType);
    f394(Master(), "Anul")->setValue(GetServerDate().year());
}

QStringList TFBODeclaratia394::SideNames()
{
    // VanzariAMEF stands before VanzariAMEFDetail, whose rows refer to it by serial.
    // TotalParteneri is not listed, so a sync does not reopen it; ShowPartnerTotals does that
    // itself.
    return {QStringLiteral("SeriiAlocate"),  QStringLiteral("SeriiFolosite"),     QStringLiteral("SeriiAnulate"),
            QStringLiteral("VanzariAMEF"),   QStringLiteral("VanzariAMEFDetail"), QStringLiteral("AlteValori"),
            QStringLiteral("TVAColectata"),  QStringLiteral("TVADeductibila"),    QStringLiteral("ValoriCoteTVA")};
}

TQivClientDataSet* TFBODeclaratia394::Side(const char* name) const
{
    // The callers use the result directly, so the name must be that of an existing component.
    return Component<TQivClientDataSet>(QLatin1String(name));
}

void TFBODeclaratia394::reopen(const QString& name)
{
    auto* d = Component<TQivClientDataSet>(name);
    d->close();
    // The parameters are fetched on first use, because paramByName below needs IdDeclaratie to be
    // among them.
    if (d->params().isEmpty())
        d->fetchParams();
    d->paramByName(QStringLiteral("IdDeclaratie")).value = f394(Master(), "IdDeclaratie")->value();
    d->open();
}

void TFBODeclaratia394::BOManager_MD_OnSyncMasterDetail()
{
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    const QVariant id = f394(Master(), "IdDeclaratie")->value();
    for (const QString& name : SideNames()) {
        auto* d = Component<TQivClientDataSet>(name);
        // A table already open for this return is left alone, so syncing again, as SaveXML does
        // after closing the lines, does not reload it. The stored parameter tells which return the
        // table was opened for.
        if (!d->isActive() || d->params().isEmpty() || d->paramByName(QStringLiteral("IdDeclaratie")).value != id)
            reopen(name);
    }
}

void TFBODeclaratia394::BOManager__AfterUpdates()
{
    // The register rows follow their register again after the save.
    if (Side("VanzariAMEF")->isActive())
        VanzariAMEFAfterScroll(Side("VanzariAMEF"));
}

void TFBODeclaratia394::SideAfterInsert(ds::DataSet* DataSet)
{
    // Every side row needs the key of its return, since the side tables are opened by that key.
    f394(DataSet, "IdDeclaratie")->setValue(f394(Master(), "IdDeclaratie")->value());
    if (DataSet == Side("VanzariAMEF"))
        f394(DataSet, "SeriaAMEF")->setValue(QStringLiteral("BULK;"));
    // The new row takes the serial of the current register. Without it the row would not match the
    // filter set by VanzariAMEFAfterScroll and would drop out of the view.
    if (DataSet == Side("VanzariAMEFDetail"))
        f394(DataSet, "SeriaAMEF")->setValue(f394(Side("VanzariAMEF"), "SeriaAMEF")->value());
}

void TFBODeclaratia394::SeriiBeforePost(ds::DataSet* d)
{
    if (d394bo::blank(d, "Seria"))
        RaiseError(QStringLiteral("Alegeti seria alocata!"));
    if (f394(d, "Dela")->asInteger() <= 0)
        RaiseError(QStringLiteral("Alegeti numarul de inceput!"));
    if (f394(d, "Panala")->asInteger() <= 0)
        RaiseError(QStringLiteral("Alegeti numarul de sfarsit!"));
    // Both ends belong to the range: 100 to 100 is a valid series of one number, 100 to 99 is
    // refused.
    if (f394(d, "Panala")->asInteger() < f394(d, "Dela")->asInteger())
        RaiseError(QStringLiteral("Numarul de sfarsit trebuie sa fie mai mare sau egal cu numarul de inceput"));
}

void TFBODeclaratia394::SeriiAnulateBeforePost(ds::DataSet* d)
{
    if (d394bo::blank(d, "Seria"))
        RaiseError(QStringLiteral("Alegeti seria alocata!"));
    if (f394(d, "Numar")->asInteger() < 1)
        RaiseError(QStringLiteral("Alegeti numarul anulat/stornat!"));
    const QString tip = f394(d, "Tip")->asString();
    // The comparison is exact, so a lower-case "a" or "s" is refused too.
    if (tip != QLatin1String("A") && tip != QLatin1String("S"))
        RaiseError(QStringLiteral("Alegeti tipul anularii (A sau S)!"));
}

void TFBODeclaratia394::VanzariAMEFBeforePost(ds::DataSet* d)
{
    // Sales made without a cash register still need a serial, for which the message asks the user
    // to type "-".
    if (d394bo::blank(d, "SeriaAMEF"))
        RaiseError(QStringLiteral("Introduceti seria casei de marcat! Daca sunt vanzari fara casa de marcat introduceti -"));
    if (f394(d, "NrBonuri")->asInteger() <= 0)
        RaiseError(QStringLiteral("Introduceti un numar de bonuri pozitiv!"));
}

void TFBODeclaratia394::VanzariAMEFDetailBeforePost(ds::DataSet* d)
{
    // A missing rate counts as 0 and passes, whereas a missing base fails the next test because 0
    // is refused there.
    if (d394bo::number(d, "CotaTVA") < 0)
        RaiseError(QStringLiteral("Introduceti o cota TVA pozitiva!"));
    if (d394bo::number(d, "Baza") <= 0)
        RaiseError(QStringLiteral("Introduceti o baza impozitare pozitiva!"));
    if (d394bo::number(d, "ValTVA") <= 0)
        RaiseError(QStringLiteral("Introduceti o valoare TVA pozitiva!"));
}

void TFBODeclaratia394::ValoriCoteTVABeforePost(ds::DataSet* d)
{
    if (d394bo::blank(d, "Tip"))
        RaiseError(QStringLiteral("Introduceti tipul valorii!"));
    if (d394bo::number(d, "CotaTVA") < 0)
        RaiseError(QStringLiteral("Introduceti un TVA pozitiv!"));
    // Only null is refused here and for ValTVA: zero and negative amounts are accepted, unlike in
    // VanzariAMEFDetailBeforePost.
    if (f394(d, "BazaImpozitare")->isNull())
        RaiseError(QStringLiteral("Introduceti baza de impozitare!"));
    if (f394(d, "ValTVA")->isNull())
        RaiseError(QStringLiteral("Introduceti valoarea TVA!"));
}

void TFBODeclaratia394::VanzariAMEFAfterScroll(ds::DataSet* d)
{
    TQivClientDataSet* rates = Side("VanzariAMEFDetail");
    if (!rates->isActive())
        return;
    // Without a current register or a serial the filter is "1 = 0", which shows no rows; an empty
    // filter would show the rates of all registers. Quotes in the serial are doubled, so A'1 gives
    // SeriaAMEF = 'A''1' and the expression stays valid.
    const QString serial = d->isActive() && d->recordCount() > 0 ? f394(d, "SeriaAMEF")->asString() : QString();
    rates->setFilter(serial.isEmpty() ? QStringLiteral("1 = 0")
                                      : QStringLiteral("SeriaAMEF = '%1'").arg(QString(serial).replace(QLatin1Char('\''), QStringLiteral("''"))));
    rates->setFiltered(true);
}

void TFBODeclaratia394::VanzariAMEFDetailBeforeEdit(ds::DataSet*)
{
    // The serial ties a rate row to its register, so the rates cannot be edited while the register
    // has none.
    if (d394bo::blank(Side("VanzariAMEF"), "SeriaAMEF"))
        Abort();
}

QString TFBODeclaratia394::ValidatorFolder(const QString& programDir)
{
    return QDir(programDir).filePath(QStringLiteral("DUK/Declaratii"));
}

QString TFBODeclaratia394::SaveXML(int GetFacturi, int Tip, bool toValidatorFolder)
{
    // The procedure works on the stored return, so unsaved edits have to be in the database before
    // it runs.
    if (HasChanges())
        Save();
    int result = 0;
    const db::ResultSet rows = RunReturnProcedure(
        QStringLiteral("_C_DoDeclariatie394"),
        {{QStringLiteral("@GetFacturi"), GetFacturi}, {QStringLiteral("@Tip"), Tip}}, &result);
    // The value -1 reports warnings only: the user is told and the work goes on.
    if (result == -1)
        TranslatedMessageDlg(QStringLiteral("Aveti avertizari pe linii de documente!"), MessageKind::Information,
                             MessageButtons::Ok);
    // The procedure has rewritten the lines. Closing the detail first makes the sync load them
    // again instead of keeping the old rows.
    Detail()->close();
    SyncMasterDetail();
    // With GetFacturi 1 only the lines are rebuilt and no file is written.
    if (GetFacturi == 1)
        return QString();
    const QStringList lines = ReturnFileLines(rows);
    if (toValidatorFolder) {
        const QString folder = ValidatorFolder(FBODictionary() ? FBODictionary()->programDir() : QString());
        QDir dir(folder);
        // mkpath also creates the missing parent folders, so the first export needs no
        // preparation.
        if (!dir.exists() && !QDir().mkpath(folder))
            RaiseError(QStringLiteral("Directorul %1 nu poate fi creat").arg(folder));
        // The folder holds only the last file and what the validator made of
        // it (never the company's database, were it kept there).
        for (const QString& f : dir.entryList(QDir::Files))
            if (!db::isOpenDatabaseFile(dir.filePath(f)) && !dir.remove(f))
                RaiseError(QStringLiteral("Fisierul %1 nu poate fi sters").arg(dir.filePath(f)));
        const QString file = dir.filePath(QStringLiteral("D394.xml"));
        WriteReturnFile(file, lines);
        return file;
    }
    const QString chosen = AskReturnFileName(QStringLiteral("XML file|*.xml"), QStringLiteral("D394.xml"));
    // Cancelling here drops only the file; the save and the rebuilt lines remain.
    if (chosen.isEmpty())
        return QString();
    const QString file = NameWithExtension(chosen, QStringLiteral(".xml"));
    WriteReturnFile(file, lines);
    return file;
}

void TFBODeclaratia394::reload(const QString& question, const char* procedure, const QStringList& dataSets)
{
    // The question comes before anything is touched, so any answer but Yes leaves the tables and
    // the database as they were.
    if (TranslatedMessageDlg(question, MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        return;
    // Edits of the tables about to be rewritten are kept or saved, as the user says.
    bool pending = false;
    for (const QString& name : dataSets) {
        auto* d = Component<TQivClientDataSet>(name);
        if (d->isActive()) {
            // An edit still open in a row is finished first, so that changeCount() takes it into
            // account.
            d->checkBrowseMode();
            pending = pending || d->changeCount() > 0;
        }
    }
    if (pending) {
        const MessageButton answer = TranslatedMessageDlg(
            QStringLiteral("Aveti modificari nesalvate in tabelele care se readuc. Doriti sa le salvati inainte?"),
            MessageKind::Confirmation, MessageButtons::YesNoCancel);
        // Cancel ends here, before the procedure runs. Yes saves the whole return first, and No
        // goes on without saving.
        if (answer == MessageButton::Cancel)
            return;
        if (answer == MessageButton::Yes)
            Save();
    }
    // If the procedure raises an error, the tables are not reopened and keep showing what they
    // had.
    RunReturnProcedure(QString::fromLatin1(procedure), {});
    for (const QString& name : dataSets)
        reopen(name);
    if (dataSets.contains(QStringLiteral("VanzariAMEF"))) {
        reopen(QStringLiteral("VanzariAMEFDetail"));
        // The filter is built from the register that is current after the reopening; one made for
        // an earlier serial could hide its rates.
        VanzariAMEFAfterScroll(Side("VanzariAMEF"));
    }
}

void TFBODeclaratia394::ReloadUsedSeries()
{
    // SeriiAlocate is reopened along with SeriiFolosite, so its unsaved edits are asked about as
    // well.
    reload(QStringLiteral("Doriti sa stergeti si sa readuceti seriile utilizate?"), "_D394_GetSeriiFolosite",
           {QStringLiteral("SeriiFolosite"), QStringLiteral("SeriiAlocate")});
}

void TFBODeclaratia394::ReloadCancelledSeries()
{
    reload(QStringLiteral("Doriti sa stergeti si sa readuceti seriile anulate?"), "_D394_GetSeriiAnulate",
           {QStringLiteral("SeriiAnulate")});
}

void TFBODeclaratia394::ReloadCashRegisterSales()
{
    reload(QStringLiteral("Doriti sa stergeti si sa readuceti vanzarile cu casa de marcat si cele exceptate?"),
           "_D394_GetAMEF", {QStringLiteral("VanzariAMEF"), QStringLiteral("VanzariAMEFDetail")});
}

void TFBODeclaratia394::ReloadOtherValues()
{
    reload(QStringLiteral("Doriti sa reaaduceti valorile?"), "_D394_GetAlteValori", {QStringLiteral("AlteValori")});
}

void TFBODeclaratia394::ReloadVATValues()
{
    // One procedure serves both VAT tables, so they are reopened together.
    reload(QStringLiteral("Doriti sa reaaduceti valoarile TVA?"), "_D394_GetTVA",
           {QStringLiteral("TVAColectata"), QStringLiteral("TVADeductibila")});
}

void TFBODeclaratia394::ReloadVATRateValues()
{
    reload(QStringLiteral("Doriti sa reaaduceti valorile pe cote de TVA?"), "_D394_GetValoriCoteTVA",
           {QStringLiteral("ValoriCoteTVA")});
}

void TFBODeclaratia394::ShowPartnerTotals()
{
    // Opened anew on each call, so the totals belong to the return that is current now.
    reopen(QStringLiteral("TotalParteneri"));
    ShowDataSetCX(Side("TotalParteneri"), nullptr, QStringLiteral("Facturi"));
}

void TFBODeclaratia394::ShowLineNote()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->recordCount() == 0 || f394(d, "IdAccountingNote")->isNull())
        return;
    if (!m_noteViewer) {
        // The form is created by its class name and called through invokeMethod, so this class
        // needs no header of it. The cast gives null for a class that is not a dialog, which ends
        // in the same message.
        m_noteViewer = qobject_cast<QDialog*>(CreateByClassName(QStringLiteral("TFFNotaContabilaModal"), this,
                                                                QStringLiteral("Nu exista fereastra TFFNotaContabilaModal!")));
        if (!m_noteViewer)
            RaiseError(QStringLiteral("Nu exista fereastra TFFNotaContabilaModal!"));
        // The line's note leads back to its document, whose number and date
        // may be corrected there.
        QMetaObject::invokeMethod(m_noteViewer, "EnablePrimaryDocument", Qt::DirectConnection);
    }
    // The direct call loads the note before show() runs. Later calls reuse the same window and
    // only change the note in it. The int arguments have to match the parameter types of
    // LoadNoteAt.
    QMetaObject::invokeMethod(m_noteViewer, "LoadNoteAt", Qt::DirectConnection, Q_ARG(int, f394(d, "IdSpatiu")->asInteger()),
                              Q_ARG(int, f394(d, "IdAccountingNote")->asInteger()));
    m_noteViewer->show();
}

void TFBODeclaratia394::DeleteLine()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->recordCount() == 0)
        return;
    // Only the line is deleted and Save() is not called here.
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa stergeti nota din declaratie?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        == MessageButton::Yes)
        d->deleteRecord();
}

} // namespace pv

#include "moc_BODeclaratia394.cpp"
