#include "cashbank/database/Mt940Reader.h"

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringTokenizer>


namespace pv::cashbank {

namespace mt940reader {

// Windows-1250, bytes 0x80..0xFF (U+FFFD where the code page has no
// character).
const char16_t Cp1250High[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

[[noreturn]] void refuse(const QString& file, int line, const QString& reason)
{
    const QString name = QFileInfo(file).fileName().isEmpty() ? file : QFileInfo(file).fileName();
    if (line > 0)
        throw BankFileError(QStringLiteral("Fisierul %1, linia %2: %3").arg(name).arg(line).arg(reason));
    throw BankFileError(QStringLiteral("Fisierul %1: %2").arg(name, reason));
}

// YYMMDD; the century is this one.
QDate dateOf(QStringView text)
{
    if (text.size() != 6)
        return {};
    bool ok = false;
    const int yy = text.mid(0, 2).toInt(&ok);
    if (!ok)
        return {};
    const int mm = text.mid(2, 2).toInt(&ok);
    if (!ok)
        return {};
    const int dd = text.mid(4, 2).toInt(&ok);
    if (!ok)
        return {};
    return QDate(2000 + yy, mm, dd);
}

// "1234,56" (a comma, up to four decimals; "1234," is 1234).
// Checked by hand: every transaction line has one.
std::optional<Money> amountOf(QStringView text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 1 || text.size() - comma - 1 > 4)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (i != comma && (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')))
            return std::nullopt;
    QString plain = text.toString();
    plain[comma] = QLatin1Char('.');
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    return Money::parse(plain);
}

// The largest amount a statement row or balance keeps: fourteen digits of
// lei and four decimals, as the database's money columns hold them.
constexpr int MaxWholeDigits = 14;

// Whether the digits before the comma fit a money column.
bool amountInRange(QStringView text)
{
    qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        comma = text.size();
    qsizetype first = 0;
    while (first < comma - 1 && text[first] == QLatin1Char('0'))
        ++first;
    return comma - first <= MaxWholeDigits;
}

[[noreturn]] void refuseRange(const QString& file, int line, QStringView amount)
{
    refuse(file, line, QStringLiteral("suma \"%1\" depaseste suma maxima pe care o poate pastra programul "
                                      "(99999999999999,9999)")
                           .arg(amount));
}

Mt940Balance balanceOf(const QString& file, int line, const QString& tag, const QString& value)
{
    static const QRegularExpression shape(QStringLiteral("^([CD])(\\d{6})([A-Z]{3})(\\d[\\d,]*)$"));
    const auto m = shape.match(value.trimmed());
    if (!m.hasMatch())
        refuse(file, line, QStringLiteral("soldul :%1: nu are forma C/D, data AALLZZ, valuta, suma (\"%2\")")
                               .arg(tag, value.trimmed()));
    Mt940Balance b;
    b.intermediate = tag.endsWith(QLatin1Char('M'));
    b.date = dateOf(m.capturedView(2));
    if (!b.date.isValid())
        refuse(file, line, QStringLiteral("data %1 nu exista").arg(m.captured(2)));
    b.currency = m.captured(3);
    if (!amountInRange(m.capturedView(4)))
        refuseRange(file, line, m.capturedView(4));
    const auto amount = amountOf(m.captured(4));
    if (!amount)
        refuse(file, line, QStringLiteral("suma \"%1\" nu este o suma cu virgula").arg(m.captured(4)));
    b.amount = m.captured(1) == QLatin1String("D") ? -*amount : *amount;
    return b;
}

// The parts of a :61: line: value date, optional entry date (MMDD), mark
// (C, D, RC, RD), optional funds code, amount, type (N/S/F and three
// characters), references. Read by hand, character by character: every
// line of a file goes through here.
struct TransactionParts {
    QStringView valueDate, entryDate, mark, fundsCode, amount, type, rest;
};

bool splitTransactionLine(QStringView v, TransactionParts& p)
{
    const auto digit = [&](qsizetype i) { return i < v.size() && v[i].isDigit() && v[i].unicode() < 128; };
    const auto upper = [&](qsizetype i) { return i < v.size() && v[i] >= QLatin1Char('A') && v[i] <= QLatin1Char('Z'); };
    qsizetype i = 0;
    for (; i < 6; ++i)
        if (!digit(i))
            return false;
    p.valueDate = v.mid(0, 6);
    // Some banks write the entry date as four blanks when it is the value
    // date: no date, as when it is left out.
    if (v.mid(i, 4) == QLatin1String("    ") && i + 4 < v.size() && v[i + 4] != QLatin1Char(' '))
        i += 4;
    else if (digit(i)) {
        for (qsizetype k = i; k < i + 4; ++k)
            if (!digit(k))
                return false;
        p.entryDate = v.mid(i, 4);
        i += 4;
    }
    const qsizetype markStart = i;
    if (i < v.size() && v[i] == QLatin1Char('R'))
        ++i;
    if (i >= v.size() || (v[i] != QLatin1Char('C') && v[i] != QLatin1Char('D')))
        return false;
    ++i;
    p.mark = v.mid(markStart, i - markStart);
    if (upper(i))
        p.fundsCode = v.mid(i++, 1);
    if (!digit(i))
        return false;
    const qsizetype amountStart = i;
    while (digit(i) || (i < v.size() && v[i] == QLatin1Char(',')))
        ++i;
    p.amount = v.mid(amountStart, i - amountStart);
    if (i >= v.size() || (v[i] != QLatin1Char('N') && v[i] != QLatin1Char('S') && v[i] != QLatin1Char('F')))
        return false;
    // The type's three characters, which some banks pad with blanks
    // ("S   " and the reference after it): the code is kept without them.
    bool padded = false;
    for (qsizetype k = i + 1; k < i + 4; ++k) {
        if (k < v.size() && v[k] == QLatin1Char(' ') && k > i) {
            padded = true;
            continue;
        }
        if (padded || (!digit(k) && !upper(k)))
            return false;
    }
    p.type = v.mid(i, 4);
    i += 4;
    p.rest = v.mid(i);
    return !p.rest.contains(QLatin1Char('\n'));
}

void parseTransactionLine(const QString& file, int line, const QString& value, Mt940Transaction& t)
{
    TransactionParts m;
    if (!splitTransactionLine(value, m))
        refuse(file, line,
               QStringLiteral("tranzactia nu are forma :61: (data, marca C/D/RC/RD, suma cu virgula, "
                              "tipul N/S/F urmat de trei caractere): \"%1\"")
                   .arg(value));
    t.line = line;
    t.valueDate = dateOf(m.valueDate);
    if (!t.valueDate.isValid())
        refuse(file, line, QStringLiteral("data %1 nu exista").arg(m.valueDate));
    if (!m.entryDate.isEmpty()) {
        const int mm = m.entryDate.mid(0, 2).toInt();
        const int dd = m.entryDate.mid(2, 2).toInt();
        // The entry date may fall in the year before or after the value date.
        QDate best;
        for (int year : {t.valueDate.year(), t.valueDate.year() - 1, t.valueDate.year() + 1}) {
            const QDate d(year, mm, dd);
            if (d.isValid() && (!best.isValid() || qAbs(d.daysTo(t.valueDate)) < qAbs(best.daysTo(t.valueDate))))
                best = d;
        }
        if (!best.isValid())
            refuse(file, line, QStringLiteral("data inregistrarii %1 nu exista").arg(m.entryDate));
        t.entryDate = best;
    }
    t.mark = m.mark.toString();
    t.reversal = t.mark.startsWith(QLatin1Char('R'));
    // A reversed credit takes the money out again; a reversed debit brings
    // it back.
    t.credit = t.mark == QLatin1String("C") || t.mark == QLatin1String("RD");
    t.fundsCode = m.fundsCode.toString();
    if (!amountInRange(m.amount))
        refuseRange(file, line, m.amount);
    const auto amount = amountOf(m.amount);
    if (!amount)
        refuse(file, line, QStringLiteral("suma \"%1\" nu este o suma cu virgula").arg(m.amount));
    t.amount = *amount;
    t.typeCode = m.type.toString().trimmed();
    const QStringView refs = m.rest;
    const qsizetype split = refs.indexOf(QLatin1String("//"));
    t.ownerReference = (split < 0 ? refs : refs.left(split)).trimmed().toString();
    t.bankReference = split < 0 ? QString() : refs.mid(split + 2).trimmed().toString();
}

// A structured :86: gives its sub-fields: an optional three-digit code,
// then sub-fields "<sep>NN" where each bank has its separator: "?" (the
// German layout), "~" (ING), "^" (Raiffeisen), "+" (BRD). A free text that
// only carries the other party's "<sep>31"/"<sep>32"/"<sep>33" fields gives
// those. Anything else is kept as written. Scanned by hand.
void parseInformation(Mt940Transaction& t)
{
    const QString& text = t.information;
    const auto digit = [&](qsizetype i) { return i < text.size() && text[i].isDigit() && text[i].unicode() < 128; };
    static const QString separators = QStringLiteral("?~^+");
    const auto marker = [&](qsizetype i, QChar sep) { return i < text.size() && text[i] == sep && digit(i + 1) && digit(i + 2); };
    QChar sep;
    qsizetype first = -1;
    for (QChar c : separators) {
        if (marker(0, c)) {
            sep = c;
            first = 0;
        } else if (digit(0) && digit(1) && digit(2) && marker(3, c)) {
            sep = c;
            first = 3;
        }
        if (first >= 0)
            break;
    }
    if (first >= 0) {
        t.informationCode = text.left(first);
        int previousCode = -1;
        qsizetype previousEnd = 0;
        for (qsizetype i = first; i < text.size();) {
            if (!marker(i, sep)) {
                ++i;
                continue;
            }
            if (previousCode >= 0)
                t.subfields[previousCode] += text.mid(previousEnd, i - previousEnd);
            previousCode = (text[i + 1].unicode() - '0') * 10 + (text[i + 2].unicode() - '0');
            previousEnd = i + 3;
            i += 3;
        }
        if (previousCode >= 0)
            t.subfields[previousCode] += text.mid(previousEnd);
        return;
    }
    // Free text with the other party's fields inside it.
    for (QChar c : separators) {
        const auto party = [&](qsizetype i) {
            return marker(i, c) && text[i + 1] == QLatin1Char('3') && text[i + 2] >= QLatin1Char('1')
                   && text[i + 2] <= QLatin1Char('3');
        };
        QList<qsizetype> at;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (party(i))
                at.append(i);
        if (at.isEmpty())
            continue;
        for (int k = 0; k < at.size(); ++k) {
            const qsizetype from = at[k] + 3;
            qsizetype to = k + 1 < at.size() ? at[k + 1] : text.size();
            // The field ends where the next field of any number begins.
            for (qsizetype i = from; i < to; ++i)
                if (marker(i, c)) {
                    to = i;
                    break;
                }
            t.subfields[30 + (text[at[k] + 2].unicode() - '0')] += text.mid(from, to - from);
        }
        return;
    }
}

// The account of a :25: line: "IBAN", "BANKCODE/IBAN", "IBAN/CCY",
// "BANKCODE/IBAN/CCY" or a Romanian IBAN followed by its currency.
void splitAccount(const QString& text, QString& account, QString& currency)
{
    QStringList parts = text.trimmed().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    currency.clear();
    static const QRegularExpression ccy(QStringLiteral("^[A-Z]{3}$"));
    if (parts.size() > 1 && ccy.match(parts.last().trimmed()).hasMatch()) {
        currency = parts.takeLast().trimmed();
    }
    // "NL34RABO0142623393 EUR": the account, a blank and its currency.
    static const QRegularExpression blankCurrency(QStringLiteral("^(.*[0-9].*)\\s+([A-Z]{3})$"));
    if (!parts.isEmpty()) {
        const auto b = blankCurrency.match(parts.last().trimmed());
        if (b.hasMatch()) {
            parts.last() = b.captured(1).trimmed();
            currency = b.captured(2);
        }
    }
    account = parts.isEmpty() ? QString() : parts.last().trimmed();
    const QString plain = NormalisedAccount(account);
    static const QRegularExpression roWithCurrency(QStringLiteral("^(RO\\d{2}[A-Z0-9]{20})([A-Z]{3})$"));
    const auto m = roWithCurrency.match(plain);
    if (m.hasMatch()) {
        account = m.captured(1);
        currency = m.captured(2);
    }
}

struct ReaderState {
    QString file;
    Mt940File out;
    Mt940Statement* current = nullptr;
    bool closed = false;          // the current statement has its :62:
    Mt940Transaction* tx = nullptr;
    QString lastTag;
    bool blockOpen = false;
    int blockLine = 0;

    void finishTransaction()
    {
        if (tx)
            parseInformation(*tx);
        tx = nullptr;
    }

    void checkBalance(int line)
    {
        Mt940Statement& s = *current;
        Money sum = s.opening.amount;
        try {
            for (const Mt940Transaction& t : s.transactions)
                sum += t.credit ? t.amount : -t.amount;
        } catch (const std::overflow_error&) {
            refuse(file, line, QStringLiteral("miscarile extrasului %1 depasesc suma maxima pe care o poate pastra "
                                              "programul")
                                   .arg(s.reference));
        }
        if (sum != s.closing.amount)
            refuse(file, line,
                   QStringLiteral("soldul final %1 al extrasului %2 (cont %3) nu este soldul initial %4 plus "
                                  "miscarile, adica %5")
                       .arg(s.closing.amount.toString(2), s.reference, s.accountText, s.opening.amount.toString(2),
                            sum.toString(2)));
    }

    void endStatement(int line)
    {
        finishTransaction();
        if (current && !closed)
            refuse(file, line,
                   QStringLiteral("fisierul este trunchiat: extrasul inceput la linia %1 nu are sold final (:62F:)")
                       .arg(current->line));
        current = nullptr;
        closed = false;
        lastTag.clear();
    }

    void readLine(int lineNo, QStringView raw, QStringView trimmed);

    Mt940Statement& statement(int line)
    {
        if (!current || closed) {
            if (current)
                endStatement(line);
            out.statements.append(Mt940Statement());
            current = &out.statements.last();
            current->line = line;
        }
        return *current;
    }
};

void ReaderState::readLine(int lineNo, QStringView raw, QStringView trimmed)
{
    auto& st = *this;
    // A tag line: ":NN:" or ":NNa:" (read by hand: most lines of a large
    // file are transactions and their information).
    int tagEnd = -1;
    if (raw.size() >= 4 && raw.at(0) == QLatin1Char(':') && raw.at(1).isDigit() && raw.at(2).isDigit()) {
        if (raw.at(3) == QLatin1Char(':'))
            tagEnd = 3;
        else if (raw.size() >= 5 && raw.at(3).isUpper() && raw.at(4) == QLatin1Char(':'))
            tagEnd = 4;
    }
    const bool seenStatement = !st.out.statements.isEmpty();
    // Before the first statement banks write headers of their own: ":940:"
    // (Rabobank), the BIC and "940" (ABN AMRO), a title, the export's date.
    // Any line there that is no tag is such a header; the first tag must
    // be the statement's reference.
    if (!seenStatement && tagEnd < 0)
        return;
    if (!seenStatement && raw.mid(1, tagEnd - 1) != QLatin1String("20"))
        refuse(st.file, lineNo,
               QStringLiteral("fisierul nu incepe ca un extras MT940: se astepta referinta extrasului (:20:), "
                              "nu \"%1\"")
                   .arg(trimmed.left(40).toString()));
    if (tagEnd < 0) {
        // A continuation line: of the information to the account owner, or
        // the supplementary details under a transaction line; of the
        // statement's own information; else a text that belongs to no row.
        if (st.tx && st.lastTag == QLatin1String("86"))
            st.tx->information += raw;
        else if (st.tx && st.lastTag == QLatin1String("61"))
            st.tx->supplementary += trimmed;
        else if (st.current && st.lastTag == QLatin1String("86s"))
            st.current->information += raw;
        return;
    }
    const QString tag = raw.mid(1, tagEnd - 1).toString();
    const QString value = raw.mid(tagEnd + 1).toString();
    if (tag == QLatin1String("20")) {
        if (st.current)
            st.endStatement(lineNo);
        Mt940Statement& s = st.statement(lineNo);
        s.reference = value.trimmed();
    } else if (tag == QLatin1String("21") || tag == QLatin1String("13D") || tag == QLatin1String("34F")
               || tag.startsWith(QLatin1String("90"))) {
        // Related reference, date and time, floor limit, totals: not needed.
    } else if (tag == QLatin1String("25")) {
        Mt940Statement& s = st.statement(lineNo);
        s.accountText = value;
        splitAccount(value, s.account, s.accountCurrency);
        if (s.account.isEmpty())
            refuse(st.file, lineNo, QStringLiteral("contul lipseste"));
    } else if (tag == QLatin1String("28C") || tag == QLatin1String("28")) {
        st.statement(lineNo).number = value.trimmed();
    } else if (tag == QLatin1String("60F") || tag == QLatin1String("60M")) {
        Mt940Statement& s = st.statement(lineNo);
        if (s.opening.date.isValid())
            refuse(st.file, lineNo, QStringLiteral("al doilea sold initial in acelasi extras"));
        s.opening = balanceOf(st.file, lineNo, tag, value);
    } else if (tag == QLatin1String("61")) {
        if (!st.current || st.closed || !st.current->opening.date.isValid())
            refuse(st.file, lineNo, QStringLiteral("tranzactie in afara unui extras (inainte de soldul initial "
                                                   ":60F: sau dupa soldul final :62F:)"));
        st.finishTransaction();
        st.current->transactions.append(Mt940Transaction());
        st.tx = &st.current->transactions.last();
        parseTransactionLine(st.file, lineNo, value, *st.tx);
    } else if (tag == QLatin1String("86")) {
        // Only right under its transaction: the statement's own
        // information (after the closing balance, say) changes no row.
        if (st.tx && st.lastTag == QLatin1String("61") && !st.closed)
            st.tx->information = value;
        else {
            st.finishTransaction();
            if (st.current) {
                if (!st.current->information.isEmpty())
                    st.current->information += QLatin1Char(' ');
                st.current->information += value;
            }
            st.lastTag = QStringLiteral("86s");
            return;
        }
    } else if (tag == QLatin1String("62F") || tag == QLatin1String("62M")) {
        if (!st.current || st.closed || !st.current->opening.date.isValid())
            refuse(st.file, lineNo, QStringLiteral("sold final fara sold initial"));
        st.finishTransaction();
        st.current->closing = balanceOf(st.file, lineNo, tag, value);
        if (st.current->accountText.isEmpty())
            refuse(st.file, lineNo, QStringLiteral("extrasul inceput la linia %1 nu are cont (:25:)")
                                        .arg(st.current->line));
        if (st.current->closing.currency != st.current->opening.currency)
            refuse(st.file, lineNo,
                   QStringLiteral("soldul final este in %1, iar soldul initial in %2: un extras are o singura valuta")
                       .arg(st.current->closing.currency, st.current->opening.currency));
        st.checkBalance(lineNo);
        st.closed = true;
    } else if (tag == QLatin1String("64")) {
        if (!st.current || !st.closed)
            refuse(st.file, lineNo, QStringLiteral("soldul disponibil :64: inainte de soldul final"));
        st.current->available = balanceOf(st.file, lineNo, tag, value);
        st.current->hasAvailable = true;
    } else if (tag == QLatin1String("65")) {
        // Forward available balances: not needed.
    } else {
        // Tags this reader does not use.
    }
    st.lastTag = tag;
}

} // namespace mt940reader

using namespace mt940reader;

QString NormalisedAccount(const QString& account)
{
    QString s;
    for (QChar c : account)
        if (!c.isSpace())
            s.append(c.toUpper());
    return s;
}

namespace mt940reader {

QString hexByte(char c)
{
    return QString::number(static_cast<unsigned char>(c), 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

int lineOfByte(const QByteArray& data, qsizetype at)
{
    // Lines end in LF, CR LF or CR alone.
    int line = 1;
    for (qsizetype i = 0; i < at; ++i)
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 >= data.size() || data[i + 1] != '\n')))
            ++line;
    return line;
}

// The length of the well-formed UTF-8 sequence at `i` (0 when it is not
// one): no overlong forms, no surrogates, nothing beyond U+10FFFF.
int utf8Sequence(const QByteArray& d, qsizetype i)
{
    const auto b = [&](qsizetype k) { return k < d.size() ? static_cast<unsigned char>(d[k]) : 0u; };
    const unsigned c = b(i);
    const auto cont = [&](qsizetype k) { return (b(k) & 0xC0u) == 0x80u; };
    if (c >= 0xC2 && c <= 0xDF)
        return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(i + 1) || !cont(i + 2))
            return 0;
        if ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3))
            return 0;
        if ((c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace mt940reader

QString DecodeBankFile(const QByteArray& bytes, const QString& fileName, QString* encoding)
{
    QByteArray data = bytes;
    const bool bom = data.startsWith("\xEF\xBB\xBF");
    if (bom)
        data.remove(0, 3);
    // A DOS end-of-file mark closes some older exports; the SWIFT network's
    // start and end of a message (SOH, ETX) frame the messages of others.
    while (data.endsWith('\x1A'))
        data.chop(1);
    data.replace('\x01', QByteArray()).replace('\x03', QByteArray());
    // Control characters are no text of a bank: a NUL or the like means a
    // damaged or foreign file, refused before the database ever sees it.
    qsizetype firstBadUtf8 = -1;
    qsizetype firstUndefined1250 = -1;
    bool utf8Letters = bom;
    for (qsizetype i = 0; i < data.size();) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            refuse(fileName, lineOfByte(data, i),
                   QStringLiteral("caracterul de control 0x%1 nu are ce cauta intr-un extras de cont; fisierul este "
                                  "deteriorat sau nu este un extras")
                       .arg(hexByte(c)));
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (firstUndefined1250 < 0 && Cp1250High[c - 0x80] == 0xFFFD)
            firstUndefined1250 = i;
        const int n = utf8Sequence(data, i);
        if (n > 0) {
            utf8Letters = true;
            // The bytes of the sequence are not judged as Windows-1250 on
            // their own: check the continuation bytes too.
            for (int k = 1; k < n; ++k)
                if (firstUndefined1250 < 0
                    && Cp1250High[static_cast<unsigned char>(data[i + k]) - 0x80] == 0xFFFD)
                    firstUndefined1250 = i + k;
            i += n;
            continue;
        }
        if (firstBadUtf8 < 0)
            firstBadUtf8 = i;
        ++i;
    }
    if (firstBadUtf8 < 0) {
        if (encoding)
            *encoding = QStringLiteral("UTF-8");
        return QString::fromUtf8(data);
    }
    // Letters written in UTF-8 beside a byte that is not: one encoding
    // does not fit the whole file, and guessing would store garbled text.
    if (utf8Letters)
        refuse(fileName, lineOfByte(data, firstBadUtf8),
               QStringLiteral("octetul 0x%1 nu este UTF-8, desi restul fisierului este scris in UTF-8; fisierul "
                              "amesteca doua codificari si nu se citeste")
                   .arg(hexByte(data[firstBadUtf8])));
    if (firstUndefined1250 >= 0)
        refuse(fileName, lineOfByte(data, firstUndefined1250),
               QStringLiteral("octetul 0x%1 nu este nici UTF-8, nici un caracter Windows-1250; fisierul nu se citeste")
                   .arg(hexByte(data[firstUndefined1250])));
    if (encoding)
        *encoding = QStringLiteral("Windows-1250");
    QString out;
    out.reserve(data.size());
    for (char ch : data) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(b < 0x80 ? QChar(b) : QChar(Cp1250High[b - 0x80]));
    }
    return out;
}

QString DecodeBankText(const QByteArray& bytes, QString* encoding)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(data);
    if (!utf8.hasError()) {
        if (encoding)
            *encoding = QStringLiteral("UTF-8");
        return text;
    }
    QString out;
    out.reserve(data.size());
    for (char ch : data) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(b < 0x80 ? QChar(b) : QChar(Cp1250High[b - 0x80]));
    }
    if (encoding)
        *encoding = QStringLiteral("Windows-1250");
    return out;
}

