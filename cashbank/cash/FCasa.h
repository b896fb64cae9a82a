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

// The document association dialog ("Facturi"): the candidates above, the
// lines the caller's document already has below (a splitter between, both
// read-only). "Filtreaza" asks the caller to read the candidates again;
// "Adauga" adds the current candidate, empties the number box and stays
// open (Up and Down on it move the candidates); "Inchide" (or Esc) closes.
// "Cautare numar" moves to the first candidate whose number
// ("NumarDocument", else "Numar") begins with the typed text, whatever the
// case; a text that matches none leaves the list where it was. The caller
// supplies the lists and what adding and refreshing do.
class TFFIntroducereDecont : public QDialog {
    Q_OBJECT
public:
    explicit TFFIntroducereDecont(QWidget* parent = nullptr);
    std::function<void()> OnAdd;
    // Receives the control that asked ("Filtreaza").
    std::function<void(QObject*)> OnRefresh;
    void Bind(wdg::DataSource* candidates, wdg::DataSource* lines = nullptr);
    wdg::DBGrid* Grid() const { return m_grid; }
    wdg::DBGrid* LinesGrid() const { return m_lines; }
    // Locates the first candidate whose number begins with `text`.
    bool LocateNumber(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    wdg::DBGrid* m_grid = nullptr;
    wdg::DBGrid* m_lines = nullptr;
    wdg::DataSource* m_candidates = nullptr;
    class QLineEdit* m_number = nullptr;
    class QPushButton* m_add = nullptr;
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
