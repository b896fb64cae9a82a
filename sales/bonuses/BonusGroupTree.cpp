/*
 * Shows a dataset's bonus lines as a tree with one group per person and a bonus total on each. The
 * dataset's change signals all lead to refresh(), which collects the rows into maps by person
 * name, compares their text with what is already shown and rebuilds the tree only on a difference.
 * Line nodes carry the line's key, and a double click uses it to move the dataset's cursor. The
 * dataset is only pointed to, not owned.
 */
#include "sales/bonuses/BonusGroupTree.h"

#include <QHeaderView>
#include <QMap>
#include <QSet>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"

namespace pv::sales {

namespace {

// Pairs a field name with its column title. The table below sets the order of both the headers and
// the cell texts, so the two cannot drift apart.
struct Column {
    const char* field;
    const char* title;
};
// The columns of the lines grid, the person being the group.
const Column kColumns[] = {{"DataDocument", "Data document"},   {"NumarDocument", "Numar document"},
                           {"Partener", "Partener"},            {"Produs", "Produs"},
                           {"ValoareIncasata", "Valoare incasata"}, {"ValoareCost", "Valoare cost"},
                           {"TipBonus", "Tip bonus"},           {"Procent", "Procent"},
                           {"ValoareBonus", "Valoare bonus"},   {"DataIncasare", "DataIncasare"},
                           {"Acordare", "Acordare"}};
// ValoareBonus has index 8 in kColumns and the person's column shifts it by one, giving 9. Moving
// that entry, or adding one before it, means changing this number too, or the total lands under
// another title.
constexpr int kBonusColumn = 9; // after the person's column

} // namespace

BonusGroupTree::BonusGroupTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvBonusPersoane"));
    QStringList titles{QStringLiteral("Persoana")};
    for (const Column& c : kColumns)
        titles << QString::fromLatin1(c.title);
    setHeaderLabels(titles);
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Group nodes are given no key, so a double click on one moves no cursor and just opens or
        // closes the group.
        const QVariant id = item ? item->data(0, Qt::UserRole) : QVariant();
        if (m_lines && id.isValid())
            m_lines->locate(QStringLiteral("IdAcordareBonusDetail"), id);
    });
}

void BonusGroupTree::setLines(ds::DataSet* Lines)
{
    // The old dataset is let go first; otherwise its changes would go on refreshing a tree that
    // shows another one.
    if (m_lines)
        disconnect(m_lines, nullptr, this, nullptr);
    m_lines = Lines;
    // Forgets the previous text so that it is not taken for the content of the new dataset.
    m_shown.clear();
    if (m_lines) {
        connect(m_lines, &ds::DataSet::dataChanged, this, &BonusGroupTree::refresh);
        connect(m_lines, &ds::DataSet::rowUpdated, this, &BonusGroupTree::refresh);
        connect(m_lines, &ds::DataSet::rowInserted, this, &BonusGroupTree::refresh);
        connect(m_lines, &ds::DataSet::rowRemoved, this, &BonusGroupTree::refresh);
    }
    refresh();
}

void BonusGroupTree::refresh()
{
    // Rows by person, in name order; each row's texts as the grid shows them.
    QMap<QString, QList<QStringList>> groups;
    // Filled in step with the groups: position i in a person's list of keys belongs to position i
    // in that person's rows.
    QMap<QString, QList<QVariant>> ids;
    QMap<QString, Money> totals;
    const bool readable = m_lines && m_lines->isActive();
    const int rows = readable ? m_lines->recordCount() : 0;
    const ds::Field* person = readable ? m_lines->findField(QStringLiteral("Persoana")) : nullptr;
    const ds::Field* key = readable ? m_lines->findField(QStringLiteral("IdAcordareBonusDetail")) : nullptr;
    const ds::Field* bonus = readable ? m_lines->findField(QStringLiteral("ValoareBonus")) : nullptr;
    // Without an open dataset or a person field no row is read, and the tree ends up empty.
    for (int row = 0; person && row < rows; ++row) {
        const QString name = m_lines->displayText(row, person);
        QStringList texts;
        for (const Column& c : kColumns) {
            const ds::Field* f = m_lines->findField(QString::fromLatin1(c.field));
            // A missing field gives an empty text, which keeps the later cells under their own
            // titles.
            texts << (f ? m_lines->displayText(row, f) : QString());
        }
        groups[name] << texts;
        ids[name] << (key ? m_lines->value(row, key) : QVariant());
        const QVariant v = bonus ? m_lines->value(row, bonus) : QVariant();
        // A line with no bonus adds nothing but is still listed. Bonuses of 20 and 12.50 and an
        // empty one total 32.50.
        if (!v.isNull())
            totals[name] += v.userType() == qMetaTypeId<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
    }
    QString shown;
    // The separators are control characters, so that texts moving between neighbouring cells or
    // rows do not make the same string.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        for (const QStringList& texts : it.value())
            shown += it.key() + QLatin1Char('\x1f') + texts.join(QLatin1Char('\x1f')) + QLatin1Char('\x1e');
    // The count matters when there are no lines: both texts are then empty, yet groups of the
    // former dataset may still be in the tree and must be cleared.
    if (shown == m_shown && topLevelItemCount() == groups.size())
        return;
    m_shown = shown;
    QSet<QString> open;
    // Open groups are remembered by the person's name, because the items themselves are destroyed
    // by clear(). A person not in the tree before starts collapsed.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isExpanded())
            open.insert(topLevelItem(i)->text(0));
    clear();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        auto* group = new QTreeWidgetItem(this);
        group->setText(0, it.key());
        group->setText(kBonusColumn, QStringLiteral("Total bonus: ") + totals.value(it.key()).toString(2));
        const QList<QVariant>& keys = ids[it.key()];
        for (int i = 0; i < it.value().size(); ++i) {
            // The empty first cell leaves the person's column to the group node and puts the other
            // texts under their titles.
            auto* line = new QTreeWidgetItem(group, QStringList{QString()} + it.value()[i]);
            line->setData(0, Qt::UserRole, keys.value(i));
        }
        group->setExpanded(open.contains(it.key()));
    }
}

} // namespace pv::sales

#include "moc_BonusGroupTree.cpp"
