#include "masterdata/attributes/FParametriiAtribute.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>

#include "framework/data/Resource.h"
#include "masterdata/attributes/BOParametriiAtribute.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {

// The entries of `column` of a catalogue list, in its order.
void Fill(QListWidget* box, ds::DataSet* list, const char* shown)
{
    box->clear();
    for (int row = 0; row < list->recordCount(); ++row)
        box->addItem(list->value(row, list->fieldByName(QString::fromLatin1(shown))).toString());
}

} // namespace

TFFParametriiAtribute::TFFParametriiAtribute(QObject* owner) : TFFMaster(owner)
{
    auto* panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("pnlCatalog"));
    auto* grid = new QGridLayout(panel);
    grid->addWidget(new QLabel(QStringLiteral("Alegere din baza de date"), panel), 0, 0, 1, 2);
    lstTabele = new QListWidget(panel);
    lstTabele->setObjectName(QStringLiteral("lstTabele"));
    lstColoane = new QListWidget(panel);
    lstColoane->setObjectName(QStringLiteral("lstColoane"));
    grid->addWidget(lstTabele, 1, 0);
    grid->addWidget(lstColoane, 1, 1);
    auto button = [&](const char* name, const QString& caption, int row, int column) {
        auto* b = new QPushButton(caption, panel);
        b->setObjectName(QString::fromLatin1(name));
        grid->addWidget(b, row, column);
        return b;
    };
    connect(button("btnRecitesteTabele", QStringLiteral("Reciteste"), 2, 0), &QPushButton::clicked, this,
        [this] { RunShowingErrors([this] { RereadTables(); }); });
    connect(button("btnRecitesteColoane", QStringLiteral("Reciteste"), 2, 1), &QPushButton::clicked, this,
        [this] { RunShowingErrors([this] { RereadColumns(); }); });
    connect(button("btnTabel", QStringLiteral("<<< Tabel Lookup"), 3, 0), &QPushButton::clicked, this,
        [this] { RunShowingErrors([this] { CopyTable(); }); });
    int row = 3;
    for (const auto& [field, caption] :
        QList<QPair<QString, QString>>{{QStringLiteral("LookupField"), QStringLiteral("<<< Camp lookup")},
            {QStringLiteral("KeyField"), QStringLiteral("<<< Camp rezultat")},
            {QStringLiteral("TreeKey"), QStringLiteral("<<< Camp primar tree")},
            {QStringLiteral("ParentId"), QStringLiteral("<<< Camp parinte tree")}}) {
        auto* b = button(qPrintable(QStringLiteral("btn") + field), caption, row++, 1);
        connect(b, &QPushButton::clicked, this, [this, field] { RunShowingErrors([&] { CopyColumn(field); }); });
    }
    ClientArea()->layout()->addWidget(panel);
    LoadClassResource(this, &staticMetaObject);
}

TFBOParametriiAtribute* TFFParametriiAtribute::BOParam() const { return qobject_cast<TFBOParametriiAtribute*>(BO); }

void TFFParametriiAtribute::RereadTables()
{
    BOParam()->RereadTables();
    Fill(lstTabele, BOParam()->Component<ds::DataSet>(QStringLiteral("qTabele")), "alias");
}

void TFFParametriiAtribute::RereadColumns()
{
    BOParam()->RereadColumns();
    Fill(lstColoane, BOParam()->Component<ds::DataSet>(QStringLiteral("qColoane")), "name");
}

void TFFParametriiAtribute::CopyTable()
{
    auto* tables = BOParam()->Component<ds::DataSet>(QStringLiteral("qTabele"));
    const int row = lstTabele->currentRow();
    if (row < 0 || !tables->isActive() || row >= tables->recordCount())
        return;
    tables->setRecNo(row + 1);
    BOParam()->CopyTable();
}

void TFFParametriiAtribute::CopyColumn(const QString& field)
{
    auto* columns = BOParam()->Component<ds::DataSet>(QStringLiteral("qColoane"));
    const int row = lstColoane->currentRow();
    if (row < 0 || !columns->isActive() || row >= columns->recordCount())
        return;
    columns->setRecNo(row + 1);
    BOParam()->CopyColumn(field);
}

} // namespace pv