QString Mt940Transaction::referenceText() const
{
    QString r = ownerReference;
    if (!bankReference.isEmpty())
        r += QStringLiteral("//") + bankReference;
    if (!supplementary.isEmpty())
        r += QLatin1Char(' ') + supplementary;
    return r;
}

QString Mt940Transaction::purpose() const
{
    if (subfields.isEmpty())
        return information;
    QString p;
    for (auto it = subfields.constBegin(); it != subfields.constEnd(); ++it)
        if ((it.key() >= 20 && it.key() <= 29) || (it.key() >= 60 && it.key() <= 63))
            p += it.value();
    return p;
}

QString Mt940Transaction::counterpartName() const { return subfields.value(32) + subfields.value(33); }

QString Mt940Transaction::counterpartAccount() const { return subfields.value(31).trimmed(); }

namespace mt940reader {

// The lengths of the IBANs of the countries whose banks' files come here
// (an IBAN in a free text ends where its country's length says).
int ibanLength(QStringView country)
{
    static const QHash<QString, int> lengths = {
        {QStringLiteral("AT"), 20}, {QStringLiteral("BE"), 16}, {QStringLiteral("BG"), 22}, {QStringLiteral("CH"), 21},
        {QStringLiteral("CY"), 28}, {QStringLiteral("CZ"), 24}, {QStringLiteral("DE"), 22}, {QStringLiteral("DK"), 18},
        {QStringLiteral("EE"), 20}, {QStringLiteral("ES"), 24}, {QStringLiteral("FI"), 18}, {QStringLiteral("FR"), 27},
        {QStringLiteral("GB"), 22}, {QStringLiteral("GR"), 27}, {QStringLiteral("HR"), 21}, {QStringLiteral("HU"), 28},
        {QStringLiteral("IE"), 22}, {QStringLiteral("IT"), 27}, {QStringLiteral("LT"), 20}, {QStringLiteral("LU"), 20},
        {QStringLiteral("LV"), 21}, {QStringLiteral("MD"), 24}, {QStringLiteral("MT"), 31}, {QStringLiteral("NL"), 18},
        {QStringLiteral("NO"), 15}, {QStringLiteral("PL"), 28}, {QStringLiteral("PT"), 25}, {QStringLiteral("RO"), 24},
        {QStringLiteral("RS"), 22}, {QStringLiteral("SE"), 24}, {QStringLiteral("SI"), 19}, {QStringLiteral("SK"), 24},
        {QStringLiteral("TR"), 26}, {QStringLiteral("UA"), 29}};
    return lengths.value(country.toString(), 0);
}

// The IBAN check: the first four characters moved to the end, letters as
// 10..35, the number modulo 97 is 1.
bool ibanChecks(QStringView iban)
{
    if (iban.size() < 15 || iban.size() > 34)
        return false;
    int rest = 0;
    const auto add = [&](QChar c) {
        if (c.isDigit())
            rest = (rest * 10 + (c.unicode() - '0')) % 97;
        else
            rest = (rest * 100 + (c.unicode() - 'A' + 10)) % 97;
    };
    for (qsizetype i = 4; i < iban.size(); ++i)
        add(iban[i]);
    for (qsizetype i = 0; i < 4; ++i)
        add(iban[i]);
    return rest == 1;
}

} // namespace mt940reader

