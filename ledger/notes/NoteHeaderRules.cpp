/*
 * Keeps the header of an accounting note in step with its lines and with the lists that depend on
 * its date. New headers and lines get their keys and defaults here, the header is checked for
 * required fields, and validate handlers can refuse a new accounting system or date. A date change
 * sets the period and refreshes the date-bound lists, while a partner change is carried to the
 * lines. m_headerPartner holds the previous partner between changes, which is how inherited
 * partners are told from those set on a line.
 */
#include "ledger/notes/NoteHeaderRules.h"

#include <QHash>

#include "framework/data/DictionaryLookups.h"
#include "framework/data/UtilCounters.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "ledger/notes/BONotaContabila.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

// The state's text, as the list shows and the user types it.
const QHash<int, QString>& stateTexts()
{
    // One table serves both directions, showing a state and reading a typed one, so the two cannot
    // drift apart.
    static const QHash<int, QString> t{{0, QStringLiteral("Generata")},
                                       {1, QStringLiteral("Validata")},
                                       {-1, QStringLiteral("Anulata")}};
    return t;
}

} // namespace

void NoteHeaderRules::BOManagerInitializeDictionary()
{
    // Without a dictionary (a tool, a benchmark) there is no user and no
    // working year: those two lists stay empty.
    TFBODictionary* d = FBODictionary();
    auto* mine = m_note.Component<ds::DataSet>(QStringLiteral("qNoteleMele"));
    mine->close();
    mine->paramByName(QStringLiteral("IdPersoana")).value = d ? QVariant(d->UserId) : QVariant();
    auto* periods = m_note.Component<ds::DataSet>(QStringLiteral("qPerioade"));
    periods->close();
    periods->paramByName(QStringLiteral("IdPeriod")).value = d ? QVariant(d->GetCurrentPeriod()) : QVariant();
    QList<DataSetRef> sets{m_note.Component<ds::DataSet>(QStringLiteral("qSystemContabil")), periods, mine,
                           m_note.Component<ds::DataSet>(QStringLiteral("qStare")),
                           m_note.Component<ds::DataSet>(QStringLiteral("qDaNu")),
                           m_note.Component<ds::DataSet>(QStringLiteral("qTipDocumentContabil"))};
    // A shared lookup that is not found gives null and is left out of the reopening.
    for (const char* shared : {"Jurnal", "TipDocumentContabil", "TipCheltuiala"})
        if (auto* d = qobject_cast<ds::DataSet*>(FindSharedLookup(QLatin1String(shared))))
            sets << d;
    ReopenDataSets(sets, true);
}

void NoteHeaderRules::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    F(m, "IdAccountingNote")->setValue(GetNextId(QStringLiteral("_NotaContabila")));
    F(m, "IdAccountSystem")->setValue(0);
    F(m, "IdSpatiu")->setValue(dictionary().GetHostLocation());
    F(m, "InternalTime")->setValue(m_note.GetServerDateTime());
    F(m, "State")->setValue(0);
    F(m, "IsGenerated")->setValue(0);
    F(m, "IdPersoana")->setValue(dictionary().UserId);
    F(m, "IdValuta")->setValue(0);
    F(m, "ExchangeRate")->setAsMoney(Money::fromInt(1));
    F(m, "IdLocatie")->setValue(dictionary().GetCurrentLocation());
    F(m, "IdDoc")->setValue(GetNextId(QStringLiteral("Doc")));
    F(m, "IsBlocked")->setValue(0);
    F(m, "List")->setValue(1);
    // The default document type is found by its name. When that name is not in the lookup the
    // field stays empty, and BOManager_M_OnCheckMaster refuses the note until a type is chosen.
    if (m_note.InDetail) {
        if (auto* types = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("TipDocumentContabil")))) {
            if (!types->isActive())
                types->open();
            if (types->locate(QStringLiteral("Denumire"), QStringLiteral("== NC_DIVERSE ==")))
                F(m, "IdTipDocumentContabil")->setValue(F(types, "IdTipDocumentContabil")->value());
        }
    }
}

