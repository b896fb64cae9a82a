#pragma once
// Accounting notes read from a comma-separated file that a spreadsheet
// wrote: a header line (skipped), then one entry per line in 18 columns
//   0 note date, 1 document number, 2 document date, 3 remarks,
//   4 partner (fiscal code or name), 5 currency (empty: RON),
//   6 own location, 7 debit account, 8 credit account, 9 value,
//   10 VAT code, 11 amount in currency, 12 rate (empty: 1),
//   13 explanation, 14-17 cost centres 1 to 4 (name or code).
// Consecutive lines with the same note columns (0-4, 6) make one note;
// within it, consecutive lines with the same line columns (5, 7, 8, 10,
// 12, 13) add up into one line. Cost centres count only on a line whose
// debit or credit account is of class 6 or 7. An empty first column ends
// the file.
//
// Every value is checked against the database as it is read. Whatever is
// wrong with a line (a column missing, a date or number that does not
// read, an account, currency, VAT code, cost centre, partner or location
// that does not exist, an account with analytic sub-accounts) is a problem
// named with the line's number; the file is imported only when it has
// none, and then all of it in one transaction.

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/Money.h"

namespace pv::db {
class Connection;
}

namespace pv::ledger {

struct JournalImportSplit {
    int Row = 0;                // the data line it came from (1 = first after the header)
    int IdAccount = 0;
    QString Cont;
    Money Valoare;
    QString CentruCost[4];
    QVariant IdCentruCost[4];
    QString Erori;
};

struct JournalImportLine {
    int IdElemNota = 0;
    QString Debit, Credit, Explicatie, CodTVA, Valuta;
    int IdDebitAccount = 0, IdCreditAccount = 0;
    QVariant IdValuta;
    Money Valoare, SumaValuta, Curs = Money::fromInt(1);
    QString Erori;
    QList<JournalImportSplit> Splits;
};

struct JournalImportNote {
    int IdNota = 0;
    QDate Data, DataDocument;
    QString NumarDocument, Observatii, CodFiscal, Locatie, Partener;
    QVariant IdPartener;
    int IdLocatie = 0;
    QString Erori;
    QList<JournalImportLine> Lines;
};

// Splits one line of the file: fields separated by commas, a field may be
// in double quotes (a doubled quote inside is one quote) and must then end
// at the next comma or the end of the line; blanks belong to the field; a
// comma at the end adds an empty last field. Throws pv::db::DbError for a
// quote left open or text after a closing quote.
QStringList SplitJournalCsvLine(const QString& line);

class JournalImport {
public:
    // Reads the file's text (its lines after the first) and checks it.
    void Process(pv::db::Connection& con, const QString& text);

    const QList<JournalImportNote>& Notes() const { return m_notes; }
    // The run's log, one entry per line read.
    const QStringList& Log() const { return m_log; }
    // Each problem once, with the lines it was found on, in the order first found.
    QStringList Problems() const;
    bool HasProblems() const { return !m_problemOrder.isEmpty(); }
    // Lines read (after the header, up to the end or an empty first column).
    int RowsRead() const { return m_rowsRead; }

    // Writes every note, its lines and their cost-centre rows through the
    // import procedures, in one transaction: all or nothing. Refused (a
    // DbError) while the file has problems.
    void Import(pv::db::Connection& con, int IdTipDocumentContabil) const;

private:
    void problem(const QString& message, int row);
    QVariant lookup(pv::db::Connection& con, const QString& kind, const QString& value);

    QList<JournalImportNote> m_notes;
    QStringList m_log;
    QStringList m_problemOrder;
    QMap<QString, QList<int>> m_problemRows;
    QMap<QString, QVariant> m_cache;
    int m_rowsRead = 0;
};

} // namespace pv::ledger
