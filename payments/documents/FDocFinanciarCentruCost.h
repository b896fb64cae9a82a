#pragma once
// "Centre de cost": the split of a financial document's value over cost
// centres, edited by the user (a row per share: a centre on each level in
// use, the value or a percentage of the document's value, an explanation).
// Level N is the active cost-centre type whose Ordine is N, titled with its
// name; a level without a type is hidden. What the split leaves of the
// document's value is shown under the rows. Made once by the document
// object (its owner) and shown modally, editable only while the document
// may change.

#include "framework/forms/FBaseForm.h"

class QLabel;
class QPushButton;

namespace pv::wdg {
class DBGrid;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFBODocFinanciarAlocare;

class TFFDocFinanciarCentruCost : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFDocFinanciarCentruCost(QObject* owner = nullptr);

    wdg::DBGrid* DBGrid1() const { return m_grid; }
    // The rest and the split total as last shown.
    QString RestText() const;

    // Shows the document's split modally.
    int ShowSplit(TFBODocFinanciarAlocare& Document, bool Editable);

private:
    void ShowRest();
    void Add();
    void Delete();
    TFBODocFinanciarAlocare* m_document = nullptr;
    wdg::DBGrid* m_grid = nullptr;
    wdg::DataSource* m_source = nullptr;
    QLabel* m_rest = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    bool m_editable = false;
};

} // namespace pv
