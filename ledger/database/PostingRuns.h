#pragma once
// Posting runs: batches of documents not yet posted that the database posts
// and un-posts as a whole.
//
// Primary-document runs (_C_ContareDoc, lines _C_ElemContareDoc by
// IdDocXDoc) post a stock document by its transaction type's template and a
// user-defined document by its definition's models; transferred-document
// runs (_C_Contare, lines _C_ElemContare by IdSpatiuS, IdDocumentS,
// IdTransfer) post a received document by the accounts of its type
// (_C_ContareTransferCont).
//
// A run is posted all or nothing: every document is posted in a savepoint
// of its own so that its failure is named on its line, and when any line
// failed every note of the run is undone, the run stays "Definire" and only
// the messages are kept. A posted run is "Contat"; un-posting removes its
// generated notes and brings it back to "Definire", or, when a note cannot
// go (a compensated note, a closed period), returns non-zero with the
// reason in @Mesaj and changes nothing.
//
// The candidates (_getDocContare) are chosen by structured filter values:
// one condition a line, "column<TAB>operand<TAB>value", the column one of
// those the procedure knows (Data as yyyymmdd, IdTipDocument as a number),
// the operand one of = <> < <= > >= "is null". No text of the filter ever
// becomes SQL: the procedure writes its own condition for each and binds
// the value.

#include <QList>
#include <QString>
#include <QVariant>

namespace pv::db {
class Connection;
}

namespace pv::ledger {

// The counter of both kinds of run.
inline constexpr const char* PostingRunCounter = "Contare";

struct RunCondition {
    QString column;   // as the procedure knows it ("Data", "IdTipDocument")
    QString op;       // "=", "<>", "<", "<=", ">", ">=", "is null"
    QVariant value;   // a QDate or a qint64; null for "is null"
};

// One line of the structured filter text.
QString RunConditionText(const QString& column, const QString& op, const QVariant& value);
// Reads the structured filter text; throws DbError naming an unknown
// column, operand or a value that is not of the column's type.
QList<RunCondition> ParseRunConditions(const QString& text);

void registerPostingRunProcedures();
// A few primary documents, transferred documents and one run being
// defined, so that the run screens show data on the demo company.
void loadPostingRunsDemo(pv::db::Connection& con);

} // namespace pv::ledger
