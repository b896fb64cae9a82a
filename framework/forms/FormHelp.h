#pragma once
// The help a form offers about itself:
//   - F1: the form's own document (help/<form name>.docx beside the
//     program), made on first use from the template for the form's kind
//     and opened with the desktop's word processor;
//   - "Vezi obiecte SQL": the "Form description" window (TFFHelpMessage):
//     the form and business-object classes, the document kind, and every
//     query, command and stored procedure of the business object with its
//     SQL text and, for queries, the data they hold; "Script all" puts every
//     text in one script;
//   - "Ajutor controale": a small help button beside every visible
//     data-aware control and inside every grid; a click shows "Informatii
//     camp" (TFFHelpField, TFFHelpGrid): the field, its dataset and, for
//     lookups, the lookup dataset with its key and shown fields, each
//     dataset's SQL one click away.
// A stored procedure's "source" is its declaration as the program
// registers it (name, parameters with their types, directions and
// defaults); the body is compiled into the program.

#include <QDialog>
#include <QPointer>
#include <QString>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pv::ds {
class DataSet;
}
namespace pv::wdg {
class DBGrid;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFFBaseForm;

// One help button of a form (kept in the form's HelpButtons).
struct THelpButtons {
    QPointer<QToolButton> Button;
    QPointer<QWidget> Parent;      // the grid itself, or the control's parent
    QString DataField;             // the control's field (empty for grids)
    QPointer<ds::DataSet> Source;  // the dataset of the control's source
    QPointer<ds::DataSet> SqlSource; // the dataset whose SQL describes the source
    QPointer<ds::DataSet> Lookup;  // the lookup or list dataset, when any
    QPointer<QObject> Provider;    // the provider of a client-dataset source
    QPointer<QObject> UpdateSQL;   // the update statements bound to the source
    QString AssignedField;         // the field the control writes
    QString ShownField;            // the list's shown field
    QString KeyField;              // the list's key field
    bool IsGrid = false;
    QPointer<QWidget> Control;
};

// The folder of the help documents and their templates; empty (default):
// "help" beside the program. Tests point it elsewhere.
void SetHelpFolder(const QString& folder);
QString HelpFolder();

// F1: opens help/<form name>.docx, copying the form kind's template to it
// first when it is missing (an empty file when the template is missing
// too). Errors are ignored.
void OpenHelpDocument(TFFBaseForm* form);

// "Vezi obiecte SQL" (ShowModal true) and "Ajutor controale" (false): the
// help buttons are made once and shown; with ShowModal the description
// window is shown modally.
void ShowFormDescription(TFFBaseForm* form, bool ShowModal);

// The SQL text that describes a dataset: a client dataset's own SQL, a
// query's SQL, or the SQL of the query behind its provider; empty for none.
QString DataSetSQLText(const ds::DataSet* dataSet);
// A registered stored procedure's declaration (the name up to the first
// ";"); raises EQivException for a procedure the program does not know.
QString ProcedureHelpText(const QString& name);

// "Form description".
class TFFHelpMessage : public QDialog {
    Q_OBJECT
public:
    // The kinds of TreeListDB nodes.
    enum Kind { kNone = 0, kQuery = 1, kCommand = 2, kProcedure = 3 };
    enum Role { SqlRole = Qt::UserRole + 1, KindRole, DataSetRole };

    explicit TFFHelpMessage(QWidget* parent = nullptr);
    void Describe(TFFBaseForm* form);

    Q_INVOKABLE void TreeListDBSelectionChanged();
    Q_INVOKABLE void Button1Click();
    // The text a node shows in the editor.
    static QString NodeText(const QTreeWidgetItem* node);

    QTreeWidget* TreeList = nullptr;
    QTreeWidget* TreeListDB = nullptr;
    QPlainTextEdit* SynEditCommand = nullptr;
    wdg::DBGrid* DBGridEh1 = nullptr;
    wdg::DataSource* DataSource2 = nullptr;
    QPushButton* Button1 = nullptr;
};

// "Informatii camp" for a data-aware control; TFFHelpGrid adds the grid's
// visible columns.
class TFFHelpField : public QDialog {
    Q_OBJECT
public:
    explicit TFFHelpField(QWidget* parent = nullptr);
    void Show(const THelpButtons& entry);
    // Shows the SQL of a dataset in MemoSQL.
    void ShowSQL(const ds::DataSet* dataSet);

    QPushButton* lbCamp = nullptr;
    QPushButton* lbSursa = nullptr;
    QWidget* pnlLookup = nullptr;
    QPushButton* lbLookup = nullptr;
    QPushButton* lbVizualizat = nullptr;
    QPushButton* lbAsignator = nullptr;
    QPushButton* lbAsignat = nullptr;
    QPlainTextEdit* MemoSQL = nullptr;

protected:
    void setLookup(ds::DataSet* lookup, const QString& shown, const QString& key, const QString& assigned);
    QPointer<ds::DataSet> m_source;
    QPointer<ds::DataSet> m_lookup;
};

class TFFHelpGrid : public TFFHelpField {
    Q_OBJECT
public:
    explicit TFFHelpGrid(QWidget* parent = nullptr);
    void ShowGrid(const THelpButtons& entry);
    // Choosing a column: its field and, for a lookup, the lookup panel.
    Q_INVOKABLE void lbxFieldsClick();
    QListWidget* lbxFields = nullptr;

private:
    QPointer<wdg::DBGrid> m_grid;
    QList<int> m_columns;
};

} // namespace pv
