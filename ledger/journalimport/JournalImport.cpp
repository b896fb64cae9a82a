/*
 * Turns the text of a journal file into notes, lines and cost-centre rows held in memory, and
 * later hands them to the database through three procedures. Process goes row by row: it splits
 * the row, reads its dates and numbers, then opens a note or a line or adds to the last one. Names
 * and codes go through lookup, which remembers each answer for the run. What is wrong is gathered
 * by problem, and Import refuses to start while that list has entries. Process has to run first,
 * as Import works from what it left behind.
 */
#include "ledger/journalimport/JournalImport.h"

#include <QRegularExpression>

#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv::ledger {

using pv::db::DbError;

namespace journalcsv {

constexpr int Columns = 18;

// A date as the spreadsheet wrote it: day, month, year with "/", "." or "-".
QDate readDate(const QString& text, const char* what)
{
    // Dots and dashes become slashes so that one pattern serves: 5.3.2024 and 5-3-2024 both read
    // as 5 March. A day that does not exist, such as 31.2.2024, comes out invalid and is refused.
    QString t = text.trimmed();
    t.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('/'));
    QDate d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        throw DbError(QStringLiteral("%1 \"%2\" nu este o data de forma zz/ll/aaaa").arg(QLatin1String(what), text));
    return d;
}

// A number with "." as the decimal point and no thousands separator.
Money readNumber(const QString& text, const char* what)
{
    // The pattern decides before Money::parse sees the text: 12.5, -3 and .5 pass, while 1,234.50
    // and 1e3 are refused. A text that passes but that Money::parse cannot take ends in the same
    // error.
    static const QRegularExpression plain(QStringLiteral("^[-+]?([0-9]+([.][0-9]*)?|[.][0-9]+)$"));
    const QString t = text.trimmed();
    if (plain.match(t).hasMatch())
        if (const auto m = Money::parse(t))
            return *m;
    throw DbError(QStringLiteral("%1 \"%2\" nu este un numar").arg(QLatin1String(what), text));
}

bool costAccount(const QString& symbol)
{
    // The class is the first character after leading blanks: 6022 and 7015 count, 4111 and an
    // empty symbol do not.
    const QString s = symbol.trimmed();
    return s.startsWith(QLatin1Char('6')) || s.startsWith(QLatin1Char('7'));
}

} // namespace journalcsv

QStringList SplitJournalCsvLine(const QString& line)
{
    QStringList out;
    int i = 0;
    const int n = int(line.size());
    // One pass reads one field and stops on the comma or at the end. For a,"x ""y""", the fields
    // are a, then x "y", then an empty one for the last comma. An empty line gives one empty
    // field, not an empty list.
    while (true) {
        QString field;
        // A quote opens a quoted field only as its very first character; further in, as in 5"
        // pipe, it is plain text.
        if (i < n && line[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    // The doubled quote has to be tested before the closing one, or the first of
                    // the pair would end the field.
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += line[i++];
            }
            if (!closed)
                throw DbError(QStringLiteral("ghilimele deschise si neinchise"));
            if (i < n && line[i] != QLatin1Char(','))
                throw DbError(QStringLiteral("text dupa ghilimelele de inchidere ale coloanei %1").arg(out.size()));
        } else {
            while (i < n && line[i] != QLatin1Char(','))
                field += line[i++];
        }
        out << field;
        if (i >= n)
            break;
        ++i; // the comma; one at the very end adds an empty last field
        if (i == n) {
            out << QString();
            break;
        }
    }
    return out;
}

void JournalImport::problem(const QString& message, int row)
{
    // The message is the key, so one wrong account on rows 3 and 7 gives one entry with two
    // numbers. The map sorts by text, so m_problemOrder keeps the order of discovery. Both must
    // hold the same messages: HasProblems reads the list alone, Problems reads both.
    auto it = m_problemRows.find(message);
    if (it == m_problemRows.end()) {
        m_problemOrder << message;
        m_problemRows.insert(message, {row});
    } else if (!it->contains(row)) {
        it->append(row);
    }
}

