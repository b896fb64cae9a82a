#pragma once
// The grid of a multiple-document kind ("Introducere comisioane",
// "Introducere dobanzi", "Introducere retrageri numerar"): it opens on an
// empty grid with one new row; "Salveaza" stores every row and closes (an
// error keeps the grid open with its rows), "Anuleaza" drops them (after
// its question) and closes; "Centru cost" types the current row's split in
// the documents' split window; the grid's "Centru cost similar" copies the
// current row's split to the rows without one.

#include "framework/forms/FMaster.h"

namespace pv {

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg
class TFBODocMultiplu;

class TFFDocMultiplu : public TFFMaster {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocMultiplu(QObject* owner = nullptr);

    TFBODocMultiplu* Documents() const;
    QAction* acCentruCost() const { return m_acCentruCost; }
    QAction* acCentruCostSimilar() const { return m_acCentruCostSimilar; }

    void FormCreate() override;
    // Opened on new documents only: nothing stored is read.
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    void acSalveazaExecute() override;
    void acAnuleazaExecute() override;
    // The current row's split typed in the split window, then shown under
    // the rows.
    virtual void acCentruCostExecute();
    // The split grid under the documents ("gridCentruCost"): the current
    // document's shares with their centres' names.
    wdg::DBGrid* gridCentruCost() const { return m_split; }
    void ShowSplit();

private:
    QAction* m_acCentruCost = nullptr;
    QAction* m_acCentruCostSimilar = nullptr;
    wdg::DBGrid* m_split = nullptr;
    wdg::DataSource* m_splitSource = nullptr;
};

} // namespace pv