void NoteHeaderRules::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (F(m, "IdTipDocumentContabil")->isNull())
        RaiseError(QStringLiteral("Introduceti tipul documentului!"));
    if (F(m, "DocumentDate")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    // Every post marks the note to be printed and copies the shown texts
    // into the list's columns.
    F(m, "List")->setValue(1);
    const auto copy = [&](const char* from, const char* to) {
        // A source field missing from the dataset leaves its list column untouched, while a null
        // one clears it instead of storing empty text.
        if (ds::Field* f = m->findField(QLatin1String(from)))
            F(m, to)->setValue(f->isNull() ? QVariant() : QVariant(f->asString()));
    };
    copy("Partener", "Partener_1");
    copy("TipDocument", "TipDocumentContabil_1");
    copy("Locatie", "Locatie_1");
    F(m, "DeListat1")->setValue(QStringLiteral("DA"));
}

void NoteHeaderRules::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    F(d, "IdAccountingNoteDetail")->setValue(GetNextId(QStringLiteral("_NotaContabilaDetail")));
    F(d, "IdAccountingNote")->setValue(F(m, "IdAccountingNote")->value());
    F(d, "IdSpatiu")->setValue(F(m, "IdSpatiu")->value());
    // The header's partner becomes the starting value of both sides; without one the sides stay
    // unset here, and MasterIdPartenerChange can fill them later.
    if (!F(m, "IdPartener")->isNull()) {
        F(d, "IdPartenerDebit")->setValue(F(m, "IdPartener")->value());
        F(d, "IdPartenerCredit")->setValue(F(m, "IdPartener")->value());
    }
    F(d, "IdValutaDebit")->setValue(F(m, "IdValuta")->value());
    F(d, "IdValutaCredit")->setValue(F(m, "IdValuta")->value());
    const Money rate = F(m, "ExchangeRate")->isNull() ? Money::fromInt(1) : F(m, "ExchangeRate")->asMoney();
    // A missing or zero rate becomes 1, so a new line does not start with a zero exchange rate.
    F(d, "DebitExchangeRate")->setAsMoney(rate.raw() == 0 ? Money::fromInt(1) : rate);
}

void NoteHeaderRules::MasterIdAccountSystemValidate(ds::Field*)
{
    if (Detail()->isActive() && !Detail()->isEmpty())
        RaiseError(QStringLiteral("Nu puteti modifica sistemul contabil daca aveti inregistrari!"));
}

void NoteHeaderRules::MasterIdAccountSystemChange(ds::Field*)
{
    if (!F(Master(), "Data")->isNull())
        if (ds::DataSet* accounts = Accounts())
            ReopenIfParamsChanged(accounts, {QStringLiteral("Data")}, {m_note.noteDate()}, false);
}

void NoteHeaderRules::MasterDataValidate(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    const QDateTime day = Sender->asDateTime();
    // The period is tested even for a note without lines. Where there are lines, both accounts of
    // each are then tested against the new day.
    dictionary().CheckPeriodOpen(day);
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    const ds::Bookmark mark = d->bookmark();
    for (d->first(); !d->eof(); d->next()) {
        dictionary().CheckAccountHasNoAnalytics(F(d, "IdDebitAccount")->asInteger(), m_note.plan(), day);
        dictionary().CheckAccountHasNoAnalytics(F(d, "IdCreditAccount")->asInteger(), m_note.plan(), day);
    }
    d->gotoBookmark(mark);
}

