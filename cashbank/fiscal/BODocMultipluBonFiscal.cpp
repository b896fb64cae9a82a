/*
 * Keeps a grid in which one master row is both a financial document and its single expense line. A
 * new row gets its ids and defaults, amount changes copy the paid value into the document's value,
 * and the check refuses incomplete rows. The month rows sit in one dataset, DocumentXActiune,
 * filtered to the current receipt, so code that moves the cursor must bring that filter along
 * before it touches them. On save, missing numbers are filled first, then the rows are registered
 * and posted in the transaction, and SavedFinancialDocuments carries the ids to the step that
 * hands them on.
 */
#include "cashbank/fiscal/BODocMultipluBonFiscal.h"
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "cashbank/CashBankRows.h"
#include "cashbank/database/CashIds.h"
#include "cashbank/fiscal/ReceiptLines.h"
#include "cashbank/multiple/BODocMultiplu.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/data/ClassRegistry.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/FormHostServices.h"
#include "masterdata/partners/FPartener.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/db/Connection.h"

namespace pv {

using namespace pv::cashbank;

namespace receipts {

// An empty amount counts as 0, so callers can compare without a null test. CheckReceipt asks
// isNull itself for ProcTVA, where empty and 0 mean different things.
Money moneyIn(ds::DataSet* d, const char* name)
{
    const ds::Field* f = F(d, name);
    return f->isNull() ? Money() : f->asMoney();
}

} // namespace receipts

TFBODocMultipluBonFiscal::TFBODocMultipluBonFiscal(QObject* owner) : TFBOMaster(owner) {}

TQivClientDataSet* TFBODocMultipluBonFiscal::DocumentXActiune() const
{
    return Component<TQivClientDataSet>(QStringLiteral("DocumentXActiune"));
}
TQivClientDataSet* TFBODocMultipluBonFiscal::Articole() const { return Component<TQivClientDataSet>(QStringLiteral("Articole")); }

void TFBODocMultipluBonFiscal::BOManager__OnInitializeDictionaryBon()
{
    for (ds::DataSet* list : {static_cast<ds::DataSet*>(Articole()), SharedList("Furnizor"), SharedList("TVAEx"),
                              SharedList("qTipDeductibilitate")}) {
        if (!list)
            continue;
        // Closing first makes an already open list read its rows again; open alone would leave it
        // as it was.
        list->close();
        list->open();
    }
    if (!DocumentXActiune()->isActive())
        DocumentXActiune()->open();
}

// ------------------------------------------------------------------ a new receipt

void TFBODocMultipluBonFiscal::BOManager_M_OnPutMasterIdBon()
{
    ds::DataSet* m = Master();
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    F(m, "IdSpatiu")->setAsInteger(documents::InstallationLocation());
    // The row is a document and its line at once, so it takes an id for both. The months filter
    // works on the document id, while SpreadOverMonths hands on the line id.
    F(m, "IdDocumentFinanciar")->setAsInteger(GetNextId(QStringLiteral("DocumentFinanciar")));
    F(m, "IdElemDocumentFinanciar")->setAsInteger(GetNextId(QStringLiteral("ElemDocumentFinanciar")));
    F(m, "IdTipDocument")->setAsInteger(KindFiscalReceiptCash);
    for (const char* flag : {"IsAnulat", "IsStornat", "IsAvans"})
        F(m, flag)->setAsInteger(0);
    // Stored confirmed and allocated to its own line.
    for (const char* flag : {"IsConfirmat", "IsAlocat", "SeContabilizeaza"})
        F(m, flag)->setAsInteger(1);
    F(m, "Sens")->setAsString(QStringLiteral("O"));
    if (TFBODictionary* dictionary = FBODictionary())
        F(m, "IdValuta")->setAsInteger(dictionary->GetRonCurrencyId());
    F(m, "Curs")->setAsMoney(Money::fromInt(1));
    F(m, "MomentOperare")->setValue(GetServerDateTime());
    F(m, "IdOperator")->setAsInteger(DictionaryUserId());
    const QDateTime today(GetServerDate(), QTime(0, 0));
    // A valid date from the new-document context wins over the server's date. The accounting date
    // is copied from this field, so it has to be set afterwards.
    F(m, "Data")->setValue(ctx && ctx->values.date.isValid() ? QDateTime(ctx->values.date, QTime(0, 0)) : today);
    F(m, "DataContabila")->setValue(F(m, "Data")->value());
    if (ctx && ctx->values.person != 0)
        F(m, "IdPersoana")->setAsInteger(ctx->values.person);
    if (ds::DataSet* types = SharedList("qTipDeductibilitate"))
        F(m, "IdTipDeductibilitate")->setValue(types->lookup(QStringLiteral("Cod"), QStringLiteral("100"), QStringLiteral("IdElemDic")));
    if (!DocumentXActiune()->isActive())
        DocumentXActiune()->open();
    // Runs once the document id is set, because the filter is built from it; earlier it would
    // select the months of id 0.
    ShowReceiptSpreading();
}

// ------------------------------------------------------------------ amounts and checks

void TFBODocMultipluBonFiscal::RecalculateReceipt(const QString& Changed)
{
    ds::DataSet* m = Master();
    // Has to come before the copies below, which take ValPlata as the recalculation left it: a
    // paid value of 119 gives a document value and an available value of 119.
    RecalculateArticleLine(m, Changed, m_guard);
    // The document is worth what the receipt paid.
    F(m, "ValDocument")->setValue(F(m, "ValPlata")->value());
    F(m, "ValDisponibila")->setValue(F(m, "ValPlata")->value());
}

void TFBODocMultipluBonFiscal::MasterAmountChange(ds::Field* Sender) { RecalculateReceipt(Sender->fieldName()); }

void TFBODocMultipluBonFiscal::MasterCodTVAChange(ds::Field* Sender) { TakeVatPercent(Master(), Sender); }

// Stops at the first rule broken, so the user sees one message at a time, in the order article,
// value, VAT, supplier.
void TFBODocMultipluBonFiscal::CheckReceipt()
{
    ds::DataSet* m = Master();
    if (F(m, "IdTipElement")->isNull())
        RaiseError(QStringLiteral("Introduceti articolul!"));
    // Refuses 0 and an empty value, which reads as 0; a negative value such as -50 passes.
    if (receipts::moneyIn(m, "Valoare").isZero())
        RaiseError(QStringLiteral("Introduceti o valoare diferita de 0!"));
    // An empty percentage means that no VAT option was chosen, while a percentage of 0 is a valid
    // choice and passes.
    if (F(m, "ProcTVA")->isNull())
        RaiseError(QStringLiteral("Introduceti optiunea TVA!"));
    // A receipt without VAT needs no supplier.
    if (receipts::moneyIn(m, "ProcTVA") > Money() && F(m, "IdPartener")->isNull())
        RaiseError(QStringLiteral("Introduceti partenerul!"));
}

void TFBODocMultipluBonFiscal::BOManager_M_OnCheckMasterBon() { CheckReceipt(); }

// ------------------------------------------------------------------ the spread over months

void TFBODocMultipluBonFiscal::MasterAfterScroll(ds::DataSet* DataSet)
{
    // Loops that disable the controls do not refilter the months at each row they pass. Those that
    // need the months call ShowReceiptSpreading themselves.
    if (!DataSet->controlsDisabled())
        ShowReceiptSpreading();
}

void TFBODocMultipluBonFiscal::ShowReceiptSpreading()
{
    TQivClientDataSet* actions = DocumentXActiune();
    ds::DataSet* m = Master();
    // Receipt 512 gives "IdDocPrimar = 512"; without a row or an id the filter asks for 0.
    const QString filter = QStringLiteral("IdDocPrimar = %1")
                               .arg(hasRow(m) && !F(m, "IdDocumentFinanciar")->isNull() ? F(m, "IdDocumentFinanciar")->asInteger() : 0);
    // Skips the refiltering when the right months are already shown, so callers may call this
    // freely before they use the rows.
    if (actions->filtered() && actions->filter() == filter)
        return;
    actions->setFilter(filter);
    actions->setFiltered(true);
}

void TFBODocMultipluBonFiscal::SpreadOverMonths(int Months, const QDate& Start)
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    ShowReceiptSpreading();
    const Money value = receipts::moneyIn(m, "Valoare");
    // The date is demanded just when there is something to spread; with a zero value or zero
    // months the call goes on without it.
    if (!value.isZero() && Months > 0 && F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    SpreadLineOverMonths(DocumentXActiune(), m, F(m, "IdElemDocumentFinanciar")->value(), value, Months, Start);
}

void TFBODocMultipluBonFiscal::CheckSpreadTotal()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    ShowReceiptSpreading();
    // The qualification is needed: inside the class the plain name finds this method, which hides
    // the free function. The two messages cover a total above and a total below the receipt's
    // value.
    cashbank::CheckSpreadTotal(DocumentXActiune(), receipts::moneyIn(m, "Valoare"),
                               QStringLiteral("Valoarea alocata este mai mare decat valoarea documentului!"),
                               QStringLiteral("Valoarea alocata este mai mica decat valoarea documentului!"));
}

