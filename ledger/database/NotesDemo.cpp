// The demo company's accounting notes: the type of the notes entered by
// hand and one supplier invoice posted by hand, so the notes screen has a
// note to show.

#include "ledger/database/NoteProcedures.h"

#include <QDate>

#include "ledger/database/NoteWriter.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "platform/db/Connection.h"

namespace pv::ledger {

void LoadNotesDemo(db::Connection& con)
{
    // The type's key keeps clear of the first keys the types' screen gives.
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "select coalesce(max(IdTipDocumentContabil), 0) + 1000, 'NC', '== NC_DIVERSE ==', 1 "
                               "from _C_TipDocumentContabil where not exists (select 1 from _C_TipDocumentContabil "
                               "where Denumire = '== NC_DIVERSE ==')"));
    const QVariant type = con.scalar(QStringLiteral("select IdTipDocumentContabil from _C_TipDocumentContabil "
                                                    "where Denumire = '== NC_DIVERSE =='"));
    const auto account = [&](const char* symbol) {
        return con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = :S"),
                          db::params({{QStringLiteral("S"), QString::fromLatin1(symbol)}}))
            .toInt();
    };
    const int goods = account("371");
    const int vat = account("4426");
    const int supplier = account("401.00001");
    if (goods == 0 || vat == 0 || supplier == 0)
        return; // a chart without these accounts gets no demo note
    NoteHeader h;
    h.IdSpatiu = -1;
    h.Data = con.serverTime().date();
    h.DocumentNumber = QStringLiteral("F-1001");
    h.IdTipDocumentContabil = type.toInt();
    h.IdPersoana = 1;
    h.IsGenerated = 0;
    h.Comment = QStringLiteral("Factura furnizor marfa");
    NoteLine merchandise;
    merchandise.IdDebitAccount = goods;
    merchandise.Value = Money::fromInt(1000);
    merchandise.Explicatie = QStringLiteral("Marfa");
    NoteLine tax;
    tax.IdDebitAccount = vat;
    // The invoice's VAT at the standard rate in force on the note's day.
    tax.Value = Money::fromInt(10 * StandardVatRate(h.Data));
    tax.CodTVA = QString();
    tax.Explicatie = QStringLiteral("TVA deductibila");
    NoteLine payable;
    payable.IdCreditAccount = supplier;
    payable.Value = merchandise.Value + tax.Value;
    NoteWriter(con).Write(h, {merchandise, tax, payable});
}

} // namespace pv::ledger
