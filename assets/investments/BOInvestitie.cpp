/*
 * Runs an investment's record by its state: the code behind IdStare decides which fields are open,
 * what a save demands and whether the server procedure is called. A change of state or of the
 * current record goes through ApplyStateRules, which locks or opens the end date and the duration.
 * On a save, BeforeUpdates checks a finished record and leaves its verdict in m_finished, which
 * AfterUpdatesTran reads, so the two must run in that order. The asset is picked from a lookup
 * window, and its card opens in a window of its own.
 */
#include "assets/investments/BOInvestitie.h"

#include <QDialog>

#include "assets/cards/FFisaMF.h"
#include "assets/documents/CardPicker.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

ds::Field* invf(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

// Writes a field the user may not type in: the read-only mark is lifted for the write, then put
// back as it was, so a field that was open stays open.
void invSetShown(ds::Field* f, const QVariant& value)
{
    const bool ro = f->readOnly();
    f->setReadOnly(false);
    f->setValue(value);
    f->setReadOnly(ro);
}

} // namespace


TFBOInvestitie::TFBOInvestitie(QObject* owner) : TFBOMasterDetail(owner) {}

ds::DataSet* TFBOInvestitie::Stare() const { return Component<ds::DataSet>(QStringLiteral("Stare")); }
ds::DataSet* TFBOInvestitie::TipInvestitie() const { return Component<ds::DataSet>(QStringLiteral("TipInvestitie")); }
ds::DataSet* TFBOInvestitie::MijlocFix() const { return Component<ds::DataSet>(QStringLiteral("MijlocFix")); }

void TFBOInvestitie::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // Without an open connection both lists stay closed; stateCode and
    // BOManager_M_OnPutMasterIdInv therefore open them on first need.
    if (RequireProgramConnection().isOpen())
        for (ds::DataSet* d : {Stare(), TipInvestitie()})
            d->open();
}

void TFBOInvestitie::RefreshData()
{
    TFBOMasterDetail::RefreshData();
    for (ds::DataSet* d : {Stare(), TipInvestitie()}) {
        // Closing first makes the open read the rows anew, so changed states and types show up.
        d->close();
        d->open();
    }
}

QString TFBOInvestitie::stateCode()
{
    ds::DataSet* states = Stare();
    if (!states->isActive())
        states->open();
    const QVariant code = states->lookup(QStringLiteral("IdElemDic"), invf(Master(), "IdStare")->value(), QStringLiteral("Cod"));
    // A null IdStare is refused whatever the lookup returned, so callers never get a code for a
    // record without a state.
    if (!code.isValid() || invf(Master(), "IdStare")->isNull())
        RaiseError(QStringLiteral("Nu s-a gasit dictionarul de stare!"));
    return code.toString();
}

bool TFBOInvestitie::IsFinished() { return stateCode() == QLatin1String("T"); }

void TFBOInvestitie::ApplyStateRules()
{
    ds::DataSet* m = Master();
    // With no record and none being inserted there is no state to read, and IsFinished would raise
    // an error.
    if (!m->isActive() || (m->isEmpty() && m->state() != ds::DataSetState::Insert))
        return;
    const bool finished = IsFinished();
    invf(m, "DataTerminare")->setReadOnly(!finished);
    invf(m, "DurataAmortizare")->setReadOnly(!finished);
}

void TFBOInvestitie::BOManager_M_OnPutMasterIdInv()
{
    ds::DataSet* m = Master();
    invf(m, "DataIncepere")->setValue(GetServerDate());
    ds::DataSet* types = TipInvestitie();
    if (!types->isActive())
        types->open();
    // The new record takes the type on the list's current row; an empty list leaves the type
    // unset.
    if (!types->isEmpty())
        invf(m, "IdTipInvestitie")->setValue(invf(types, "IdElemDic")->value());
    ds::DataSet* states = Stare();
    if (!states->isActive())
        states->open();
    // A successful locate puts the cursor on the state coded D. If D is missing, the row the
    // cursor is on serves instead; only an empty list leaves IdStare null, and then stateCode
    // raises its error.
    if (states->locate(QStringLiteral("Cod"), QStringLiteral("D")) || !states->isEmpty())
        invf(m, "IdStare")->setValue(invf(states, "IdElemDic")->value());
    invf(m, "IdSpatiu")->setValue(documents::InstallationLocation());
    invf(m, "IdInvestitie")->setValue(GetNextId(QStringLiteral("Investitie")));
}

