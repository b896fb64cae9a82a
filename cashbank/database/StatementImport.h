#pragma once
// The rows of a bank statement read from the bank's file (_ExtrasOnline),
// and the seam through which they become documents.
//
// ImportStatementRows writes the transactions of the file that belong to the
// statement's own account as the statement's rows, on the caller's
// connection and inside the caller's transaction: every row or none. A
// re-import replaces the rows (and their allocations) as long as none of
// them became a document yet.
//
// Processing the rows into financial documents is done by the document
// kinds themselves: each kind that can be made from a statement row
// registers a maker here; _C_PrelucreazaFisier runs the makers over the
// statement's ticked rows and marks what it made.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::cashbank {

struct Mt940File;
struct Mt940Statement;

// Document kinds the rows are proposed as, named by what the description
// says (the bank's transaction codes map through _SwiftTipDocument).
inline constexpr int KindCashDepositCollected = -220000; // "colectare RTC"
inline constexpr int KindCardCollections = -1000130;     // card settlements
inline constexpr int KindCashWithdrawalRow = -10006;    // cash out into a desk
inline constexpr int KindSettlementAdvance = -110110;    // "DECONT"
inline constexpr int KindTransferOwnAccounts = -120017;  // between own accounts
inline constexpr int KindBankCollection = -250;
inline constexpr int KindBankPayment = 2032;
inline constexpr int KindBankFee = 4401;                 // the bank's fee (627)
inline constexpr int KindBankInterest = 4400;            // interest in (766) or out (666)
inline constexpr int KindSalaryTaxPayment = -220011;    // taxes on salaries to the state
inline constexpr int KindFiscalPaperBankPayment = -216810;
// The state budget, the partner of a payment to the treasury.
inline constexpr int StateBudgetPartner = -100001;

// Which way the money of a kind goes: a collection only comes in, a
// payment or a fee only goes out, a transfer or interest both ways.
enum class KindDirection { In, Out, Both };
KindDirection DirectionOfKind(int kind);
// Whether a kind may be given to a row whose money comes in (`moneyIn`)
// or goes out.
bool KindFitsRow(int kind, bool moneyIn);
// "Randul din dd/mm/yyyy (code, reference, 884,22 iesire)": how messages
// name a row of the file.
QString RowLabel(const QDate& day, const QString& code, const QString& reference, bool moneyIn, Money amount);
// The refusal of a kind against the row's direction (empty when it fits).
QString KindAgainstRow(int kind, const QString& kindName, bool moneyIn, const QString& rowLabel);

// The longest texts a row keeps (longer ones are refused, not cut).
inline constexpr int RowDescriptionLength = 4000;
inline constexpr int RowReferenceLength = 1000;

struct StatementImportResult {
    int rows = 0;
    QDate latest;     // the latest value date (invalid when no row)
    QDate endDate;    // the statement's end date as stored
    // The statement is its account's first: its opening balance is the
    // file's (stored by the import).
    bool first = false;
};

// The statements of a file that are the own account's: of its IBAN and of
// its currency, in file order. A statement of the IBAN in a currency that
// no own account of the IBAN keeps is refused, naming it; statements of
// other currencies that an own account keeps are that account's and left
// out; no statement at all refuses the file with the accounts it holds.
// Throws DbError.
QList<const Mt940Statement*> StatementsOfAccount(pv::db::Connection& con, qint64 account, const Mt940File& file);

// What the file said of the statement, as the import stored it on
// _ExtrasCont: the account as written, the currency, the first
// statement's opening balance (its date and whether it is intermediate)
// and the last one's closing balance. `read` is false before a file.
struct StatementFileBalances {
    bool read = false;
    QString account, currency;
    Money opening, closing;
    QDate openingDate;
    bool intermediate = false;
};
StatementFileBalances FileBalancesOf(pv::db::Connection& con, qint64 statementId);

// Throws BankFileError (file, line, reason) or DbError.
StatementImportResult ImportStatementRows(pv::db::Connection& con, qint64 statementId, const Mt940File& file,
                                          bool replace);

// The kind proposed for a transaction: the bank code's kind (0 when none),
// then the description's texts ("colectare RTC", card settlements,
// "DECONT", the last found wins), each only where it fits the money's
// direction.
int ProposedKind(const QString& description, int codeKind, bool moneyIn);

// The columns of a statement row by name. The rows of one read share their
// names (a row is its values only: ten thousand rows build no map each).
class StatementRowColumns {
public:
    QVariant value(QAnyStringView name) const
    {
        const int at = indexOf(name);
        return at < 0 ? QVariant() : m_values.value(at);
    }
    void insert(const QString& name, const QVariant& value)
    {
        const int at = indexOf(name);
        if (at >= 0) {
            m_values[at] = value;
            return;
        }
        auto names = std::make_shared<QStringList>(m_names ? *m_names : QStringList());
        names->append(name);
        m_names = std::move(names);
        m_values.append(value);
    }
    void assign(std::shared_ptr<const QStringList> names, QVariantList values)
    {
        m_names = std::move(names);
        m_values = std::move(values);
    }

private:
    int indexOf(QAnyStringView name) const
    {
        if (!m_names)
            return -1;
        for (int i = 0; i < m_names->size(); ++i)
            if (QAnyStringView::compare(name, m_names->at(i)) == 0)
                return i;
        return -1;
    }
    std::shared_ptr<const QStringList> m_names;
    QVariantList m_values;
};

// A statement row ready to become a document: its columns by name.
struct StatementRow {
    qint64 id = 0;
    qint64 statementId = 0;
    int kind = 0;
    StatementRowColumns columns;
};
// Makes the document of one row on the connection (inside the processing
// transaction) and answers its IdDocumentFinanciar.
using StatementRowMaker = std::function<qint64(pv::db::Connection&, const StatementRow&)>;
void RegisterStatementRowMaker(int kind, StatementRowMaker maker);
void UnregisterStatementRowMaker(int kind);
// The maker a kind registered (empty when none). Registering an empty
// maker removes the kind's.
StatementRowMaker FindStatementRowMaker(int kind);
// A kind may make all its rows of one processing at once (in their order)
// and answer their documents' ids in the same order; a row maker of the
// kind, when registered, is used instead.
using StatementRowsMaker = std::function<QList<qint64>(pv::db::Connection&, const QList<StatementRow>&)>;
void RegisterStatementRowsMaker(int kind, StatementRowsMaker maker);
StatementRowsMaker FindStatementRowsMaker(int kind);

} // namespace pv::cashbank
