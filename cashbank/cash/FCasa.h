#pragma once
// "Registru casa": the cash desk registers (list), the page of one (number,
// desk, date, "Finalizat", description, balances) and its documents, added
// from the desk's candidates ("Adaugare documente") and removed with
// "Sterge"; both save at once. The page is read-only once the register is
// finalised, except for the "Finalizat" box.

#include <QDialog>
#include <functional>

#include "framework/forms/FMasterDetail.h"

namespace pv {

namespace wdg {
class DBCheckBox;
class DBGrid;
} // namespace wdg
class TFBOCasa;

// The candidates' chooser: "Adauga" adds the current document, empties
// the number box and stays open; "Inchide" (or Esc) closes. "Cautare
// numar" moves to the first candidate whose own number (its "Numar"
// column) begins with the typed text, whatever the case; a text that
// matches none leaves the list where it was.
class TFFIntroducereDecont : public QDialog {
    Q_OBJECT
public:
    explicit TFFIntroducereDecont(QWidget* parent = nullptr);
    std::function<void()> OnAdd;
    void Bind(wdg::DataSource* candidates);
    wdg::DBGrid* Grid() const { return m_grid; }
    // Locates the first candidate whose number begins with `text`.
    bool LocateNumber(const QString& text);

private:
    wdg::DBGrid* m_grid = nullptr;
    wdg::DataSource* m_candidates = nullptr;
    class QLineEdit* m_number = nullptr;
};

class TFFCasa : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFCasa(QObject* owner = nullptr);

    TFBOCasa* Register() const;
    TFFIntroducereDecont* Chooser();
    wdg::DataSource* dsDocAsociat = nullptr;

    void FormCreate() override;
    void AddDetail() override;
    void SetDetailEditable() override;
    void ActionList1Update() override;

private:
    TFFIntroducereDecont* m_chooser = nullptr;
};

} // namespace pv
