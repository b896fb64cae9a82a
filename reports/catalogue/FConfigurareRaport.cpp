/*
 * Edits one report of the catalogue in a modal-style dialog: its own fields, a grid of filter
 * parameters and a grid of actions. The constructor builds the widgets and then calls load, which
 * copies the catalogue rows into them; from then on the widgets hold the working state and nothing
 * reaches the database until OK. OK goes through done, which calls Save, and Save checks the
 * widgets, then writes the report, its parameters and its actions in one transaction. The
 * parameter grid's layout comes from a single column table that load, Save and the header share,
 * while several cells are also addressed by fixed position.
 */
#include "reports/catalogue/FConfigurareRaport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/db/TransactionScope.h"
#include "reports/catalogue/ReportCatalogue.h"
#include "reports/ReportWidgets.h"
#include "reports/tools/FViews.h"

namespace pv {

namespace {

// The filter columns the editor shows, in order: catalogue column, caption,
// whether it is a 0/1 flag.
struct ParamColumn {
    // Pasted unquoted into the insert that Save builds, and used by load to read the same field
    // back, so it must be a fixed, valid column name of QIV_REP_PARAM and never text from outside.
    const char* column;
    const char* caption;
    // Decides how Save stores the cell: true converts the text to an integer, false keeps it as
    // text. Width is marked true for that reason, so "120" is stored as 120, and an empty or
    // non-numeric cell becomes 0.
    bool flag;
};
// The position in this array is the grid column number, and other code uses the numbers directly:
// 0 NAME, 1 PARAMNAME, 2 LOOKUPTABLE, 8 ISDATETIME, 10 ISTREE, 11 PARENTID. Inserting or moving an
// entry before one of these means changing the "<<< tabel" button, AddProcedureParameters and Save
// too; appending at the end disturbs none of them.
const ParamColumn kParamColumns[] = {
    {"NAME", "Denumire", false},           {"PARAMNAME", "Nume parametru", false},
    {"LOOKUPTABLE", "Tabel Lookup", false},  {"LOOKUPFIELD", "Camp lookup", false},
    {"KEYFIELD", "Camp rezultat", false},    {"WHERECLAUSE", "Clauza where", false},
    {"ORDERFIELD", "Clauza order", false},   {"ISMULTIPLE", "Multiplu", true},
    {"ISDATETIME", "Este tip data", true},   {"DependentParameters", "Pamametrii dependenti", false},
    {"ISTREE", "Este TREE", true},           {"PARENTID", "Camp parinte tree", false},
    {"DefaultValue", "Valoare implicita", false}, {"IsCheck", "Este check box", true},
    {"CheckVal", "Check value", false},      {"UnCheckVal", "Uncheck value", false},
    {"Width", "Width", true},                {"CheckActiveClause", "Clauza pt. filtrare active", false},
    {"IsInvisible", "Invizibil", true},      {"IsMandatory", "Camp obligatoriu", true},
};
// Computed from the array, so a new entry widens the grid, the load loop and the insert together.
// With the present 20 entries the grid columns run from 0 to 19.
constexpr int kParamColumnCount = int(sizeof(kParamColumns) / sizeof(kParamColumns[0]));

// Reads a grid cell as trimmed text. A row made by insertRow has no items until something is typed
// or set, so item() can be null; that case reads as an empty string, which lets the checks in Save
// treat untouched and blank cells alike.
QString cell(QTableWidget* t, int r, int c)
{
    auto* item = t->item(r, c);
    return item ? item->text().trimmed() : QString();
}

} // namespace

// Filters the procedure registry by the prefix "_rpt__", ignoring case, so "_RPT__Sales" would be
// listed as well. The result is a list of suggestions for the combo and not a limit on what Save
// accepts.
QStringList TFFConfigurareRaport::ReportProcedures()
{
    QStringList out;
    for (const QString& n : pv::db::ProcedureRegistry::instance().names())
        if (n.startsWith(QLatin1String("_rpt__"), Qt::CaseInsensitive))
            out << n;
    out.sort(Qt::CaseInsensitive);
    return out;
}

QStringList TFFConfigurareRaport::DatabaseTables()
{
    // The same objects the query designer offers.
    return reports::DesignerDatabaseObjects();
}

// Returns the column names of a table in name order, or an empty list when the table is not among
// DatabaseTables. The name comparison ignores case, as does the lookup in the non-SQLite branch.
QStringList TFFConfigurareRaport::TableColumns(const QString& table)
{
    auto& con = RequireProgramConnection();
    QStringList out;
    // The table's name reaches SQL only as a value (or as the name of a
    // table the database lists).
    if (!DatabaseTables().contains(table, Qt::CaseInsensitive))
        return out;
    if (con.engine() == pv::db::Engine::SQLite) {
        for (const auto& r : con.select(QStringLiteral("select name from pragma_table_info(:t) order by name"),
                                        pv::db::params({{QStringLiteral("t"), table}}))
                                 .rows)
            out << r.value(0).toString();
    } else {
        // The current_schema() condition keeps out the columns of a table with the same name in
        // another schema, which would otherwise be mixed into the list.
        for (const auto& r : con.select(QStringLiteral("select column_name from information_schema.columns where "
                                                       "table_schema = current_schema() and lower(table_name) = lower(:t) "
                                                       "order by column_name"),
                                        pv::db::params({{QStringLiteral("t"), table}}))
                                 .rows)
            out << r.value(0).toString();
    }
    return out;
}

// A reportId of 0 or less means a new report, with categoryId as the category to preselect. For an
// existing report the stored category replaces that preselection in load.
TFFConfigurareRaport::TFFConfigurareRaport(int reportId, int categoryId, QWidget* parent)
    : QDialog(parent), m_reportId(reportId), m_categoryId(categoryId)
{
    setObjectName(QStringLiteral("FFConfigurareRaport"));
    setWindowTitle(QStringLiteral("Configurare raport"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edDenumire"));
    m_procedure = new QComboBox(this);
    m_procedure->setObjectName(QStringLiteral("cbProcedura"));
    // Being editable lets the combo show and keep a procedure name that is not in the suggested
    // list, such as one stored earlier without the prefix. Save then decides whether the name is
    // acceptable.
    m_procedure->setEditable(true);
    m_procedure->addItems(ReportProcedures());
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("cbCategorie"));
    // The category id travels as the item's data and the name is just its label. load finds the
    // entry by that id and Save writes currentData back, so the two depend on the id being stored
    // here.
    for (const auto& r : RequireProgramConnection()
                             .select(QStringLiteral("select REPORTCATEGORYID, NAME from QIV_REP_REPORTCATEGORY order by NAME"))
                             .rows)
        m_category->addItem(r.value(1).toString(), r.value(0));
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("edDescriere"));
    m_description->setMaximumHeight(60);
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("edFisier"));
    m_activ = new QCheckBox(QStringLiteral("Activ"), this);
    m_activ->setObjectName(QStringLiteral("cbActiv"));
    // The default for a new report; load overwrites it when it finds a stored one.
    m_activ->setChecked(true);
    m_notSort = new QCheckBox(QStringLiteral("Nu se sorteaza de catre utilizator"), this);
    m_notSort->setObjectName(QStringLiteral("cbNuSorteaza"));
    m_checkActive = new QCheckBox(QStringLiteral("Filtrare valori active in cadrul filtrelor"), this);
    m_checkActive->setObjectName(QStringLiteral("cbCheckActive"));

