#pragma once
// "Regularizare facturi": the regularisations (list), the page of one
// (its date, comment, what is to allocate and what is allocated, "Anulat"
// / "Confirmat", and the note being allocated with its partner, currency,
// rate, type, date, number and value) and its invoice lines, added through
// the compensation's chooser and removed with "Sterge", both saved at once.
// "Alege document" picks the note to allocate ("Adaugare documente "),
// "Vezi nota document", "Vezi nota regularizare" and "Vezi" (the current
// line's) show the notes.

#include <QDialog>

#include "ledger/allocation/FCompensare.h"
#include "ledger/allocation/FCompensareAdd.h"

namespace pv {

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFBOAlocareNote;

// "Adaugare documente ": the notes that still have an amount to allocate;
// "Adauga nota" takes the current one and closes, "Inchide" closes. The
// compensation's chooser with one adding button. Closing only hides it.
class TFFAlocareAddNota : public TFFCompensareAdd {
    Q_OBJECT
public:
    explicit TFFAlocareAddNota(QWidget* parent = nullptr);

    std::function<void()> OnAddNote;
    void Bind(wdg::DataSource* notes);
};

class TFFAlocareNote : public TFFCompensare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFAlocareNote(QObject* owner = nullptr);

    TFBOAlocareNote* Regularizare() const;
    TFFAlocareAddNota* NoteChooser();

    void FormCreate() override;
    Q_INVOKABLE void acAlegeNotaExecute();
    Q_INVOKABLE void acVeziNotaExecute();
    Q_INVOKABLE void acVeziNotaRegExecute();
    Q_INVOKABLE void acVeziNotaLinieExecute();
    // "Alege document" only while the document may change.
    void UpdateRegularisationControls();

private:
    QAction* m_acAlegeNota = nullptr;
    TFFAlocareAddNota* m_noteChooser = nullptr;
    wdg::DataSource* m_dsNote = nullptr;
};

} // namespace pv
