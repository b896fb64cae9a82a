#pragma once
// The bank's statement file in the SWIFT MT940 text format, as Romanian
// banks write it: optionally wrapped in the message blocks
// "{1:...}{2:...}{4:" ... "-}", one or several statements per file, the
// tags :20: :21: :25: :28C: :60F:/:60M: :61: :86: :62F:/:62M: :64: :65:,
// in UTF-8 or in Windows-1250.
//
// The reader is strict where money is concerned: a statement whose closing
// balance is not its opening balance plus its movements, a statement cut
// off before its closing balance, a malformed transaction line or a date
// that does not exist refuse the whole file with its name, the line and the
// reason. Nothing is cut: the information lines of a transaction are kept
// whole (their length is the importer's to judge).
//
// Reversals: "RC" cancels an earlier credit, so the money leaves the
// account (a debit); "RD" cancels a debit, so the money comes back (a
// credit). The balance check relies on that reading.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <stdexcept>

#include "platform/db/Money.h"

namespace pv::cashbank {

// A bank file refused: its message names the file, the line and the reason.
class BankFileError : public std::runtime_error {
public:
    explicit BankFileError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct Mt940Transaction {
    int line = 0;            // the :61: line, 1-based
    QDate valueDate;
    QDate entryDate;         // invalid when the line has none
    QString mark;            // as written: "C", "D", "RC" or "RD"
    bool credit = false;     // the money comes in (C, RD) or goes out (D, RC)
    bool reversal = false;
    QString fundsCode;       // the optional letter after the mark
    Money amount;            // positive
    QString typeCode;        // "NTRF", "NMSC", "S103", "FCHG", ...
    QString ownerReference;  // before "//" ("NONREF" when the bank has none)
    QString bankReference;   // after "//"
    QString supplementary;   // the line under :61:, when there is one
    // The :86: text, its continuation lines joined as written.
    QString information;
    // Structured information ("?20".."?63" after a three-digit code): the
    // code and each sub-field, sub-fields of one number joined in order.
    QString informationCode;
    QMap<int, QString> subfields;

    // The reference part as the statement rows keep it: the owner's
    // reference, "//" and the bank's, then the supplementary details.
    QString referenceText() const;
    // The purpose of a structured text (?20-?29, ?60-?63 joined), else the
    // whole text.
    QString purpose() const;
    // The other party of a structured text: name (?32 ?33) and account (?31).
    QString counterpartName() const;
    QString counterpartAccount() const;
};

struct Mt940Balance {
    bool intermediate = false; // :60M: / :62M:
    QDate date;
    QString currency;
    Money amount;              // signed: a debit balance is negative
};

struct Mt940Statement {
    int line = 0;                 // where the statement starts
    QString reference;            // :20:
    QString accountText;          // :25: as written
    QString account;              // the account alone (no bank code or currency)
    QString accountCurrency;      // from the :25: line, when it names one
    QString number;               // :28C:
    Mt940Balance opening;
    Mt940Balance closing;
    // The statement's own :86: text (after its transactions or its closing
    // balance): some banks name the account's IBAN there.
    QString information;
    bool hasAvailable = false;
    Mt940Balance available;       // :64:
    QList<Mt940Transaction> transactions;
};

struct Mt940File {
    QString fileName;
    QString encoding;             // "UTF-8" or "Windows-1250"
    QList<Mt940Statement> statements;
};

// Reads the file's bytes; throws BankFileError
// "Fisierul <name>, linia <n>: <reason>" on anything malformed.
Mt940File ReadMt940(const QByteArray& bytes, const QString& fileName);
// Reads the file from disk (an unreadable file is refused the same way).
Mt940File ReadMt940File(const QString& path);

// An account number as compared with the statement's own: blanks removed,
// upper case (the bank and the dictionary may group an IBAN differently).
QString NormalisedAccount(const QString& account);

// The bytes as text: UTF-8 (a byte-order mark dropped) when they are valid
// UTF-8, else Windows-1250. Lenient: for single characters of the code page.
QString DecodeBankText(const QByteArray& bytes, QString* encoding = nullptr);
// A whole bank file as text, in one encoding that fits every byte: UTF-8
// when every byte is, Windows-1250 when the file has no UTF-8 letter and
// every byte is a character of that code page. A file that mixes the two,
// a byte of neither, or a control character (NUL and the like) is refused
// with the line of the first bad byte.
QString DecodeBankFile(const QByteArray& bytes, const QString& fileName, QString* encoding = nullptr);

// The IBANs written in a text (blanks between groups of four allowed), in
// the order found: of a known country by its length, with their check
// digits right unless `checkDigits` is false (a lookup among known
// accounts is check enough); of another country by their check digits.
QStringList IbansIn(const QString& text, bool checkDigits = true);

// Whether the statement is of the account: its :25: account, a plain
// account number that is the IBAN's own part, or the IBAN named in the
// statement's own information (ING's older "BIC/account number" layout).
bool SameAccount(const Mt940Statement& statement, const QString& account);

} // namespace pv::cashbank
