/*
 * Keeps a purchase and the payment made for it in one master row, so defaults, checks and totals
 * all write there. Lines come from a service picker, are checked for product, quantity and price,
 * and are summed into m_net and m_vat, which ResetTotals must clear before the rows are added and
 * WriteTotals puts on the master. A change handler then carries the total to the payment's own
 * fields. The list of settlements depends on the master's employee, so it is reread with the
 * dictionaries and in the go-to-detail event.
 */
#include "cashbank/expenses/BODocAngajat.h"

#include "cashbank/CashBankRows.h"
#include "cashbank/database/CashIds.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"

namespace pv {

using namespace pv::cashbank;

namespace employeeDoc {

// The operation of an employee's payment of a document he bought.
constexpr int PaidByEmployee = -120021;

} // namespace employeeDoc

TFBODocAngajat::TFBODocAngajat(QObject* owner) : TFBODocIn(owner) {}

QString TFBODocAngajat::GetMasterSQL()
{
    return oneDocumentSql(qMaster()->SQL().join(QLatin1Char('\n')), QStringLiteral("where D.IdTipTran"),
                          QStringLiteral("where D.IdSpatiu = %d and D.IdDocument = %d"));
}

void TFBODocAngajat::BOManager__OnInitializeDictionaryAngajat()
{
    // The inherited lists are loaded first. The ones below are closed before opening so that they
    // are read again and show rows added since.
    BOManager__OnInitializeDictionary();
    for (const char* name : {"Servici", "qFurnizorServicii"}) {
        auto* list = Component<ds::DataSet>(QLatin1String(name));
        list->close();
        list->open();
    }
    // A shared lookup may be absent; the cast then gives null and the list is skipped.
    for (const char* name : {"PunctLucruText", "Salariat"})
        if (auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QLatin1String(name)))) {
            list->close();
            list->open();
        }
    ReadSettlements();
}

void TFBODocAngajat::ReadSettlements()
{
    // The open settlements of the document's employee (of all of them
    // while none is chosen).
    auto* settlements = Component<ds::DataSet>(QStringLiteral("qAvans"));
    // The set must be closed before its parameter changes, since the new value takes effect only
    // when the query is opened again.
    settlements->close();
    settlements->paramByName(QStringLiteral("IdPersoana")).value =
        hasRow(Master()) && !F(Master(), "IdPersoana")->isNull() ? F(Master(), "IdPersoana")->value() : QVariant(0);
    if (ProgramConnection())
        settlements->open();
}

// ------------------------------------------------------------------ a new document

void TFBODocAngajat::BOManager_M_OnPutMasterIdAngajat()
{
    // The inherited defaults come first, so the values set below win where both write the same
    // field.
    BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    // The payment half needs a number of its own, taken from the financial documents' counter,
    // because IdDocument identifies only the purchase.
    F(m, "IdDocumentFinanciar")->setAsInteger(GetNextId(QStringLiteral("DocumentFinanciar")));
    F(m, "IdTipDocument")->setAsInteger(KindEmployeeExpensePayment);
    for (const char* flag : {"IsAnulat", "IsConfirmat", "IsAlocat", "IsStornat", "IsAvans"})
        F(m, flag)->setAsInteger(0);
    F(m, "SeContabilizeaza")->setAsInteger(1);
    F(m, "MomentOperare")->setValue(GetServerDateTime());
    F(m, "Sens")->setAsString(QStringLiteral("O"));
    if (TFBODictionary* dictionary = FBODictionary())
        F(m, "IdValuta")->setAsInteger(dictionary->GetRonCurrencyId());
    F(m, "Curs")->setAsMoney(Money::fromInt(1));
    // The server's day at midnight, so that a wrong workstation clock cannot date the document.
    // All three dates start equal.
    const QDateTime today(GetServerDate(), QTime(0, 0));
    for (const char* date : {"Data", "DataContabila", "DataDocument"})
        F(m, date)->setValue(today);
    F(m, "IdTipOperatie")->setAsInteger(employeeDoc::PaidByEmployee);
}

// ------------------------------------------------------------------ lines