QStringList IbansIn(const QString& text, bool checkDigits)
{
    QStringList found;
    const auto alnum = [&](qsizetype i) {
        return i >= 0 && i < text.size() && text[i].unicode() < 128
               && (text[i].isDigit() || (text[i] >= QLatin1Char('A') && text[i] <= QLatin1Char('Z')));
    };
    const auto letter = [&](qsizetype i) { return alnum(i) && !text[i].isDigit(); };
    const auto digit = [&](qsizetype i) { return alnum(i) && text[i].isDigit(); };
    for (qsizetype i = 0; i + 15 <= text.size(); ++i) {
        if (!letter(i) || !letter(i + 1) || !digit(i + 2) || !digit(i + 3) || alnum(i - 1))
            continue;
        // The characters of the account, single blanks between groups allowed.
        QString plain;
        qsizetype k = i;
        while (k < text.size() && plain.size() < 34) {
            if (alnum(k))
                plain.append(text[k++]);
            else if (text[k] == QLatin1Char(' ') && alnum(k + 1) && plain.size() % 4 == 0)
                ++k;
            else
                break;
        }
        const int known = ibanLength(QStringView(plain).left(2));
        QString iban;
        if (known > 0) {
            if (plain.size() >= known && (!checkDigits || ibanChecks(QStringView(plain).left(known))))
                iban = plain.left(known);
        } else {
            for (qsizetype n = plain.size(); n >= 15 && iban.isEmpty(); --n)
                if (ibanChecks(QStringView(plain).left(n)))
                    iban = plain.left(n);
        }
        if (!iban.isEmpty()) {
            if (!found.contains(iban))
                found.append(iban);
            i = k - 1;
        }
    }
    return found;
}

