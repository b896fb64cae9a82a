/*
 * Runs supplier invoices whose behaviour varies by a kind row: transaction ids, stored procedures,
 * extra data sets, currency and payment features all follow its flags. DataModuleCreate resolves
 * that row first, and the later methods read it through m_kind. While the head is edited, field
 * handlers pass values on to one another: the date and the partner drive the due date, the VAT
 * regime, the exchange rate and the work point. Posting the head then offers the partner's source
 * documents, and a completed update may offer to allocate advances. Two member flags steer the
 * handlers: m_dueDateGuard stops the term and the due date from rewriting each other, and
 * m_importing holds back repricing and source offers.
 */
#include "purchasing/invoices/BOFacturaIntrareAlte.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <algorithm>
#include <iterator>
#include <limits>

#include "database/procedures/Procedures.h"
#include "framework/data/BOMaster.h"
#include "framework//data/AllocationPreset.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/TemplatesDialog.h"
#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "purchasing/invoices/PurchaseInvoiceDetail.h"

namespace pv {

using namespace invoice_detail;

TFBOFacturaIntrareAlte::TFBOFacturaIntrareAlte(QObject* owner) : TFBODocIn(owner) {}

// Dereferences the pointer unchecked, so it may be called only after DataModuleCreate has found
// the kind.
const purchasing::PurchaseInvoiceKind& TFBOFacturaIntrareAlte::Kind() const { return *m_kind; }

// The component is looked up by its name at each call, so renaming the data set means changing
// this string too.
TQivClientDataSet* TFBOFacturaIntrareAlte::PlatiFactura() const
{
    return Component<TQivClientDataSet>(QStringLiteral("PlatiFactura"));
}

TQivClientDataSet* TFBOFacturaIntrareAlte::DeducereSponsorizari() const
{
    return Component<TQivClientDataSet>(QStringLiteral("DeducereSponsorizari"));
}

ds::DataSet* TFBOFacturaIntrareAlte::ProdusIntrareAll() const { return Component<ds::DataSet>(QStringLiteral("ProdusIntrareAll")); }

void TFBOFacturaIntrareAlte::DataModuleCreate()
{
    // The lookup must come first because the ids, the counter and the procedure names below are
    // all read from this row. An unknown class or kind name stops creation here with an exception,
    // so the methods that use m_kind unchecked can rely on it afterwards.
    m_kind = purchasing::PurchaseInvoiceKindByName(ClassOrKindName(this));
    if (!m_kind)
        throw std::logic_error("the supplier invoice kind has no row in the family table");
    TBODocument* doc = BODocument();
    doc->SetIdTipTran(m_kind->idTipTran);
    doc->SetIdCategTran(m_kind->idCategTran);
    doc->SetDocumentNumber(QString::fromUtf8(m_kind->counter));
    doc->SetDescriere(QString::fromUtf8(m_kind->description));
    // Posted as an incoming invoice; no reception sheet is queued.
    Procedure(QStringLiteral("spAfterUpdatesTran"))->setProcedureName(QStringLiteral("_C_ContareDocInTranFacturaIntrare"));
    // The foreign invoice records the supplier's debt in the shelf step.
    Procedure(QStringLiteral("AranjareRaft"))
        ->setProcedureName(m_kind->foreignCurrency ? QStringLiteral("_DoDocFinFurnMinus") : QString());
    // A service invoice moves no stock: its supplier's debt is the step.
    if (m_kind->serviceLines)
        Procedure(QStringLiteral("spStoc"))->setProcedureName(QStringLiteral("_DoDocFinFurnMinus"));
    // The inherited creation runs last, when the document ids and procedure names are already
    // those of this kind.
    TFBODocIn::DataModuleCreate();
}

QList<ds::DataSet*> TFBOFacturaIntrareAlte::SideDataSets() const
{
    QList<ds::DataSet*> sides = TFBODocIn::SideDataSets();
    sides << PlatiFactura() << ScadentaLeasing();
    if (HasInvestments())
        sides << DetailXInvestitie();
    // The pointer is tested here and below, so the list can also be built while no kind is
    // resolved; the data sets that depend on the kind are then left out.
    if (m_kind && m_kind->deductions)
        sides << DeducereSponsorizari();
    if (m_kind && m_kind->foreignCurrency)
        sides << DVI();
    return sides;
}

QList<ds::DataSet*> TFBOFacturaIntrareAlte::SideDataSetsOfConfirmed() const
{
    // A confirmed sponsorship still takes its later deductions.
    QList<ds::DataSet*> sides = TFBODocIn::SideDataSetsOfConfirmed();
    if (m_kind && m_kind->deductions)
        sides << DeducereSponsorizari();
    return sides;
}

void TFBOFacturaIntrareAlte::BOManager__OnInitializeDictionary()
{
    // Names TFBODoc explicitly, so an initialization defined in TFBODocIn is not run for these
    // invoices.
    TFBODoc::BOManager__OnInitializeDictionary();
    // The lookups need the program's database; without a connection they are left as they are and
    // no error is raised.
    if (!ProgramConnection())
        return;
    ReopenDataSets({Component<ds::DataSet>(QStringLiteral("qFurnizor")), Component<ds::DataSet>(QStringLiteral("qValuta")),
                    Component<ds::DataSet>(QStringLiteral("qTipAchizitie")),
                    Component<ds::DataSet>(QStringLiteral("qTVAEx")), Component<ds::DataSet>(QStringLiteral("qGestiune")),
                    Component<ds::DataSet>(QStringLiteral("qCasaPlata")), Component<ds::DataSet>(QStringLiteral("qContBancaPlata")),
                    Component<ds::DataSet>(QStringLiteral("qTipDeductibilitateLinie")),
                    Component<ds::DataSet>(QStringLiteral("qTipArticolLinie")),
                    ProdusIntrareAll()},
                   true);
}

// ------------------------------------------------------------------ new documents and lines

void TFBOFacturaIntrareAlte::BOManager_M_OnPutMasterIdInvoice()
{
    // The shared defaults go in first, so the values below have the last word on any field both of
    // them set.
    BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    // The date comes from the server rather than the workstation, with the time set to midnight,
    // so both date fields below hold a plain day.
    const QDateTime today(GetServerDate(), QTime(0, 0));
    m->fieldByName(QStringLiteral("ValTransport"))->setAsMoney(Money());
    m->fieldByName(QStringLiteral("IsDiscInPret"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("IsDiscFactInPret"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("TermenPlata"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("DataIntroducere"))->setValue(today);
    m->fieldByName(QStringLiteral("ProcDiscFact"))->setAsMoney(Money());
    m->fieldByName(QStringLiteral("HasCreditNote"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("IsNotInStock"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("IdTipPlataTVA"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("DataNIR"))->setValue(today);
    // A foreign invoice starts at a rate of 1, which stands until the date handler finds a stored
    // rate for the chosen currency.
    if (m_kind->foreignCurrency)
        m->fieldByName(QStringLiteral("Curs"))->setAsMoney(Money::fromInt(1));
}

void TFBOFacturaIntrareAlte::BOManager_M_OnCheckMasterInvoice()
{
    // No required-field walk on the head: the field validators and the
    // confirmation's checks say what is missing.
}

// ------------------------------------------------------------------ head events

void TFBOFacturaIntrareAlte::RunDuplicateCheck()
{
    // The check needs both the date and a number that is not just spaces. Both fields' change
    // handlers call this method, so it runs whichever of the two is filled in last.
    ds::DataSet* m = Master();
    if (!m->fieldByName(QStringLiteral("DataDocument"))->isNull()
        && !m->fieldByName(QStringLiteral("NumarDocument"))->asString().trimmed().isEmpty() && ProgramConnection())
        CheckDuplicate();
}

void TFBOFacturaIntrareAlte::MasterDataDocumentChangeInvoice(ds::Field* Sender)
{
    MasterDataDocumentChange(Sender);
    ds::DataSet* m = Master();
    // The current day is accepted; only a later one is refused. The exception leaves before the
    // date is copied to the accounting and reception dates.
    if (!Sender->isNull() && Sender->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Introduceti o data mai mica decat ziua curenta!"));
    RunDuplicateCheck();
    // Both dates are overwritten at each change of the document date, so a value typed into them
    // earlier is lost, and clearing the document date clears them as well.
    m->fieldByName(QStringLiteral("DataContabila"))->setValue(Sender->value());
    m->fieldByName(QStringLiteral("DataNIR"))->setValue(Sender->value());
    ReadVatOnCollectionType();
    // Due date = document date + term: 10 March with a term of 30 gives 9 April. The guard is held
    // during the write so that MasterDataScadentaChange returns at once instead of deriving the
    // term again from the date just set.
    if (!Sender->isNull() && !m_dueDateGuard) {
        documents::GuardScope guard(m_dueDateGuard);
        m->fieldByName(QStringLiteral("DataScadenta"))
            ->setValue(QDateTime(Sender->asDateTime().date().addDays(m->fieldByName(QStringLiteral("TermenPlata"))->asInteger()),
                                 QTime(0, 0)));
    }
    // Takes the latest rate dated on or before the invoice. With rates stored for the 3rd and the
    // 5th, an invoice of the 4th gets the rate of the 3rd and one of the 6th gets that of the 5th.
    if (m_kind->foreignCurrency && ProgramConnection() && !m->fieldByName(QStringLiteral("IdValuta"))->isNull()) {
        const QVariant rate = RequireProgramConnection().scalar(
            QStringLiteral("select Curs from _CursValutar where IdValuta = :v and Data = (select max(Data) from _CursValutar "
                           "where IdValuta = :v and Data <= :d)"),
            db::params({{QStringLiteral("v"), m->fieldByName(QStringLiteral("IdValuta"))->value()},
                        {QStringLiteral("d"), Sender->value()}}));
        // When no rate is old enough, or the date was cleared, the query yields null and the rates
        // already on the head are kept.
        if (!rate.isNull()) {
            m->fieldByName(QStringLiteral("Curs"))->setValue(rate);
            m->fieldByName(QStringLiteral("CursTransport"))->setValue(rate);
        }
    }
}

void TFBOFacturaIntrareAlte::MasterDataContabilaValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Introduceti o data mai mica decat ziua curenta!"));
}

void TFBOFacturaIntrareAlte::MasterIdPartenerChangeInvoice(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    ds::DataSet* points = Component<ds::DataSet>(QStringLiteral("PunctLucru"));
    // Clearing the partner stops here, so the term, discount and work point taken from the
    // previous one stay on the head.
    if (!ProgramConnection() || Sender->isNull())
        return;
    // The query is closed and opened again so that it runs with the new partner's id; the work
    // point default below is read from this result.
    points->close();
    points->paramByName(QStringLiteral("IdFirma")).value = Sender->value();
    points->open();
    ds::DataSet* suppliers = Component<ds::DataSet>(QStringLiteral("qFurnizor"));
    if (suppliers->isActive() && suppliers->locate(QStringLiteral("IdFirma"), Sender->value())) {
        // A supplier without a term counts as 0 days. The due date is not set here:
        // MasterTermenPlataChange derives it from the term.
        m->fieldByName(QStringLiteral("TermenPlata"))->setValue(suppliers->fieldByName(QStringLiteral("TermenPlata"))->isNull()
                                                                    ? QVariant(0)
                                                                    : suppliers->fieldByName(QStringLiteral("TermenPlata"))->value());
        m->fieldByName(QStringLiteral("ProcDiscFact"))->setAsMoney(moneyOf(suppliers, "ProcDisc"));
        EditIfBrowse(*m);
        if (m_kind->foreignCurrency)
            m->fieldByName(QStringLiteral("IdTipFurnizorExtern"))->setValue(suppliers->fieldByName(QStringLiteral("IdTipExtern"))->value());
    }
    points->first();
    EditIfBrowse(*m);
    // The first work point returned becomes the default, and a partner with none gets null, so the
    // previous partner's work point cannot remain.
    m->fieldByName(QStringLiteral("IdPunctLucru"))->setValue(points->isEmpty() ? QVariant()
                                                                                : points->fieldByName(QStringLiteral("IdPunctLucru"))->value());
    // The VAT regime depends on partner and date together, so both change handlers ask for it
    // again.
    ReadVatOnCollectionType();
    // The supplier's sources are offered once the head is posted.
    m_partnerSourcesPending = m_kind->partnerSources && !m_importing;
}

// Finds the partner's VAT period at the document date through a query owned by the shared
// dictionary. If the dictionary, the connection, the partner or the date is missing, it returns
// and IdTipPlataTVA keeps its current value.
void TFBOFacturaIntrareAlte::ReadVatOnCollectionType()
{
    ds::DataSet* m = Master();
    QObject* dictionary = FBODictionary();
    auto* periods = dictionary ? dictionary->findChild<ds::DataSet*>(QStringLiteral("qTipTVAIncasare")) : nullptr;
    if (!periods || !ProgramConnection() || m->fieldByName(QStringLiteral("IdPartener"))->isNull()
        || m->fieldByName(QStringLiteral("DataDocument"))->isNull())
        return;
    // Parameters are set while the query is closed, so the open below fetches the period of this
    // partner and date and not that of the previous request.
    periods->close();
    periods->params().set(QStringLiteral("IdFirma"), m->fieldByName(QStringLiteral("IdPartener"))->value());
    periods->params().set(QStringLiteral("Data"), m->fieldByName(QStringLiteral("DataDocument"))->value());
    periods->open();
    EditIfBrowse(*m);
    // No period at the date: VAT paid as invoiced.
    m->fieldByName(QStringLiteral("IdTipPlataTVA"))
        ->setAsInteger(periods->isEmpty() ? 0 : periods->fieldByName(QStringLiteral("Valoare"))->asInteger());
}

void TFBOFacturaIntrareAlte::MasterAfterPostInvoice(ds::DataSet*)
{
    if (!m_partnerSourcesPending)
        return;
    // Cleared before the first choice is offered: if picking a source posts the head again, the
    // nested call finds the flag down and returns instead of starting the offers over.
    m_partnerSourcesPending = false;
    // In turn, each only when the supplier has candidates: its
    // not-yet-received invoices, its proformas, its delivery-note lines.
    ChooseNotReceivedInvoice(false);
    // The proformas are offered only if the first step left IdDocumentNesosit empty, since both
    // choices concern that one link. The delivery-note lines are offered in either case.
    if (Master()->fieldByName(QStringLiteral("IdDocumentNesosit"))->isNull())
        ChooseNotReceivedInvoice(true);
    ShowDeliveryNoteLines();
}

void TFBOFacturaIntrareAlte::MasterNumarDocumentChange(ds::Field*) { RunDuplicateCheck(); }

void TFBOFacturaIntrareAlte::MasterProcDiscFactValidate(ds::Field* Sender)
{
    // An empty discount counts as 0, and both limits are allowed: 0 and 100 pass, 100.5 and -1 are
    // refused.
    const Money v = Sender->isNull() ? Money() : Sender->asMoney();
    if (v < Money() || v > Money::fromInt(100))
        RaiseError(QStringLiteral("Discountul pe factura trebuie sa fie intre 0 si 100"));
}

void TFBOFacturaIntrareAlte::MasterDiscountChange(ds::Field*)
{
    // Every line is priced again with the invoice's discount settings.
    if (m_importing)
        return;
    // Skipped during an import, where it would otherwise reprice the whole invoice at each head
    // field being filled.
    RecomputeAllLines();
}

void TFBOFacturaIntrareAlte::MasterIdTipUEChange(ds::Field*)
{
    // The acquisition type decides whether the VAT is owed to the supplier.
    if (m_importing)
        return;
    RecomputeAllLines();
}

void TFBOFacturaIntrareAlte::MasterValTransportValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare de transport mai mare sau egal cu 0"));
}

void TFBOFacturaIntrareAlte::MasterTermenPlataValidate(ds::Field* Sender)
{
    // Zero is accepted and means the invoice is due on its own date; an empty term is not checked.
    if (!Sender->isNull() && Sender->asInteger() < 0)
        RaiseError(QStringLiteral("Introduceti un termen de plata mai mare decat 0!"));
}

// The term was edited, so the due date follows it. Without a document date there is nothing to
// count from, and MasterDataDocumentChangeInvoice does the sum once the date is entered.
void TFBOFacturaIntrareAlte::MasterTermenPlataChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    const ds::Field* date = m->fieldByName(QStringLiteral("DataDocument"));
    if (m_dueDateGuard || date->isNull())
        return;
    documents::GuardScope guard(m_dueDateGuard);
    m->fieldByName(QStringLiteral("DataScadenta"))
        ->setValue(QDateTime(date->asDateTime().date().addDays(Sender->asInteger()), QTime(0, 0)));
}

// The reverse of MasterTermenPlataChange: the due date was edited, so the term becomes the days
// between the two dates. An invoice of 10 March due on 9 April gives 30. A due date before the
// invoice gives a negative number, which MasterTermenPlataValidate refuses.
void TFBOFacturaIntrareAlte::MasterDataScadentaChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    const ds::Field* date = m->fieldByName(QStringLiteral("DataDocument"));
    if (m_dueDateGuard || date->isNull() || Sender->isNull())
        return;
    documents::GuardScope guard(m_dueDateGuard);
    m->fieldByName(QStringLiteral("TermenPlata"))
        ->setAsInteger(int(date->asDateTime().date().daysTo(Sender->asDateTime().date())));
}

// ------------------------------------------------------------------ advances, allocations, contracts

bool TFBOFacturaIntrareAlte::OfferAdvanceAllocation(bool ask)
{
    // Only a confirmed invoice that is not cancelled qualifies, so saving a draft ends here
    // without a question.
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || !documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return false;
    ds::DataSet* advances = Component<ds::DataSet>(QStringLiteral("qAlocari"));
    advances->close();
    advances->paramByName(QStringLiteral("IdPunctLucru")).value = m->fieldByName(QStringLiteral("IdPunctLucru"))->value();
    advances->open();
    // A row without a financial document id also counts as no advance, so testing for an empty
    // result would not be enough. The answer is kept in a variable because the query is closed
    // before the user is asked.
    const bool none = advances->isEmpty() || advances->fieldByName(QStringLiteral("IdDocumentFinanciar"))->isNull();
    advances->close();
    if (none)
        return false;
    if (ask
        && TranslatedMessageDlg(QStringLiteral("Aveti plati in avans pentru acest partener. Doriti sa faceti alocari la aceste plati?"),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        return false;
    // With ask false the question is skipped and the allocation action opens directly for the
    // partner. The result is true only if that action reports success.
    return RunMainActionForPartner(QStringLiteral("acAlocarePlati"), m->fieldByName(QStringLiteral("IdPartener"))->asInteger());
}

ds::DataSet* TFBOFacturaIntrareAlte::Plati() const { return Component<ds::DataSet>(QStringLiteral("Plati")); }

void TFBOFacturaIntrareAlte::ShowPayments()
{
    ds::DataSet* list = Plati();
    list->close();
    // A payment list belongs to one document, identified by the pair IdSpatiu and IdDocument, so
    // both parameters are renewed at each opening.
    list->paramByName(QStringLiteral("IdSpatiu")).value = CurrentIdSpatiu();
    list->paramByName(QStringLiteral("IdDocument")).value = CurrentIdDocument();
    list->open();
    ShowDataSet(list, nullptr, QStringLiteral("Documente de plata"), [this](QObject*) {
        // A refusal is said where the click was, the list stays open.
        try {
            OpenPaymentDocument();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
}

void TFBOFacturaIntrareAlte::OpenPaymentDocument()
{
    ds::DataSet* list = Plati();
    if (!list->isActive() || list->isEmpty() || list->fieldByName(QStringLiteral("IdDocumentFinanciar"))->isNull())
        return; // the total row
    // Maps the selected payment to the documents behind it, each row giving a form class and the
    // ids to open it with.
    ds::DataSet* classes = Component<ds::DataSet>(QStringLiteral("qGetTipTranClass"));
    classes->close();
    classes->paramByName(QStringLiteral("IdSpatiu")).value = list->fieldByName(QStringLiteral("IdSpatiu"))->value();
    classes->paramByName(QStringLiteral("IdDocumentFinanciar")).value =
        list->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value();
    classes->open();
    if (classes->isEmpty())
        return;
    DictionaryHost* host = dictionaryHost();
    if (!host)
        return;
    // One payment can lead to several documents; the user then picks one, and cancelling opens
    // nothing. The fields below are read from the row that is current after the choice.
    if (classes->recordCount() > 1
        && !host->pickRow(classes, this, Translate(QStringLiteral("Alegeti documentul primar pentru vizualizare!"))))
        return;
    // The class name comes from the database, so it is trimmed and checked against the registry
    // before use; a blank or unregistered name ends in a message to the user.
    const QString name = classes->fieldByName(QStringLiteral("DenumireClasa"))->asString().trimmed();
    if (name.isEmpty() || !IsClassRegistered(name))
        RaiseError(QStringLiteral("Nu exista initializata forma!"));
    // The ids come from the class row, since they identify the primary document, whereas the
    // payment list holds the id of the financial one.
    host->openModalByClass(name, this, classes->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(),
                           classes->fieldByName(QStringLiteral("IdDocument"))->asInteger());
}

bool TFBOFacturaIntrareAlte::OpenContract()
{
    const ds::Field* partner = Master()->fieldByName(QStringLiteral("IdPartener"));
    // With no partner chosen the action receives 0 in place of an id.
    return RunMainActionForPartner(QStringLiteral("acContractFurnizori"), partner->isNull() ? 0 : partner->asInteger());
}

void TFBOFacturaIntrareAlte::PrintDifferences()
{
    // Names and values are matched by position, so both lists must keep the same order and length.
    DataModulePrintReport(QStringLiteral("DiferenteNIR.rpt"), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")},
                          {QString::number(CurrentIdSpatiu()), QString::number(CurrentIdDocument())});
}

void TFBOFacturaIntrareAlte::BOManager__AfterUpdatesInvoice()
{
    // The inherited step comes first, so the allocation offer sees the state the update left
    // behind. Its result is ignored: declining the offer does not affect the saved invoice.
    BOManager__AfterUpdates();
    // After the commit: the supplier's advances may be allocated now.
    if (m_kind->payments)
        OfferAdvanceAllocation(true);
}

void TFBOFacturaIntrareAlte::Unconfirm() { UnconfirmDocument(); }

QString TFBOFacturaIntrareAlte::GetMasterSQL()
{
    // The list's text on one document (its filter line and order dropped).
    QString sql = pv::masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    // Searches from the end, so an identical condition earlier in the text, such as in a subquery,
    // is not the one cut. The match is exact: changing the spacing or case of that line in the
    // list's SQL would leave its filter and order in place.
    const int where = sql.lastIndexOf(QStringLiteral("where D.IdTipTran = :IdTipTran"));
    if (where >= 0)
        sql = sql.left(where);
    // The two %d placeholders are left for the caller to fill, IdSpatiu first and IdDocument
    // second.
    return sql + QStringLiteral("where D.IdSpatiu = %d and D.IdDocument = %d");
}

} // namespace pv

#include "moc_BOFacturaIntrareAlte.cpp"
