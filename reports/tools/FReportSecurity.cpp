/*
 * Shows the four rights tables as four editable grids and writes them back as a whole. The
 * constant table at the top describes each grid, and its order must match the Grid enum, because
 * the same number picks the description, the widget and the lookup lists. Reload empties the grids
 * and fills them through AddRow, the same method that serves the "Adauga" button, so stored and
 * new rows have the same combo boxes. Adding and deleting rows changes just the widgets; the
 * database is written in Save, which replaces the tables' contents from what the grids show.
 */
#include "reports/tools/FReportSecurity.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv::reports {

namespace {

// What sets one grid apart from the others: its table and key columns go into the SQL text, the
// rest into the widgets.
struct RightsTable {
    const char* table;
    const char* who;  // IdGrup or IdPersoana
    const char* what; // REPORTCATEGORYID or REPORTID
    // True where the table has a Type column. It decides the third grid column here and the third
    // column of the select and insert.
    bool hasKind;
    const char* name;
    // Shown above the grid, and quoted by Save to tell the user which grid has an unfinished row.
    const char* caption;
};

// The position carries meaning: 0 and 1 are held by groups, 2 and 3 by users; even ones are on
// categories, odd ones on reports. AddRow and the constructor work this out from the number (g >=
// UserCategory, g % 2), so a reordered or inserted entry would get the wrong lists and headings.
const RightsTable rightsTables[4] = {
    {"_QIV_Rep_group_REpCat", "IdGrup", "REPORTCATEGORYID", false, "grdGrupXCategorie", "Grup x categorie rapoarte"},
    {"_Qiv_Rep_Group_REP", "IdGrup", "REPORTID", true, "grdGrupXRaport", "Grup x raport"},
    {"_QIV_REP_USER_RepCat", "IdPersoana", "REPORTCATEGORYID", true, "grdUtilizatorXCategorie",
     "Utilizator x categorie rapoarte"},
    {"_QIV_REP_USER_REP", "IdPersoana", "REPORTID", true, "grdUtilizatorXRaport", "Utilizator x raport"},
};

// The choices of a lookup column: (id, text).
QList<std::pair<int, QString>> securityChoices(bool reports)
{
    auto& con = RequireProgramConnection();
    // The left join keeps reports that have no category, and coalesce keeps their text from
    // becoming null in the concatenation: a report "Stoc" without a category is listed as " -
    // Stoc".
    const QString sql =
        reports ? QStringLiteral("select R.REPORTID, coalesce(C.NAME, '') || ' - ' || R.NAME from QIV_REP_REPORT R "
                                 "left join QIV_REP_REPORTCATEGORY C on C.REPORTCATEGORYID = R.REPORTCATEGORYID "
                                 "order by C.NAME, R.NAME")
                : QStringLiteral("select REPORTCATEGORYID, NAME from QIV_REP_REPORTCATEGORY order by NAME");
    QList<std::pair<int, QString>> out;
    for (const auto& r : con.select(sql).rows)
        out.append({r.value(0).toInt(), r.value(1).toString()});
    return out;
}

// The same (id, text) pairs for the first column: users by their user name, or groups by their
// name.
QList<std::pair<int, QString>> securityHolders(bool users)
{
    const QString sql = users ? QStringLiteral("select IdPersoana, NumeUtilizator from _Utilizator order by NumeUtilizator")
                              : QStringLiteral("select IdGrup, Nume from _Grup order by Nume");
    QList<std::pair<int, QString>> out;
    for (const auto& r : RequireProgramConnection().select(sql).rows)
        out.append({r.value(0).toInt(), r.value(1).toString()});
    return out;
}

// The blank first item holds a null value and is the current one in a new box, so an untouched row
// can be told from a filled one. Save relies on this to refuse the row, and Reload falls back to
// it for an id that is not in the list.
QComboBox* securityCombo(const QList<std::pair<int, QString>>& items)
{
    auto* box = new QComboBox;
    box->addItem(QString(), QVariant());
    for (const auto& [id, text] : items)
        box->addItem(text, id);
    return box;
}

// The shown text differs from the stored letter: "Permit" is written as A and "Deny" as D. The
// blank item, current at first, stands for no kind.
QComboBox* kindCombo()
{
    auto* box = new QComboBox;
    box->addItem(QString(), QVariant());
    box->addItem(QStringLiteral("Permit"), QStringLiteral("A"));
    box->addItem(QStringLiteral("Deny"), QStringLiteral("D"));
    return box;
}

} // namespace

