/*
 * Lets a user with the designer's right declare which database objects and columns the designed
 * reports may use, and stores that in Rep_View and Rep_ViewField. The list selection drives
 * showView, which loads one object into the edits and the grid; pickObject fills the grid from the
 * database catalogue; Save writes the grid back and reloads through readViews. The shared state is
 * m_id, the object on screen with 0 for an unsaved one, m_filling, which silences the list while
 * code changes it, and the field id kept behind each grid line. Nothing typed or removed on the
 * form reaches the tables before Save, while deleteView acts at once after a confirmation.
 */
#include "reports/tools/FViews.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryRights.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "reports/tools/QueryDesigner.h"
#include "reports/ReportWidgets.h"

namespace pv::reports {

namespace viewsform {

// The designer's type of a column the database declares.
QString viewsDesignerType(const QString& declared)
{
    // Only the start of the lowercased name is compared, so lengths and suffixes do not matter:
    // "NUMERIC(18,2)" gives "money", "double precision" gives "float" and "timestamp without time
    // zone" gives "datetime". The results matter later, because conditionValue in
    // QueryDesigner.cpp checks and converts a condition's value by this type.
    const QString t = declared.trimmed().toLower();
    if (t.startsWith(QLatin1String("int")) || t.startsWith(QLatin1String("smallint"))
        || t.startsWith(QLatin1String("bigint")) || t.startsWith(QLatin1String("tinyint")))
        return QStringLiteral("int");
    if (t.startsWith(QLatin1String("numeric")) || t.startsWith(QLatin1String("decimal"))
        || t.startsWith(QLatin1String("money")))
        return QStringLiteral("money");
    if (t.startsWith(QLatin1String("double")) || t.startsWith(QLatin1String("float"))
        || t.startsWith(QLatin1String("real")))
        return QStringLiteral("float");
    if (t.startsWith(QLatin1String("timestamp")) || t.startsWith(QLatin1String("date"))
        || t.startsWith(QLatin1String("smalldatetime")))
        return QStringLiteral("datetime");
    // Anything not recognised, an empty declaration included, is treated as text, so a condition
    // on such a column takes its value as typed.
    return QStringLiteral("varchar");
}

// Grid column numbers. Their order must match the header labels set in the constructor, and their
// count the 4 columns the grid is created with.
enum ViewsColumn { ColName, ColCaption, ColType, ColVisible };

} // namespace viewsform

using namespace viewsform;

// Asks the catalogue of the engine in use: sqlite_master on SQLite, leaving out its internal
// "sqlite..." tables, and information_schema elsewhere, limited to the current schema.
QStringList DesignerDatabaseObjects()
{
    auto& con = RequireProgramConnection();
    const QString sql = con.engine() == pv::db::Engine::SQLite
                            ? QStringLiteral("select name from sqlite_master where type in ('table', 'view') "
                                             "and name not like 'sqlite%' order by name")
                            : QStringLiteral("select table_name from information_schema.tables "
                                             "where table_schema = current_schema() order by table_name");
    QStringList out;
    for (const auto& r : con.select(sql).rows)
        out << r.value(0).toString();
    return out;
}

// Both branches return name and declared type in that order, so one loop can read either. The
// comparison through lower() finds the object whatever the case it was typed in. An object the
// catalogue does not know gives an empty list, not an error.
QList<QPair<QString, QString>> DesignerObjectColumns(const QString& object)
{
    auto& con = RequireProgramConnection();
    QList<QPair<QString, QString>> out;
    // The object's name reaches SQL only as a value.
    const auto rs = con.engine() == pv::db::Engine::SQLite
        ? con.select(QStringLiteral("select name, type from pragma_table_info(:t) order by name"),
                     pv::db::params({{QStringLiteral("t"), object}}))
        : con.select(QStringLiteral("select column_name, data_type from information_schema.columns where "
                                    "table_schema = current_schema() and lower(table_name) = lower(:t) "
                                    "order by column_name"),
                     pv::db::params({{QStringLiteral("t"), object}}));
    for (const auto& r : rs.rows)
        out.append({r.value(0).toString(), viewsDesignerType(r.value(1).toString())});
    return out;
}

// Answers false while there is no dictionary to ask, so the form then opens for reading only.
bool HasDesignerRight()
{
    TFBODictionary* dict = FBODictionary();
    return dict && dict->rights().GetUserActionRight(DesignerRightTag) >= 1;
}

// Builds the widgets, wires them to the methods and, given a connection, loads the first object.
TFFViews::TFFViews(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFViews"));
    setWindowTitle(QStringLiteral("View-uri rapoarte"));
    DesignFormStyle = TFormStyle::fsMDIChild;
    lstViews = new QListWidget(this);
    lstViews->setObjectName(QStringLiteral("lstViews"));
    edtNume = new QLineEdit(this);
    edtNume->setObjectName(QStringLiteral("edtNume"));
    edtObiect = new QLineEdit(this);
    edtObiect->setObjectName(QStringLiteral("edtObiect"));
    cbObiecte = new QComboBox(this);
    cbObiecte->setObjectName(QStringLiteral("cbObiecte"));
    grdCampuri = new QTableWidget(0, 4, this);
    grdCampuri->setObjectName(QStringLiteral("grdCampuri"));
    grdCampuri->setHorizontalHeaderLabels(
        {QStringLiteral("Camp"), QStringLiteral("Denumire"), QStringLiteral("Tip"), QStringLiteral("Vizibil")});
    grdCampuri->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCampuri->horizontalHeader()->setSectionResizeMode(ColCaption, QHeaderView::Stretch);

    auto* add = pv::reports::NamedButton(this, "btnAdauga", QStringLiteral("Adauga nou"));
    auto* del = pv::reports::NamedButton(this, "btnSterge", QStringLiteral("Sterge"));
    auto* pick = pv::reports::NamedButton(this, "btnAlege", QStringLiteral(".... Alege"));
    auto* delLine = pv::reports::NamedButton(this, "btnStergeCamp", QStringLiteral("Sterge camp"));
    auto* save = pv::reports::NamedButton(this, "btnSalveaza", QStringLiteral("Salveaza"));
    auto* cancel = pv::reports::NamedButton(this, "btnRenunta", QStringLiteral("Renunta"));
    auto* close = pv::reports::NamedButton(this, "btnInchide", QStringLiteral("Inchide"));
    // The lambdas drop the "checked" argument of clicked() and reach the private methods.
    connect(add, &QPushButton::clicked, this, [this] { newView(); });
    connect(del, &QPushButton::clicked, this, [this] { deleteView(); });
    connect(pick, &QPushButton::clicked, this, [this] { pickObject(); });
    connect(delLine, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    // Cancelling reloads the stored object and so discards the edits and removed lines; for a new
    // object m_id is 0 and showView just empties the form.
    connect(cancel, &QPushButton::clicked, this, [this] { showView(m_id); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Reacts only to the user's own selection. During a refill m_filling is set, and row -1 means
    // that nothing is selected, so there is no item to read.
    connect(lstViews, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0)
            showView(lstViews->item(row)->data(Qt::UserRole).toInt());
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nume"), edtNume);
    auto* objectRow = new QHBoxLayout;
    objectRow->addWidget(edtObiect, 1);
    objectRow->addWidget(cbObiecte, 1);
    objectRow->addWidget(pick);
    form->addRow(QStringLiteral("Obiect din baza de date"), objectRow);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(grdCampuri, 1);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(delLine);
    lineButtons->addStretch();
    lineButtons->addWidget(save);
    lineButtons->addWidget(cancel);
    right->addLayout(lineButtons);
    auto* left = new QVBoxLayout;
    left->addWidget(lstViews, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(del);
    left->addLayout(listButtons);
    pv::reports::LayOutListAndEntry(this, left, 1, right, 3, close);
    // Without a connection the form still opens, but empty and with the lists unread.
    if (pv::ProgramConnection()) {
        cbObiecte->addItems(DesignerDatabaseObjects());
        readViews();
        applyRight();
    }
}

void TFFViews::applyRight()
{
    // The declarations are SQL every designed report runs: only the
    // designer's right changes them.
    const bool designer = HasDesignerRight();
    // The buttons are looked up by the names given to them in the constructor, and the result is
    // used unchecked: a name changed in one place must be changed in the other too. "Renunta" and
    // "Inchide" are left out because they change nothing stored.
    for (const char* name : {"btnAdauga", "btnSterge", "btnAlege", "btnStergeCamp", "btnSalveaza"})
        findChild<QPushButton*>(QString::fromLatin1(name))->setEnabled(designer);
    edtNume->setReadOnly(!designer);
    edtObiect->setReadOnly(!designer);
    grdCampuri->setEditTriggers(designer ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

// Refills the list and shows the object whose id is select. The default 0 matches no saved object,
// so the first row is taken; an empty table leads to newView.
void TFFViews::readViews(int select)
{
    // Clearing, filling and selecting all move the current row. Without the flag showView would
    // run for rows that are only passed through.
    m_filling = true;
    lstViews->clear();
    const auto rs =
        RequireProgramConnection().select(QStringLiteral("select IdView, Name from Rep_View order by Name, IdView"));
    // With ids 4, 7, 9 in name order and select = 7, row starts at 0 and ends at 1. An id that is
    // no longer there leaves it at 0.
    int row = rs.rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < rs.rowCount(); ++r) {
        auto* item = new QListWidgetItem(rs.rows[r].value(1).toString(), lstViews);
        item->setData(Qt::UserRole, rs.rows[r].value(0));
        if (rs.rows[r].value(0).toInt() == select)
            row = r;
    }
    lstViews->setCurrentRow(row);
    m_filling = false;
    // The selection signal was ignored above, so the chosen object is loaded here, once.
    if (row >= 0)
        showView(lstViews->item(row)->data(Qt::UserRole).toInt());
    else
        newView();
}

// Makes id the current object and loads it from the database, replacing whatever was on the form,
// unsaved edits included.
void TFFViews::showView(int id)
{
    m_id = id;
    // The form is emptied before anything is read, so an id of 0 or an object deleted meanwhile
    // leaves no lines of the previous one on screen.
    grdCampuri->setRowCount(0);
    edtNume->clear();
    edtObiect->clear();
    if (id <= 0)
        return;
    auto& con = RequireProgramConnection();
    const auto head = con.select(QStringLiteral("select Name, DBName from Rep_View where IdView = :v"),
                                 pv::db::params({{QStringLiteral("v"), id}}));
    if (head.isEmpty())
        return;
    edtNume->setText(head.rows[0].value(0).toString());
    edtObiect->setText(head.rows[0].value(1).toString());
    const auto lines = con.select(QStringLiteral("select IdField, DBName, Caption, Type, IsVisible from Rep_ViewField "
                                                 "where IdView = :v order by Caption, IdField"),
                                  pv::db::params({{QStringLiteral("v"), id}}));
    // Each line carries its IdField into the grid, by which Save later tells an update from an
    // insert. Any nonzero IsVisible counts as checked.
    for (const auto& r : lines.rows)
        addFieldLine(r.value(0).toInt(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                     r.value(4).toInt() != 0);
}

// Prepares an empty form. With m_id at 0 the next Save inserts; nothing is written until then.
void TFFViews::newView()
{
    m_id = 0;
    m_filling = true;
    lstViews->setCurrentRow(-1);
    m_filling = false;
    edtNume->clear();
    edtObiect->clear();
    grdCampuri->setRowCount(0);
    edtNume->setFocus();
}

// Adds one line at the end of the grid, both for stored fields and for columns just picked, which
// come with idField 0.
void TFFViews::addFieldLine(int idField, const QString& dbName, const QString& caption, const QString& type,
                            bool visible)
{
    const int r = grdCampuri->rowCount();
    grdCampuri->insertRow(r);
    auto* name = new QTableWidgetItem(dbName);
    // The id sits under Qt::UserRole beside the text, so editing the column name keeps the link to
    // the stored row, and removing the line takes the id away with it.
    name->setData(Qt::UserRole, idField);
    grdCampuri->setItem(r, ColName, name);
    grdCampuri->setItem(r, ColCaption, new QTableWidgetItem(caption));
    grdCampuri->setItem(r, ColType, new QTableWidgetItem(type));
    auto* shown = new QTableWidgetItem;
    // The flags leave out ItemIsEditable: the cell offers only its check box and no text can be
    // typed in it.
    shown->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    shown->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
    grdCampuri->setItem(r, ColVisible, shown);
}

// Takes over the object chosen in the combo box. Lines already in the grid stay with their ids,
// captions and types.
void TFFViews::pickObject()
{
    const QString object = cbObiecte->currentText();
    if (object.isEmpty())
        return;
    edtObiect->setText(object);
    // A name already typed is kept; only a blank one is filled with the object's name.
    if (edtNume->text().trimmed().isEmpty())
        edtNume->setText(object);
    // A column already listed is not listed again: picking the object twice
    // adds its columns once.
    QSet<QString> listed;
    // The comparison ignores case: with "ID" in the grid and columns "id" and "nume" in the
    // database, only "nume" is added, as a new visible line captioned with its own name.
    for (int r = 0; r < grdCampuri->rowCount(); ++r)
        listed.insert(grdCampuri->item(r, ColName)->text().toLower());
    for (const auto& c : DesignerObjectColumns(object))
        if (!listed.contains(c.first.toLower()))
            addFieldLine(0, c.first, c.first, c.second, true);
}

// Removes the line from the grid only. Save finds the missing id and deletes the stored row, so
// "Renunta" can still bring the line back.
void TFFViews::deleteLine()
{
    const int r = grdCampuri->currentRow();
    if (r >= 0)
        grdCampuri->removeRow(r);
}

// Checks everything before the database is touched, then writes the header, removes dropped fields
// and writes the remaining lines in one transaction.
bool TFFViews::Save()
{
    // A letter or underscore, then letters, digits or underscores: "Vanzari_2" passes, while
    // "2Vanzari", "dbo.Vanzari" and an empty name are refused. plainName in QueryDesigner.cpp
    // applies the same pattern when a statement is built.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString object = edtObiect->text().trimmed();
    const QString name = edtNume->text().trimmed();
    if (object.isEmpty()) {
        ShowMessage(QStringLiteral("Introduceti numele obiectului din baza de date!"), MessageKind::Warning);
        return false;
    }
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("Introduceti numele view-ului"), MessageKind::Warning);
        return false;
    }
    // The object and its columns are written into every statement of the
    // reports that use them: each must be a plain name.
    QStringList bad;
    if (!plain.match(object).hasMatch())
        bad << object;
    for (int r = 0; r < grdCampuri->rowCount(); ++r) {
        // Only the column name is tested. The caption may hold any text, since the statement
        // builder quotes it.
        const QString column = grdCampuri->item(r, ColName)->text().trimmed();
        if (!plain.match(column).hasMatch())
            bad << column;
    }
    if (!bad.isEmpty()) {
        ShowMessage(QStringLiteral("Numele \"%1\" nu poate fi folosit in rapoarte!").arg(bad.first()),
                    MessageKind::Warning);
        return false;
    }
    auto& con = RequireProgramConnection();
    try {
        pv::db::TransactionScope tran(con);
        // A local copy, because m_id must not change before the commit: if the insert fails, the
        // form still holds a new object and the next attempt inserts again. After success
        // readViews(id) sets m_id through showView.
        int id = m_id;
        if (id <= 0) {
            id = pv::GetNextId(QStringLiteral("Rep_View"));
            con.execute(QStringLiteral("insert into Rep_View (IdView, Name, DBName) values (:i, :n, :o)"),
                        pv::db::params({{QStringLiteral("i"), id}, {QStringLiteral("n"), name}, {QStringLiteral("o"), object}}));
        } else {
            con.execute(QStringLiteral("update Rep_View set Name = :n, DBName = :o where IdView = :i"),
                        pv::db::params({{QStringLiteral("i"), id}, {QStringLiteral("n"), name}, {QStringLiteral("o"), object}}));
        }
        // The lines dropped from the grid go, with the report fields and
        // conditions that chose them; the others are written as shown.
        QList<int> kept;
        for (int r = 0; r < grdCampuri->rowCount(); ++r)
            if (const int f = grdCampuri->item(r, ColName)->data(Qt::UserRole).toInt(); f > 0)
                kept << f;
        const auto old = con.select(QStringLiteral("select IdField from Rep_ViewField where IdView = :v"),
                                    pv::db::params({{QStringLiteral("v"), id}}));
        for (const auto& r : old.rows) {
            const int f = r.value(0).toInt();
            if (kept.contains(f))
                continue;
            // The rows that refer to the field go first and the field itself last, so no report or
            // filter is left pointing at a missing column.
            for (const char* sql : {"delete from Rep_ReportField where IdField = :f",
                                    "delete from Rep_FilterField where IdField = :f",
                                    "delete from Rep_ViewField where IdField = :f"})
                con.execute(QString::fromLatin1(sql), pv::db::params({{QStringLiteral("f"), f}}));
        }
        for (int r = 0; r < grdCampuri->rowCount(); ++r) {
            // An id of 0 marks a line added since the last load; it receives its own id here and
            // is inserted, the others are updated in place so that reports using their ids go on
            // working.
            int f = grdCampuri->item(r, ColName)->data(Qt::UserRole).toInt();
            const bool fresh = f <= 0;
            if (fresh)
                f = pv::GetNextId(QStringLiteral("Rep_ViewField"));
            pv::db::Params p = pv::db::params(
                {{QStringLiteral("f"), f},
                 {QStringLiteral("v"), id},
                 {QStringLiteral("d"), grdCampuri->item(r, ColName)->text().trimmed()},
                 {QStringLiteral("c"), grdCampuri->item(r, ColCaption)->text()},
                 {QStringLiteral("t"), grdCampuri->item(r, ColType)->text().trimmed()},
                 {QStringLiteral("s"), grdCampuri->item(r, ColVisible)->checkState() == Qt::Checked ? 1 : 0}});
            // One parameter set serves both statements, as each names all six values. The update
            // also asks for IdView, so it can touch only a field of this object.
            con.execute(fresh ? QStringLiteral("insert into Rep_ViewField (IdField, IdView, DBName, Caption, Type, IsVisible) "
                                               "values (:f, :v, :d, :c, :t, :s)")
                              : QStringLiteral("update Rep_ViewField set DBName = :d, Caption = :c, Type = :t, "
                                               "IsVisible = :s where IdField = :f and IdView = :v"),
                        p);
        }
        // An exception from any statement above jumps past this line, so the changes are not
        // committed in part.
        tran.commit();
        readViews(id);
        return true;
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        return false;
    }
}

// Deletes the current object with its fields, its links and the report and filter rows that use
// them. An unsaved object has nothing stored, so the method returns without asking.
void TFFViews::deleteView()
{
    if (m_id <= 0)
        return;
    if (ShowMessage(QStringLiteral("Stergeti view-ul \"%1\" cu campurile, legaturile si campurile de raport care il "
                                   "folosesc?")
                        .arg(edtNume->text()),
                    MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    auto& con = RequireProgramConnection();
    try {
        pv::db::TransactionScope tran(con);
        const pv::db::Params p = pv::db::params({{QStringLiteral("v"), m_id}});
        // The order matters: the first two statements find their rows through Rep_ViewField and
        // Rep_ViewLink, so they must run while those still hold the object's rows.
        for (const char* sql :
             {"delete from Rep_ReportField where IdField in (select IdField from Rep_ViewField where IdView = :v) "
              "or IdViewLink in (select IdViewLink from Rep_ViewLink where IdView = :v)",
              "delete from Rep_FilterField where IdField in (select IdField from Rep_ViewField where IdView = :v) "
              "or IdViewLink in (select IdViewLink from Rep_ViewLink where IdView = :v)",
              "delete from Rep_ViewField where IdView = :v"})
            con.execute(QString::fromLatin1(sql), p);
        // The links of the object, with every link below them.
        const auto links = con.select(QStringLiteral("select IdViewLink from Rep_ViewLink where IdView = :v"), p);
        // One link may lie below another of the same object and so be gone before its turn;
        // DeleteDesignerLink then finds no match and does nothing.
        for (const auto& l : links.rows)
            DeleteDesignerLink(con, l.value(0).toInt());
        con.execute(QStringLiteral("delete from Rep_View where IdView = :v"), p);
        tran.commit();
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        return;
    }
    // No id is passed, so the form moves to the first remaining object, or to an empty new one.
    // After an error this is not reached and the form stays as it was.
    readViews();
}

} // namespace pv::reports

#include "moc_FViews.cpp"
