/*
 * Generates update, insert and delete statements for one table and lets the user edit them. Setup
 * fills the table names from the SELECT, ReadTableColumns reads columns and primary key from the
 * catalogue, and the selections in the two field lists become the options that GenerateSQL passes
 * to GenerateUpdateSQL. One memo shows one of the three lists at a time, so its text must be
 * stored by keepMemoText before another list is shown or the lists are used. The form also works
 * without being displayed: set the lists, call Setup, then GenerateSQL.
 */
#include "framework/data/ProviderUpdateSQLForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/SQLParser.h"
#include "platform/db/Connection.h"

namespace pv {

// ------------------------------------------------------------- generating

namespace {

// The field list of an insert: "  (a, b, c)", broken into lines of about
// seventy characters, the following lines indented by three blanks.
QStringList fieldListLines(const QStringList& names, const std::function<QString(const QString&)>& write)
{
    QStringList lines;
    QString line = QStringLiteral("  (");
    for (int i = 0; i < names.size(); ++i) {
        const bool last = i == names.size() - 1;
        line += write(names[i]);
        if (!last)
            line += QStringLiteral(", ");
        // The length is tested after a name is added, so a line can run past 70 characters but no
        // name is split. The last name never breaks the line, which keeps the closing bracket
        // beside it.
        if (line.size() > 70 && !last) {
            while (line.endsWith(u' '))
                line.chop(1);
            lines << line;
            line = QStringLiteral("   ");
        }
    }
    lines << line + u')';
    return lines;
}

void joinLists(QStringList& target, const QStringList& first, const QStringList& second,
               const QString& separator)
{
    // The result is built apart because the caller passes the target as one of the two sources as
    // well; writing to it directly would lose that text. The separator goes in only between two
    // non-empty lists, so no empty statement arises.
    QStringList result = first;
    if (!first.isEmpty() && !second.isEmpty())
        result << separator;
    result << second;
    target = result;
}

} // namespace

void GenerateUpdateSQL(const UpdateSQLOptions& o, QStringList& modifySQL, QStringList& insertSQL,
                       QStringList& deleteSQL)
{
    // The check stands before any list is touched, so a failure leaves all three as the caller had
    // them. It also rules out an empty where clause, which would reach every row of the table.
    if (o.keyFields.isEmpty() || o.updateFields.isEmpty())
        RaiseError(QStringLiteral("Must select at least one key field and one update field"));

    // A name with a schema is quoted whole, as the resources write it.
    const QString table = (o.tableQuoted || o.table.contains(u'.')) ? u'"' + o.table + u'"' : o.table;
    const QString q = o.quoteFieldNames ? QStringLiteral("\"") : QString();
    const QString prefix = o.quoteFieldNames ? table + u'.' : QString();
    auto field = [&](const QString& f) -> QString { return prefix + q + f + q; };

    // Keys A and B give "  A = :OLD_A and" and "  B = :OLD_B" when names are not quoted. The OLD_
    // prefix makes the binding take the value read from the database, so the row is still found
    // when its key was edited. Delete and update share these lines.
    QStringList where;
    for (int i = 0; i < o.keyFields.size(); ++i) {
        const QString& k = o.keyFields[i];
        QString line = QStringLiteral("  ") + field(k) + QStringLiteral(" = :") + q + QStringLiteral("OLD_") + k + q;
        if (i < o.keyFields.size() - 1)
            line += QStringLiteral(" and");
        where << line;
    }

    QStringList del;
    del << QStringLiteral("delete from ") + table << QStringLiteral("where") << where;

    QStringList ins;
    ins << QStringLiteral("insert into ") + table;
    ins << fieldListLines(o.updateFields, field);
    ins << QStringLiteral("values");
    ins << fieldListLines(o.updateFields, [&](const QString& f) -> QString { return u':' + q + f + q; });

    // Every update field is listed, changed or not, because the binding gives an untouched field
    // its old value. Fields a and b give "  a = :a," and "  b = :b" when names are not quoted.
    QStringList mod;
    mod << QStringLiteral("update ") + table << QStringLiteral("set");
    for (int i = 0; i < o.updateFields.size(); ++i) {
        const QString& f = o.updateFields[i];
        QString line = QStringLiteral("  ") + field(f) + QStringLiteral(" = :") + q + f + q;
        if (i < o.updateFields.size() - 1)
            line += u',';
        mod << line;
    }
    mod << QStringLiteral("where") << where;

    // The new delete goes before the existing ones, the new insert and update after them. A table
    // appended second is thus deleted from first and inserted into last, the order needed when its
    // rows refer to the first table.
    if (o.append) {
        joinLists(deleteSQL, del, deleteSQL, o.separator);
        joinLists(insertSQL, insertSQL, ins, o.separator);
        joinLists(modifySQL, modifySQL, mod, o.separator);
    } else {
        deleteSQL = del;
        insertSQL = ins;
        modifySQL = mod;
    }
}

// ------------------------------------------------------------ the catalogue

TableColumns ReadTableColumns(db::Connection& con, const QString& table, bool quoted)
{
    QString schema;
    QString name = table;
    // The last dot divides the name: "a.b" gives schema "a" and table "b". Without a dot, or with
    // one only at the very start, the name stays whole and the schema empty.
    const int dot = int(table.lastIndexOf(u'.'));
    if (dot > 0) {
        schema = table.left(dot);
        name = table.mid(dot + 1);
    }
    TableColumns result;
    if (con.engine() == db::Engine::SQLite) {
        // The schema parameter is bound below only when the text contains it, so the two
        // conditions must stay alike.
        const QString source = schema.isEmpty() ? QStringLiteral("pragma_table_info(:t)")
                                                : QStringLiteral("pragma_table_info(:t, :s)");
        db::Params p = db::params({{QStringLiteral("t"), name}});
        if (!schema.isEmpty())
            p.set(QStringLiteral("s"), schema);
        const db::ResultSet rs =
            con.select(QStringLiteral("select name, pk from ") + source + QStringLiteral(" order by cid"), p);
        // SQLite's pk column is 0 outside the primary key and otherwise the position in the key,
        // from 1. For columns A, B and a key declared as (B, A), A has 2 and B has 1, so sorting
        // by it gives B, A rather than the column order.
        QList<QPair<qint64, QString>> keys;
        for (const auto& row : rs.rows) {
            result.columns << row[0].toString();
            if (row[1].toLongLong() > 0)
                keys.append({row[1].toLongLong(), row[0].toString()});
        }
        std::sort(keys.begin(), keys.end());
        for (const auto& k : keys)
            result.primaryKey << k.second;
        return result;
    }

    // PostgreSQL folds unquoted names to lower case.
    if (!quoted) {
        name = name.toLower();
        schema = schema.toLower();
    }
    db::Params p = db::params({{QStringLiteral("t"), name}, {QStringLiteral("s"), schema}});
    // An empty schema becomes null through nullif, and coalesce then puts the connection's current
    // schema in its place. An unknown table gives no rows rather than an error, so callers must
    // test for an empty column list.
    const db::ResultSet cols = con.select(
        QStringLiteral("select column_name from information_schema.columns "
                       "where table_name = :t and table_schema = coalesce(nullif(:s, ''), current_schema()) "
                       "order by ordinal_position"),
        p);
    for (const auto& row : cols.rows)
        result.columns << row[0].toString();
    // The join compares the table name too, because PostgreSQL lets two tables of one schema have
    // constraints of the same name. Ordering by the key's own position keeps a compound key in its
    // declared order.
    const db::ResultSet keys = con.select(
        QStringLiteral("select k.column_name from information_schema.table_constraints c "
                       "join information_schema.key_column_usage k on k.constraint_schema = c.constraint_schema "
                       "and k.constraint_name = c.constraint_name and k.table_name = c.table_name "
                       "where c.constraint_type = 'PRIMARY KEY' and c.table_name = :t "
                       "and c.table_schema = coalesce(nullif(:s, ''), current_schema()) "
                       "order by k.ordinal_position"),
        p);
    for (const auto& row : keys.rows)
        result.primaryKey << row[0].toString();
    return result;
}

// ------------------------------------------------------------------ the form

TProviderUpdateSQLForm::TProviderUpdateSQLForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProviderUpdateSQLForm"));
    setWindowTitle(QStringLiteral("Update SQL Editor"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));

