#pragma once
// "Adaugare documente ": a list of invoices its owner binds (the fields
// TipDocument, DocumentNumber, DocumentDate, Disponibil, Valoare, Alocat)
// and two hooks: "Adauga document" (the default button; the chooser stays
// open) and "Adauga Inchidere" (the chooser closes after it). An unset hook
// is skipped; "Inchide" closes; closing only hides it.

#include <QDialog>
#include <functional>

namespace pv {

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFCompensareAdd : public QDialog {
    Q_OBJECT
public:
    explicit TFFCompensareAdd(QWidget* parent = nullptr);

    std::function<void()> OnAddDocument;
    std::function<void()> OnAddClosing;

    void Bind(wdg::DataSource* invoices);
    void btnAdaugaDocumentClick();
    void btnAdaugaInchidereClick();
    wdg::DBGrid* Grid() const { return m_grid; }

private:
    wdg::DBGrid* m_grid = nullptr;
};

} // namespace pv