QStringList JournalImport::Problems() const
{
    QStringList out;
    for (const QString& m : m_problemOrder) {
        const QList<int>& rows = m_problemRows[m];
        QStringList nums;
        for (int r : rows)
            nums << QString::number(r);
        // Two rows give a text such as "Nu s-a gasit locatia X (randurile 3, 7)", a single one
        // ends in "(randul 3)".
        out << QStringLiteral("%1 (%2 %3)")
                   .arg(m, rows.size() == 1 ? QStringLiteral("randul") : QStringLiteral("randurile"),
                        nums.join(QStringLiteral(", ")));
    }
    return out;
}

// A row of the kind's table by the value as the file gives it; null when
// there is none. Each value is asked once per run.
QVariant JournalImport::lookup(pv::db::Connection& con, const QString& kind, const QString& value)
{
    // The separator keeps the same text apart when it is asked under two kinds, say as partner and
    // as location. The value is not trimmed here, so spellings that differ in case or blanks are
    // asked separately.
    const QString key = kind + QLatin1Char('\x1f') + value;
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return *it;
    // Callers read the result by position, so the order of the selected columns matters: the
    // partner's name and the account's HasAnalitics are both at 1. Only the first row is used,
    // which makes the order by, where there is one, the choice among duplicates. An inactive
    // partner can match by name but comes after an active one.
    QString sql;
    QString v = value.trimmed().toUpper();
    if (kind == QLatin1String("partner"))
        sql = QStringLiteral("select IdFirma, Nume from _Firma where (IsActiv = 1 and upper(trim(CodFiscal)) = :v) "
                             "or upper(trim(Nume)) = :v order by IsActiv desc, IdFirma");
    else if (kind == QLatin1String("location"))
        sql = QStringLiteral("select IdSpatiu from _PunctLucruPropriu where upper(trim(Nume)) = :v order by IdSpatiu");
    else if (kind == QLatin1String("account"))
        sql = QStringLiteral("select IdAccount, HasAnalitics from _C_Account where upper(trim(Symbol)) = :v "
                             "order by coalesce(IdAccountSystem, 0), IdAccount");
    else if (kind == QLatin1String("vat"))
        sql = QStringLiteral("select Cod from _TVAEx where upper(trim(Cod)) = :v");
    else if (kind == QLatin1String("currency"))
        sql = QStringLiteral("select IdValuta from _Valuta where upper(trim(Nume)) = :v");
    else {
        // Cost centres by name or code with every blank taken out.
        v = value;
        // The value starts again from the file's own text, so it is not upper-cased as for the
        // other kinds.
        v.remove(QLatin1Char(' '));
        sql = QStringLiteral("select IdCentruCost from _C_CentruCost where replace(Name, ' ', '') = :v "
                             "or replace(Cod, ' ', '') = :v order by IdCentruCost");
    }
    const auto rs = con.select(sql, pv::db::params({{QStringLiteral("v"), v}}));
    QVariant found;
    if (!rs.rows.isEmpty())
        found = QVariant(QVariantList(rs.rows[0].begin(), rs.rows[0].end()));
    // A miss is stored too, as a null value. constFind tells it from a key not yet asked, so an
    // unknown name on a hundred rows costs one query.
    m_cache.insert(key, found);
    return found;
}

