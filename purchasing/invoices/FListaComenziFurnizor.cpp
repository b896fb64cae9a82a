/*
 * Lists a supplier's order lines, or its delivery-note lines, and adds the current one to an
 * invoice each time the user asks. Setup or SetupDeliveryNotes hands over the invoice and the
 * lines; the second also sets the flag that OnAdd reads to choose which add routine runs. FormShow
 * prepares the columns of the given dataset before the base form is shown.
 */
#include "purchasing/invoices/FListaComenziFurnizor.h"

#include "framework/data/QivError.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DataSource.h"
#include "purchasing/invoices/BOFacturaIntrareAlte.h"
#include "purchasing/invoices/SupplierOrderLines.h"

namespace pv {

TFFListaComenziFurnizor::TFFListaComenziFurnizor(QObject* owner) : TFFLookupForm(owner)
{
    setObjectName(QStringLiteral("FFListaComenziFurnizor"));
    setWindowTitle(QStringLiteral("Comenzi furnizor"));
    UseOneFilter(QStringLiteral("Produs"), QStringLiteral("Nume"), false);
    OnAdd = [this](QObject*) {
        if (!m_invoice)
            return;
        // EAbort ends an add quietly; other errors go to the form host's handler.
        try {
            if (m_deliveryNotes)
                m_invoice->AddLineFromDeliveryNote();
            else
                purchasing::AddLineFromSupplierOrder(m_invoice);
        } catch (const EAbort&) {
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    };
}

void TFFListaComenziFurnizor::Setup(TFBOFacturaIntrareAlte* Invoice, ds::DataSet* Lines)
{
    m_invoice = Invoice;
    dsLookup->setDataSet(Lines);
    LoadLayoutsQuietly();
}

// Name, title and filter change before Setup, which ends by loading the layouts. The flag is not
// cleared again, so a form set up here stays a delivery-note list.
void TFFListaComenziFurnizor::SetupDeliveryNotes(TFBOFacturaIntrareAlte* Invoice, ds::DataSet* Lines)
{
    setObjectName(QStringLiteral("FFListaAvize"));
    setWindowTitle(QStringLiteral("Lista avize"));
    UseOneFilter(QStringLiteral("Lista avize"), QStringLiteral("Nume"), false);
    m_deliveryNotes = true;
    Setup(Invoice, Lines);
}

void TFFListaComenziFurnizor::FormShow()
{
    // The list is read again before each showing: its columns are named
    // for the user, the keys kept out of sight.
    if (ds::DataSet* lines = dsLookup->dataSet(); lines && lines->isActive()) {
        // A column the current dataset lacks is skipped, so the same labels serve both lists.
        for (const auto& [field, label] : {std::pair{"Nume", "Produs"}, std::pair{"Cantitate", "Cantitate"}, std::pair{"Pret", "Pret"},
                                           std::pair{"NumarComanda", "Numar comanda"}, std::pair{"DataComanda", "Data comanda"}})
            if (ds::Field* f = lines->findField(QString::fromLatin1(field)))
                f->setDisplayLabel(QString::fromLatin1(label));
        // Hidden keys stay in the dataset and can still be read from the current row.
        for (const char* key : {"IdProdus", "IdElemComandaFurnizor", "IdComandaFurnizor", "IdSpatiu", "IdElemDocument",
                                "IdElemDocumentSpatiu"})
            if (ds::Field* f = lines->findField(QString::fromLatin1(key)))
                f->setVisible(false);
    }
    TFFLookupForm::FormShow();
}

} // namespace pv

#include "moc_FListaComenziFurnizor.cpp"