    // Options
    auto* options = new QWidget(m_pages);
    options->setObjectName(QStringLiteral("FieldsPage"));
    auto* grid = new QGridLayout(options);

    m_tableName = new QComboBox(options);
    m_tableName->setObjectName(QStringLiteral("UpdateTableName"));
    // The user may type a table that the SELECT does not name. Such a name matches no item and
    // therefore counts as unquoted.
    m_tableName->setEditable(true);
    auto* tableLabel = new QLabel(QStringLiteral("Table &Name:"), options);
    tableLabel->setBuddy(m_tableName);

    m_keyFields = new QListWidget(options);
    m_keyFields->setObjectName(QStringLiteral("KeyFieldList"));
    m_keyFields->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* keyLabel = new QLabel(QStringLiteral("&Key Fields:"), options);
    keyLabel->setBuddy(m_keyFields);

    m_updateFields = new QListWidget(options);
    m_updateFields->setObjectName(QStringLiteral("UpdateFieldList"));
    m_updateFields->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* updateLabel = new QLabel(QStringLiteral("Update &Fields:"), options);
    updateLabel->setBuddy(m_updateFields);

    m_quoteFields = new QCheckBox(QStringLiteral("&Quote Field Names"), options);
    m_quoteFields->setObjectName(QStringLiteral("QuoteFields"));