void JournalImport::Process(pv::db::Connection& con, const QString& text)
{
    using namespace journalcsv;
    // The cache has to go with the old results: a partner added to the database since the last run
    // would otherwise still be reported as missing.
    m_notes.clear();
    m_log.clear();
    m_problemOrder.clear();
    m_problemRows.clear();
    m_cache.clear();
    m_rowsRead = 0;
    m_log << QStringLiteral("Incepem citirea fisierului...");

    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // The line end after the last line ends the file; it opens no empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    QStringList noteKey, lineKey;
    int nextLine = 0;
    // Row 0 is the header, so the index is also the number that messages show. An empty text
    // leaves no lines and the loop does not run.
    for (int row = 1; row < lines.size(); ++row) {
        const QString& line = lines[row];
        try {
            // The count is checked before the first column, so a blank line, which splits into one
            // field, is reported as too short and reading goes on. Fields after the eighteenth are
            // ignored.
            QStringList c = SplitJournalCsvLine(line);
            if (c.size() < Columns)
                throw DbError(QStringLiteral("randul are %1 coloane din cele %2 cerute").arg(c.size()).arg(Columns));
            if (c[0].isEmpty())
                break;
            ++m_rowsRead;
            m_log << QStringLiteral(" -------  Prelucrare randul %1  ---------------)").arg(row) << line;

            // Everything that must read is read before any row is changed.
            const QStringList thisNoteKey{c[0], c[1], c[2], c[3], c[4], c[6]};
            // The key is compared as raw text and with the last note alone: rows with keys A, A,
            // B, A give three notes. Dates are read just for a new note, since the same text was
            // already read for the open one.
            const bool newNote = m_notes.isEmpty() || thisNoteKey != noteKey;
            QDate data, dataDocument;
            if (newNote) {
                data = readDate(c[0], "Data notei");
                dataDocument = c[2].trimmed().isEmpty() ? data : readDate(c[2], "Data documentului");
            }
            // The note's columns in the database are narrower than a spreadsheet cell.
            if (c[1].size() > 25)
                throw DbError(QStringLiteral("numarul documentului are peste 25 de caractere"));
            if (c[3].size() > 255)
                throw DbError(QStringLiteral("observatiile au peste 255 de caractere"));
            if (c[13].size() > 200)
                throw DbError(QStringLiteral("explicatia are peste 200 de caractere"));
            if (c[9].trimmed().isEmpty())
                throw DbError(QStringLiteral("lipseste valoarea (coloana 10)"));
            const Money value = readNumber(c[9], "Valoarea");
            // Without an amount in currency the value itself counts: value 250.00 with column 11
            // empty adds 250.00 to both sums of the line.
            const Money inCurrency = c[11].trimmed().isEmpty() ? value : readNumber(c[11], "Suma in valuta");
            const Money rate = c[12].trimmed().isEmpty() ? Money::fromInt(1) : readNumber(c[12], "Cursul");

            // From here on the row is stored. noteKey is set once the note is in the list, so a
            // row refused above leaves neither note nor key, and the next row with the same
            // columns opens the note.
            if (newNote) {
                JournalImportNote n;
                n.IdNota = int(m_notes.size()) + 1;
                n.Data = data;
                n.DataDocument = dataDocument;
                n.NumarDocument = c[1];
                n.Observatii = c[3];
                n.CodFiscal = c[4];
                n.Locatie = c[6];
                if (!c[4].trimmed().isEmpty()) {
                    const QVariant p = lookup(con, QStringLiteral("partner"), c[4]);
                    if (p.isNull()) {
                        n.Erori += QStringLiteral("Nu s-a gasit partenerul; ");
                        problem(QStringLiteral("Nu s-a gasit partenerul %1").arg(c[4].trimmed()), row);
                    } else {
                        n.IdPartener = p.toList().at(0);
                        n.Partener = p.toList().at(1).toString();
                    }
                }
                // IdLocatie stays 0 when the file names no location and becomes -1 when it names
                // one that is not found. A blank is no problem, just as for the partner.
                if (!c[6].trimmed().isEmpty()) {
                    const QVariant l = lookup(con, QStringLiteral("location"), c[6]);
                    if (l.isNull()) {
                        n.IdLocatie = -1;
                        n.Erori += QStringLiteral("Nu s-a gasit locatia; ");
                        problem(QStringLiteral("Nu s-a gasit locatia %1").arg(c[6].trimmed()), row);
                    } else {
                        n.IdLocatie = l.toList().at(0).toInt();
                    }
                }
                m_notes << n;
                noteKey = thisNoteKey;
                lineKey.clear();
            }
            JournalImportNote& note = m_notes.last();

            // The rate is compared as text, so 1 and 1.0 open two lines though they are equal as
            // numbers. A new note opens a line even when these columns repeat those of the row
            // before.
            const QStringList thisLineKey{c[12], c[7], c[8], c[13], c[10], c[5]};
            if (newNote || note.Lines.isEmpty() || thisLineKey != lineKey) {
                JournalImportLine l;
                l.IdElemNota = ++nextLine;
                l.Debit = c[7];
                l.Credit = c[8];
                l.Explicatie = c[13];
                l.CodTVA = c[10].trimmed();
                l.Curs = rate;
                // Writes to the line and to the run's list. It works on the local l, so the checks
                // have to come before the line is copied into note.Lines; a later mark would not
                // reach the stored copy.
                auto mark = [&](const QString& message) {
                    l.Erori += message + QLatin1Char(';');
                    problem(message, row);
                };
                if (!l.CodTVA.isEmpty() && lookup(con, QStringLiteral("vat"), l.CodTVA).isNull())
                    mark(QStringLiteral("Nu exista codul TVA ") + l.CodTVA);
                // The default RON is looked up like a currency from the file, so it needs its row
                // in _Valuta too.
                l.Valuta = c[5].isEmpty() ? QStringLiteral("RON") : c[5];
                const QVariant currency = lookup(con, QStringLiteral("currency"), l.Valuta);
                if (currency.isNull())
                    mark(QStringLiteral("Nu s-a gasit valuta ") + l.Valuta.trimmed());
                else
                    l.IdValuta = currency.toList().at(0);
                const QVariant debit = lookup(con, QStringLiteral("account"), c[7]);
                if (debit.isNull()) {
                    mark(QStringLiteral("Nu s-a gasit contul debit ") + c[7]);
                } else {
                    l.IdDebitAccount = debit.toList().at(0).toInt();
                    // The id is kept even when the account has analytics; the mark is what holds
                    // back the import.
                    if (debit.toList().at(1).toInt() != 0)
                        mark(QStringLiteral("Cont debit cu analitice pentru ") + c[7]);
                }
                const QVariant credit = lookup(con, QStringLiteral("account"), c[8]);
                if (credit.isNull()) {
                    mark(QStringLiteral("Nu s-a gasit contul credit ") + c[8]);
                } else {
                    l.IdCreditAccount = credit.toList().at(0).toInt();
                    if (credit.toList().at(1).toInt() != 0)
                        mark(QStringLiteral("Cont credit cu analitice pentru contul ") + c[8]);
                }
                note.Lines << l;
                lineKey = thisLineKey;
            }
            // This refers to the stored line, so the sums land there: rows of 100 and 50 with the
            // same keys leave one line of 150.
            JournalImportLine& l = note.Lines.last();
            l.SumaValuta += inCurrency;
            l.Valoare += value;

            const bool anyCentre = !c[14].isEmpty() || !c[15].isEmpty() || !c[16].isEmpty() || !c[17].isEmpty();
            if (anyCentre && (costAccount(l.Debit) || costAccount(l.Credit))) {
                // A row keeps a split with its own value even when it joined an earlier line, so
                // that line of 150 can have splits of 100 and 50.
                JournalImportSplit s;
                s.Row = row;
                s.Valoare = value;
                // With both accounts of class 6 or 7 the credit one is taken: debit 6022 against
                // credit 7015 puts the split on 7015.
                const bool onCredit = costAccount(l.Credit);
                s.Cont = onCredit ? l.Credit : l.Debit;
                s.IdAccount = onCredit ? l.IdCreditAccount : l.IdDebitAccount;
                // Centres keep their place: with column 15 alone filled, index 1 is set and the
                // other three ids stay null, also when Import passes them on.
                for (int k = 0; k < 4; ++k) {
                    const QString v = c[14 + k];
                    if (v.isEmpty())
                        continue;
                    s.CentruCost[k] = v;
                    const QVariant found = lookup(con, QStringLiteral("centre"), v);
                    if (found.isNull()) {
                        const QString message = QStringLiteral("Nu s-a gasit centrul de cost %1 %2").arg(k + 1).arg(v);
                        s.Erori += message + QLatin1Char(';');
                        problem(message, row);
                    } else {
                        s.IdCentruCost[k] = found.toList().at(0);
                    }
                }
                l.Splits << s;
            }
        } catch (const DbError& e) {
            // One bad row does not stop the run, so a single pass gathers the problems of the rows
            // after it as well.
            problem(e.message(), row);
        }
    }
    m_log << QStringLiteral("Note: %1, randuri citite: %2.").arg(m_notes.size()).arg(m_rowsRead);
}

