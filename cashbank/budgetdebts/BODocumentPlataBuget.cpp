/*
 * Adds the rules of a budget debt to the incoming document it derives from. Most handlers call the
 * inherited one first and then add their own part, while the check before saving replaces the
 * inherited one. Field handlers keep dependent fields in step: the partner decides the work
 * points, the value is copied to the amount to pay, and the two dates give the payment term.
 * Changing the date, the number or the work point looks for a duplicate, and saving a confirmed
 * debt records its credit.
 */
#include "cashbank/budgetdebts/BODocumentPlataBuget.h"

#include <QDate>

#include "cashbank/CashBankRows.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

using namespace pv::cashbank;

TFBODocumentPlataBuget::TFBODocumentPlataBuget(QObject* owner) : TFBODocIn(owner) {}

QString TFBODocumentPlataBuget::GetMasterSQL()
{
    // Built from the text of qMaster itself, so a column or join added to the list reaches the
    // single document too. The two %d take the space first, then the document.
    return oneDocumentSql(qMaster()->SQL().join(QLatin1Char('\n')), QStringLiteral("where D.IdTipTran"),
                          QStringLiteral("where D.IdSpatiu = %d and D.IdDocument = %d"));
}

// ------------------------------------------------------------------ business-object events

void TFBODocumentPlataBuget::BOManager__OnInitializeDictionaryBuget()
{
    BOManager__OnInitializeDictionary();
    for (const char* name : {"qFurnizor"}) {
        auto* list = Component<ds::DataSet>(QLatin1String(name));
        // Closing first forces a new read, so entries added since the last one appear.
        list->close();
        list->open();
    }
    // The shared lookup may be missing; the cast then gives null and the step is skipped.
    // MasterPunctLucruGetText reads names from this list.
    if (auto* names = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("PunctLucruText")))) {
        names->close();
        names->open();
    }
}

void TFBODocumentPlataBuget::BOManager_M_OnPutMasterIdBuget()
{
    BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    // The day comes from the server, not from the workstation's clock, and is stored at midnight.
    F(m, "DataIntroducere")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    if (TFBODictionary* dictionary = FBODictionary())
        if (const int ron = dictionary->GetRonCurrencyId())
            F(m, "IdValuta")->setAsInteger(ron);
}

void TFBODocumentPlataBuget::BOManager_M_OnCheckMasterBuget()
{
    // In place of the required-field check of the documents: the debt's
    // own fields, in the order the user fills them.
    ds::DataSet* m = Master();
    // The first missing field ends the check, so the user sees one message at a time.
    if (F(m, "IdCauzaPV")->isNull())
        RaiseError(QStringLiteral("Introduceti o explicatie!"));
    if (F(m, "ValDocument")->isNull())
        RaiseError(QStringLiteral("Introduceti o valoare!"));
    if (F(m, "DataDocument")->isNull())
        RaiseError(QStringLiteral("Introduceti o data a documentului!"));
    if (F(m, "IdPartener")->isNull())
        RaiseError(QStringLiteral("Introduceti furnizorul!"));
    if (F(m, "IdPunctLucru")->isNull())
        RaiseError(QStringLiteral("Introduceti punctul de lucru"));
}

void TFBODocumentPlataBuget::BOManager__AfterUpdatesTranBuget()
{
    // The inherited step goes first. A debt that is not confirmed, or is cancelled, gets no
    // credit.
    BOManager__AfterUpdatesTran();
    ds::DataSet* m = Master();
    // The debt is the state budget's credit, as a supplier invoice's.
    if (documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat"))
        RunDocumentProcedure(QStringLiteral("spDoCredit"),
                             {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QStringLiteral("F")}});
}

void TFBODocumentPlataBuget::BOManager_MD_OnGoToDetailBuget()
{
    BOManager_MD_OnGoToDetail();
    // Forced, so the points are read anew even when the document just reached has the same firm as
    // the last one.
    ReadWorkPoints(true);
}

// ------------------------------------------------------------------ field rules

void TFBODocumentPlataBuget::ReadWorkPoints(bool force)
{
    ds::DataSet* points = Component<ds::DataSet>(QStringLiteral("PunctLucru"));
    const QVariant firm = F(Master(), "IdPartener")->value();
    db::Param& p = points->paramByName(QStringLiteral("IdFirma"));
    // The parameter still holds the firm of the last read and so tells whether the open list fits.
    // After a read for firm 12, another call for 12 returns here, while firm 15 reads again.
    if (!force && points->isActive() && p.value == firm)
        return;
    points->close();
    p.value = firm;
    // With no firm chosen, or no connection, the list stays closed; callers must test isActive
    // before using its rows.
    if (!firm.isNull() && ProgramConnection())
        points->open();
}