TFFReportSecurity::TFFReportSecurity(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFReportSecurity"));
    setWindowTitle(QStringLiteral("Securitate rapoarte"));
    DesignFormStyle = TFormStyle::fsMDIChild;
    auto* layout = new QGridLayout;
    for (int g = 0; g < 4; ++g) {
        const RightsTable& t = rightsTables[g];
        auto* grid = new QTableWidget(0, t.hasKind ? 3 : 2, this);
        grid->setObjectName(QString::fromLatin1(t.name));
        // The group x category grid has two columns, so the third label is ignored there.
        grid->setHorizontalHeaderLabels({g < 2 ? QStringLiteral("Grup") : QStringLiteral("Utilizator"),
                                         g % 2 == 0 ? QStringLiteral("Categorie rapoarte") : QStringLiteral("Report"),
                                         QStringLiteral("Type")});
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_grids[g] = grid;
        auto* add = new QPushButton(QStringLiteral("Adauga"), this);
        add->setObjectName(QStringLiteral("btnAdauga%1").arg(g));
        auto* del = new QPushButton(QStringLiteral("Sterge"), this);
        del->setObjectName(QStringLiteral("btnSterge%1").arg(g));
        // The lambdas take g by value, since the loop variable is gone by the time a button is
        // clicked.
        connect(add, &QPushButton::clicked, this, [this, g] { AddRow(Grid(g)); });
        connect(del, &QPushButton::clicked, this, [this, g] { DeleteRow(Grid(g)); });
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(QString::fromLatin1(t.caption), this));
        box->addWidget(grid, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(add);
        buttons->addWidget(del);
        buttons->addStretch();
        box->addLayout(buttons);
        // Two by two: g / 2 is the row and g % 2 the column, so groups are above users and
        // categories left of reports. Grid 2, for example, goes to row 1, column 0.
        layout->addLayout(box, g / 2, g % 2);
    }
    auto* save = new QPushButton(QStringLiteral("Salveaza"), this);
    save->setObjectName(QStringLiteral("btnSalveaza"));
    auto* cancel = new QPushButton(QStringLiteral("Renunta"), this);
    cancel->setObjectName(QStringLiteral("btnRenunta"));
    auto* close = new QPushButton(QStringLiteral("Inchide"), this);
    close->setObjectName(QStringLiteral("btnInchide"));
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Reload(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(save);
    bottom->addWidget(cancel);
    bottom->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addLayout(layout, 1);
    v->addLayout(bottom);
    resize(1000, 700);
    // Without a connection the form still opens, with empty grids.
    if (pv::ProgramConnection())
        Reload();
}

// Appends at the end and returns the new row's index, which Reload and SetRow callers need. Both
// lookup lists are read from the database for every row added.
int TFFReportSecurity::AddRow(Grid g)
{
    QTableWidget* grid = m_grids[g];
    const int row = grid->rowCount();
    grid->insertRow(row);
    grid->setCellWidget(row, 0, securityCombo(securityHolders(g >= UserCategory)));
    grid->setCellWidget(row, 1, securityCombo(securityChoices(g % 2 == 1)));
    if (rightsTables[g].hasKind) {
        auto* kind = kindCombo();
        grid->setCellWidget(row, 2, kind);
        // The row is looked up by its combo box when the kind changes. An index captured here
        // would go stale as soon as a row above it was deleted.
        connect(kind, &QComboBox::currentIndexChanged, this, [this, g, grid, kind] {
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->cellWidget(r, 2) == kind)
                    paintRow(g, r);
        });
    }
    // The combo boxes cover the cells, but the background colour belongs to an item, so each cell
    // gets an empty one for paintRow to colour.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setItem(row, c, new QTableWidgetItem);
    paintRow(g, row);
    grid->setCurrentCell(row, 0);
    return row;
}

// With no current row currentRow is -1 and nothing happens. The stored right stays until Save.
void TFFReportSecurity::DeleteRow(Grid g)
{
    const int row = m_grids[g]->currentRow();
    if (row >= 0)
        m_grids[g]->removeRow(row);
}

// The row must be one made by AddRow, as the first two boxes are used without a check. A text
// missing from a list leaves that box as it was. In the group x category grid there is no third
// box and the kind is ignored.
void TFFReportSecurity::SetRow(Grid g, int row, const QString& who, const QString& what, const QString& kind)
{
    QTableWidget* grid = m_grids[g];
    qobject_cast<QComboBox*>(grid->cellWidget(row, 0))->setCurrentText(who);
    qobject_cast<QComboBox*>(grid->cellWidget(row, 1))->setCurrentText(what);
    if (auto* k = qobject_cast<QComboBox*>(grid->cellWidget(row, 2)))
        k->setCurrentText(kind);
    paintRow(g, row);
}

