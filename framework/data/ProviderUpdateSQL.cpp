/*
 * Turns delta records into runs of the statement list for their kind. Apply fires the kind's
 * event, cuts the list again if the cached cut is stale, then gives each non-blank statement its
 * own command, binds it from the delta's current record and executes it. While holding is on,
 * inserts are bound but only collected, and writeHeld sends them later. Apply raises without a
 * provider; without a delta the parameters are left unbound. Edit rebuilds the three lists from
 * the database catalogue through a form that it never displays.
 */
#include "framework/data/ProviderUpdateSQL.h"

#include "framework/data/MessageHook.h"
#include "framework/data/ProviderUpdateSQLForm.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Delta.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <utility>

namespace pv {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// The result indexes the three-element arrays of lists, cut statements and commands, so a value
// outside 0 to 2 raises here instead of reaching past their ends.
int kindIndex(TUpdateKind kind)
{
    const int i = int(kind);
    if (i < 0 || i > 2)
        throw std::out_of_range("update kind");
    return i;
}

} // namespace

// With the separator "!", the lines "a", "!", "b" join to "a\r\n!\r\nb\r\n" and give "a\r\n" and
// "b\r": only the final line feed goes, the carriage return stays. An empty separator matches
// nowhere, so the whole text is one statement.
QStringList SplitStatementList(const QStringList& lines, const QString& separator)
{
    QString text;
    for (const QString& line : lines)
        text += line + kLineBreak;
    const QString mark = separator + kLineBreak;
    QStringList statements;
    for (;;) {
        const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(mark);
        if (at < 0) {
            // The last statement: the rest without the closing line feed.
            statements << text.left(qMax<qsizetype>(0, text.size() - 1));
            return statements;
        }
        statements << text.left(at);
        text.remove(0, at + mark.size());
    }
}

TProviderUpdateSQL::TProviderUpdateSQL(QObject* owner) : QObject(owner) {}

TProviderUpdateSQL::~TProviderUpdateSQL()
{
    // The provider may have been given another batcher since, so it is released only while it
    // still points here; left alone, it would keep a pointer to a destroyed object.
    if (m_provider && m_provider->batcher() == this)
        m_provider->setBatcher(nullptr);
}

void TProviderUpdateSQL::SetProvider(ds::Provider* provider)
{
    if (m_provider && m_provider->batcher() == this)
        m_provider->setBatcher(nullptr);
    m_provider = provider;
    if (provider)
        provider->setBatcher(this);
}

void TProviderUpdateSQL::beginHolding()
{
    m_held.clear();
    m_holding = true;
}

void TProviderUpdateSQL::writeHeld()
{
    // The held rows are taken out before anything runs, so a statement that raises part way leaves
    // none behind to be written a second time. With nothing held the provider is not even needed.
    auto held = std::exchange(m_held, {});
    if (held.empty())
        return;
    if (!m_provider || !m_provider->connection())
        throw EQivException(QStringLiteral("Provider not assigned !"));
    for (const auto& [statement, rows] : held)
        m_provider->connection()->executeEach(statement, rows);
}

void TProviderUpdateSQL::endHolding()
{
    m_held.clear();
    m_holding = false;
}

QStringList TProviderUpdateSQL::GetSQL(TUpdateKind kind) const
{
    return m_sql[kindIndex(kind)];
}

void TProviderUpdateSQL::SetSQL(TUpdateKind kind, const QStringList& value)
{
    const int i = kindIndex(kind);
    m_sql[i] = value;
    // Only the mark changes here. The old cut and its commands stay until the next Apply of this
    // kind, so a handler may replace a list while that list is running.
    m_statementsValid[i] = false;
}

void TProviderUpdateSQL::DropCommands(int kind)
{
    for (db::Command*& c : m_commands[kind]) {
        // Bindings are keyed by the command's address, which a later command could get again, so
        // the entry goes before the command does.
        m_bindings.erase(c);
        if (c != m_command) // the current one stays a child: a caller may hold it
            delete c;
    }
    m_commands[kind].clear();
}

