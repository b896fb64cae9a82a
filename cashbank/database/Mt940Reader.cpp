#include "cashbank/database/Mt940Reader.h"

#include <QFile>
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
    if (comma < 1 || comma > 15 || text.size() - comma - 1 > 4)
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
    if (digit(i)) {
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
    for (qsizetype k = i + 1; k < i + 4; ++k)
        if (!digit(k) && !upper(k))
            return false;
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
    const auto amount = amountOf(m.amount);
    if (!amount)
        refuse(file, line, QStringLiteral("suma \"%1\" nu este o suma cu virgula").arg(m.amount));
    t.amount = *amount;
    t.typeCode = m.type.toString();
    const QStringView refs = m.rest;
    const qsizetype split = refs.indexOf(QLatin1String("//"));
    t.ownerReference = (split < 0 ? refs : refs.left(split)).trimmed().toString();
    t.bankReference = split < 0 ? QString() : refs.mid(split + 2).trimmed().toString();
}

// A structured :86: (an optional three-digit code, then ?NN sub-fields) gives
// its sub-fields; a free text is kept as written. Scanned by hand.
void parseInformation(Mt940Transaction& t)
{
    const QString& text = t.information;
    const auto digit = [&](qsizetype i) { return i < text.size() && text[i].isDigit() && text[i].unicode() < 128; };
    // "?NN" at i.
    const auto marker = [&](qsizetype i) { return i < text.size() && text[i] == QLatin1Char('?') && digit(i + 1) && digit(i + 2); };
    const bool coded = digit(0) && digit(1) && digit(2) && marker(3);
    if (!coded && !marker(0))
        return;
    const qsizetype first = text.indexOf(QLatin1Char('?'));
    t.informationCode = text.left(first);
    int previousCode = -1;
    qsizetype previousEnd = 0;
    for (qsizetype i = first; i < text.size();) {
        if (!marker(i)) {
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
        for (const Mt940Transaction& t : s.transactions)
            sum += t.credit ? t.amount : -t.amount;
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

Mt940File ReadMt940(const QByteArray& bytes, const QString& fileName)
{
    ReaderState st;
    st.file = fileName;
    st.out.fileName = fileName;
    const QString text = DecodeBankText(bytes, &st.out.encoding);
    int lineNo = 0;
    // The lines are views of the text: most of a large file is read once
    // and kept only as the transactions' own strings.
    for (QStringView raw : qTokenize(text, u'\n')) {
        ++lineNo;
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // The message blocks: "{1:...}{2:...}{4:" opens, "-}" closes.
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
        const QStringView trimmed = raw.trimmed();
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
        if (trimmed.isEmpty())
            continue;
        // A tag line: ":NN:" or ":NNa:" (read by hand: most lines of a
        // large file are transactions and their information).
        int tagEnd = -1;
        if (raw.size() >= 4 && raw.at(0) == QLatin1Char(':') && raw.at(1).isDigit() && raw.at(2).isDigit()) {
            if (raw.at(3) == QLatin1Char(':'))
                tagEnd = 3;
            else if (raw.size() >= 5 && raw.at(3).isUpper() && raw.at(4) == QLatin1Char(':'))
                tagEnd = 4;
        }
        if (tagEnd < 0) {
            // A continuation line: of the information to the account owner,
            // or the supplementary details under a transaction line. Outside
            // a transaction (a statement's own information, a header) it
            // belongs to no row.
            if (st.tx && st.lastTag == QLatin1String("86"))
                st.tx->information += raw;
            else if (st.tx && st.lastTag == QLatin1String("61")) {
                st.tx->supplementary += trimmed;
            }
            continue;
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
                st.lastTag = QStringLiteral("86s");
                continue;
            }
        } else if (tag == QLatin1String("62F") || tag == QLatin1String("62M")) {
            if (!st.current || st.closed || !st.current->opening.date.isValid())
                refuse(st.file, lineNo, QStringLiteral("sold final fara sold initial"));
            st.finishTransaction();
            st.current->closing = balanceOf(st.file, lineNo, tag, value);
            if (st.current->accountText.isEmpty())
                refuse(st.file, lineNo, QStringLiteral("extrasul inceput la linia %1 nu are cont (:25:)")
                                            .arg(st.current->line));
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
