/*
 * Builds two balance screens whose controls all hang on one DataSource per form, so they share a
 * single current row. In TFFSoldCont the search box moves the cursor of the account dataset
 * itself, and the tree and the grid follow because they stand on the same source. The datasets
 * come from outside through SetAccounts and SetRows; the forms only point at them. Both grids get
 * the same grey drawing of zero amounts.
 */
#include "ledger/periods/FSoldCont.h"

#include <QColor>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DTDBTreeView.h"
#include "platform/widgets/DataSource.h"

namespace pv {

void GreyZeroAmounts(wdg::DBGrid* grid)
{
    // The hook runs per cell and picks columns by field type, not by name, so it suits any dataset
    // the grid is given later. A column without a field is left as it is.
    grid->setCellStyleHook([](const wdg::GridCell& cell, wdg::CellStyle& style) {
        const wdg::GridColumn* c = cell.gridColumn();
        ds::Field* f = c ? c->field() : nullptr;
        if (!f || (f->dataType() != db::FieldType::Money && f->dataType() != db::FieldType::Float))
            return;
        const QVariant v = cell.value(f->fieldName());
        // A Money value inside a QVariant is not a plain number, so it goes through its text with
        // four decimals before it can be rounded.
        const double amount = v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toString(4).toDouble()
                                                                      : v.toDouble();
        // llround rounds halves away from zero: 0.49 and -0.49 turn grey, while 0.50 becomes 1 and
        // keeps its colour.
        if (std::llround(amount) == 0)
            style.foreground = QColor(Qt::gray);
    });
}

// ------------------------------------------------------------ TFFSoldCont

namespace {
// Hands every key pressed in the watched box on to the tree as well. A
// filter of its own: the form itself sees the keys of its controls too, and
// would hand them on twice.
class KeysToTree : public QObject {
public:
    // The filter belongs to its parent, here the search box, and goes away with it. The tree is
    // held by a QPointer, so the filter sees null if the tree is destroyed first.
    KeysToTree(QWidget* tree, QObject* parent) : QObject(parent), m_tree(tree) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && m_tree) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The key alone, without its text: the typed characters are the
            // search's (the tree's own search by typing would move elsewhere).
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
            QCoreApplication::sendEvent(m_tree, &copy);
        }
        // The base filter returns false, so the box still handles the key itself after the tree
        // has had its copy.
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_tree;
};
} // namespace

TFFSoldCont::TFFSoldCont(QObject* owner) : TFFBaseForm(owner)
{
    m_source = new wdg::DataSource(this);
    m_source->setObjectName(QStringLiteral("dsSolduri"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edCautare"));
    m_search->setPlaceholderText(QStringLiteral("Cautare"));
    left->addWidget(m_search);
    m_tree = new wdg::TDTClientTree(this);
    m_tree->setObjectName(QStringLiteral("tvConturi"));
    m_tree->setKeyFieldName(QStringLiteral("IdAccount"));
    m_tree->setParentFieldName(QStringLiteral("IdP"));
    m_tree->setListFieldName(QStringLiteral("Symbol"));
    // IdP links an account to its parent's IdAccount; an account whose IdP is 0 stands at the top
    // level.
    m_tree->setParentOfRootValue(QStringLiteral("0"));
    m_tree->SetDataSource(m_source);
    left->addWidget(m_tree);
    layout->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(m_source);
    m_grid->setReadOnly(true);
    GreyZeroAmounts(m_grid);
    right->addWidget(m_grid);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    right->addWidget(ok, 0, Qt::AlignRight);
    layout->addLayout(right, 3);
    connect(m_search, &QLineEdit::textChanged, this, &TFFSoldCont::edCautareChange);
    m_search->installEventFilter(new KeysToTree(m_tree, m_search));
    // The callback is tested at the moment of the click, so it may be set or replaced after the
    // form is built. Errors it throws go through RunShowingErrors instead of escaping into the Qt
    // event loop.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (OnAccountDoubleClick)
            RunShowingErrors(OnAccountDoubleClick);
    });
    LoadClassResource(this, &staticMetaObject);
}

void TFFSoldCont::SetAccounts(ds::DataSet* accounts)
{
    // Giving the list already shown does not attach it a second time.
    if (m_source->dataSet() != accounts)
        m_source->setDataSet(accounts);
}

ds::DataSet* TFFSoldCont::Accounts() const { return m_source->dataSet(); }

void TFFSoldCont::edCautareChange(const QString& text)
{
    ds::DataSet* accounts = Accounts();
    if (!accounts || !accounts->isActive() || text.isEmpty())
        return;
    // The search walks the live dataset, so the starting row is marked first. A match returns with
    // the cursor left on it; without a match the cursor goes back to the mark. With the rows 401,
    // 4011, 411 in that order, typing 41 stops on 411, and typing 9 leaves the current row as it
    // was.
    const ds::Bookmark mark = accounts->bookmark();
    for (accounts->first(); !accounts->eof(); accounts->next())
        if (accounts->fieldByName(QStringLiteral("Symbol"))->asString().startsWith(text, Qt::CaseInsensitive))
            return;
    accounts->gotoBookmark(mark);
}

// ------------------------------------------------------------ TFFSoldContPartener

TFFSoldContPartener::TFFSoldContPartener(QObject* owner) : TFFBaseForm(owner)
{
    m_source = new wdg::DataSource(this);
    m_source->setObjectName(QStringLiteral("dsSolduriPartener"));
    auto* layout = new QVBoxLayout(this);
    m_navigator = new wdg::DBNavigator(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setVisibleButtons(wdg::DBNavigator::Insert | wdg::DBNavigator::Delete | wdg::DBNavigator::Post
                                   | wdg::DBNavigator::Cancel);
    m_navigator->setDataSource(m_source);
    layout->addWidget(m_navigator, 0, Qt::AlignLeft);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // Unlike the account grid, this one is not set read-only, since opening amounts are typed into
    // it.
    m_grid->setDataSource(m_source);
    GreyZeroAmounts(m_grid);
    layout->addWidget(m_grid);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(m_ok, 0, Qt::AlignRight);
    LoadClassResource(this, &staticMetaObject);
}

void TFFSoldContPartener::SetRows(ds::DataSet* rows) { m_source->setDataSet(rows); }

} // namespace pv

#include "moc_FSoldCont.cpp"