void TProviderUpdateSQL::SetSeparator(const QString& separator)
{
    if (separator.isEmpty())
        throw EQivException(QStringLiteral("The separator must be not null"));
    m_separator = separator;
    for (bool& valid : m_statementsValid)
        valid = false;
}

db::Query* TProviderUpdateSQL::DataSet() const
{
    return m_provider ? m_provider->query() : nullptr;
}

db::Command* TProviderUpdateSQL::Command()
{
    if (!m_command) {
        m_command = new db::Command(nullptr, this);
        m_command->setObjectName(QStringLiteral("Command"));
    }
    return m_command;
}

void TProviderUpdateSQL::Apply(TUpdateKind kind)
{
    if (!m_provider)
        throw EQivException(QStringLiteral("Provider not assigned !"));
    const NotifyEvent& event = kind == TUpdateKind::Modify ? OnModify
        : kind == TUpdateKind::Insert                      ? OnInsert
                                                           : OnDelete;
    // The event comes before the cut below, so a handler that sets a new statement list has it
    // used for this same record.
    if (event)
        event(*this);

    m_kind = kind;
    const int k = kindIndex(kind);
    if (!m_statementsValid[k]) {
        m_statements[k] = SplitStatementList(m_sql[k], m_separator);
        m_statementsValid[k] = true;
        DropCommands(k);
    }
    const QStringList statements = m_statements[k]; // a handler may change the lists
    bool firstRun = true;
    for (int index = 0; index < statements.size(); ++index) {
        const QString& statement = statements[index];
        // An empty statement (a kind with no statements, or an empty piece
        // between two separators) has nothing to do; handing it to the
        // database would fail the whole batch.
        if (statement.trimmed().isEmpty())
            continue;
        // Each statement keeps its own command: it is prepared once and
        // bound again for each row.
        if (m_commands[k].size() < std::size_t(statements.size()))
            m_commands[k].resize(std::size_t(statements.size()), nullptr);
        db::Command*& own = m_commands[k][std::size_t(index)];
        if (!own) {
            own = new db::Command(nullptr, this);
            own->setObjectName(QStringLiteral("Command"));
        }
        // BindParams and Command() both work on m_command, so it must point to this statement's
        // command before the parameters are bound.
        m_command = own;
        db::Command* command = own;
        command->setConnection(m_provider->connection());
        command->setSql(statement);
        BindParams();
        bool accept = true;
        // The parameters are bound by now, so the handler can read them through Command() to
        // decide. A refused statement leaves firstRun set, and the missing-row check passes to the
        // next one that executes.
        if (OnExecuteCondition)
            OnExecuteCondition(*this, kind, index, accept);
        if (!accept)
            continue;
        if (m_holding && kind == TUpdateKind::Insert) {
            // The same statement comes again with each record: its text is
            // shared, so the pointer finds it before the characters would.
            auto held = std::find_if(m_held.begin(), m_held.end(), [&](const auto& h) {
                return h.first.constData() == statement.constData() || h.first == statement;
            });
            if (held == m_held.end())
                held = m_held.insert(m_held.end(), {statement, {}});
            // The values are copied because the next record binds this same command again and
            // would overwrite them.
            held->second.append(command->params());
            continue;
        }
        const int rows = command->execute();
        // Only the first statement that executes is checked, so later ones may touch no row.
        // Inserts are exempt, and an empty error text turns the check off.
        if (firstRun && rows == 0 && kind != TUpdateKind::Insert && !m_missingRowError.isEmpty())
            throw EQivException(m_missingRowError);
        firstRun = false;
    }
}

