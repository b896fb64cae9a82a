/*
 * Builds the record page in code and connects it to the business object: list boxes show the
 * catalogue, and buttons copy the chosen entry into the record. Each box mirrors its data set by
 * position, so a copy first moves the data set to the record behind the selected item. A box stays
 * empty until its "Reciteste" is pressed. The button handlers run inside RunShowingErrors().
 */
#include "masterdata/attributes/FParametriiAtribute.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>

#include "framework/data/Resource.h"
#include "masterdata/attributes/BOParametriiAtribute.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"

namespace pv {

namespace {

// The entries of `column` of a catalogue list, in its order.
void Fill(QListWidget* box, ds::DataSet* list, const char* shown)
{
    // One item is added for each record, without skipping, because the copy methods turn an item's
    // position back into a record number.
    box->clear();
    for (int row = 0; row < list->recordCount(); ++row)
        box->addItem(list->value(row, list->fieldByName(QString::fromLatin1(shown))).toString());
}

} // namespace

// The grid holds captions in column 0, editors in 1, buttons in 2 and the catalogue in 3; the
// second check box also sits in column 2. The helpers capture `row` by reference, so they place
// controls on the line it holds at the time of the call.
TFFParametriiAtribute::TFFParametriiAtribute(QObject* owner) : TFFMasterEx(owner)
{
    QWidget* page = pnlDetaliuMaster();
    // A Qt widget takes one layout only, so an existing one is kept and the panel is added to it
    // below.
    if (!page->layout())
        new QVBoxLayout(page);
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("pnlParametru"));
    auto* grid = new QGridLayout(panel);
    int row = 0;
    auto label = [&](const QString& caption, int r, int column) {
        grid->addWidget(new QLabel(caption, panel), r, column);
    };
    // Does not advance `row`: the caller does so once everything on that line is placed.
    auto edit = [&](const char* name, const char* field, const QString& caption) {
        auto* e = new wdg::DBEdit(panel);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(dsMaster());
        e->setDataField(QString::fromLatin1(field));
        label(caption, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    auto check = [&](const char* name, const char* field, const QString& text, int column) {
        auto* c = new wdg::DBCheckBox(panel);
        c->setObjectName(QString::fromLatin1(name));
        c->setText(text);
        // The business object compares IsTree with 1, so a ticked box has to store exactly that
        // value.
        c->setValueChecked(QStringLiteral("1"));
        c->setValueUnchecked(QStringLiteral("0"));
        c->setDataSource(dsMaster());
        c->setDataField(QString::fromLatin1(field));
        grid->addWidget(c, row, column);
    };
    // The "<<< " buttons put the record into edit themselves.
    auto button = [&](const char* name, const QString& caption, int r, int column) {
        auto* b = new QPushButton(caption, panel);
        b->setObjectName(QString::fromLatin1(name));
        grid->addWidget(b, r, column);
        return b;
    };

    edit("edtName", "Name", QStringLiteral("Denumire"));
    ++row;
    check("chkIsDateTime", "IsDateTime", QStringLiteral("Este tip data"), 1);
    check("chkIsTree", "IsTree", QStringLiteral("Este tree"), 2);
    ++row;
    const int tableRow = row;
    edit("edtLookupTable", "LookupTable", QStringLiteral("Tabel Lookup"));
    // The postfix increment hands the button the old line, 2, beside its editor, and leaves `row`
    // at 3 for the first column field.
    connect(button("btnTabel", QStringLiteral("<<< "), row++, 2), &QPushButton::clicked, this,
        [this] { RunShowingErrors([this] { CopyTable(); }); });
    const int columnRow = row;
    for (const auto& [field, caption] :
        QList<QPair<QString, QString>>{{QStringLiteral("LookupField"), QStringLiteral("Camp lookup")},
            {QStringLiteral("KeyField"), QStringLiteral("Camp rezultat")},
            {QStringLiteral("TreeKey"), QStringLiteral("Camp primar tree ")},
            {QStringLiteral("ParentId"), QStringLiteral("Camp parinte tree ")}}) {
        // The qPrintable() pointers last only until the end of this statement; the helper copies
        // them into strings before that. LookupField gives the editor edtLookupField and the
        // button btnLookupField.
        edit(qPrintable(QStringLiteral("edt") + field), qPrintable(field), caption);
        auto* b = button(qPrintable(QStringLiteral("btn") + field), QStringLiteral("<<< "), row++, 2);
        // The outer lambda captures `field` by value, since the click comes long after the loop
        // variable is gone.
        connect(b, &QPushButton::clicked, this, [this, field] { RunShowingErrors([&] { CopyColumn(field); }); });
    }
    edit("edtWhereClause", "WhereClause", QStringLiteral("Clauza where"));
    ++row;
    edit("edtOrderField", "OrderField", QStringLiteral("Clauza order"));
    ++row;
    edit("edtWidth", "Width", QStringLiteral("Width"));

    // The catalogue beside the boxes it fills.
    auto catalogue = [&](const char* name, int r, QListWidget*& box, const char* reread) {
        auto* group = new QGroupBox(QStringLiteral("Alegere din baza de date"), panel);
        group->setObjectName(QString::fromLatin1(name));
        auto* v = new QVBoxLayout(group);
        // `box` refers to the member passed in, lstTabele or lstColoane, which is null until this
        // assignment; the lists can be named or filled only afterwards.
        box = new QListWidget(group);
        v->addWidget(box);
        auto* b = new QPushButton(QStringLiteral("Reciteste"), group);
        b->setObjectName(QString::fromLatin1(reread));
        v->addWidget(b);
        // Each group spans two grid lines, which decides where the next one may start.
        grid->addWidget(group, r, 3, 2, 1);
        return b;
    };
    connect(catalogue("grpTabele", tableRow, lstTabele, "btnRecitesteTabele"), &QPushButton::clicked, this,
        [this] { RunShowingErrors([this] { RereadTables(); }); });
    connect(catalogue("grpColoane", columnRow + 1, lstColoane, "btnRecitesteColoane"), &QPushButton::clicked,
        this, [this] { RunShowingErrors([this] { RereadColumns(); }); });
    lstTabele->setObjectName(QStringLiteral("lstTabele"));
    lstColoane->setObjectName(QStringLiteral("lstColoane"));
    // Reading the catalogue changes nothing: it stays enabled.
    for (const char* name : {"btnRecitesteTabele", "btnRecitesteColoane"})
        panel->findChild<QPushButton*>(QString::fromLatin1(name))->setProperty("tag", 1);
    page->layout()->addWidget(panel);
    LoadClassResource(this, &staticMetaObject);
}

void TFFParametriiAtribute::FormCreate()
{
    // The list is opened here only if the inherited creation left it closed.
    TFFMasterEx::FormCreate();
    if (BOParam() && !BOParam()->Master()->isActive())
        BOParam()->Master()->open();
}

// Null when BO is unset or of another class. FormCreate() allows for that; the catalogue methods
// below need the object to be there.
TFBOParametriiAtribute* TFFParametriiAtribute::BOParam() const { return qobject_cast<TFBOParametriiAtribute*>(BO); }

void TFFParametriiAtribute::RereadTables()
{
    BOParam()->RereadTables();
    Fill(lstTabele, BOParam()->Component<ds::DataSet>(QStringLiteral("qTabele")), "alias");
}

void TFFParametriiAtribute::RereadColumns()
{
    // Uses the table in the record at this moment. After another table is chosen, the box keeps
    // the old columns until this runs again.
    BOParam()->RereadColumns();
    Fill(lstColoane, BOParam()->Component<ds::DataSet>(QStringLiteral("qColoane")), "name");
}

void TFFParametriiAtribute::CopyTable()
{
    auto* tables = BOParam()->Component<ds::DataSet>(QStringLiteral("qTabele"));
    const int row = lstTabele->currentRow();
    // currentRow() is -1 when nothing is selected. That, a closed list or a position past its end
    // leaves the record untouched.
    if (row < 0 || !tables->isActive() || row >= tables->recordCount())
        return;
    // Items count from 0 and records from 1: the third item, row 2, is record 3. The position is
    // used and not the item's text, because the box shows the alias while the record takes the
    // name.
    tables->setRecNo(row + 1);
    BOParam()->CopyTable();
}

void TFFParametriiAtribute::CopyColumn(const QString& field)
{
    auto* columns = BOParam()->Component<ds::DataSet>(QStringLiteral("qColoane"));
    const int row = lstColoane->currentRow();
    if (row < 0 || !columns->isActive() || row >= columns->recordCount())
        return;
    // The same step from item to record as for tables; `field` alone decides which of the lookup's
    // columns receives the name.
    columns->setRecNo(row + 1);
    BOParam()->CopyColumn(field);
}

} // namespace pv

#include "moc_FParametriiAtribute.cpp"