void TFBODocumentPlataBuget::MasterIdPartenerChange(ds::Field* Sender)
{
    ReadWorkPoints(false);
    ds::DataSet* points = Component<ds::DataSet>(QStringLiteral("PunctLucru"));
    ds::Field* point = F(Master(), "IdPunctLucru");
    if (Sender->isNull() || !points->isActive() || points->isEmpty()) {
        point->setAsInteger(0);
        return;
    }
    // Proposes the list's current row, which after a new read is the first one; the user can still
    // pick another.
    point->setValue(F(points, "IdPunctLucru")->value());
}

void TFBODocumentPlataBuget::MasterIdPunctLucruChangeBuget(ds::Field* Sender)
{
    MasterIdPunctLucruChange(Sender);
    RunDuplicateCheck();
}

void TFBODocumentPlataBuget::MasterNumarDocumentChange(ds::Field*) { RunDuplicateCheck(); }

// Called after each change of the date, the number or the work point, so the order of typing does
// not matter. It waits until there is a date and a number; a number of spaces counts as empty.
void TFBODocumentPlataBuget::RunDuplicateCheck()
{
    ds::DataSet* m = Master();
    if (F(m, "DataDocument")->isNull() || F(m, "NumarDocument")->asString().trimmed().isEmpty() || !ProgramConnection())
        return;
    CheckDuplicate();
}

void TFBODocumentPlataBuget::MasterPunctLucruGetText(ds::Field* Sender, QString& Text, bool)
{
    // Emptied first, so a missing id or a closed lookup shows as blank.
    Text.clear();
    auto* names = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("PunctLucruText")));
    if (Sender->isNull() || !names || !names->isActive())
        return;
    Text = names->lookup(QStringLiteral("IdPunctLucru"), Sender->value(), QStringLiteral("Nume")).toString();
}

void TFBODocumentPlataBuget::MasterValDocumentValidate(ds::Field* Sender)
{
    // Zero is refused as well. An empty value passes here and is caught by the check before
    // saving.
    if (!Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o valoare a documentului mai mare decat 0!"));
}

// An emptied value empties the amount to pay too.
void TFBODocumentPlataBuget::MasterValDocumentChange(ds::Field* Sender) { F(Master(), "ValDePlata")->setValue(Sender->value()); }

void TFBODocumentPlataBuget::MasterDataDocumentValidateBuget(ds::Field* Sender)
{
    MasterDataDocumentValidate(Sender);
    if (Sender->isNull())
        return;
    // Only the days are compared, so today is accepted whatever its time.
    if (Sender->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Introduceti o data mai mica decat ziua curenta!"));
    if (TFBODictionary* dictionary = FBODictionary())
        dictionary->CheckPeriodNotClosed(Sender->asDateTime());
}

void TFBODocumentPlataBuget::MasterDataDocumentChangeBuget(ds::Field* Sender)
{
    MasterDataDocumentChange(Sender);
    RunDuplicateCheck();
    FollowTerm();
}

void TFBODocumentPlataBuget::MasterDataScadentaValidate(ds::Field* Sender)
{
    const ds::Field* date = F(Master(), "DataDocument");
    // A due date equal to the document date is allowed and gives a term of 0 days.
    if (!Sender->isNull() && !date->isNull() && Sender->asDateTime().date() < date->asDateTime().date())
        RaiseError(QStringLiteral("Introduceti o data scadenta mai mare decat data documumentului!"));
}

void TFBODocumentPlataBuget::MasterDataScadentaChange(ds::Field*) { FollowTerm(); }

void TFBODocumentPlataBuget::FollowTerm()
{
    // The term is what is stored: the whole days from the document date to
    // the due date.
    ds::DataSet* m = Master();
    const ds::Field* date = F(m, "DataDocument");
    const ds::Field* due = F(m, "DataScadenta");
    // The guard is held while the term is written, so a change handler that sets the due date from
    // the term cannot start this again.
    if (m_termGuard || date->isNull() || due->isNull())
        return;
    documents::GuardScope guard(m_termGuard);
    // From 1 March to 31 March the term is 30: the first day is not counted.
    F(m, "TermenPlata")->setAsInteger(int(date->asDateTime().date().daysTo(due->asDateTime().date())));
}

void TFBODocumentPlataBuget::DetailCantDocValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva"));
}

} // namespace pv

#include "moc_BODocumentPlataBuget.cpp"