    m_params = new QTableWidget(0, kParamColumnCount, this);
    m_params->setObjectName(QStringLiteral("grdParametri"));
    QStringList titles;
    for (const auto& c : kParamColumns)
        titles << QString::fromLatin1(c.caption);
    m_params->setHorizontalHeaderLabels(titles);
    m_actions = new QTableWidget(0, 3, this);
    m_actions->setObjectName(QStringLiteral("grdActiuni"));
    m_actions->setHorizontalHeaderLabels(
        {QStringLiteral("Actiune"), QStringLiteral("Nume procedura"), QStringLiteral("Asignare parametrii")});
    // A picker for the "<<< tabel" button, not a field of the report: its selection is never saved
    // by itself.
    m_tables = new QComboBox(this);
    m_tables->setObjectName(QStringLiteral("cbTabele"));
    m_tables->addItems(DatabaseTables());

    auto* fromProc = pv::reports::NamedButton(this, "btnParametriProcedura", QStringLiteral("<<< parametrii procedurii"));
    auto* addParam = pv::reports::NamedButton(this, "btnAdaugaParametru", QStringLiteral("Adauga parametru"));
    auto* delParam = pv::reports::NamedButton(this, "btnStergeParametru", QStringLiteral("Sterge parametru"));
    auto* table = pv::reports::NamedButton(this, "btnTabel", QStringLiteral("<<< tabel"));
    auto* addAction = pv::reports::NamedButton(this, "btnAdaugaActiune", QStringLiteral("Adauga actiune"));
    auto* delAction = pv::reports::NamedButton(this, "btnStergeActiune", QStringLiteral("Sterge actiune"));
    auto* ok = pv::reports::NamedButton(this, "btnOK", QStringLiteral("OK"));
    auto* cancel = pv::reports::NamedButton(this, "btnRenunta", QStringLiteral("Renunta"));
    connect(fromProc, &QPushButton::clicked, this, &TFFConfigurareRaport::AddProcedureParameters);
    // The new row is empty, so Save refuses until its name is filled in or the row is removed.
    connect(addParam, &QPushButton::clicked, this, [this] { m_params->insertRow(m_params->rowCount()); });
    connect(delParam, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no cell is current, and then there is nothing to remove.
        if (m_params->currentRow() >= 0)
            m_params->removeRow(m_params->currentRow());
    });
    // Puts the picked table into column 2, LOOKUPTABLE, of the current row. The grid takes
    // ownership of the new item and deletes the one it replaces.
    connect(table, &QPushButton::clicked, this, [this] {
        const int r = m_params->currentRow();
        if (r >= 0)
            m_params->setItem(r, 2, new QTableWidgetItem(m_tables->currentText()));
    });
    connect(addAction, &QPushButton::clicked, this, [this] { m_actions->insertRow(m_actions->rowCount()); });
    connect(delAction, &QPushButton::clicked, this, [this] {
        if (m_actions->currentRow() >= 0)
            m_actions->removeRow(m_actions->currentRow());
    });
    // accept ends in the virtual done, which is where the save takes place; no separate call to
    // Save is needed here.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Categorie"), m_category);
    form->addRow(QStringLiteral("Procedura"), m_procedure);
    form->addRow(QStringLiteral("Denumire"), m_name);
    form->addRow(QStringLiteral("Descriere"), m_description);
    form->addRow(QStringLiteral("Fisier raport"), m_file);
    auto* flags = new QHBoxLayout;
    for (auto* c : {m_activ, m_notSort, m_checkActive})
        flags->addWidget(c);
    auto* paramButtons = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(fromProc), static_cast<QWidget*>(addParam), static_cast<QWidget*>(delParam),
                       static_cast<QWidget*>(m_tables), static_cast<QWidget*>(table)})
        paramButtons->addWidget(w);
    auto* actionButtons = new QHBoxLayout;
    actionButtons->addWidget(addAction);
    actionButtons->addWidget(delAction);
    actionButtons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(flags);
    v->addLayout(paramButtons);
    v->addWidget(m_params, 2);
    v->addLayout(actionButtons);
    v->addWidget(m_actions, 1);
    v->addLayout(bottom);
    resize(1100, 700);
    // Has to come last, since it writes into the widgets and grids created above and looks up
    // entries in the filled category combo.
    load();
}

