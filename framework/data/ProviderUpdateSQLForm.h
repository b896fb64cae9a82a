#pragma once
// The generator of update statements: from a table's columns and primary
// key it writes the modify (UPDATE ... WHERE key), insert and delete lists
// of an update component, in the shapes the resources store:
//
//   update _Atasamente            insert into _Atasamente      delete from _Atasamente
//   set                             (IdAtasament, Nume)        where
//     IdAtasament = :IdAtasament,   values                       IdAtasament = :OLD_IdAtasament
//     Nume = :Nume                  (:IdAtasament, :Nume)
//   where
//     IdAtasament = :OLD_IdAtasament
//
// TProviderUpdateSQLForm is the developer's dialog (pages "Options" and
// "SQL"); TProviderUpdateSQL::Edit drives it without showing it.

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace pv::db {
class Connection;
}

namespace pv {

// What the generator writes from.
struct UpdateSQLOptions {
    QString table;            // as the query names it ("_Atasamente", "dbo.Tabel")
    bool tableQuoted = false; // the query wrote it between quotes
    QStringList keyFields;
    QStringList updateFields;
    bool quoteFieldNames = false;
    bool append = false;      // add to the lists instead of replacing them
    QString separator = QStringLiteral("!");
};

// Writes the three lists (each one line per entry). In append mode the old
// contents of the lists are kept and the new statements joined to them with
// a separator line. Raises "Must select at least one key field and one
// update field" when either field list is empty; the lists are then left
// as they were.
void GenerateUpdateSQL(const UpdateSQLOptions& options, QStringList& modifySQL,
                       QStringList& insertSQL, QStringList& deleteSQL);

// A table's columns (in their order) and the columns of its primary key (in
// key order), from the catalogue of either engine. The name may carry a
// schema ("schema.table"); `quoted` keeps its case on PostgreSQL. A table
// that does not exist gives no columns.
struct TableColumns {
    QStringList columns;
    QStringList primaryKey;
};
TableColumns ReadTableColumns(pv::db::Connection& con, const QString& table, bool quoted = false);

// What the dialog generates from: the query's connection and either its
// SELECT (the tables are read from it) or a table name, and the names of
// the dataset's own fields (empty when it has none yet).
struct UpdateSQLSource {
    pv::db::Connection* connection = nullptr;
    QString selectSQL;
    QString tableName;
    QStringList datasetFields;
    // Names as the program spells them, preferred to the catalogue's
    // spelling (PostgreSQL's catalogue has unquoted names in lower case).
    QStringList spellings;
};

class TProviderUpdateSQLForm : public QDialog {
    Q_OBJECT
public:
    explicit TProviderUpdateSQLForm(QWidget* parent = nullptr);

    // The working lists (copies of the component's, written back by Edit).
    QStringList ModifySQL() const { return m_modify; }
    QStringList InsertSQL() const { return m_insert; }
    QStringList DeleteSQL() const { return m_delete; }
    void SetSQLLists(const QStringList& modifySQL, const QStringList& insertSQL,
                     const QStringList& deleteSQL);
    void SetSeparator(const QString& separator) { m_separator = separator; }

    // Fills the table names, reads the chosen table's fields, selects the
    // dataset's fields and the primary key.
    void Setup(const UpdateSQLSource& source);
    // Reads the columns of the table chosen in the table-name box; shows
    // "Unable to determine field names for ..." when there are none.
    void GetTableFieldNames();
    // Leaves selected in the key list only the fields of the primary key.
    void SelectPrimaryKeys();
    // Writes the three working lists from the current choices.
    void GenerateSQL(bool append);
    // Selects the table and the fields that the modify list names.
    void SelectFromModifySQL();

    QComboBox* TableNameBox() const { return m_tableName; }
    QListWidget* KeyFieldList() const { return m_keyFields; }
    QListWidget* UpdateFieldList() const { return m_updateFields; }
    QCheckBox* QuoteFieldNamesBox() const { return m_quoteFields; }

protected:
    void done(int result) override;

private:
    void showStatementType();
    void keepMemoText();
    QStringList selectedNames(const QListWidget* list) const;
    void selectNames(QListWidget* list, const QStringList& names, bool allWhenNone);
    QString spelling(const QString& column) const;

    pv::db::Connection* m_con = nullptr;
    QStringList m_datasetFields;
    QStringList m_spellings;
    QStringList m_sqlSymbols;
    QList<bool> m_tableQuoted; // indexed like the table-name box
    QStringList m_primaryKey;
    QStringList m_modify, m_insert, m_delete;
    QString m_separator = QStringLiteral("!");
    bool m_settingsChanged = false;
    int m_shownKind = 0;

    QTabWidget* m_pages = nullptr;
    QComboBox* m_tableName = nullptr;
    QListWidget* m_keyFields = nullptr;
    QListWidget* m_updateFields = nullptr;
    QCheckBox* m_quoteFields = nullptr;
    QRadioButton* m_kindButtons[3] = {nullptr, nullptr, nullptr};
    QPlainTextEdit* m_sqlText = nullptr;
};

} // namespace pv