void TFBODocMultipluBonFiscal::SpreadLikeCurrent()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    PostIfEditing(*m);
    ShowReceiptSpreading();
    // Counted while the filter still stands on the current receipt; once the loop moves, the
    // dataset shows another receipt's months. With 3 rows here, a receipt dated 10 March is spread
    // over 3 months with 10 March as its start.
    const int months = DocumentXActiune()->recordCount();
    const int current = m->recNo();
    // Also keeps MasterAfterScroll from refiltering, which is why the filter is set by hand inside
    // the loop and again after it.
    m->disableControls();
    try {
        for (m->first(); !m->eof(); m->next()) {
            if (m->recNo() == current)
                continue;
            ShowReceiptSpreading();
            SpreadOverMonths(months, F(m, "Data")->asDateTime().date());
            // An error here or in the spreading, such as a missing date, ends the loop; the
            // receipts already passed keep their new months.
            CheckSpreadTotal();
        }
    } catch (...) {
        // The cursor goes back before the error travels on, and the months must follow by hand
        // because the scroll handler was silent during the move.
        m->setRecNo(current);
        m->enableControls();
        ShowReceiptSpreading();
        throw;
    }
    m->setRecNo(current);
    m->enableControls();
    ShowReceiptSpreading();
}

// ------------------------------------------------------------------ pickers

