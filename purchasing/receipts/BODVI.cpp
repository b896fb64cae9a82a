/*
 * Keeps a customs declaration with its foreign invoices and their product lines, as three nested
 * levels. Amounts climb from the bottom: a line is priced and summed, the sums are written in its
 * invoice, and AfterDetailEdit adds up all invoices in the declaration. A confirming save first
 * checks and passes the flags down, then gives dates and numbers, then posts stock, credit and
 * accounts from the written rows. Unconfirm and DeleteDocument work straight on the database under
 * a lock on the declaration, so they refuse to start with unsaved changes.
 */
#include "purchasing/receipts/BODVI.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FDetailMasterDetail.h"
#include "purchasing/receipts/FFacturaDVI.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "purchasing/database/PurchasingTypes.h"
#include "purchasing/receipts/ReceiptRules.h"
#include "stock/cancellations/SourceDocument.h"

namespace pv {

using purchasing::IntOf;
using purchasing::MoneyOf;
using purchasing::Mul;
using purchasing::MulDiv;

namespace {

const Money Hundred = Money::fromInt(100);

// The invoice dialog, shown through the framework's modal runner (so that
// a caller's modal hook answers it like every other dialog).
class DviInvoiceEditor : public IDetailDetailEditor {
public:
    explicit DviInvoiceEditor(TFFFacturaDVI* form) : m_form(form) {}
    void setEditable(bool editable) override { m_form->setEditable(editable); }
    int execModal() override { return RunModal(*m_form); }

private:
    // Not owned: the form's parent is the business object, so the editor must not delete it.
    TFFFacturaDVI* m_form;
};

// The customs amounts of the current line: commission, duty.
Money CustomsPart(const ds::DataSet* line, const char* percent)
{
    // Taken on the document quantity at the discounted price: 10 at 20.00 with 5 percent give
    // 200.00 * 5 / 100 = 10.00. PretCuDisc must therefore be up to date in the line before this is
    // called.
    return MulDiv(Mul(MoneyOf(line, "CantDoc"), MoneyOf(line, "PretCuDisc")), MoneyOf(line, percent), Hundred);
}

} // namespace

TFBODVI::TFBODVI(QObject* owner) : TFBOMasterDetailDetail(owner) {}

ds::DataSet* TFBODVI::ProdusIntrare() const { return Component<ds::DataSet>(QStringLiteral("ProdusIntrare")); }

void TFBODVI::DataModuleCreate() { TFBOMasterDetailDetail::DataModuleCreate(); }

bool TFBODVI::Frozen() const
{
    // Reads the flags as they stand in memory, so it turns true as soon as a declaration is marked
    // confirmed, before the save. The recalculations therefore also look at the dataset's state.
    return documents::FlagSet(Master(), "IsConfirmat") || documents::FlagSet(Master(), "IsAnulat");
}

// ------------------------------------------------------------------ the declaration

QString TFBODVI::GetMasterSQL()
{
    // The inner join on _DocumentVamal keeps only documents with a customs row; the left joins add
    // names and may find nothing. The two places take the location's id first, then the
    // document's.
    return QStringLiteral(
        "select D.IdSpatiu, D.IdDocument, D.IdCategTran, D.IdTipTran, D.Descriere, D.NumarDocument, D.Numar,\n"
        "D.DataDocument, D.ValDocument, D.IdValuta, D.Curs, D.IdPartener, D.IdPunctLucru, D.Partener,\n"
        "D.IsConfirmat, D.IsAnulat, D.IdOperator, D.DataIntroducere, D.DataConfirmare, D.Comentariu,\n"
        "D.ValCost, D.ValPretVanzare, D.ValPretRidicata, D.ValPretAmanunt,\n"
        "DV.ValTotFacturi, DV.ValTransport, DV.ComisionVamal, DV.TaxeVamale, DV.IsTVAAmanat,\n"
        "X.IdLocatie, L.Nume as Locatie, F.Nume as FurnizorS, PL.Nume as PunctLucruS\n"
        "from _Document D\n"
        "inner join _DocumentVamal DV on DV.IdSpatiu = D.IdSpatiu and DV.IdDocument = D.IdDocument\n"
        "left join _C_DocXDocument X on X.IdSpatiu = D.IdSpatiu and X.IdDocument = D.IdDocument\n"
        "left join _PunctLucruPropriu L on L.IdSpatiu = X.IdLocatie\n"
        "left join _Firma F on F.IdFirma = D.IdPartener\n"
        "left join _PunctLucru PL on PL.IdPunctLucru = D.IdPunctLucru\n"
        "where D.IdSpatiu = %d and D.IdDocument = %d");
}

void TFBODVI::BOManager__OnInitializeDictionary()
{
    // Without a connection the lists stay closed; the product list is opened later by the methods
    // that need it.
    if (!ProgramConnection())
        return;
    ReopenDataSets({Component<ds::DataSet>(QStringLiteral("qFurnizorDVI")), Component<ds::DataSet>(QStringLiteral("qValuta")),
                    ProdusIntrare()},
                   true);
    stock::SyncWorkPoints(*this);
}

void TFBODVI::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IdSpatiu"))->setAsInteger(documents::InstallationLocation());
    // Drawn from the same counter as the invoices' ids, since both are rows of _Document and must
    // not collide.
    m->fieldByName(QStringLiteral("IdDocument"))->setAsInteger(GetNextId(QStringLiteral("Document")));
    m->fieldByName(QStringLiteral("IdCategTran"))->setAsInteger(purchasing::CustomsDeclarationCategory);
    m->fieldByName(QStringLiteral("IdTipTran"))->setAsInteger(purchasing::CustomsDeclarationType);
    m->fieldByName(QStringLiteral("Descriere"))->setAsString(QStringLiteral("DVI"));
    m->fieldByName(QStringLiteral("IsAnulat"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("IdOperator"))->setAsInteger(DictionaryUserId());
    m->fieldByName(QStringLiteral("DataIntroducere"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    // Starts at 0, as on each new invoice, so a declaration without transport passes the
    // comparison made at confirmation.
    m->fieldByName(QStringLiteral("ValTransport"))->setAsInteger(0);
}

void TFBODVI::BOManager_M_OnCheckMaster()
{
    if (Master()->fieldByName(QStringLiteral("NumarDocument"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul DVI-ului!"));
    // Only an empty value is refused here; 0 passes.
    if (Master()->fieldByName(QStringLiteral("ValDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti valoarea documentului"));
}

void TFBODVI::FlagGetText(ds::Field* Sender, QString& Text, bool)
{
    // An empty flag is shown as nothing, apart from "nu", which stands for a stored value other
    // than 1.
    Text = Sender->isNull() ? QString() : (Sender->asInteger() == 1 ? QStringLiteral("DA") : QStringLiteral("nu"));
}

void TFBODVI::FlagSetText(ds::Field* Sender, QString Text)
{
    // Any text other than "DA", in upper or lower case, is stored as 0, a cleared cell included;
    // the flag never goes back to empty this way.
    Sender->setAsInteger(Text.trimmed().compare(QStringLiteral("DA"), Qt::CaseInsensitive) == 0 ? 1 : 0);
}

void TFBODVI::MasterDataDocumentValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Introduceti o data mai mica decat ziua curenta!"));
}

void TFBODVI::MasterPartnerValidate(ds::Field* Sender)
{
    // The supplier and the work point can change only while there are no invoices, because each
    // invoice took them over when it was added.
    if (m_copying || !Detail()->isActive() || Detail()->isEmpty())
        return;
    RaiseError(Sender->fieldName().compare(QStringLiteral("IdPartener"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("Nu puteti modifica furnizorul deoarece aveti elemente!")
                   : QStringLiteral("Nu puteti modifica punctul de lucru deoarece aveti elemente!"));
}

void TFBODVI::MasterIdPartenerChange(ds::Field* Sender)
{
    // The work point is chosen for the new supplier first; the copy below then carries only the
    // sender's own field.
    stock::ChooseFirstWorkPoint(*this);
    MasterCopyToInvoices(Sender);
}

// The declaration's currency, rate, supplier and work point go to every
// invoice.
void TFBODVI::MasterCopyToInvoices(ds::Field* Sender)
{
    // Copies by field name, so it suits only master fields that the invoices have under the same
    // name, such as Curs or IdValuta. Without invoices there is nothing to do: a new one takes the
    // values in BOManager_MD_OnPutDetailId.
    ds::DataSet* d = Detail();
    if (m_copying || !d->isActive() || d->isEmpty())
        return;
    // While the flag is up, a change raised by these writes starts no second copy and is not
    // refused by MasterPartnerValidate.
    documents::GuardScope guard(m_copying);
    const QString name = Sender->fieldName();
    const QVariant value = Sender->value();
    // The loop moves the cursor through all invoices; the user is put back on the same one at the
    // end.
    const int here = d->recNo();
    for (d->first(); !d->eof(); d->next()) {
        EditIfBrowse(*d);
        d->fieldByName(name)->setValue(value);
        d->post();
    }
    d->setRecNo(here);
}

void TFBODVI::MasterValTransportValidate(ds::Field* Sender)
{
    // A negative value is refused without a message, unlike the transport of an invoice, which
    // explains itself.
    if (!Sender->isNull() && Sender->asMoney() < Money())
        Abort();
}

// ------------------------------------------------------------------ the invoices

void TFBODVI::BOManager_MD_OnAddDetailDVI()
{
    // These four values are copied into the new invoice by BOManager_MD_OnPutDetailId, so they
    // must be there before it is added. The rate must be above 0 because the amounts in lei are
    // multiplied by it.
    const ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        RaiseError(QStringLiteral("Introduceti furnizorul!"));
    if (m->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        RaiseError(QStringLiteral("Introduceti punctul de lucru!"));
    if (m->fieldByName(QStringLiteral("IdValuta"))->isNull())
        RaiseError(QStringLiteral("Introduceti valuta!"));
    if (MoneyOf(m, "Curs") <= Money())
        RaiseError(QStringLiteral("Introduceti cursul valutar!"));
    TFBOMasterDetailDetail::BOManager_MD_OnAddDetail();
}

void TFBODVI::BOManager_MD_OnPutDetailId()
{
    const ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    d->fieldByName(QStringLiteral("IdSpatiu"))->setAsInteger(documents::InstallationLocation());
    // One id serves both as the invoice's own and as the child id of its link to the declaration;
    // drawing two would break the link.
    const int id = GetNextId(QStringLiteral("Document"));
    d->fieldByName(QStringLiteral("IdDocument"))->setAsInteger(id);
    d->fieldByName(QStringLiteral("IdSpatiuChild"))->setAsInteger(documents::InstallationLocation());
    d->fieldByName(QStringLiteral("IdDocumentChild"))->setAsInteger(id);
    d->fieldByName(QStringLiteral("IdDocumentMaster"))->setValue(m->fieldByName(QStringLiteral("IdDocument"))->value());
    d->fieldByName(QStringLiteral("IdCategTran"))->setAsInteger(purchasing::IncomingCategory);
    d->fieldByName(QStringLiteral("IdTipTran"))->setAsInteger(purchasing::ForeignInvoiceType);
    d->fieldByName(QStringLiteral("Descriere"))->setAsString(QStringLiteral("Factura furnizor extern"));
    d->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(0);
    d->fieldByName(QStringLiteral("IsAnulat"))->setAsInteger(0);
    d->fieldByName(QStringLiteral("IdOperator"))->setAsInteger(DictionaryUserId());
    d->fieldByName(QStringLiteral("DataIntroducere"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    // Zeros in place of empty values, so the discount flags, the discount percent and the
    // transport start with a definite value.
    for (const char* f : {"IsDiscInPret", "IsDiscFactInPret", "ProcDiscFact", "ValTransport"})
        d->fieldByName(QString::fromLatin1(f))->setAsInteger(0);
    for (const char* f : {"IdValuta", "Curs", "IdPartener", "IdPunctLucru"})
        d->fieldByName(QString::fromLatin1(f))->setValue(m->fieldByName(QString::fromLatin1(f))->value());
}

// Called also by CheckDetailDetailRows, so the head of the invoice is checked again together with
// its lines.
void TFBODVI::BOManager_MD_OnCheckDetail()
{
    const ds::DataSet* d = Detail();
    if (d->fieldByName(QStringLiteral("DataDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului"));
    if (d->fieldByName(QStringLiteral("NumarDocument"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul documentului!"));
    if (d->fieldByName(QStringLiteral("Serie"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti seria documentului!"));
}

bool TFBODVI::BOManager_MD_OnCanInsertDetail()
{
    const ds::DataSet* m = Master();
    // A declaration still being inserted takes invoices whatever its flags say; afterwards the
    // frozen state decides.
    return m->isActive() && (m->state() == ds::DataSetState::Insert || !Frozen());
}

bool TFBODVI::BOManager_MD_OnCanDeleteDetail()
{
    return BOManager_MD_OnCanInsertDetail() && Detail()->isActive() && !Detail()->isEmpty();
}

bool TFBODVI::BOManager_MD_OnCanModifyDetail()
{
    // Frozen is left out on purpose of reach: an invoice of a confirmed declaration can still be
    // opened, while IsDetailDetailEditable answers false for its lines.
    return Master()->isActive() && Detail()->isActive() && !Detail()->isEmpty();
}

void TFBODVI::BOManager_MD_OnGoToDetailDVI()
{
    TFBOMasterDetailDetail::BOManager_MD_OnGoToDetail();
    stock::SyncWorkPoints(*this);
}

void TFBODVI::DetailDataDocumentValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Data facturii trebuie sa fie mai mica decat data curenta!"));
}

void TFBODVI::DetailValDocumentValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare a documentului mai mare decat 0!"));
}

void TFBODVI::DetailProcDiscFactValidate(ds::Field* Sender)
{
    // Both ends are allowed: 0 and 100 pass.
    if (!Sender->isNull() && (Sender->asMoney() < Money() || Sender->asMoney() > Hundred))
        RaiseError(QStringLiteral("Introduceti o valoare intre 0 si 100!"));
}

void TFBODVI::DetailValTransportValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
}

void TFBODVI::DetailCalcFields(ds::DataSet* d)
{
    // The rate is read from the declaration, not from the invoice: a net of 200.00 at a rate of
    // 4.50 shows as 900.00.
    const Money rate = MoneyOf(Master(), "Curs");
    d->fieldByName(QStringLiteral("BazaImpozitareR"))->setAsMoney(Mul(MoneyOf(d, "BazaImpozitare"), rate));
    d->fieldByName(QStringLiteral("ValTVAR"))->setAsMoney(Mul(MoneyOf(d, "ValTVA"), rate));
    d->fieldByName(QStringLiteral("ValDePlataR"))->setAsMoney(Mul(MoneyOf(d, "ValDePlata"), rate));
}

// ------------------------------------------------------------------ the lines

bool TFBODVI::IsDetailDetailEditable() { return !Frozen(); }

void TFBODVI::CreateDetailForm()
{
    // The dialog belongs to the object (its parent); the runner that shows
    // it is the object's too.
    auto* f = new TFFFacturaDVI(this, this);
    f->Construct();
    SetDetailForm(new DviInvoiceEditor(f));
}

QString TFBODVI::GetDetailDetailFilter()
{
    const ds::DataSet* d = Detail();
    // The lines of all invoices sit in one dataset and this filter picks those of the current one,
    // for example "IdDocument = 57". With no invoice, or one without an id, the condition is false
    // for every line, so nothing of another invoice shows.
    if (!d->isActive() || d->isEmpty() || d->fieldByName(QStringLiteral("IdDocument"))->isNull())
        return QStringLiteral("1 = 0");
    return QStringLiteral("IdDocument = %1").arg(d->fieldByName(QStringLiteral("IdDocument"))->asInteger());
}

bool TFBODVI::CanAddDetailDetail() { return TFBOMasterDetailDetail::CanAddDetailDetail() && !Frozen(); }
bool TFBODVI::CanDeleteDetailDetail() { return TFBOMasterDetailDetail::CanDeleteDetailDetail() && !Frozen(); }
// Lines are changed in the editor's grid itself.
bool TFBODVI::CanModifyDetailDetail() { return false; }

void TFBODVI::AddDetailDetail()
{
    ds::DataSet* list = ProdusIntrare();
    if (!list->isActive())
        list->open();
    // Accepting an empty list adds nothing, since there is no product to read.
    if (ShowLookupForm(this, list, QStringLiteral("Produs"), QStringLiteral("Produs")) != QDialog::Accepted || list->isEmpty())
        return;
    AddProductLine(list->fieldByName(QStringLiteral("IdProdus"))->asInteger());
}

bool TFBODVI::AddProductLine(int IdProdus)
{
    ds::DataSet* list = ProdusIntrare();
    if (!list->isActive())
        list->open();
    // Besides the check, this leaves the list standing on the product, and the new line's values
    // are read from that row further down.
    if (!list->locate(QStringLiteral("IdProdus"), IdProdus))
        RaiseError(QStringLiteral("Produsul nu poate fi cumparat!"));
    ds::DataSet* dd = DetailDetail();
    // Every line of the declaration, whichever invoice holds it.
    bool present = false;
    {
        const QString filter = dd->filter();
        const bool filtered = dd->filtered();
        // The filter normally shows one invoice, so it is switched off for the search and put back
        // afterwards. A product on another invoice of the same declaration then counts as a
        // duplicate too. A duplicate is only a question; answering no returns false with nothing
        // added.
        dd->setFiltered(false);
        for (dd->first(); !dd->eof(); dd->next())
            if (IntOf(dd, "IdProdus") == IdProdus)
                present = true;
        dd->setFilter(filter);
        dd->setFiltered(filtered);
    }
    if (present
        && TranslatedMessageDlg(QStringLiteral("Acest produs a mai fost introdus.\r\nDoriti sa continuati?"),
                                MessageKind::Confirmation, MessageButtons::YesNo)
            != MessageButton::Yes)
        return false;
    // Held from the append to the post, so the whole filling of the line runs as an internal
    // change.
    documents::GuardScope open(InternalChange);
    dd->append();
    dd->fieldByName(QStringLiteral("IdProdus"))->setAsInteger(IdProdus);
    dd->fieldByName(QStringLiteral("Produs"))->setValue(list->fieldByName(QStringLiteral("Produs"))->value());
    dd->fieldByName(QStringLiteral("ProcTVA"))->setValue(list->fieldByName(QStringLiteral("ProcTVA"))->value());
    dd->fieldByName(QStringLiteral("PretAmanunt"))->setValue(list->fieldByName(QStringLiteral("PretAmanuntMax"))->value());
    dd->fieldByName(QStringLiteral("PretVanzare"))->setValue(list->fieldByName(QStringLiteral("PretVanzare"))->value());
    dd->fieldByName(QStringLiteral("PretRidicata"))->setValue(list->fieldByName(QStringLiteral("PretRidicata"))->value());
    // A producer price of 0 is not copied, because LinePriceValidate refuses a price that is not
    // positive. PretDoc is then left to be typed, and CheckDetailDetailRow asks for it if it stays
    // empty.
    if (MoneyOf(list, "PretProducator") > Money()) {
        dd->fieldByName(QStringLiteral("PretCalculMinister"))->setValue(list->fieldByName(QStringLiteral("PretProducator"))->value());
        dd->fieldByName(QStringLiteral("PretDoc"))->setValue(list->fieldByName(QStringLiteral("PretProducator"))->value());
    }
    dd->post();
    return true;
}

void TFBODVI::DeleteDetailDetail() { TFBOMasterDetailDetail::DeleteDetailDetail(); }

void TFBODVI::InitDetailDetailRow()
{
    ds::DataSet* dd = DetailDetail();
    // The line is tied to the invoice the detail stands on, so the cursor must be on the right
    // invoice when a line is added.
    dd->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Detail()->fieldByName(QStringLiteral("IdSpatiu"))->value());
    dd->fieldByName(QStringLiteral("IdDocument"))->setValue(Detail()->fieldByName(QStringLiteral("IdDocument"))->value());
    dd->fieldByName(QStringLiteral("IdElemDocument"))->setAsInteger(GetNextId(QStringLiteral("ElemDocument")));
    // A discount percent is required by CheckDetailDetailRow; 0 meets that without typing.
    dd->fieldByName(QStringLiteral("ProcDisc"))->setAsInteger(0);
    dd->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(1);
}

void TFBODVI::DetailDetailBeforeEditDVI(ds::DataSet*) {}

void TFBODVI::DetailDetailIdProdusChange(ds::Field*)
{
    DetailDetail()->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(1);
}

void TFBODVI::CheckDetailDetail()
{
    const ds::DataSet* dd = DetailDetail();
    // A difference between the received and the document quantity needs a reason, and one made of
    // spaces does not count.
    if (MoneyOf(dd, "Cant") != MoneyOf(dd, "CantDoc") && dd->fieldByName(QStringLiteral("MotivDif"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti motivul diferentei"));
}

void TFBODVI::CheckDetailDetailRow()
{
    const ds::DataSet* dd = DetailDetail();
    // The order here is the order of the messages: the first field found empty stops the check, so
    // the user is asked for one thing at a time.
    const std::pair<const char*, const char*> required[] = {
        {"CantDoc", "Introduceti cantitatea din document!"}, {"Cant", "Introduceti cantitatea reala!"},
        {"PretDoc", "Introduceti pretul produsului!"},      {"BBD", "Introduceti BBD-ul!"},
        {"Lot", "Introduceti Lot-ul!"},                       {"ProcDisc", "Introduceti procentul de discount!"}};
    for (const auto& r : required) {
        const ds::Field* f = dd->fieldByName(QString::fromLatin1(r.first));
        // Blank text counts as empty only for string fields, for example a lot made of spaces.
        // Numbers and dates are tested for null alone, so a 0 is left to the field's own
        // validation.
        if (f->isNull() || (f->dataType() == db::FieldType::String && f->asString().trimmed().isEmpty()))
            RaiseError(QString::fromLatin1(r.second));
    }
}

void TFBODVI::LinePositiveValidate(ds::Field* Sender)
{
    // Shared rule for quantities: 0 is refused along with negative values, while an empty value is
    // left to CheckDetailDetailRow.
    if (!Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
}

void TFBODVI::LinePriceValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti un pret pozitiv!"));
}

void TFBODVI::LinePercentValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && (Sender->asMoney() < Money() || Sender->asMoney() > Hundred))
        RaiseError(QStringLiteral("Introduceti un numar de la 0 la 100!"));
}

void TFBODVI::LineBBDValidate(ds::Field* Sender)
{
    // The expiry date must be after today; today itself is refused, while the document dates above
    // accept it.
    if (!Sender->isNull() && Sender->asDateTime().date() <= GetServerDate())
        RaiseError(QStringLiteral("Introduceti un BBD mai mare decat ziua curenta!"));
}

void TFBODVI::DetailDetailCalcFields(ds::DataSet* dd)
{
    // The same base as the customs amounts: the quantity on the document at the discounted price,
    // whatever was really received.
    dd->fieldByName(QStringLiteral("Valoare"))->setAsMoney(Mul(MoneyOf(dd, "CantDoc"), MoneyOf(dd, "PretCuDisc")));
}

// ------------------------------------------------------------------ totals

void TFBODVI::RecalcDetailDetailTotals()
{
    // A frozen declaration at rest keeps its stored amounts. One being confirmed is frozen too but
    // still in edit, and that one must be recalculated, hence the test of the state.
    if (Frozen() && Master()->state() == ds::DataSetState::Browse)
        return;
    documents::GuardScope open(InternalChange);
    TFBOMasterDetailDetail::RecalcDetailDetailTotals();
    // A line still in edit after the pass is posted while the guard is up, so that this post too
    // runs as an internal change.
    PostIfEditing(*DetailDetail());
}

void TFBODVI::BeginDetailDetailTotals()
{
    // The three sums belong to one invoice and must start from zero for each pass, or the previous
    // invoice's amounts would be added in.
    m_net = m_vat = m_discount = Money();
}

void TFBODVI::AddDetailDetailRowToTotals()
{
    ds::DataSet* dd = DetailDetail();
    const ds::DataSet* d = Detail();
    const Money quantity = MoneyOf(dd, "CantDoc");
    // The line's own discount and the invoice's discount both enter the price, each with its flag
    // for whether it is already in the price. Changing either on the invoice therefore calls for a
    // new pass over its lines.
    const purchasing::LinePricing p =
        purchasing::PriceLine(quantity, MoneyOf(dd, "PretDoc"), MoneyOf(dd, "ProcDisc"), IntOf(d, "IsDiscInPret") == 1,
                              MoneyOf(d, "ProcDiscFact"), IntOf(d, "IsDiscFactInPret") == 1, true);
    // Written before the customs amounts are worked out, because CustomsPart reads PretCuDisc back
    // from the line; moved below, it would use the old price.
    dd->fieldByName(QStringLiteral("PretCuDisc"))->setAsMoney(p.pretCuDisc);
    dd->fieldByName(QStringLiteral("PretFaraDisc"))->setAsMoney(p.pretFaraDisc);
    // The import VAT is paid at customs on the value with its duty and
    // commission.
    const Money commission = CustomsPart(dd, "ProcComisionVamal");
    const Money duty = CustomsPart(dd, "ProcTaxaVamala");
    m_net += p.net;
    // With a net of 200.00, a commission of 1 percent (2.00) and a duty of 10 percent (20.00), a
    // VAT of 20 percent is taken on 222.00 and gives 44.40.
    m_vat += MulDiv(MoneyOf(dd, "ProcTVA"), p.net + commission + duty, Hundred);
    m_discount += p.discount;
    dd->post();
}

void TFBODVI::WriteDetailDetailTotals()
{
    ds::DataSet* d = Detail();
    // The invoice is put in edit and left so; CheckDetailDetailRows and AfterDetailEdit post it
    // later.
    EditIfBrowse(*d);
    d->fieldByName(QStringLiteral("BazaImpozitare"))->setAsMoney(m_net);
    d->fieldByName(QStringLiteral("ValTVA"))->setAsMoney(m_vat);
    // The supplier is paid the net value: the VAT goes to customs.
    d->fieldByName(QStringLiteral("ValDePlata"))->setAsMoney(m_net);
    d->fieldByName(QStringLiteral("RestDePlata"))->setAsMoney(m_net);
    d->fieldByName(QStringLiteral("ValDiscTot"))->setAsMoney(m_discount);
}

void TFBODVI::CheckDetailDetailRows()
{
    TFBOMasterDetailDetail::CheckDetailDetailRows();
    BOManager_MD_OnCheckDetail();
    // The amounts are worked out again before the comparison, since ValDePlata comes from this
    // pass and could otherwise be older than the lines. The invoice is posted last, so one that
    // fails the tolerance is not posted here.
    RecalcDetailDetailTotals();
    ds::DataSet* d = Detail();
    purchasing::CheckTolerance(MoneyOf(d, "ValDocument"), MoneyOf(d, "ValDePlata"),
                               QStringLiteral("Diferenta dintre valoare calculata si cea de pe factura nu poate sa depaseasca %s"));
    PostIfEditing(*d);
}

void TFBODVI::AfterDetailEdit()
{
    // As in the recalculation: a frozen declaration at rest keeps its totals, one being confirmed
    // gets them anew.
    if (Frozen() && Master()->state() == ds::DataSetState::Browse)
        return;
    ds::DataSet* dd = DetailDetail();
    ds::DataSet* d = Detail();
    // Posted before the loops below move the cursor, so that the sums read the invoice's new
    // amounts.
    PostIfEditing(*d);
    Money duty, commission, invoices;
    const QString filter = dd->filter();
    const bool filtered = dd->filtered();
    // Duty and commission are summed over the lines of all invoices, so the filter on the current
    // invoice is lifted and then restored.
    dd->setFiltered(false);
    for (dd->first(); !dd->eof(); dd->next()) {
        duty += CustomsPart(dd, "ProcTaxaVamala");
        commission += CustomsPart(dd, "ProcComisionVamal");
    }
    dd->setFilter(filter);
    dd->setFiltered(filtered);
    const int here = d->recNo();
    for (d->first(); !d->eof(); d->next())
        invoices += MoneyOf(d, "ValDePlata");
    // With no invoices there is no record to go back to and the totals are written as 0.
    if (here > 0)
        d->setRecNo(here);
    ds::DataSet* m = Master();
    // The declaration is left in edit with the new totals; this method does not post it.
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("TaxeVamale"))->setAsMoney(duty);
    m->fieldByName(QStringLiteral("ComisionVamal"))->setAsMoney(commission);
    m->fieldByName(QStringLiteral("ValTotFacturi"))->setAsMoney(invoices);
}

// ------------------------------------------------------------------ save

void TFBODVI::CheckBeforeUpdates()
{
    ds::DataSet* m = Master();
    // A draft may be saved with values that do not agree yet; the comparisons below hold only for
    // confirmation.
    if (!documents::FlagSet(m, "IsConfirmat"))
        return;
    purchasing::CheckTolerance(MoneyOf(m, "ValDocument"), MoneyOf(m, "ValTotFacturi"),
                               QStringLiteral("Diferenta dintre valoare calculata si cea de pe DVI nu poate sa depaseasca %s"));
    ds::DataSet* d = Detail();
    // Transport is compared exactly, with no tolerance: 100.00 on the declaration against 60.00
    // and 39.99 on the invoices is refused.
    Money transport;
    for (d->first(); !d->eof(); d->next())
        transport += MoneyOf(d, "ValTransport");
    if (transport != MoneyOf(m, "ValTransport"))
        RaiseError(QStringLiteral("Valoarea de transport de pe DVI nu este egala cu valoarea transportului de pe facturi!"));
    // The flags go down to the invoices only after both checks have passed, so a refused
    // confirmation leaves them unmarked. The later steps rely on the invoices having the
    // declaration's state.
    for (d->first(); !d->eof(); d->next()) {
        EditIfBrowse(*d);
        d->fieldByName(QStringLiteral("IsConfirmat"))->setValue(m->fieldByName(QStringLiteral("IsConfirmat"))->value());
        d->fieldByName(QStringLiteral("IsAnulat"))->setValue(m->fieldByName(QStringLiteral("IsAnulat"))->value());
        d->post();
    }
}

void TFBODVI::BOManager__BeforeUpdatesTran()
{
    ds::DataSet* m = Master();
    if (!documents::FlagSet(m, "IsConfirmat"))
        return;
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("DataConfirmare"))->setValue(GetServerDateTime());
    // A number already given is kept; a new one is drawn only when there is none, so saving a
    // confirmed declaration again uses up no number.
    if (m->fieldByName(QStringLiteral("Numar"))->isNull())
        m->fieldByName(QStringLiteral("Numar"))->setAsString(QString::number(GetNextDocNumber(QStringLiteral("DVI"))));
    m->post();
    ds::DataSet* d = Detail();
    // The invoices get their own confirmation time, and their numbers come from a separate
    // counter, under the same rule that an existing number stays.
    for (d->first(); !d->eof(); d->next()) {
        EditIfBrowse(*d);
        d->fieldByName(QStringLiteral("DataConfirmare"))->setValue(GetServerDateTime());
        if (d->fieldByName(QStringLiteral("Numar"))->isNull())
            d->fieldByName(QStringLiteral("Numar"))->setAsString(QString::number(GetNextDocNumber(QStringLiteral("NumarFactFurnExt"))));
        d->post();
    }
}

void TFBODVI::CallOnDocument(db::Connection& con, const QString& procedure, const QVariant& spatiu, const QVariant& document)
{
    // The ids are passed as they come from a query row or from the caller, and the call runs on
    // the given connection, thus inside the transaction its caller opened.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@IdDocument"), document);
    con.callProcedure(procedure, p);
}

// Runs a step on one declaration in a single transaction. The update changes no value: it takes
// the row's lock, and its row count of 0 tells that the document is gone. The flag is then
// compared with the state the caller needs, true for Unconfirm and false for DeleteDocument, and a
// mismatch raises the caller's own message. The commit comes last, so an error in the step skips
// it.
void TFBODVI::OnLockedDeclaration(int spatiu, int declaration, bool confirmed, const QString& refusal,
                                  const std::function<void(db::Connection&, const db::Params&)>& step)
{
    DataModuleTransactionScope tran;
    db::Connection& con = RequireProgramConnection();
    const db::Params key = db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), declaration}});
    // The declaration's head first: a second session changing it waits
    // here, then its state is read again.
    if (con.execute(QStringLiteral("update _Document set IsConfirmat = IsConfirmat where IdSpatiu = :s and IdDocument = :d"), key) == 0)
        RaiseError(QStringLiteral("Documentul nu exista!"));
    // Read after the lock is taken, since the value on the screen may be older than another
    // session's change; an empty flag counts as not confirmed.
    if ((con.scalar(QStringLiteral("select IsConfirmat from _Document where IdSpatiu = :s and IdDocument = :d"), key).toInt() == 1)
        != confirmed)
        RaiseError(refusal);
    step(con, key);
    tran.commit();
}

bool TFBODVI::Unconfirm()
{
    ds::DataSet* m = Master();
    // False means nothing was done, for want of a document or because the user said no; a state
    // that does not allow the step raises an error instead.
    if (!m->isActive() || m->isEmpty() || m->fieldByName(QStringLiteral("IdDocument"))->isNull())
        return false;
    if (!documents::FlagSet(m, "IsConfirmat"))
        RaiseError(QStringLiteral("Documentul nu este confirmat!"));
    if (documents::FlagSet(m, "IsAnulat"))
        RaiseError(QStringLiteral("Documentul este anulat!"));
    // The step works on the database rows and the list is closed and opened again afterwards, so
    // edits not saved would take no part in it and be lost.
    if (HasChanges())
        RaiseError(QStringLiteral("Salvati sau renuntati la modificari inainte de deconfirmare!"));
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa deconfirmati documentul?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return false;
    // Copied now because the dataset is closed before they are needed again to find the
    // declaration.
    const int spatiu = m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger();
    const int declaration = m->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    OnLockedDeclaration(spatiu, declaration, true, QStringLiteral("Documentul nu este confirmat!"),
                        [&](db::Connection& con, const db::Params& key) {
        // Only the invoices that are confirmed are taken, so one that is not is left alone.
        const auto invoices = con.select(QStringLiteral(
            "select D.IdSpatiu, D.IdDocument from _DocumentXDocument X inner join _Document D on D.IdSpatiu = X.IdSpatiuChild "
            "and D.IdDocument = X.IdDocumentChild where X.IdSpatiu = :s and X.IdDocument = :d and D.IsConfirmat = 1 "
            "order by D.IdSpatiu, D.IdDocument"),
                                         key);
        // Each invoice gives its stock back (refused when some of it went
        // out), its notes and its supplier credit go; then the declaration.
        for (const auto& r : invoices.rows)
            CallOnDocument(con, QStringLiteral("_DeconfirmareDocument"), r[0], r[1]);
        CallOnDocument(con, QStringLiteral("_DeconfirmareDocument"), spatiu, declaration);
    });
    // The list read again, standing on the declaration.
    m->close();
    m->open();
    // When the reopened list does not hold the declaration, it is opened by its key, so the user
    // still ends on the same document.
    if (!m->locate(QStringLiteral("IdSpatiu;IdDocument"), QVariantList{spatiu, declaration}))
        OpenDocument(spatiu, declaration);
    SyncMasterDetail();
    TranslatedMessageDlg(QStringLiteral("Documentul s-a deconfirmat cu succes!"));
    return true;
}

bool TFBODVI::DeleteDocument()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || m->fieldByName(QStringLiteral("IdDocument"))->isNull())
        return false;
    // Only confirmation stands in the way: a cancelled declaration that is not confirmed can be
    // deleted. The same test is made again under the lock.
    if (documents::FlagSet(m, "IsConfirmat"))
        RaiseError(QStringLiteral("Documentul este confirmat si nu poate fi sters!"));
    if (HasChanges())
        RaiseError(QStringLiteral("Salvati sau renuntati la modificari inainte de stergere!"));
    if (TranslatedMessageDlg(QStringLiteral("Doriti stergerea definitiva a documentului?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return false;
    const int spatiu = m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger();
    const int declaration = m->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    OnLockedDeclaration(spatiu, declaration, false, QStringLiteral("Documentul este confirmat si nu poate fi sters!"),
                        [&](db::Connection& con, const db::Params& key) {
        // The links are read into memory before anything is deleted, because the deletions remove
        // the very rows this list is built from.
        const auto invoices = con.select(QStringLiteral("select IdSpatiuChild, IdDocumentChild from _DocumentXDocument "
                                                        "where IdSpatiu = :s and IdDocument = :d order by IdSpatiuChild, IdDocumentChild"),
                                         key);
        // Each invoice with its lines, its invoice rows and its link to
        // the declaration; then the declaration.
        auto deleteDocument = [&](const QVariant& s, const QVariant& d) {
            // The customs side of its lines first: the document's deletion
            // drops the lines before its kinds' steps could find these.
            con.execute(QStringLiteral("delete from _ElemDocumentVamal where IdSpatiu = :s and IdElemDocument in "
                                       "(select IdElemDocument from _ElemDocument where IdSpatiu = :s and IdDocument = :d)"),
                        db::params({{QStringLiteral("s"), s}, {QStringLiteral("d"), d}}));
            CallOnDocument(con, QStringLiteral("_DeleteDocument"), s, d);
        };
        for (const auto& r : invoices.rows)
            deleteDocument(r[0], r[1]);
        // The declaration's own customs row, the one GetMasterSQL joins, goes after the invoices
        // and before the document it belongs to.
        con.execute(QStringLiteral("delete from _DocumentVamal where IdSpatiu = :s and IdDocument = :d"), key);
        deleteDocument(spatiu, declaration);
    });
    // Opened again without looking for the declaration, which no longer exists; the lower levels
    // then follow wherever the list stands.
    m->close();
    m->open();
    SyncMasterDetail();
    TranslatedMessageDlg(QStringLiteral("Documentul s-a sters cu succes!"));
    return true;
}

void TFBODVI::BOManager__AfterUpdatesTran()
{
    // Two parts: every save makes sure the documents are registered at their location, and only a
    // confirmed declaration that is not cancelled goes on to be posted. The statements read the
    // stored tables, so they need the declaration, invoices and lines written first.
    db::Connection& con = RequireProgramConnection();
    const ds::DataSet* m = Master();
    // The declaration and its invoices are primary documents of their own
    // location.
    auto registerDocument = [&](const QVariant& s, const QVariant& id) {
        const db::Params key = db::params({{QStringLiteral("s"), s}, {QStringLiteral("d"), id}});
        // A document already registered is left alone, so saving it again adds no second row.
        if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = :s and IdDocument = :d"), key).toInt() > 0)
            return;
        db::Params p = key;
        p.set(QStringLiteral("id"), GetNextId(QStringLiteral("_C_DocXDocument")));
        // The location takes the same value as IdSpatiu, hence :s twice.
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:id, :s, :d, :s)"), p);
    };
    if (m->isActive() && !m->isEmpty())
        registerDocument(m->fieldByName(QStringLiteral("IdSpatiu"))->value(), m->fieldByName(QStringLiteral("IdDocument"))->value());
    ds::DataSet* d = Detail();
    if (!d->isActive())
        return;
    for (d->first(); !d->eof(); d->next())
        registerDocument(d->fieldByName(QStringLiteral("IdSpatiu"))->value(), d->fieldByName(QStringLiteral("IdDocument"))->value());
    if (!documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    // Each invoice is posted completely, from its transactions and stock to its accounts, before
    // the next one begins; the declaration follows after the last.
    for (d->first(); !d->eof(); d->next()) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), d->fieldByName(QStringLiteral("IdSpatiu"))->value());
        p.set(QStringLiteral("@IdDocument"), d->fieldByName(QStringLiteral("IdDocument"))->value());
        con.callProcedure(QStringLiteral("_DoTranDoc"), p);
        con.callProcedure(QStringLiteral("_DoStocTranIn"), p);
        // A copy, because @Sens and @Tip belong to this call alone; p keeps just the two ids and
        // serves again for the accounting call, with another @Tip.
        db::Params credit = p;
        credit.set(QStringLiteral("@Sens"), 1);
        credit.set(QStringLiteral("@Tip"), QStringLiteral("F"));
        con.callProcedure(QStringLiteral("_SaveCreditDocumentIntrare"), credit);
        // The invoice posts its goods against the supplier: its lines'
        // values in lei at the declaration's rate (the cost with the duty
        // and commission, the import VAT on the three), as its posting
        // source and its lists read them.
        const db::Params key = db::params({{QStringLiteral("s"), p.value(QStringLiteral("@IdSpatiu"))},
                                           {QStringLiteral("d"), p.value(QStringLiteral("@IdDocument"))}});
        // Values left from an earlier confirmation are removed first, so that posting an invoice
        // again replaces them and does not double them.
        con.execute(QStringLiteral("delete from _ElemDocumentValoare where IdSpatiu = :s and IdElemDocument in "
                                   "(select IdElemDocument from _ElemDocument where IdSpatiu = :s and IdDocument = :d)"),
                    key);
        // A line of 10 at 20.00, rate 4.50, duty 10, commission 1 and VAT 20 percent gives Valoare
        // 900.00, ValCost 200.00 * 111 * 4.50 / 100 = 999.00 and ValTVA 20 * 200.00 * 111 * 4.50 /
        // 10000 = 199.80. The 10000 divides out two percentages. A line without a customs row
        // counts with 0 duty and 0 commission.
        con.execute(QStringLiteral(
                        "insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                        "select E.IdSpatiu, E.IdElemDocument, E.CantDoc * E.PretCuDisc * D.Curs, "
                        "E.ProcTVA * E.CantDoc * E.PretCuDisc * (100 + coalesce(V.ProcTaxaVamala, 0) "
                        "+ coalesce(V.ProcComisionVamal, 0)) * D.Curs / 10000.0, "
                        "E.CantDoc * E.PretCuDisc * (100 + coalesce(V.ProcTaxaVamala, 0) + coalesce(V.ProcComisionVamal, 0)) "
                        "* D.Curs / 100.0 "
                        "from _ElemDocument E inner join _Document D on D.IdSpatiu = E.IdSpatiu and D.IdDocument = E.IdDocument "
                        "left join _ElemDocumentVamal V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument "
                        "where E.IdSpatiu = :s and E.IdDocument = :d"),
                    key);
        db::Params post = p;
        post.set(QStringLiteral("@Tip"), QStringLiteral("D"));
        // Called after the insert above, because the posting reads the values just written.
        con.callProcedure(QStringLiteral("_C_ContareDocInTranFacturaIntrare"), post);
    }
    // The declaration posts its duty, commission and import VAT (its
    // posting source reads its invoices' lines through the links).
    db::Params post;
    // Fresh parameters with the declaration's own key; its posting uses another procedure than the
    // invoices' and runs once, after all of them.
    post.set(QStringLiteral("@IdSpatiu"), m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    post.set(QStringLiteral("@IdDocument"), m->fieldByName(QStringLiteral("IdDocument"))->value());
    post.set(QStringLiteral("@Tip"), QStringLiteral("D"));
    con.callProcedure(QStringLiteral("_C_ContareDocInTran"), post);
}

} // namespace pv

#include "moc_BODVI.cpp"
