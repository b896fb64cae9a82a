#pragma once
// "Centre de cost": a value split over cost centres, edited by the user (a
// row per share: a centre on each level in use, the value or a percentage
// where the rows have one, an explanation). Level N is the active
// cost-centre type whose Ordine is N, titled with its name; a level without
// a type is hidden. What the split leaves of the value is shown under the
// rows. The financial documents split their value here, the stock and
// commercial documents the current line's value. Made once by its owner and
// shown modally, editable only while the document may change.

#include "framework/documents/CostCentreSplit.h"
#include "framework/forms/FBaseForm.h"

class QLabel;
class QPushButton;

namespace pv::wdg {
class DBGrid;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFFCentreCost : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFCentreCost(QObject* owner = nullptr);

    wdg::DBGrid* DBGrid1() const { return m_grid; }
    QPushButton* btnAdauga() const { return m_add; }
    QPushButton* btnSterge() const { return m_delete; }
    // The rest and the split total as last shown.
    QString RestText() const;

    // Shows the split of Source modally.
    int ShowSplit(CostCentreSplitSource& Source, bool Editable);

private:
    void ShowRest();
    void Add();
    void Delete();
    CostCentreSplitSource* m_source = nullptr;
    wdg::DBGrid* m_grid = nullptr;
    wdg::DataSource* m_rows = nullptr;
    QLabel* m_rest = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    bool m_editable = false;
    bool m_adding = false;
};

} // namespace pv