// Fills the widgets from the catalogue. For a new report, or when no row has the given id, it
// stops after the category and leaves the constructor's defaults and the empty grids in place.
void TFFConfigurareRaport::load()
{
    auto& con = RequireProgramConnection();
    const int cat = m_category->findData(m_categoryId);
    // findData gives -1 for an id that is not in the list; the combo then keeps the entry it
    // already shows.
    if (cat >= 0)
        m_category->setCurrentIndex(cat);
    if (m_reportId <= 0)
        return;
    const auto p = pv::db::params({{QStringLiteral("r"), m_reportId}});
    const auto rep = con.select(QStringLiteral("select * from QIV_REP_REPORT where REPORTID = :r"), p);
    if (rep.isEmpty())
        return;
    m_name->setText(rep.value(0, QStringLiteral("NAME")).toString());
    m_procedure->setCurrentText(rep.value(0, QStringLiteral("PROCEDURENAME")).toString());
    m_description->setPlainText(rep.value(0, QStringLiteral("Description")).toString());
    m_file->setText(rep.value(0, QStringLiteral("CRYSTALFILE")).toString());
    // A null flag converts to 0, so it shows as unchecked; the same holds for the two flags below.
    m_activ->setChecked(rep.value(0, QStringLiteral("IsActiv")).toInt() == 1);
    m_notSort->setChecked(rep.value(0, QStringLiteral("IsNotSort")).toInt() == 1);
    m_checkActive->setChecked(rep.value(0, QStringLiteral("CheckActive")).toInt() == 1);
    const int c = m_category->findData(rep.value(0, QStringLiteral("REPORTCATEGORYID")));
    if (c >= 0)
        m_category->setCurrentIndex(c);
    const auto params = con.select(QStringLiteral("select * from QIV_REP_PARAM where REPORTID = :r order by PARAMID"), p);
    // The rows must exist before setItem can place anything in them. Ordering by PARAMID matters
    // because Save assigns those ids row by row in grid order.
    m_params->setRowCount(params.rowCount());
    for (int r = 0; r < params.rowCount(); ++r)
        for (int c2 = 0; c2 < kParamColumnCount; ++c2)
            m_params->setItem(r, c2, new QTableWidgetItem(params.value(r, QString::fromLatin1(kParamColumns[c2].column)).toString()));
    const auto actions = con.select(
        QStringLiteral("select Name, ProcedureName, ParameterValues from QIV_REP_REPORT_ACTION where ReportId = :r "
                       "order by ReportActionId"),
        p);
    m_actions->setRowCount(actions.rowCount());
    // Relies on the select listing its columns in the same order as the grid and as Save reads
    // them: name, procedure, parameter values.
    for (int r = 0; r < actions.rowCount(); ++r)
        for (int c2 = 0; c2 < 3; ++c2)
            m_actions->setItem(r, c2, new QTableWidgetItem(actions.rows[r].value(c2).toString()));
}