    auto* getFields = new QPushButton(QStringLiteral("Get &Table Fields"), options);
    getFields->setObjectName(QStringLiteral("GetTableFieldsButton"));
    auto* primaryKeys = new QPushButton(QStringLiteral("Select &Primary Keys"), options);
    primaryKeys->setObjectName(QStringLiteral("PrimaryKeyButton"));
    auto* replace = new QPushButton(QStringLiteral("&Replace SQL"), options);
    replace->setObjectName(QStringLiteral("ReplaceSQLButton"));
    auto* append = new QPushButton(QStringLiteral("&Append SQL"), options);
    append->setObjectName(QStringLiteral("AppendSQLButton"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(getFields);
    buttons->addWidget(primaryKeys);
    buttons->addWidget(replace);
    buttons->addWidget(append);
    buttons->addWidget(m_quoteFields);
    buttons->addStretch();

    grid->addWidget(tableLabel, 0, 0);
    grid->addWidget(m_tableName, 1, 0);
    grid->addLayout(buttons, 2, 0);
    grid->addWidget(keyLabel, 0, 1);
    grid->addWidget(m_keyFields, 1, 1, 2, 1);
    grid->addWidget(updateLabel, 0, 2);
    grid->addWidget(m_updateFields, 1, 2, 2, 1);
    m_pages->addTab(options, QStringLiteral("Options"));

    // SQL
    auto* sqlPage = new QWidget(m_pages);
    sqlPage->setObjectName(QStringLiteral("SQLPage"));
    auto* sqlLayout = new QVBoxLayout(sqlPage);
    auto* kinds = new QGroupBox(QStringLiteral("Statement Type"), sqlPage);
    auto* kindLayout = new QHBoxLayout(kinds);
    const char* kindTexts[3] = {"&Modify", "&Insert", "&Delete"};
    const char* kindNames[3] = {"ModifyButton", "InsertButton", "DeleteButton"};
    for (int k = 0; k < 3; ++k) {
        m_kindButtons[k] = new QRadioButton(QString::fromLatin1(kindTexts[k]), kinds);
        m_kindButtons[k]->setObjectName(QString::fromLatin1(kindNames[k]));
        kindLayout->addWidget(m_kindButtons[k]);
        // Switching kinds toggles two buttons, one off and one on; only the one going on redraws
        // the memo.
        connect(m_kindButtons[k], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                showStatementType();
        });
    }
    m_sqlText = new QPlainTextEdit(sqlPage);
    m_sqlText->setObjectName(QStringLiteral("SQLMemo"));
    auto* sqlLabel = new QLabel(QStringLiteral("S&QL Text:"), sqlPage);
    sqlLabel->setBuddy(m_sqlText);
    sqlLayout->addWidget(kinds);
    sqlLayout->addWidget(sqlLabel);
    sqlLayout->addWidget(m_sqlText);
    m_pages->addTab(sqlPage, QStringLiteral("SQL"));

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* main = new QVBoxLayout(this);
    main->addWidget(m_pages);
    main->addWidget(box);

    // Fresh columns arrive with everything selected, so the key list has to be narrowed to the
    // primary key straight afterwards. Choosing another table name does not reload the fields;
    // this button does.
    connect(getFields, &QPushButton::clicked, this, [this] {
        GetTableFieldNames();
        SelectPrimaryKeys();
    });
    connect(primaryKeys, &QPushButton::clicked, this, &TProviderUpdateSQLForm::SelectPrimaryKeys);
    // An empty selection raises in GenerateSQL. The error is shown here and the Options page stays
    // in front, so that the user can correct the selection; the SQL page opens only on success.
    auto generate = [this](bool appendMode) {
        try {
            GenerateSQL(appendMode);
            m_pages->setCurrentIndex(1);
        } catch (const EQivException& e) {
            ShowMessage(e.message(), MessageKind::Error);
        }
    };
    connect(replace, &QPushButton::clicked, this, [generate] { generate(false); });
    connect(append, &QPushButton::clicked, this, [generate] { generate(true); });
    // Selections made by code set this mark as well as those made by the user, which is why Setup
    // and SelectFromModifySQL clear it as their last step.
    auto changed = [this] { m_settingsChanged = true; };
    connect(m_keyFields, &QListWidget::itemSelectionChanged, this, changed);
    connect(m_updateFields, &QListWidget::itemSelectionChanged, this, changed);
    connect(m_quoteFields, &QCheckBox::toggled, this, changed);
    connect(m_tableName, &QComboBox::currentTextChanged, this, changed);

    // Checking the button runs showStatementType at once, which writes to the memo, so this must
    // come after the memo has been created.
    m_kindButtons[0]->setChecked(true);
}

void TProviderUpdateSQLForm::SetSQLLists(const QStringList& modifySQL, const QStringList& insertSQL,
                                         const QStringList& deleteSQL)
{
    m_modify = modifySQL;
    m_insert = insertSQL;
    m_delete = deleteSQL;
    // The memo has to follow the new lists: keepMemoText copies it back into the list being shown,
    // and stale text would overwrite what was just set.
    m_sqlText->setPlainText((m_shownKind == 0 ? m_modify : m_shownKind == 1 ? m_insert : m_delete)
                                .join(u'\n'));
}

void TProviderUpdateSQLForm::Setup(const UpdateSQLSource& source)
{
    m_con = source.connection;
    m_datasetFields = source.datasetFields;
    m_spellings = source.spellings;
    m_tableName->clear();
    m_tableQuoted.clear();
    m_keyFields->clear();
    m_updateFields->clear();
    // Everything was cleared above, so without a connection the form is left with no tables and no
    // fields.
    if (!m_con) {
        ShowMessage(QStringLiteral("No dataset association"), MessageKind::Error);
        return;
    }

    m_sqlSymbols.clear();
    if (!source.selectSQL.isEmpty()) {
        TSQLParser parser(source.selectSQL);
        for (const TSQLParser::TableName& t : parser.SelectTables()) {
            m_tableName->addItem(t.name);
            // This list runs parallel to the items of the table box: entry i tells whether item i
            // was quoted in the SELECT. Both must be filled and cleared together.
            m_tableQuoted << t.quoted;
        }
        // The spelling of names that the SELECT writes; PostgreSQL's
        // catalogue only knows them in lower case.
        parser.Restart();
        while (parser.Token() != SQLToken::End) {
            // Only the part after the last dot is kept, so "c.ClientID" gives "ClientID". Symbols
            // that are not columns may get in too, but they are only ever compared with column
            // names.
            if (parser.Token() == SQLToken::Symbol)
                m_sqlSymbols << parser.TokenText().section(u'.', -1);
            parser.NextToken();
        }
    } else if (!source.tableName.isEmpty()) {
        m_tableName->addItem(source.tableName);
        m_tableQuoted << false;
    }
    if (m_tableName->count() > 0)
        m_tableName->setCurrentIndex(0);

    // The field names are spelled as they are loaded, so the three sources of spellings must be
    // filled before this call.
    GetTableFieldNames();
    // For a table with ID, Name and Note, key ID, and a dataset with ID and Name, the update
    // fields become ID and Name and the key field ID. If the dataset has other columns of the
    // table but not its key, no key field stays selected and generating raises.
    selectNames(m_updateFields, m_datasetFields, true);
    selectNames(m_keyFields, m_datasetFields, true);
    SelectPrimaryKeys();
    m_settingsChanged = false;
}

// The first source that knows the column wins: the owner's field names, then the dataset's
// columns, then the symbols of the SELECT. "clientid" becomes "ClientID" if one of them writes it
// so; a column unknown to all keeps the catalogue's spelling.
QString TProviderUpdateSQLForm::spelling(const QString& column) const
{
    for (const QStringList* names : {&m_spellings, &m_datasetFields, &m_sqlSymbols})
        for (const QString& n : *names)
            if (n.compare(column, Qt::CaseInsensitive) == 0)
                return n;
    return column;
}

void TProviderUpdateSQLForm::GetTableFieldNames()
{
    m_keyFields->clear();
    m_updateFields->clear();
    m_primaryKey.clear();
    const QString table = m_tableName->currentText();
    if (!m_con || table.isEmpty())
        return;
    const int index = m_tableName->currentIndex();
    // The quoted mark belongs to an item of the box, so it counts only while the text still equals
    // that item; after the user has typed over it the mark says nothing about the new name.
    const bool quoted = index >= 0 && index < m_tableQuoted.size() && m_tableName->itemText(index) == table
        && m_tableQuoted[index];
    TableColumns cols;
    try {
        cols = ReadTableColumns(*m_con, table, quoted);
    } catch (const db::DbError&) {
        // A database error is treated like a table without columns, so both end in the same
        // message with the two lists empty.
        cols = TableColumns();
    }
    if (cols.columns.isEmpty()) {
        ShowMessage(QStringLiteral("Unable to determine field names for %1").arg(table), MessageKind::Error);
        return;
    }
    for (const QString& c : cols.columns) {
        m_keyFields->addItem(spelling(c));
        m_updateFields->addItem(spelling(c));
    }
    for (const QString& k : cols.primaryKey)
        m_primaryKey << spelling(k);
    // SelectPrimaryKeys and the user's choices start from a full selection.
    m_keyFields->selectAll();
    m_updateFields->selectAll();
}

// Fields are only deselected here, never selected, so the result is the part of the current
// selection that belongs to the primary key. For a table without one nothing stays selected, and
// the user must pick key fields before generating.
void TProviderUpdateSQLForm::SelectPrimaryKeys()
{
    for (int i = 0; i < m_keyFields->count(); ++i) {
        QListWidgetItem* item = m_keyFields->item(i);
        if (!m_primaryKey.contains(item->text(), Qt::CaseInsensitive))
            item->setSelected(false);
    }
}

QStringList TProviderUpdateSQLForm::selectedNames(const QListWidget* list) const
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            names << list->item(i)->text();
    return names;
}

