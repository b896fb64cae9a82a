/*
 * Lets the user pick several unposted documents in a read-only grid and adds them to the current
 * posting run. The run object calls Bind before each showing, which attaches its candidate dataset
 * and clears the selection. The add button then walks the selected rows, makes each the dataset's
 * current record and hands it to AddCandidate, which decides whether it becomes a line. The second
 * dialog changes only the object name and the columns.
 */
#include "ledger/postingruns/FAlegereDocContare.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ledger/postingruns/BOContareDocumentePrimare.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

// An owner that is no widget gives a null parent, so the dialog is then a window of its own and
// its owner must delete it.
TFFAlegereDocPrimarContare::TFFAlegereDocPrimarContare(QObject* owner)
    : QDialog(qobject_cast<QWidget*>(owner))
{
    setObjectName(QStringLiteral("FFAlegereDocPrimarContare"));
    setWindowTitle(QStringLiteral("Adaugare documente contare"));
    auto* layout = new QVBoxLayout(this);
    m_source = new wdg::DataSource(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* add = new QPushButton(QStringLiteral("Adauga"), this);
    add->setObjectName(QStringLiteral("BitBtn2"));
    auto* cancel = new QPushButton(QStringLiteral("Renunta"), this);
    cancel->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The lines are added before accept ends the modal loop, while the selection still stands.
    connect(add, &QPushButton::clicked, this, [this] {
        BitBtn2Click();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(700, 450);
}

void TFFAlegereDocPrimarContare::SetColumns()
{
    auto& cols = m_grid->columns();
    cols.clear();
    cols.add(QStringLiteral("TipDocument"), QStringLiteral("Tip document"), 200);
    cols.add(QStringLiteral("Data"), QStringLiteral("Data"), 90);
    cols.add(QStringLiteral("Numar"), QStringLiteral("Numar"), 150);
    // Hidden from the user; AddCandidate takes the key from the dataset by field name, not from
    // the grid.
    cols.add(QStringLiteral("IdDocXDoc"))->setVisible(false);
}

void TFFAlegereDocPrimarContare::Bind(QObject* bo)
{
    m_bo = qobject_cast<TFBOContare*>(bo);
    if (!m_bo)
        return;
    // The dialog is kept between uses, so the grid is set up only when the dataset is a different
    // one.
    if (m_source->dataSet() != m_bo->DocumenteNecontate()) {
        m_source->setDataSet(m_bo->DocumenteNecontate());
        m_grid->setDataSource(m_source);
        SetColumns();
    }
    // Otherwise rows selected last time could be added again from a list that has since been
    // reread.
    m_grid->clearSelection();
}

int TFFAlegereDocPrimarContare::BitBtn2Click()
{
    if (!m_bo || !m_grid->selectionModel())
        return 0;
    ds::DataSet* c = m_bo->DocumenteNecontate();
    int added = 0;
    // In the order the user selected them.
    for (const QItemSelectionRange& range : m_grid->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // Guards against a selected row that the dataset does not have.
            if (row < 0 || row >= c->recordCount())
                continue;
            // Grid rows count from 0 and records from 1: a range of rows 2 to 4 visits records 3,
            // 4 and 5.
            c->setRecNo(row + 1);
            if (m_bo->AddCandidate(c))
                ++added;
        }
    // Counts only new lines: three selected rows, one of them already in the run, give 2.
    return added;
}

TFFAlegereDocumenteContare::TFFAlegereDocumenteContare(QObject* owner) : TFFAlegereDocPrimarContare(owner)
{
    setObjectName(QStringLiteral("FFAlegereDocumenteContare"));
}

void TFFAlegereDocumenteContare::SetColumns()
{
    // Called from Bind, so these columns replace the base's when the dataset is attached.
    auto& cols = m_grid->columns();
    cols.clear();
    cols.add(QStringLiteral("Depozit"), QStringLiteral("Depozit"), 120);
    cols.add(QStringLiteral("Partener"), QStringLiteral("Partener"), 150);
    cols.add(QStringLiteral("Descriere"), QStringLiteral("Descriere"), 120);
    cols.add(QStringLiteral("NrDocument"), QStringLiteral("Numar"), 90);
    cols.add(QStringLiteral("DataDocument"), QStringLiteral("Data"), 80);
    cols.add(QStringLiteral("DataContabila"), QStringLiteral("Data contabila"), 80);
    // The footer shows the sum of the values in this column.
    cols.add(QStringLiteral("ValDocument"), QStringLiteral("Valoare"), 90)
        ->setFooter(wdg::FooterKind::Sum, QStringLiteral("###,###,###,##0.00"));
    cols.add(QStringLiteral("DataExport"), QStringLiteral("Data export"), 80);
    // The three columns that identify a transferred document are present but not shown.
    for (const char* hidden : {"IdSpatiuS", "IdDocumentS", "IdTransfer"})
        cols.add(QLatin1String(hidden))->setVisible(false);
}

} // namespace pv

#include "moc_FAlegereDocContare.cpp"