// A denied row red, a permitted one (and every group x category row)
// green, a row without a kind as the grid draws it.
void TFFReportSecurity::paintRow(Grid g, int row)
{
    QTableWidget* grid = m_grids[g];
    // "A" is the starting value so that a grid without a kind column comes out green; where there
    // is a box, its value replaces it, null included.
    QVariant kind = QStringLiteral("A");
    if (auto* k = qobject_cast<QComboBox*>(grid->cellWidget(row, 2)))
        kind = k->currentData();
    const QBrush brush = kind.isNull()                      ? QBrush()
                         : kind.toString() == QLatin1String("D") ? QBrush(QColor(230, 0, 0))
                                                                 : QBrush(QColor(0, 230, 0));
    for (int c = 0; c < grid->columnCount(); ++c)
        if (QTableWidgetItem* item = grid->item(row, c))
            item->setBackground(brush);
}

// Drops unsaved changes: every grid is emptied before its table is read.
void TFFReportSecurity::Reload()
{
    auto& con = RequireProgramConnection();
    for (int g = 0; g < 4; ++g) {
        const RightsTable& t = rightsTables[g];
        m_grids[g]->setRowCount(0);
        // For the group x report grid this becomes "select IdGrup, REPORTID, Type from
        // _Qiv_Rep_Group_REP order by IdGrup, REPORTID". Without a kind the Type column is left
        // out, so value(2) may be read just where hasKind is set.
        const auto rs = con.select(QStringLiteral("select %1, %2%3 from %4 order by %1, %2")
                                       .arg(QLatin1String(t.who), QLatin1String(t.what),
                                            t.hasKind ? QStringLiteral(", Type") : QString(), QLatin1String(t.table)));
        for (const auto& r : rs.rows) {
            const int row = AddRow(Grid(g));
            // Chooses by id, not by text. findData gives -1 for an id that is no longer listed,
            // and qMax turns that into 0, the blank item; Save then asks for that row to be
            // completed or removed.
            auto pick = [&](int column, const QVariant& value) {
                auto* box = qobject_cast<QComboBox*>(m_grids[g]->cellWidget(row, column));
                box->setCurrentIndex(qMax(0, box->findData(value)));
            };
            pick(0, r.value(0).toInt());
            pick(1, r.value(1).toInt());
            // A null kind leaves the box on its blank item. Trimming lets a letter padded with
            // blanks match "A" or "D".
            if (t.hasKind && !r.value(2).isNull())
                pick(2, r.value(2).toString().trimmed());
            paintRow(Grid(g), row);
        }
    }
}

// Replaces rather than compares: each table is emptied, then its grid's rows are inserted. The
// single commit comes after the fourth grid, so an error in any of them leaves the earlier deletes
// and inserts uncommitted. The grids keep their contents either way, so the user can correct a row
// and save again.
bool TFFReportSecurity::Save()
{
    auto& con = RequireProgramConnection();
    try {
        pv::db::TransactionScope tran(con);
        for (int g = 0; g < 4; ++g) {
            const RightsTable& t = rightsTables[g];
            con.execute(QStringLiteral("delete from %1").arg(QLatin1String(t.table)));
            QTableWidget* grid = m_grids[g];
            for (int r = 0; r < grid->rowCount(); ++r) {
                const QVariant who = qobject_cast<QComboBox*>(grid->cellWidget(r, 0))->currentData();
                const QVariant what = qobject_cast<QComboBox*>(grid->cellWidget(r, 1))->currentData();
                // The grids are checked while they are written; throwing leaves the loop before
                // the commit, even when earlier tables were already processed.
                if (who.isNull() || what.isNull())
                    throw pv::db::DbError(QStringLiteral("Completati fiecare rand din \"%1\"!")
                                              .arg(QLatin1String(t.caption)));
                pv::db::Params p = pv::db::params({{QStringLiteral("w"), who}, {QStringLiteral("o"), what}});
                // A blank kind is a null value that carries no type of its own, so the parameter's
                // type is set by hand.
                if (t.hasKind) {
                    // A row whose kind was never chosen is stored without one.
                    p.set(QStringLiteral("k"), qobject_cast<QComboBox*>(grid->cellWidget(r, 2))->currentData()).type =
                        pv::db::FieldType::String;
                    // Table and column names come from the constant table above; the chosen ids
                    // and the kind are bound.
                    con.execute(QStringLiteral("insert into %1 (%2, %3, Type) values (:w, :o, :k)")
                                    .arg(QLatin1String(t.table), QLatin1String(t.who), QLatin1String(t.what)),
                                p);
                } else {
                    con.execute(QStringLiteral("insert into %1 (%2, %3) values (:w, :o)")
                                    .arg(QLatin1String(t.table), QLatin1String(t.who), QLatin1String(t.what)),
                                p);
                }
            }
        }
        tran.commit();
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        return false;
    }
    return true;
}

} // namespace pv::reports

#include "moc_FReportSecurity.cpp"