void TFBODocAngajat::BOManager_MD_OnAddDetailAngajat()
{
    ds::DataSet* services = Component<ds::DataSet>(QStringLiteral("Servici"));
    services->close();
    services->open();
    // The picker is built once and reused. The QPointer turns null if the form is destroyed, and
    // the next call then builds another.
    if (!m_servicePicker)
        m_servicePicker = TFFLookupForm::Create1(this, true, QStringLiteral("Produs"), Translate(QStringLiteral("Servici")), services);
    // Leaving here, before the append, means that a cancelled choice or an empty list adds no
    // blank line.
    if (RunModal(*m_servicePicker) != QDialog::Accepted || services->isEmpty())
        return;
    ds::DataSet* d = Detail();
    {
        // The guard covers the append alone; the inner braces release it before the fields are
        // filled.
        documents::GuardScope guard(LineEditGuard);
        d->append();
    }
    F(d, "IdDocument")->setValue(F(Master(), "IdDocument")->value());
    F(d, "IdSpatiu")->setValue(F(Master(), "IdSpatiu")->value());
    F(d, "IdProdus")->setValue(F(services, "IdProdus")->value());
    F(d, "Produs")->setValue(F(services, "Produs")->value());
    F(d, "ProcTVA")->setValue(F(services, "ProcTVA")->value());
}

void TFBODocAngajat::BOManager_MD_OnPutDetailIdAngajat()
{
    BOManager_MD_OnPutDetailId();
    ds::DataSet* d = Detail();
    F(d, "ProcDisc")->setAsMoney(Money());
    // A new line starts with quantity 1, which already passes the quantity check, so only the
    // price is left to type.
    F(d, "CantDoc")->setAsMoney(Money::fromInt(1));
}

void TFBODocAngajat::BOManager_MD_OnCheckDetailAngajat()
{
    ds::DataSet* d = Detail();
    if (F(d, "IdProdus")->isNull())
        RaiseError(QStringLiteral("Introduceti produsul!"));
    if (F(d, "CantDoc")->isNull() || F(d, "CantDoc")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
    if (F(d, "PretDoc")->isNull() || F(d, "PretDoc")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introducetiun pret pozitiv!"));
}

void TFBODocAngajat::DetailPretDocChangeAngajat(ds::Field* Sender)
{
    // No discount applies to these lines, so both prices take the typed one: 50 gives 50 with
    // discount and 50 without.
    DetailPretDocChange(Sender);
    ds::DataSet* d = Detail();
    F(d, "PretCuDisc")->setValue(Sender->value());
    F(d, "PretFaraDisc")->setValue(Sender->value());
}

void TFBODocAngajat::BOManager_MD_OnGoToDetailAngajat()
{
    BOManager_MD_OnGoToDetail();
    ReadSettlements();
}

// ------------------------------------------------------------------ totals

void TFBODocAngajat::ResetTotals()
{
    m_net = Money();
    m_vat = Money();
}

void TFBODocAngajat::AddRowToTotals()
{
    ds::DataSet* d = Detail();
    if (F(d, "CantDoc")->isNull() || F(d, "CantDoc")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
    // A line without a price counts as 0 instead of stopping the totals. Quantity 2 at price 50
    // gives 100 net; with ProcTVA 19 the VAT is 19 * 100 / 100 = 19, and WriteTotals puts 119 on
    // the document.
    const Money value = (F(d, "PretDoc")->isNull() ? Money() : F(d, "PretDoc")->asMoney()) * F(d, "CantDoc")->asMoney();
    m_net += value;
    if (!F(d, "ProcTVA")->isNull())
        m_vat += F(d, "ProcTVA")->asMoney() * value / Money::fromInt(100);
}

void TFBODocAngajat::WriteTotals()
{
    // A field can be set only while the row is being edited, so a master that is merely browsed is
    // put in edit first.
    EditIfBrowse(*Master());
    F(Master(), "ValDocument")->setAsMoney(m_net + m_vat);
}

void TFBODocAngajat::MasterValDocumentChange(ds::Field* Sender)
{
    // The payment is used whole by the document it pays.
    F(Master(), "Valoare")->setValue(Sender->value());
    F(Master(), "ValDisponibila")->setAsMoney(Money());
}

void TFBODocAngajat::MasterIdPersoanaValidate(ds::Field* Sender)
{
    // The settlements are listed by employee, so one already chosen ties the document to its
    // employee and must be taken off before another is picked.
    if (!Sender->isNull() && !F(Master(), "IdDecont")->isNull())
        RaiseError(QStringLiteral("Nu puteti modifica salariatul daca aveti asociat avans!"));
}

} // namespace pv

#include "moc_BODocAngajat.cpp"