void TProviderUpdateSQLForm::selectNames(QListWidget* list, const QStringList& names, bool allWhenNone)
{
    // If no item of the list occurs in the names, the names say nothing about this table, and
    // every item is set to allWhenNone instead of ending up deselected.
    bool any = false;
    for (int i = 0; i < list->count(); ++i)
        any = any || names.contains(list->item(i)->text(), Qt::CaseInsensitive);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        item->setSelected(any ? names.contains(item->text(), Qt::CaseInsensitive) : allWhenNone);
    }
}

void TProviderUpdateSQLForm::GenerateSQL(bool append)
{
    // Edits still in the memo are stored first, so that appending extends what the user sees and
    // not an older text.
    keepMemoText();
    UpdateSQLOptions o;
    o.table = m_tableName->currentText();
    const int index = m_tableName->currentIndex();
    o.tableQuoted = index >= 0 && index < m_tableQuoted.size() && m_tableName->itemText(index) == o.table
        && m_tableQuoted[index];
    o.keyFields = selectedNames(m_keyFields);
    o.updateFields = selectedNames(m_updateFields);
    o.quoteFieldNames = m_quoteFields->isChecked();
    o.append = append;
    o.separator = m_separator;
    // When this raises, the lines below are skipped: the settings still count as changed and the
    // memo keeps its text.
    GenerateUpdateSQL(o, m_modify, m_insert, m_delete);
    m_settingsChanged = false;
    showStatementType();
}

