/*
 * Carries a financial document from its new head row to its posting. PrepareSave recomputes the
 * totals, posts pending edits and then runs the checks that the IsConfirmat and IsAlocat flags
 * call for, so those checks read finished head values. The partner credit step and the posting
 * chain read the same flags from the master dataset. Kinds plug in through the totals template and
 * the virtual checks, and optional columns are looked up with findField so that kinds with
 * different queries can share this code.
 */
#include "framework/documents/BODocFinanciar.h"

#include <QDate>
#include <cmath>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"

namespace pv {

namespace {

// A kind whose query lacks the column is skipped silently, which lets one list of defaults serve
// every kind.
void setIfThere(ds::DataSet* m, const char* name, const QVariant& value)
{
    if (ds::Field* f = m->findField(QLatin1String(name)))
        f->setValue(value);
}

bool flagOf(const ds::DataSet* m, const char* name) { return documents::FlagSet(m, name); }

} // namespace

// Shared by all instances in the process, so the latest save of whichever kind overwrites it.
int TFBODocFinanciar::LastSavedFinancialDocument = 0;

TFBODocFinanciar::TFBODocFinanciar(QObject* owner) : TFBODocLife(owner, QStringLiteral("DF")) {}

TFBODocFinanciar::~TFBODocFinanciar() = default;

void TFBODocFinanciar::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // Each kind lists only its own documents.
    if (Master()->params().find(QStringLiteral("IdTipDocument")))
        Master()->paramByName(QStringLiteral("IdTipDocument")).value = BODocument()->IdTipTran();
}

// ------------------------------------------------------------------ a new document

void TFBODocFinanciar::BOManager_M_OnPutMasterId()
{
    // The key, type and location go through fieldByName because each kind must have them; the rest
    // goes through setIfThere.
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->setAsInteger(GetNextId(QStringLiteral("DocumentFinanciar")));
    m->fieldByName(QStringLiteral("IdTipDocument"))->setAsInteger(BODocument()->IdTipTran());
    m->fieldByName(QStringLiteral("IdSpatiu"))->setAsInteger(documents::InstallationLocation());
    for (const char* flag : {"IsAnulat", "IsConfirmat", "IsAlocat", "IsStornat", "IsAvans", "IsAvans1"})
        setIfThere(m, flag, 0);
    setIfThere(m, "SeContabilizeaza", 1);
    setIfThere(m, "MomentOperare", GetServerDateTime());
    setIfThere(m, "IdOperator", DictionaryUserId());
    // Both dates carry midnight, while MomentOperare above keeps the time of day.
    const QDateTime today(GetServerDate(), QTime(0, 0));
    // Written directly as well, so the accounting date is filled even if the date's handler is not
    // bound.
    setIfThere(m, "DataContabila", today);
    // Through the date's own rule, which sets the accounting date again.
    setIfThere(m, "Data", today);
    // This belongs to the object and not to the row, so a value left by an earlier document must
    // be cleared here.
    ConfirmedOnEntry = false;
}

void TFBODocFinanciar::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    for (const char* key : {"IdSpatiu", "IdDocumentFinanciar"})
        if (ds::Field* f = d->findField(QLatin1String(key)))
            f->setValue(Master()->fieldByName(QLatin1String(key))->value());
}

void TFBODocFinanciar::BOManager_MD_OnAddDetail()
{
    {
        // The guard is held for the append alone. The inner block ends before the keys are
        // written, so they are set with the guard released.
        documents::GuardScope guard(LineEditGuard);
        Detail()->append();
    }
    BOManager_MD_OnPutDetailId();
}

void TFBODocFinanciar::BOManager_M_OnCheckMaster()
{
    // A kind declares its required fields on any of its datasets (the bank
    // document type of the head, the VAT rate of a credit note's line).
    for (ds::DataSet* set : findChildren<ds::DataSet*>()) {
        // A closed or empty dataset has no row to check. In the others only the current row is
        // examined, since the loop does not move the cursor.
        if (!set->isActive() || set->isEmpty())
            continue;
        for (ds::Field* f : set->fields()) {
            // The message is a property given at run time: a field without
            // any (nearly all) is passed without the lookup by name, which
            // searched the class's properties first on every save.
            if (!f->dynamicPropertyNames().contains(QByteArrayLiteral("ConstraintErrorMessage")))
                continue;
            const QString message = f->property("ConstraintErrorMessage").toString().trimmed();
            if (!message.isEmpty() && f->isNull())
                RaiseError(message);
        }
    }
}

// ------------------------------------------------------------------ field rules

