#pragma once
// The purchase request's screen: state, approving person, cost centres,
// the lines with their estimated prices and the approvers; "Oferte" opens
// the supplier offers of the request in their own dialog.

#include "framework/documents/forms/FDoc.h"

class QPushButton;

namespace pv {

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFBOCerereAchizitie;

// "Oferte furnizori": the offers above the lines of the current one.
class TFFCerereAchizitieOferte : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFCerereAchizitieOferte(TFBOCerereAchizitie* request, QObject* owner = nullptr);

    QPushButton* btnAdauga() const { return m_add; }
    QPushButton* btnSterge() const { return m_delete; }
    QPushButton* btnInchide() const { return m_close; }
    wdg::DBGrid* grdOferte() const { return m_offers; }
    wdg::DBGrid* grdOferteElem() const { return m_lines; }
    // Closing checks the offers and saves the request; an error keeps the
    // dialog open.
    void done(int result) override;

private:
    void run(const std::function<void()>& step);
    TFBOCerereAchizitie* m_request;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
    wdg::DBGrid* m_offers = nullptr;
    wdg::DBGrid* m_lines = nullptr;
    wdg::DataSource* m_offersSource = nullptr;
    wdg::DataSource* m_linesSource = nullptr;
};

class TFFCerereAchizitie : public TFFDocIn {
    Q_OBJECT
public:
    explicit TFFCerereAchizitie(QObject* owner = nullptr);

    QAction* acOferte() const { return m_acOferte; }
    // The "..." of the request's cost centre of `Level` (1 or 2).
    QAction* acCentruCost(int Level) const { return m_acCentruCost.value(Level - 1); }
    TFFCerereAchizitieOferte* OffersDialog() const { return m_offers; }
    void FormCreate() override;
    void ActionList1Update() override;

private:
    void ShowOffers();
    QAction* m_acOferte = nullptr;
    QList<QAction*> m_acCentruCost;
    QStringList m_costCentreTypes;
    TFFCerereAchizitieOferte* m_offers = nullptr;
};

} // namespace pv
