#pragma once
// The bonus lines grouped by person: one node per person carrying
// "Total bonus: " and the sum of its lines' bonuses, the person's lines
// under it. It follows the lines as they change (calculation, a percent
// typed in the lines grid, a list read again) and keeps the groups the user
// opened; a double click on a line makes it the current one of the grid.

#include <QTreeWidget>

namespace pv::ds {
class DataSet;
}

namespace pv::sales {

class BonusGroupTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit BonusGroupTree(QWidget* parent = nullptr);

    // The lines to show (nullptr: none).
    void setLines(ds::DataSet* Lines);
    // Reads the lines again (only when they changed).
    void refresh();

private:
    ds::DataSet* m_lines = nullptr;
    QString m_shown; // what the tree shows, to skip a refill of the same
};

} // namespace pv::sales
