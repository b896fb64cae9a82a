#pragma once
// Writes the changes of one provider back to the database with hand-written
// statements: three statement lists (modify, insert, delete), each run in
// list order for every delta record of its kind, through one reusable
// command on the connection of the provider's query.
//
// The owner binds it to its provider's before-update-record hook in three
// steps, always in this order:
//
//   update->SetDeltaDataSet(&delta);
//   update->Apply(kind);
//   applied = true;
//
// Statement lists. A list's lines are joined, each followed by CR LF, and the
// text is cut wherever the separator ("!" by default) is directly followed
// by a line break; in practice the separator stands alone on its own line.
// Parameters are ":Name"; a name beginning with "OLD_" (any case) takes the
// old value of the field named by the rest. Any other parameter takes the
// field's new value, Null when the change set it to Null, and the old value
// when the change left the field untouched, so a modify statement may list
// every column.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Provider.h"

namespace pv::db {
class Command;
}

namespace pv::ds {
class Delta;
}

namespace pv {

using TUpdateKind = ds::UpdateKind;

// Cuts the text of a statement list into its statements, in order, exactly
// as Apply runs them: every statement but the last keeps its own line break,
// the last loses the closing line feed of the text. A list with no
// separator gives one statement; an empty list gives one empty statement.
QStringList SplitStatementList(const QStringList& lines, const QString& separator);

// While its provider applies a delta of several new records it holds their
// insert statements' values and writes each statement's rows together
// (db::Connection::executeEach), the statements in list order; see
// ds::Provider::applyUpdates for how a failure is then reported.
class TProviderUpdateSQL : public QObject, public ds::RecordBatcher {
    Q_OBJECT
    Q_PROPERTY(QStringList ModifySQL READ ModifySQL WRITE SetModifySQL)
    Q_PROPERTY(QStringList InsertSQL READ InsertSQL WRITE SetInsertSQL)
    Q_PROPERTY(QStringList DeleteSQL READ DeleteSQL WRITE SetDeleteSQL)
    Q_PROPERTY(QString Separator READ Separator WRITE SetSeparator)
    Q_PROPERTY(QString MissingRowError READ MissingRowError WRITE SetMissingRowError)

public:
    explicit TProviderUpdateSQL(QObject* owner = nullptr);
    ~TProviderUpdateSQL() override;

    // --- statement lists, indexed by update kind (modify 0, insert 1, delete 2)
    QStringList GetSQL(TUpdateKind kind) const;
    void SetSQL(TUpdateKind kind, const QStringList& value);
    QStringList ModifySQL() const { return m_sql[0]; }
    void SetModifySQL(const QStringList& v) { SetSQL(TUpdateKind::Modify, v); }
    QStringList InsertSQL() const { return m_sql[1]; }
    void SetInsertSQL(const QStringList& v) { SetSQL(TUpdateKind::Insert, v); }
    QStringList DeleteSQL() const { return m_sql[2]; }
    void SetDeleteSQL(const QStringList& v) { SetSQL(TUpdateKind::Delete, v); }

    QString Separator() const { return m_separator; }
    // Raises "The separator must be not null" for an empty value and keeps
    // the old one.
    void SetSeparator(const QString& separator);

    // When set, a modify or a delete whose first statement touches no row
    // fails with this text: the row was deleted (or its key changed) by
    // somebody else since it was read, and reporting the save as done
    // would lose the user's changes without a word. Set on the heads of
    // documents, whose statements update exactly one row; left empty for
    // statements that mean "update, and insert when nothing was updated".
    QString MissingRowError() const { return m_missingRowError; }
    void SetMissingRowError(const QString& text) { m_missingRowError = text; }

    // The provider whose query gives the connection; not owned, and cleared
    // when the provider is destroyed.
    ds::Provider* Provider() const { return m_provider; }
    void SetProvider(ds::Provider* provider);
    // The provider's query, or none without a provider.
    db::Query* DataSet() const;

    // The delta whose current record feeds the parameters (not owned).
    void SetDeltaDataSet(ds::Delta* delta) { m_delta = delta; }
    ds::Delta* DeltaDataSet() const { return m_delta; }

    // Runs the statements of `kind` for the current record of the delta.
    // Database errors propagate; the statements after the failing one do
    // not run. A statement that is empty or only white space is not run
    // (a kind without statements applies as nothing).
    void Apply(TUpdateKind kind);

    // Regenerates the three lists from the table behind the provider's query
    // (its primary key and the columns the query returns). Nothing happens
    // without a provider or a query. Raises "Must select at least one key
    // field and one update field" when the table gives no key or no column;
    // the lists then stay as they were.
    void Edit();

    // The command of the statement being run (or last run; created on first
    // use). Each statement of a list keeps a command of its own, so a save
    // of many rows prepares each statement once.
    db::Command* Command();

    // --- events
    using NotifyEvent = std::function<void(TProviderUpdateSQL& sender)>;
    NotifyEvent OnModify, OnInsert, OnDelete;
    // Supplies a parameter whose name matches no field of the delta.
    std::function<void(TProviderUpdateSQL& sender, TUpdateKind kind, db::Param& param)> OnFindParam;
    // May skip statement number `index` (from 0) of the list.
    std::function<void(TProviderUpdateSQL& sender, TUpdateKind kind, int index, bool& accept)>
        OnExecuteCondition;

    // --- ds::RecordBatcher
    void beginHolding() override;
    void writeHeld() override;
    void endHolding() override;

private:
    void BindParams();
    void DropCommands(int kind);

    QStringList m_sql[3];
    // The statements of each list, cut once and kept until the list or the
    // separator changes.
    QStringList m_statements[3];
    bool m_statementsValid[3] = {false, false, false};
    QString m_separator = QStringLiteral("!");
    QString m_missingRowError;
    QPointer<ds::Provider> m_provider;
    ds::Delta* m_delta = nullptr;
    TUpdateKind m_kind = TUpdateKind::Modify;
    db::Command* m_command = nullptr;
    // The command of each statement of each list, made on first use and
    // dropped with the list.
    std::vector<db::Command*> m_commands[3];
    // The delta field each parameter name was bound to.
    QHash<QString, int> m_fieldOfParam;
    // Each command's parameters as bound last: the parameter's name and the
    // field's, by their shared text, tell the next record in one comparison
    // each that the same field serves (the records of one delta, thousands
    // of them in a large save).
    struct ParamBinding {
        const QChar* param = nullptr;
        const QChar* field = nullptr;
        int index = -1;
        bool old = false;
    };
    std::unordered_map<const db::Command*, std::vector<ParamBinding>> m_bindings;
    // While holding: each insert statement with the values of the records
    // held for it, in the order the statements first came.
    bool m_holding = false;
    std::vector<std::pair<QString, QList<db::Params>>> m_held;
};

} // namespace pv