void TFBODocFinanciar::MasterDataChange(ds::Field* Sender)
{
    // With the server at 10 March, a document dated 15 March gets accounting date 10 March, and
    // one dated 5 March keeps 5 March. Clearing the document date leaves the accounting date as it
    // was.
    ds::DataSet* m = Master();
    ds::Field* accounting = m->findField(QStringLiteral("DataContabila"));
    if (!accounting || Sender->isNull())
        return;
    // A document dated later is booked today: the books never run ahead.
    const QDateTime today(GetServerDate(), QTime(0, 0));
    const QDateTime date = Sender->asDateTime();
    accounting->setValue(date.date() > today.date() ? today : date);
}

void TFBODocFinanciar::MasterDataContabilaValidate(ds::Field* Sender)
{
    // Today itself is accepted. An empty value passes here and is refused later by ValidateHeader.
    if (!Sender->isNull() && Sender->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Data contabila trebuie sa fie mai mica sau egala decat data curenta!"));
}

// ------------------------------------------------------------------ totals and checks

void TFBODocFinanciar::ResetTotals() {}
void TFBODocFinanciar::AddRowToTotals() {}
void TFBODocFinanciar::WriteTotals() {}

// Walks the lines through the three template methods and puts the cursor back. With no lines the
// loop is skipped, yet WriteTotals still runs on the totals just reset. Closed lines or
// RecalculationOff leave the head untouched.
void TFBODocFinanciar::CalculValori()
{
    ds::DataSet* d = Detail();
    if (!d || !d->isActive() || RecalculationOff)
        return;
    const int position = d->recNo();
    d->disableControls();
    try {
        d->first();
        ResetTotals();
        while (!d->eof()) {
            AddRowToTotals();
            d->next();
        }
        // The head must be in edit state before WriteTotals sets its fields. It stays so
        // afterwards, and PrepareSave posts it.
        EditIfBrowse(*Master());
        WriteTotals();
        const int count = d->recordCount();
        if (count > 0) {
            // With 3 lines, position 2 is restored as it was, while position 5 falls back to the
            // last line.
            if (position > 0 && position <= count)
                d->setRecNo(position);
            else if (count < position)
                d->last();
        }
    } catch (...) {
        // Controls are disabled once above and must be enabled again on this path too, or bound
        // views would stay frozen after an error.
        d->enableControls();
        throw;
    }
    d->enableControls();
}

void TFBODocFinanciar::ValidateHeader()
{
    ds::DataSet* m = Master();
    ValidationDay = GetServerDate();
    const QDate today = ValidationDay;
    if (m->fieldByName(QStringLiteral("Data"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    if (const ds::Field* accounting = m->findField(QStringLiteral("DataContabila"))) {
        if (accounting->isNull())
            RaiseError(QStringLiteral("Introduceti data contabila!"));
        if (accounting->asDateTime().date() > today)
            RaiseError(QStringLiteral("Data contabila trebuie sa fie mai mica decat data curenta!"));
    }
    // Refused only when both the field is null and BODocument has no number to offer; either one
    // is enough.
    if (m->fieldByName(QStringLiteral("Numar"))->isNull() && BODocument()->DocumentNumber().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul documentului!"));
    const ds::Field* value = m->fieldByName(QStringLiteral("ValDocument"));
    // A null value counts as zero, so both branches below refuse it. A value of -50 passes only
    // with AllowNegativeValue.
    const Money amount = value->isNull() ? Money() : value->asMoney();
    if (AllowNegativeValue) {
        if (amount.isZero())
            RaiseError(QStringLiteral("Introduceti o valoare diferita de 0!"));
    } else if (amount.isZero() || amount.toDouble() < 0) {
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
    }
}

void TFBODocFinanciar::CheckConfirmation()
{
    ValidateHeader();
    if (!AskUnallocatedRest)
        return;
    const ds::Field* rest = Master()->findField(QStringLiteral("ValDisponibila"));
    // Anything under half a cent counts as fully allocated: 0.004 asks nothing, while 0.30 or
    // -0.30 brings up the question.
    if (!rest || rest->isNull() || std::fabs(rest->asFloat()) < 0.005)
        return;
    const QString question =
        TranslatedFormat(QStringLiteral("Documentul financiar mai are rest nealocat %f. "), {rest->asMoney().rounded(2).toDouble()})
        + QStringLiteral("\r\n")
        + Translate(QStringLiteral("Doriti sa salvati documentul ca si confirmat?\nDaca DA, atunci nu puteti aloca decat "
                                   "in meniul de alocari"));
    if (TranslatedMessageDlg(question, MessageKind::Warning, MessageButtons::YesNo) != MessageButton::Yes)
        Abort();
}

void TFBODocFinanciar::CheckAllocation()
{
    // An allocated document that is not confirmed skips the header checks but still needs lines.
    if (flagOf(Master(), "IsConfirmat"))
        CheckConfirmation();
    ds::DataSet* d = Detail();
    if (!RemovingLine && (!d || !d->isActive() || d->isEmpty()))
        RaiseError(QStringLiteral("Nu aveti nici un element in document!"));
}

void TFBODocFinanciar::PrepareSave()
{
    ds::DataSet* m = Master();
    // Totals come first because they write to the head, and the checks below read it. Posting next
    // ends the pending edits on head and line.
    CalculValori();
    PostIfEditing(*m);
    if (Detail() && Detail()->isActive())
        PostIfEditing(*Detail());
    // An allocated document's check includes the confirmation's: the rest
    // question is asked once.
    if (flagOf(m, "IsAlocat"))
        CheckAllocation();
    else if (flagOf(m, "IsConfirmat"))
        CheckConfirmation();
}

// ------------------------------------------------------------------ in the save transaction

void TFBODocFinanciar::UpdatePartnerCredit()
{
    const ds::Field* workPoint = Master()->findField(QStringLiteral("IdPunctLucru"));
    if (!HasProcedure(QStringLiteral("spDoCredit")) || !workPoint || workPoint->isNull())
        return;
    // A collection's credit is the client's, a payment's the supplier's.
    const ds::Field* sens = Master()->findField(QStringLiteral("Sens"));
    // Spaces and case are ignored, so " i " gives C. A missing Sens column or another letter gives
    // F.
    const bool collection = sens && sens->asString().trimmed().compare(QStringLiteral("I"), Qt::CaseInsensitive) == 0;
    RunDocumentProcedure(QStringLiteral("spDoCredit"), {{QStringLiteral("@Sens"), 1},
                                                        {QStringLiteral("@Tip"), collection ? QStringLiteral("C")
                                                                                            : QStringLiteral("F")}});
}

void TFBODocFinanciar::WriteOwnRowsInTran()
{
    // Saving an unconfirmed document leaves the partner's credit alone.
    if (flagOf(Master(), "IsConfirmat"))
        UpdatePartnerCredit();
}

bool TFBODocFinanciar::IsClosingLine() const
{
    // Closed lines, a missing column or a null Ordine all mean an ordinary line.
    const ds::Field* order = Detail() && Detail()->isActive() ? Detail()->findField(QStringLiteral("Ordine")) : nullptr;
    return order && !order->isNull() && order->asInteger() == 2;
}

void TFBODocFinanciar::BOManager__AfterUpdates()
{
    TFBODocLife::BOManager__AfterUpdates();
    // A zero id leaves the previously saved document in place.
    if (CurrentIdDocument() != 0)
        LastSavedFinancialDocument = CurrentIdDocument();
}

int TFBODocFinanciar::PostingFlag() const
{
    const ds::DataSet* m = Master();
    // An allocated advance gives 110 + 1 = 111, and a plain allocated document 100 + 1 = 101.
    return (flagOf(m, "IsAvans") ? 110 : 100) + (flagOf(m, "IsAlocat") ? 1 : 0);
}

void TFBODocFinanciar::RunPosting()
{
    RunDocumentProcedure(QStringLiteral("spAfterUpdatesTran"),
                         {{QStringLiteral("@Tip"), PostingLetter()}, {QStringLiteral("@External"), 0},
                          {QStringLiteral("@Flag"), PostingFlag()}});
}

// The two steps are decided separately. Confirmed, allocated and cancelled runs the posting alone;
// allocated but unconfirmed runs spTran and spStoc alone and leaves Posted unchanged.
void TFBODocFinanciar::RunPostingChain()
{
    ds::DataSet* m = Master();
    // A confirmed document is posted even when cancelled: the posting
    // takes a cancelled document's note away.
    if (flagOf(m, "IsConfirmat")) {
        RunPosting();
        // Set only once RunPosting has returned, so a posting that throws does not mark the
        // document as posted.
        Posted = true;
    }
    // The allocation's own rows follow an allocated document that is not
    // cancelled, confirmed or not.
    if (flagOf(m, "IsAlocat") && !flagOf(m, "IsAnulat")) {
        RunDocumentProcedure(QStringLiteral("spTran"));
        RunDocumentProcedure(QStringLiteral("spStoc"));
    }
}

} // namespace pv

#include "moc_BODocFinanciar.cpp"