void TFBOInvestitie::BOManager_M_OnCheckMasterInv()
{
    ds::DataSet* m = Master();
    if (invf(m, "Denumire")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Alegeti o denumire a investitiei!"));
    if (invf(m, "IdFisaMF")->isNull())
        RaiseError(QStringLiteral("Alegeti o fisa a mijlocului fix la care se face investitia!"));
    // Only the dates are compared, not the hours, and only when both are filled in: ending on the
    // day it began passes, ending the day before does not.
    if (!invf(m, "DataTerminare")->isNull() && !invf(m, "DataIncepere")->isNull()
        && invf(m, "DataTerminare")->asDateTime().date() < invf(m, "DataIncepere")->asDateTime().date())
        RaiseError(QStringLiteral("Data de terminare trebuie sa fie mai mare decat data de incepere!"));
}

void TFBOInvestitie::BOManager_MD_OnSyncMasterDetailInv()
{
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    ds::DataSet* m = Master();
    // The locks sit on the fields, not on the record, so they must be set again for the record now
    // current.
    if (m->isActive() && !m->isEmpty())
        ApplyStateRules();
}

// ApplyStateRules has already locked the end date when the new state is not T, so the date is
// cleared through invSetShown. Going from T to A empties it; going from A to T only unlocks it.
// The duration is kept in both cases.
void TFBOInvestitie::MasterIdStareChange(ds::Field*)
{
    ApplyStateRules();
    ds::DataSet* m = Master();
    if (!IsFinished() && !invf(m, "DataTerminare")->isNull()) {
        ds::Field* end = invf(m, "DataTerminare");
        invSetShown(end, QVariant());
    }
}

TFFLookupForm* TFBOInvestitie::AssetPicker()
{
    // Built on first use and then reused; the QPointer turns null if the form is destroyed, and
    // the next call builds another.
    if (!m_picker)
        m_picker = assets::MakeCardPicker(this, MijlocFix(), QStringLiteral("Mijloace fixe"),
                                          {{QStringLiteral("MijFix"), QStringLiteral("Mijloc fix"), 300},
                                           {QStringLiteral("CentruCost1"), QStringLiteral("Centru cost"), 150}});
    return m_picker;
}

void TFBOInvestitie::ChooseAsset()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || (m->isEmpty() && m->state() != ds::DataSetState::Insert))
        return;
    ds::DataSet* cards = MijlocFix();
    // The cards are read again at each call, so the window offers the current ones.
    cards->close();
    cards->open();
    if (RunModal(*AssetPicker()) != QDialog::Accepted || cards->isEmpty())
        return;
    EditIfBrowse(*m);
    invf(m, "IdFisaMF")->setValue(invf(cards, "IdFisaMF")->value());
    // IdFisaMF is the link itself; MijFix is only the text shown beside it, copied here so that
    // the page names the new asset at once.
    invSetShown(invf(m, "MijFix"), invf(cards, "MijFix")->value());
    m->post();
}

void TFBOInvestitie::ShowCard()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || invf(m, "IdFisaMF")->isNull())
        return;
    if (!m_card)
        m_card = CreateFormStyled<TFFFisaMFModal>(this, TFormStyle::fsNormal, true);
    m_card->ShowCard(invf(m, "IdFisaMF")->asInteger(), false);
}

// A finished investment needs its end date and, ending on or after the
// card's end of depreciation, a duration of its own.
void TFBOInvestitie::BeforeUpdates()
{
    TFBOMasterDetail::BeforeUpdates();
    // Cleared before the checks, so a save that stops on an error, or one of an unfinished
    // investment, can't inherit the verdict of an earlier save.
    m_finished = false;
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || !IsFinished())
        return;
    if (invf(m, "DataTerminare")->isNull())
        RaiseError(QStringLiteral("Introduceti data de finalizare a investitiei!"));
    db::Params p;
    p.set(QStringLiteral("s"), invf(m, "IdSpatiu")->value());
    p.set(QStringLiteral("f"), invf(m, "IdFisaMF")->value());
    const QVariant endAmort = RequireProgramConnection().scalar(
        QStringLiteral("select DateEndAmort from _MF_Fisa where IdSpatiu = :s and IdFisaMF = :f"), p);
    // The column may arrive as a date or as a date with time; both are brought to a plain date. A
    // null or a missing card gives an invalid date, and the duration is then not asked for.
    const QDate cardEnd = endAmort.typeId() == QMetaType::QDate ? endAmort.toDate() : endAmort.toDateTime().date();
    // With depreciation ending on 31 March, an investment finished on 31 March needs a duration
    // above 0, while one finished on 30 March passes with 0 or none.
    if (cardEnd.isValid() && invf(m, "DataTerminare")->asDateTime().date() >= cardEnd
        && invf(m, "DurataAmortizare")->asInteger() <= 0)
        RaiseError(QStringLiteral("Introduceti o durata de amortizare pozitiva!"));
    m_finished = true;
}

void TFBOInvestitie::AfterUpdatesTran()
{
    TFBOMasterDetail::AfterUpdatesTran();
    // m_finished stands for the record as BeforeUpdates checked it in this same save; other saves
    // stop here.
    if (!m_finished)
        return;
    ds::DataSet* m = Master();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), invf(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdInvestitie"), invf(m, "IdInvestitie")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_sp_MF_DoInvestmentPeriod"), p);
}

} // namespace pv

#include "moc_BOInvestitie.cpp"
