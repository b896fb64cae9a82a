#pragma once
// Reads SQL texts the way the database layer needs: ":Name" parameters
// (outside quoted strings, quoted identifiers and comments; "::" is a cast,
// not a parameter) and the "exec <procedure> <arguments>" form.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/DbTypes.h"

namespace pv::db {

class ScannedSql {
public:
    struct Piece {
        QString text;     // SQL text before the parameter (comments kept)
        QString param;    // parameter name without ':' (empty for the tail)
    };

    explicit ScannedSql(const QString& sql);

    const QString& source() const { return m_source; }
    // Distinct parameter names in order of first appearance, as first written.
    const QStringList& paramNames() const { return m_names; }
    const QList<Piece>& pieces() const { return m_pieces; }

    // The text with each parameter replaced by `placeholder(index)` where
    // index is the 1-based position of its name in paramNames(). Comments are
    // left out of the result when stripComments is set.
    QString render(const std::function<QString(int)>& placeholder, bool stripComments) const;

private:
    QString m_source;
    QStringList m_names;
    // The 1-based position of each name, by its case-folded spelling (a
    // statement of many rows has hundreds of names: a scan per name made its
    // reading and rendering grow with the square of their number).
    QHash<QString, int> m_positions;
    QList<Piece> m_pieces;
};

// Removes "--" and "/* */" comments that stand outside quotes.
QString stripSqlComments(const QString& sql);

// True when the first word of the text (after comments and white space) is
// EXEC or EXECUTE.
bool isExecStatement(const QString& sql);

struct ExecArgument {
    QString name;           // "@Nume" when given by name, else empty
    enum Kind { Literal, Parameter, Null } kind = Literal;
    QVariant literal;       // numbers as qint64/double, strings as QString
    QString param;          // parameter name for Kind::Parameter
    bool output = false;    // followed by OUTPUT / OUT
};

struct ExecStatement {
    QString procedure;
    QList<ExecArgument> arguments;
};

// Parses "exec name arg, @P = arg output, ..." ; throws DbError with the
// position for anything else.
ExecStatement parseExecStatement(const QString& sql);

} // namespace pv::db