bool SameAccount(const Mt940Statement& s, const QString& account)
{
    const QString own = NormalisedAccount(account);
    if (own.isEmpty())
        return false;
    const QString written = NormalisedAccount(s.account);
    if (written == own)
        return true;
    // An older layout names the bank and a plain account number; the IBAN
    // stands in the statement's own information.
    if (own.size() >= 10 && NormalisedAccount(s.information).contains(own))
        return true;
    // A plain account number that is the IBAN's own account part.
    static const QRegularExpression plainNumber(QStringLiteral("^[0-9]{8,}$"));
    return plainNumber.match(written).hasMatch() && own.size() > written.size() + 4 && own.endsWith(written);
}

Mt940File ReadMt940(const QByteArray& bytes, const QString& fileName)
{
    ReaderState st;
    st.file = fileName;
    st.out.fileName = fileName;
    const QString text = DecodeBankFile(bytes, fileName, &st.out.encoding);
    int lineNo = 0;
    // The lines are views of the text (LF, CR LF or CR alone end them):
    // most of a large file is read once and kept only as the transactions'
    // own strings.
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = from;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        QStringView raw = QStringView(text).mid(from, end - from);
        from = end;
        if (from < text.size() && text[from] == QLatin1Char('\r'))
            ++from;
        if (from < text.size() && text[from] == QLatin1Char('\n') && from - end <= 1)
            ++from;
        ++lineNo;
        // The message blocks: "{1:...}{2:...}{4:" opens, "-}" closes. A
        // blank before the first block is no content.
        if (raw.trimmed().startsWith(QLatin1Char('{')))
            raw = raw.trimmed();
        if (raw.startsWith(QLatin1Char('{'))) {
            const int body = raw.indexOf(QLatin1String("{4:"));
            if (raw.startsWith(QLatin1String("{5:")) || raw.startsWith(QLatin1String("{S:")))
                continue;
            if (body < 0) {
                if (!raw.startsWith(QLatin1String("{1:")) && !raw.startsWith(QLatin1String("{2:"))
                    && !raw.startsWith(QLatin1String("{3:")))
                    refuse(st.file, lineNo, QStringLiteral("bloc necunoscut \"%1\"").arg(raw.left(20).toString()));
                continue;
            }
            if (st.current)
                st.endStatement(lineNo);
            st.blockOpen = true;
            st.blockLine = lineNo;
            raw = raw.mid(body + 3);
            if (raw.trimmed().isEmpty())
                continue;
        }
        QStringView trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1String("-}")) || trimmed == QLatin1String("-")) {
            if (!st.current && !st.blockOpen)
                continue;
            if (!st.current)
                refuse(st.file, lineNo, QStringLiteral("mesajul inceput la linia %1 nu contine niciun extras")
                                            .arg(st.blockLine));
            st.endStatement(lineNo);
            st.blockOpen = false;
            continue;
        }
        // Some banks close the message at the end of its last line
        // (":86:... RON  -}"): the line is read, then the message ends.
        bool closesMessage = false;
        if (st.blockOpen && trimmed.endsWith(QLatin1String("-}"))) {
            closesMessage = true;
            raw = raw.left(raw.lastIndexOf(QLatin1String("-}")));
            while (!raw.isEmpty() && raw.back().isSpace())
                raw.chop(1);
            trimmed = raw.trimmed();
        }
        if (!trimmed.isEmpty())
            st.readLine(lineNo, raw, trimmed);
        if (closesMessage) {
            if (!st.current)
                refuse(st.file, lineNo, QStringLiteral("mesajul inceput la linia %1 nu contine niciun extras")
                                            .arg(st.blockLine));
            st.endStatement(lineNo);
            st.blockOpen = false;
        }
    }
    if (st.current)
        st.endStatement(lineNo);
    if (st.blockOpen)
        refuse(st.file, lineNo, QStringLiteral("fisierul este trunchiat: mesajul inceput la linia %1 nu se "
                                               "termina cu \"-}\"")
                                    .arg(st.blockLine));
    if (st.out.statements.isEmpty())
        refuse(st.file, 0, QStringLiteral("nu contine niciun extras MT940"));
    return st.out;
}

Mt940File ReadMt940File(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        refuse(path, 0, QStringLiteral("nu poate fi citit (%1)").arg(f.errorString()));
    return ReadMt940(f.readAll(), path);
}

} // namespace pv::cashbank