void NoteHeaderRules::MasterDataChange(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    const QDate day = Sender->asDate();
    // Comparing with midnight of the day and of the next day keeps time parts from mattering: for
    // 31 January, a period from 1 January to 31 January 00:00 matches, as 1 January < 1 February
    // and 31 January >= 31 January. Where periods overlap, the earliest start wins.
    const auto per = RequireProgramConnection().select(
        QStringLiteral("select IdPeriod, IdAccountPeriod from _C_AccountPeriod "
                       "where StartDate < :NextDay and EndDate >= :Day order by StartDate limit 1"),
        db::params({{QStringLiteral("Day"), QDateTime(day, QTime(0, 0))},
                    {QStringLiteral("NextDay"), QDateTime(day.addDays(1), QTime(0, 0))}}));
    // With no matching period the header keeps the period values it had.
    if (!per.isEmpty()) {
        F(Master(), "IdPeriod")->setValue(per.rows[0][0]);
        F(Master(), "IdAccountPeriod")->setValue(per.rows[0][1]);
    }
    // A note entered by hand justifies itself: until the user names another
    // document, its document date is its accounting date (the save asks for
    // one, and nothing else would fill it).
    if (ds::Field* docDate = Master()->findField(QStringLiteral("DocumentDate")); docDate && docDate->isNull())
        docDate->setValue(Sender->value());
    if (ds::DataSet* accounts = Accounts())
        ReopenIfParamsChanged(accounts, {QStringLiteral("Data")}, {Sender->asDateTime()}, false);
    for (ds::DataSet* cc : {CentruCost(), CentruCostLocate()})
        ReopenIfParamsChanged(cc, {QStringLiteral("Data")}, {Sender->asDateTime()}, false);
}

void NoteHeaderRules::MasterDocumentDateChange(ds::Field* Sender)
{
    // The two dates can set each other: MasterDataChange fills an empty DocumentDate, which may
    // bring control back here. Equal values end the exchange.
    if (!SameValue(F(Master(), "Data")->value(), Sender->value()))
        F(Master(), "Data")->setValue(Sender->value());
}

void NoteHeaderRules::MasterIdPartenerChange(ds::Field* Sender)
{
    // The note's partner goes to the sides that have none or that had the
    // note's previous partner; a side given a partner of its own keeps it
    // (a supplier on 401 and a bank on 5121 are not made one partner).
    const QVariant previous = m_note.m_headerPartner;
    // Updated before the early return, so a partner chosen while the note has no lines still
    // counts as the previous one at the next change.
    m_note.m_headerPartner = Sender->value();
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    // When the header goes from partner 7 to 9, a side holding 7, 0 or nothing becomes 9 and a
    // side holding 12 stays. With no previous partner, only empty or zero sides follow.
    const auto follows = [&](const ds::Field* side) {
        return side->isNull() || side->asInteger() == 0 || (!previous.isNull() && SameValue(side->value(), previous));
    };
    const ds::Bookmark mark = d->bookmark();
    for (d->first(); !d->eof(); d->next()) {
        if (!F(d, "IdDocumentFinanciar")->isNull())
            continue; // allocation lines stay as the allocation wrote them
        const bool debit = follows(F(d, "IdPartenerDebit"));
        const bool credit = follows(F(d, "IdPartenerCredit"));
        // Lines with nothing to change are not put into edit, which spares them a post.
        if (!debit && !credit)
            continue;
        d->edit();
        if (debit)
            F(d, "IdPartenerDebit")->setValue(Sender->value());
        if (credit)
            F(d, "IdPartenerCredit")->setValue(Sender->value());
        d->post();
    }
    d->gotoBookmark(mark);
}

void NoteHeaderRules::MasterStateGetText(ds::Field* Sender, QString& Text, bool)
{
    // A state outside the table shows as empty text, because QHash returns a default value for an
    // unknown key.
    Text = Sender->isNull() ? QString() : stateTexts().value(Sender->asInteger());
}

void NoteHeaderRules::MasterStateSetText(ds::Field* Sender, const QString& Text)
{
    for (auto it = stateTexts().begin(); it != stateTexts().end(); ++it)
        if (it.value().compare(Text.trimmed(), Qt::CaseInsensitive) == 0) {
            Sender->setValue(it.key());
            return;
        }
    // Matching ignores case and outer spaces, so ' validata ' gives 1. Text that matches no state
    // clears the field.
    Sender->clear();
}

} // namespace pv