// Adds a grid row for the chosen procedure's parameters that the grid does not have yet. Existing
// rows stay as they are, so pressing the button again after editing loses nothing, and rows for
// parameters the procedure no longer has are not removed. An unregistered procedure name changes
// nothing.
void TFFConfigurareRaport::AddProcedureParameters()
{
    const pv::db::ProcedureDef* def = pv::db::ProcedureRegistry::instance().find(m_procedure->currentText().trimmed());
    if (!def)
        return;
    // Names are gathered in lower case from column 1, PARAMNAME, because the match below ignores
    // case: a row holding "@datastart" keeps "@DataStart" from being added twice.
    QStringList present;
    for (int r = 0; r < m_params->rowCount(); ++r)
        present << cell(m_params, r, 1).toLower();
    for (const auto& p : def->params) {
        // Pure output parameters are skipped because they take no value from the filter panel.
        if (p.direction == pv::db::ParamDirection::Output || present.contains(p.name.toLower()))
            continue;
        const int r = m_params->rowCount();
        m_params->insertRow(r);
        // The caption drops the '@' while PARAMNAME keeps the name as declared: "@DataStart" gives
        // "DataStart" in column 0 and "@DataStart" in column 1. The caption is a starting value
        // the user can change.
        m_params->setItem(r, 0, new QTableWidgetItem(QString(p.name).remove(QLatin1Char('@'))));
        m_params->setItem(r, 1, new QTableWidgetItem(p.name));
        // Column 8 is ISDATETIME; the "1" is the text that Save converts to the integer flag.
        // Other types leave the cell without an item, which is saved as 0.
        if (p.type == pv::db::FieldType::Date || p.type == pv::db::FieldType::DateTime)
            m_params->setItem(r, 8, new QTableWidgetItem(QStringLiteral("1")));
    }
}

