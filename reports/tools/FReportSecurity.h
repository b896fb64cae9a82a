#pragma once
// "Securitate rapoarte": the rights of groups and users on report categories
// and reports, Permit or Deny (the group x category grid only permits). The
// four grids are saved together, in one transaction; the database refuses
// the save to users without the catalogue right. How the rights combine is
// _GetUserReportRights' (docs/reports-catalogue.md, "Rights").

#include "framework/forms/FBaseForm.h"

class QTableWidget;

namespace pv::reports {

class TFFReportSecurity : public pv::TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFReportSecurity(QObject* owner = nullptr);

    enum Grid { GroupCategory, GroupReport, UserCategory, UserReport };
    QTableWidget* grid(Grid g) const { return m_grids[g]; }
    // "Adauga" under a grid: an empty row (no kind chosen).
    int AddRow(Grid g);
    // "Sterge": the current row of the grid.
    void DeleteRow(Grid g);
    // Chooses the cells of a row by their shown texts ("Deny", "Permit" or
    // empty for the kind).
    void SetRow(Grid g, int row, const QString& who, const QString& what, const QString& kind = QString());
    // "Salveaza": the four grids in one transaction (false when refused).
    bool Save();
    // Reads the stored rights again ("Renunta").
    void Reload();

private:
    void paintRow(Grid g, int row);

    QTableWidget* m_grids[4] = {};
};

} // namespace pv::reports