void JournalImport::Import(pv::db::Connection& con, int IdTipDocumentContabil) const
{
    // Failed lookups leave ids at 0 or null, and nothing below checks them again. Nothing records
    // that the notes were sent either, so a second call sends them again.
    if (HasProblems())
        throw DbError(QStringLiteral("Fisierul are erori; nu s-a importat nimic:\n") + Problems().join(QLatin1Char('\n')));
    // The commit comes after the last note; an exception on the way leaves this scope without it.
    pv::db::TransactionScope tran(con);
    for (const JournalImportNote& n : m_notes) {
        pv::db::Params p;
        p.set(QStringLiteral("@Comment"), n.Observatii);
        p.set(QStringLiteral("@Data"), n.Data.startOfDay());
        p.set(QStringLiteral("@IdTipDocumentContabil"), IdTipDocumentContabil);
        p.set(QStringLiteral("@DataDocument"), n.DataDocument.startOfDay());
        p.set(QStringLiteral("@NumarDocument"), n.NumarDocument);
        p.set(QStringLiteral("@IdLocatie"), n.IdLocatie > 0 ? n.IdLocatie : 0);
        p.set(QStringLiteral("@IdPartener"), n.IdPartener);
        // Set to null and read back after the call, when it holds the new note's id. Lines and
        // splits need that id, so the note has to be sent before them, and each line before its
        // splits.
        p.set(QStringLiteral("@IdAccountingnote"), QVariant());
        con.callProcedure(QStringLiteral("_C_Contare_Excel_N"), p);
        const QVariant idNote = p.value(QStringLiteral("@IdAccountingnote"));
        for (const JournalImportLine& l : n.Lines) {
            pv::db::Params e;
            e.set(QStringLiteral("@Explicatie"), l.Explicatie);
            e.set(QStringLiteral("@Valoare"), QVariant::fromValue(l.Valoare));
            e.set(QStringLiteral("@IdDebit"), l.IdDebitAccount);
            e.set(QStringLiteral("@IdCredit"), l.IdCreditAccount);
            e.set(QStringLiteral("@IdAccountingNote"), idNote);
            // A missing VAT code goes out as null, not as an empty text.
            e.set(QStringLiteral("@CodTVA"), l.CodTVA.isEmpty() ? QVariant() : QVariant(l.CodTVA));
            e.set(QStringLiteral("@SumaValuta"), QVariant::fromValue(l.SumaValuta));
            e.set(QStringLiteral("@ExchangeRate"), QVariant::fromValue(l.Curs));
            e.set(QStringLiteral("@IdValuta"), l.IdValuta);
            e.set(QStringLiteral("@IdPartener"), n.IdPartener);
            e.set(QStringLiteral("@IdAccountingNoteDetail"), QVariant());
            con.callProcedure(QStringLiteral("_C_Contare_Excel_EN"), e);
            const QVariant idLine = e.value(QStringLiteral("@IdAccountingNoteDetail"));
            for (const JournalImportSplit& s : l.Splits) {
                pv::db::Params x;
                x.set(QStringLiteral("@IdSpatiu"), -1);
                x.set(QStringLiteral("@Valoare"), QVariant::fromValue(s.Valoare));
                x.set(QStringLiteral("@IdAccountingNote"), idNote);
                x.set(QStringLiteral("@IdAccountingNoteDetail"), idLine);
                x.set(QStringLiteral("@IdAccount"), s.IdAccount);
                for (int k = 0; k < 4; ++k)
                    x.set(QStringLiteral("@IdCentruCost%1").arg(k + 1), s.IdCentruCost[k]);
                con.callProcedure(QStringLiteral("_C_Contare_Excel_ENXC"), x);
            }
        }
    }
    tran.commit();
}

} // namespace pv::ledger
