/*
 * Gives a test a partner of its own whose invoices and payments reach the database without passing
 * through a screen. Constructing PartnerNotes inserts the partner row, and the tests pass
 * different ids so that their notes do not mix. The invoice and payment helpers each fix one pair
 * of accounts and go through note(), which turns symbols into account ids and hands header and
 * entries to NoteWriter.
 */
#pragma once
// A partner of its own with payment and invoice notes written straight
// into the demo company, for the allocation and compensation tests.

#include <QDate>
#include <QList>

#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"
#include "tests/ledger/notes/NoteFixture.h"

namespace pv::test {

class PartnerNotes {
public:
    PartnerNotes(pv::db::Connection& con, int partner) : Partner(partner), m_con(con)
    {
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv) values (:Id, :Nume, 1)"),
                    pv::db::params({{QStringLiteral("Id"), partner},
                                    {QStringLiteral("Nume"), QStringLiteral("Partener %1 SRL").arg(partner)}}));
    }

    const int Partner;

    int account(const char* symbol)
    {
        return m_con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = :S"),
                            pv::db::params({{QStringLiteral("S"), QString::fromLatin1(symbol)}}))
            .toInt();
    }

    // A note of the partner dated `day` days into this month, of entries
    // (debit symbol, credit symbol, value).
    int note(const QString& number, int day, const QList<std::tuple<const char*, const char*, qint64>>& entries)
    {
        pv::ledger::NoteHeader h;
        h.IdSpatiu = -1;
        const QDate today = m_con.serverTime().date();
        // Counting starts from the first of the month, so day 0 is the 1st and day 27 the 28th; a
        // day beyond the month's length rolls over into the next month.
        h.Data = QDate(today.year(), today.month(), 1).addDays(day);
        h.DocumentNumber = number;
        h.IdTipDocumentContabil = m_con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from "
                                                              "_C_TipDocumentContabil where IdTipDocumentContabil > 0"))
                                      .toInt();
        h.IdPartener = Partner;
        h.IsGenerated = 0;
        QList<pv::ledger::NoteLine> lines;
        for (const auto& [debit, credit, value] : entries) {
            pv::ledger::NoteLine l;
            l.IdDebitAccount = account(debit);
            l.IdCreditAccount = account(credit);
            l.Value = pv::Money::fromInt(value);
            lines << l;
        }
        return pv::ledger::NoteWriter(m_con).Write(h, lines);
    }

    int supplierInvoice(const QString& number, int day, qint64 value)
    {
        return note(number, day, {{"371", "401.00001", value}});
    }
    int customerInvoice(const QString& number, int day, qint64 value)
    {
        return note(number, day, {{"411.00001", "707", value}});
    }
    int supplierPayment(const QString& number, int day, qint64 value)
    {
        // Debits the same 401.00001 that supplierInvoice credits, so the payment settles that kind
        // of invoice.
        return note(number, day, {{"401.00001", "5121.01", value}});
    }

private:
    // Held by reference, so the connection must outlive this object.
    pv::db::Connection& m_con;
};

} // namespace pv::test