void TFBODocMultipluBonFiscal::PickSupplier(const QString& Typed)
{
    ds::DataSet* suppliers = SharedList("Furnizor");
    if (!suppliers || !hasRow(Master()))
        return;
    // The picker is kept between calls. The QPointer turns null if the dialog is destroyed, and a
    // new one is then made.
    if (!m_supplierPicker)
        m_supplierPicker = TFFLookupForm::Create2(this, true,
                                                  {MakeLookupFilter(QStringLiteral("Furnizor"), QStringLiteral("Furnizor")),
                                                   MakeLookupFilter(QStringLiteral("Cod fiscal"), QStringLiteral("CodFiscal"))},
                                                  QStringLiteral("Furnizor"), suppliers);
    // The kept picker is prepared on every call, so the button is looked up by name to avoid
    // adding it twice.
    if (!m_supplierPicker->findChild<QPushButton*>(QStringLiteral("btnCreazaNou")) && m_supplierPicker->TopPanel) {
        auto* create = new QPushButton(QStringLiteral("Creaza nou"), m_supplierPicker->TopPanel);
        create->setObjectName(QStringLiteral("btnCreazaNou"));
        create->setAutoDefault(false);
        if (auto* grid = qobject_cast<QGridLayout*>(m_supplierPicker->TopPanel->layout()))
            grid->addWidget(create, 0, grid->columnCount());
        QObject::connect(create, &QPushButton::clicked, this, [this] {
            // The click arrives from Qt's event loop, through which exceptions must not pass, so
            // errors are shown here.
            try {
                CreateSupplier();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
    }
    if (!Typed.isEmpty() && m_supplierPicker->edFiltrare1)
        m_supplierPicker->edFiltrare1->setText(Typed);
    const bool picked = RunModal(*m_supplierPicker) == QDialog::Accepted && hasRow(suppliers);
    // Read before the filter is lifted, since lifting it can change which supplier row is current.
    const QVariant firm = picked ? F(suppliers, "IdFirma")->value() : QVariant();
    // The list is shared, so the picker's filter is removed after a cancel too.
    suppliers->setFiltered(false);
    if (!picked)
        return;
    EditIfBrowse(*Master());
    F(Master(), "IdPartener")->setValue(firm);
}

void TFBODocMultipluBonFiscal::CreateSupplier()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    // The card is freed whatever happens.
    std::unique_ptr<TFFPartener> card(
        CreateByClassName<TFFPartener>(QStringLiteral("TFFPartener"), nullptr, QString()));
    card->Construct();
    card->SupplierMode = true;
    const QVariant current = F(m, "IdPartener")->value();
    // An empty supplier or an id of 0 opens the card for a new partner; any other id opens that
    // partner for editing.
    const QVariantList shown = current.isNull() || current.toInt() == 0 ? card->AddPartner() : card->EditPartner({current});
    const bool taken = card->result() == QDialog::Accepted && !shown.isEmpty() && !shown.first().isNull();
    // CreateSupplier runs while PickSupplier still waits for the picker. Closing it as rejected
    // makes PickSupplier return without writing, so it cannot replace the supplier set below with
    // the list's current row.
    if (m_supplierPicker)
        m_supplierPicker->CloseWith(QDialog::Rejected);
    if (ds::DataSet* suppliers = SharedList("Furnizor")) {
        // Read again even when the card was left, before that case returns, so the next picker
        // starts from fresh, unfiltered rows.
        suppliers->close();
        suppliers->open();
        suppliers->setFiltered(false);
    }
    if (!taken)
        return;
    EditIfBrowse(*m);
    F(m, "IdPartener")->setValue(shown.first());
}

void TFBODocMultipluBonFiscal::PickArticle()
{
    TQivClientDataSet* articles = Articole();
    if (!hasRow(Master()))
        return;
    if (!articles->isActive())
        articles->open();
    if (!m_articlePicker)
        m_articlePicker = TFFLookupForm::Create2(this, true,
                                                 {MakeLookupFilter(QStringLiteral("Denumire"), QStringLiteral("Nume")),
                                                  MakeLookupFilter(QStringLiteral("Cod"), QStringLiteral("Cod"))},
                                                 QStringLiteral("Articol"), articles);
    if (RunModal(*m_articlePicker) != QDialog::Accepted || !hasRow(articles))
        return;
    // The row enters edit mode after the pick is confirmed, so a cancelled picker leaves it
    // untouched.
    EditIfBrowse(*Master());
    F(Master(), "IdTipElement")->setValue(F(articles, "IdElemDic")->value());
}

// ------------------------------------------------------------------ the save

void TFBODocMultipluBonFiscal::BOManager__BeforeUpdatesBon()
{
    BOManager__BeforeUpdates();
    ds::DataSet* m = Master();
    // The row being typed must be posted before the steps below walk through the rows.
    PostIfEditing(*m);
    // The multiple documents' cost-centre question, kept by the receipts
    // (they take no split of their own: every receipt is asked about).
    AskForMissingCostCentres(m, [](int) { return false; });
    // A receipt without its printed number takes the kind's next one.
    m->disableControls();
    const int current = m->recNo();
    try {
        for (m->first(); !m->eof(); m->next()) {
            // Blanks alone count as no number: of "", "  " and "A12", the first two take the next
            // counter values and "A12" stays.
            if (!F(m, "Numar")->asString().trimmed().isEmpty())
                continue;
            m->edit();
            F(m, "Numar")->setAsString(QString::number(GetNextDocNumber(QStringLiteral("NrPlataBonfiscal"))));
            m->post();
        }
    } catch (...) {
        // Position and controls are restored on failure as well, otherwise the grid would stay
        // frozen on the row that failed.
        m->setRecNo(current);
        m->enableControls();
        throw;
    }
    m->setRecNo(current);
    m->enableControls();
}

void TFBODocMultipluBonFiscal::BOManager__AfterUpdatesTranBon()
{
    // Every receipt among the primary documents and posted, in the save's
    // transaction.
    db::Connection& con = RequireProgramConnection();
    ds::DataSet rows;
    // The clone has its own cursor, so walking it does not move the row the user is on.
    rows.cloneCursor(*Master(), true);
    // Emptied first, so the ids of an earlier save are not handed on again.
    SavedFinancialDocuments.clear();
    for (rows.first(); !rows.eof(); rows.next()) {
        const int spatiu = F(&rows, "IdSpatiu")->asInteger();
        const int id = F(&rows, "IdDocumentFinanciar")->asInteger();
        SavedFinancialDocuments << id;
        const db::Params key = db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), id}});
        // A receipt already registered is not inserted a second time, but it is still posted
        // below.
        if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = :s and IdDocumentFinanciar = :d"), key)
                .toInt()
            == 0) {
            db::Params p = key;
            p.set(QStringLiteral("x"), GetNextId(QStringLiteral("_C_DocXDocument")));
            con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, IdLocatie) "
                                       "values (:x, :s, :d, :s)"),
                        p);
        }
        db::Params post;
        post.set(QStringLiteral("@IdSpatiu"), spatiu);
        post.set(QStringLiteral("@IdDocument"), id);
        post.set(QStringLiteral("@Tip"), QStringLiteral("DF"));
        post.set(QStringLiteral("@External"), 0);
        post.set(QStringLiteral("@Flag"), 100);
        con.callProcedure(QStringLiteral("_C_ContareDocInTran"), post);
    }
}

void TFBODocMultipluBonFiscal::BOManager__AfterUpdatesBon()
{
    // Uses the list filled by BOManager__AfterUpdatesTranBon, so it has to run after that step.
    for (int id : SavedFinancialDocuments)
        payments::NewDocumentContext::DocumentSaved(id);
}

} // namespace pv

#include "moc_BODocMultipluBonFiscal.cpp"