void TProviderUpdateSQL::BindParams()
{
    if (!m_provider || !m_delta)
        return;
    static const QString oldPrefix = QStringLiteral("OLD_");
    db::Params& params = m_command->params();
    std::vector<ParamBinding>& bindings = m_bindings[m_command];
    // Entries added here start with index -1, which sends a new command's parameters through the
    // lookup below on their first record.
    bindings.resize(std::size_t(params.size()));
    for (int k = 0; k < params.size(); ++k) {
        db::Param& param = params[k];
        ParamBinding& bound = bindings[std::size_t(k)];
        int field = bound.index;
        bool old = bound.old;
        // Pointers are compared, not characters: if the parameter name and the delta's field name
        // still share the text seen last time, the cached index holds. Any difference only costs a
        // new lookup.
        if (bound.param != param.name.constData() || field < 0 || field >= m_delta->fieldCount()
            || m_delta->field(field).name.constData() != bound.field) {
            // "OLD_ID" becomes the name "ID" with old set, while "ID" keeps its name and takes the
            // new value.
            QString name = param.name;
            old = name.startsWith(oldPrefix, Qt::CaseInsensitive);
            if (old)
                name.remove(0, oldPrefix.size());
            // The field a parameter name found last time is checked by its
            // name (one comparison) before the delta's fields are searched
            // again.
            field = m_fieldOfParam.value(name, -1);
            if (field < 0 || field >= m_delta->fieldCount()
                || m_delta->field(field).name.compare(name, Qt::CaseInsensitive) != 0) {
                field = m_delta->findField(name);
                if (field >= 0)
                    m_fieldOfParam.insert(name, field);
            }
            bound = {param.name.constData(), field >= 0 ? m_delta->field(field).name.constData() : nullptr, field, old};
        }
        // A parameter without a field is never served from the cache, so it comes here for every
        // record. The handler may fill it; without one the user is warned and the parameter is
        // left as it was.
        if (field < 0) {
            QString name = param.name;
            if (old)
                name.remove(0, oldPrefix.size());
            if (OnFindParam)
                OnFindParam(*this, m_kind, param);
            else
                ShowMessage(QStringLiteral("Parameter \"%1\" does not exists").arg(name), MessageKind::Warning);
            continue;
        }
        const ds::FieldType type = m_delta->field(field).type;
        param.type = type == ds::FieldType::Memo ? ds::FieldType::String : type;
        if (old) {
            param.value = m_delta->oldValue(field);
            continue;
        }
        // A changed field gives its new value, a field set to Null gives
        // Null, an untouched field (new value unassigned) its old value.
        const QVariant newValue = m_delta->newValue(field);
        // With an old value of 5, an assigned 7 binds 7, an assigned Null binds Null and an
        // untouched field binds 5. The new value is null in both of the last two cases, so
        // isAssigned has to tell them apart.
        if (!newValue.isNull())
            param.value = newValue;
        else if (m_delta->isAssigned(field))
            param.value = QVariant();
        else
            param.value = m_delta->oldValue(field);
    }
}

void TProviderUpdateSQL::Edit()
{
    db::Query* query = DataSet();
    if (!query || !query->connection())
        return;

    UpdateSQLSource source;
    source.connection = query->connection();
    source.selectSQL = query->sql();
    if (query->isActive()) {
        for (int i = 0; i < query->fieldCount(); ++i)
            source.datasetFields << query->column(i).name;
    }
    // The client dataset that owns this component names its fields as the
    // program spells them (the catalogue of PostgreSQL has them in lower
    // case).
    if (auto* owner = qobject_cast<ds::DataSet*>(parent())) {
        for (const ds::Field* f : owner->fields())
            if (!f->isCalculated())
                source.spellings << f->fieldName();
        // A closed query reports no columns, so the owner's own non-calculated fields stand in for
        // them.
        if (source.datasetFields.isEmpty())
            source.datasetFields = source.spellings;
    }

    TProviderUpdateSQLForm form;
    form.SetSQLLists(m_sql[0], m_sql[1], m_sql[2]);
    form.SetSeparator(m_separator);
    form.Setup(source);
    // This raises when no key or no column is selected. The component's own lists are written only
    // after it, so a failure leaves them unchanged.
    form.GenerateSQL(false);
    form.SelectFromModifySQL();
    SetSQL(TUpdateKind::Modify, form.ModifySQL());
    SetSQL(TUpdateKind::Insert, form.InsertSQL());
    SetSQL(TUpdateKind::Delete, form.DeleteSQL());
}

} // namespace pv

#include "moc_ProviderUpdateSQL.cpp"