// Checks the widgets first and writes afterwards, so a refused check has touched no table. Returns
// false after showing the reason, either the first failed check or the database error, and true
// once the transaction is committed.
bool TFFConfigurareRaport::Save()
{
    auto refuse = [](const QString& text) {
        ShowMessage(text, MessageKind::Error);
        return false;
    };
    if (m_name->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Introduceti numele raportului!"));
    // Looks in the whole registry, not just among the suggested names, so a registered procedure
    // without the "_rpt__" prefix passes.
    if (!pv::db::ProcedureRegistry::instance().find(m_procedure->currentText().trimmed()))
        return refuse(QStringLiteral("Procedura raportului nu exista: ") + m_procedure->currentText());
    for (int r = 0; r < m_params->rowCount(); ++r) {
        if (cell(m_params, r, 0).isEmpty())
            return refuse(QStringLiteral("Introduceti numele parametrului!"));
        // Column 10 is ISTREE and column 11 PARENTID: a row with "1" in the first and nothing in
        // the second is refused, since a tree lookup needs the field that links a row to its
        // parent.
        if (cell(m_params, r, 10) == QLatin1String("1") && cell(m_params, r, 11).isEmpty())
            return refuse(QStringLiteral("Introduceti parintele parametrului!"));
    }
    // All three cells of an action are required, unlike the parameter grid, where most cells may
    // stay empty.
    for (int r = 0; r < m_actions->rowCount(); ++r) {
        if (cell(m_actions, r, 0).isEmpty())
            return refuse(QStringLiteral("Introduceti numele actiunii!"));
        if (cell(m_actions, r, 1).isEmpty())
            return refuse(QStringLiteral("Introduceti numele procedurii!"));
        if (cell(m_actions, r, 2).isEmpty())
            return refuse(QStringLiteral("Introduceti paremetrii procedurii!"));
    }
    auto& con = RequireProgramConnection();
    // A new report's id is the editor's only once the whole save holds.
    int id = m_reportId;
    // Covers the report row, the two deletes and the inserts that follow. Without it, a failure
    // halfway would leave a report stripped of its old parameters and actions.
    pv::db::TransactionScope tran(con);
    try {
        // A new report first gets a bare row, so that the update below can serve new and existing
        // reports alike. The 1 given to IsActiv here is replaced by the checkbox value in that
        // update.
        if (id <= 0) {
            id = reports::CatalogueNextId(con, QStringLiteral("REPORT"));
            con.execute(QStringLiteral("insert into QIV_REP_REPORT (REPORTID, IsActiv) values (:r, 1)"),
                        pv::db::params({{QStringLiteral("r"), id}}));
        }
        // ISCRYSTAL is derived, not edited: it becomes 1 when a report file is named and 0 when
        // that field is blank, so the two columns always agree after a save.
        con.execute(QStringLiteral("update QIV_REP_REPORT set REPORTCATEGORYID = :c, NAME = :n, PROCEDURENAME = :p, "
                                   "Description = :d, CRYSTALFILE = :f, ISCRYSTAL = :ic, IsActiv = :a, IsNotSort = :ns, "
                                   "CheckActive = :ca where REPORTID = :r"),
                    pv::db::params({{QStringLiteral("c"), m_category->currentData()},
                                    {QStringLiteral("n"), m_name->text().trimmed()},
                                    {QStringLiteral("p"), m_procedure->currentText().trimmed()},
                                    {QStringLiteral("d"), m_description->toPlainText()},
                                    {QStringLiteral("f"), m_file->text().trimmed()},
                                    {QStringLiteral("ic"), m_file->text().trimmed().isEmpty() ? 0 : 1},
                                    {QStringLiteral("a"), m_activ->isChecked() ? 1 : 0},
                                    {QStringLiteral("ns"), m_notSort->isChecked() ? 1 : 0},
                                    {QStringLiteral("ca"), m_checkActive->isChecked() ? 1 : 0},
                                    {QStringLiteral("r"), id}}));
        const auto rp = pv::db::params({{QStringLiteral("r"), id}});
        // The grids replace the stored rows entirely, which makes removed, changed and added rows
        // one case. As a result parameters and actions get newly requested ids on each save, so
        // those ids should not be kept elsewhere as lasting references.
        con.execute(QStringLiteral("delete from QIV_REP_PARAM where REPORTID = :r"), rp);
        con.execute(QStringLiteral("delete from QIV_REP_REPORT_ACTION where ReportId = :r"), rp);
        for (int r = 0; r < m_params->rowCount(); ++r) {
            QStringList cols{QStringLiteral("PARAMID"), QStringLiteral("REPORTID")};
            QStringList marks{QStringLiteral(":id"), QStringLiteral(":r")};
            pv::db::Params p = pv::db::params({{QStringLiteral("id"), reports::CatalogueNextId(con, QStringLiteral("REPORTPARAM"))},
                                               {QStringLiteral("r"), id}});
            // Builds the column list, the markers and the values in step. For column 2 this adds
            // LOOKUPTABLE, ":c2" and a value named "c2"; the cell text itself travels as a bound
            // value and never becomes part of the SQL.
            for (int c = 0; c < kParamColumnCount; ++c) {
                cols << QString::fromLatin1(kParamColumns[c].column);
                marks << QStringLiteral(":c%1").arg(c);
                const QString v = cell(m_params, r, c);
                // An empty text cell is stored as null and not as an empty string. The type is set
                // explicitly because a null value does not carry one of its own.
                p.set(QStringLiteral("c%1").arg(c), kParamColumns[c].flag ? QVariant(v.toInt()) : (v.isEmpty() ? QVariant() : QVariant(v)))
                    .type = kParamColumns[c].flag ? pv::db::FieldType::Integer : pv::db::FieldType::String;
            }
            con.execute(QStringLiteral("insert into QIV_REP_PARAM (%1) values (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), p);
        }
        for (int r = 0; r < m_actions->rowCount(); ++r)
            con.execute(QStringLiteral("insert into QIV_REP_REPORT_ACTION (ReportActionId, ReportId, Name, ProcedureName, "
                                       "ParameterValues) values (:id, :r, :n, :p, :v)"),
                        pv::db::params({{QStringLiteral("id"), reports::CatalogueNextId(con, QStringLiteral("REPORTACTION"))},
                                        {QStringLiteral("r"), id},
                                        {QStringLiteral("n"), cell(m_actions, r, 0)},
                                        {QStringLiteral("p"), cell(m_actions, r, 1)},
                                        {QStringLiteral("v"), cell(m_actions, r, 2)}}));
        tran.commit();
        m_reportId = id;
    } catch (const std::exception& e) {
        tran.rollbackAfterError(); // before the message: no transaction stays open behind it
        return refuse(QString::fromUtf8(e.what()));
    }
    return true;
}

// Every way of closing the dialog through accept or reject passes here. Cancelling skips Save, and
// returning without the base call is what keeps the dialog open with the user's input intact.
void TFFConfigurareRaport::done(int r)
{
    // A refused save keeps the editor open.
    if (r == QDialog::Accepted && !Save())
        return;
    QDialog::done(r);
}

} // namespace pv

#include "moc_FConfigurareRaport.cpp"