void TProviderUpdateSQLForm::SelectFromModifySQL()
{
    TSQLParser parser(m_modify.join(QStringLiteral("\r\n")));
    const QString table = parser.UpdateTable();
    // Without an update statement to read, the selections made so far stay as they are.
    if (table.isEmpty())
        return;
    // MatchFixedString ignores case. Setting the index does not reload the fields, so the names
    // are matched against the columns already in the two lists.
    const int found = m_tableName->findText(table, Qt::MatchFixedString);
    if (found >= 0)
        m_tableName->setCurrentIndex(found);
    selectNames(m_updateFields, parser.UpdateFields(), true);
    selectNames(m_keyFields, parser.WhereFields(), true);
    m_settingsChanged = false;
}

void TProviderUpdateSQLForm::keepMemoText()
{
    // Splitting an empty text gives one empty line. It is turned into an empty list, because
    // joinLists would otherwise take it for a statement and put a separator next to it.
    QStringList lines = m_sqlText->toPlainText().split(u'\n');
    if (lines.size() == 1 && lines[0].isEmpty())
        lines.clear();
    switch (m_shownKind) {
    case 0: m_modify = lines; break;
    case 1: m_insert = lines; break;
    default: m_delete = lines; break;
    }
}

void TProviderUpdateSQLForm::showStatementType()
{
    int kind = 0;
    for (int k = 0; k < 3; ++k)
        if (m_kindButtons[k] && m_kindButtons[k]->isChecked())
            kind = k;
    // The memo still holds the kind shown before, so it is stored under the old m_shownKind before
    // that changes. When the kind is the same, the list may just have been generated, and storing
    // the memo would overwrite it with the old text.
    if (kind != m_shownKind)
        keepMemoText();
    m_shownKind = kind;
    const QStringList& lines = kind == 0 ? m_modify : kind == 1 ? m_insert : m_delete;
    m_sqlText->setPlainText(lines.join(u'\n'));
}

void TProviderUpdateSQLForm::done(int result)
{
    if (result == QDialog::Accepted) {
        // Answering anything but Yes returns without closing, so the dialog stays open. Cancelling
        // skips both the question and the storing of the memo.
        if (m_settingsChanged
            && ShowMessage(QStringLiteral("Update SQL statements not generated, exit anyway?"),
                           MessageKind::Confirmation, MessageButtons::YesNo)
                != MessageButton::Yes)
            return;
        keepMemoText();
    }
    QDialog::done(result);
}

} // namespace pv

#include "moc_ProviderUpdateSQLForm.cpp"
