#pragma once
// The statement's two dialogs: "Adaugare documente extras", the notes of
// the period ("Adauga document" adds the current one and stays open,
// "Adauga toate" adds all and closes, "Inchide"), and "Confirmare fisier
// extras", the rows read from the bank's file ("Reimporta fisier",
// "Prelucreaza" = OK, "Inchide"). Closing only hides them.

#include <QDialog>
#include <functional>

class QLabel;

namespace pv {

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFExtrasContNote : public QDialog {
    Q_OBJECT
public:
    explicit TFFExtrasContNote(QWidget* parent = nullptr);

    std::function<void()> OnAddNote;
    std::function<void()> OnAddAll;

    void Bind(wdg::DataSource* notes);
    wdg::DBGrid* Grid() const { return m_grid; }

private:
    wdg::DBGrid* m_grid = nullptr;
};

class TFFExtrasConfirmareFisier : public QDialog {
    Q_OBJECT
public:
    explicit TFFExtrasConfirmareFisier(QWidget* parent = nullptr);

    std::function<void()> OnReimport;

    void Bind(wdg::DataSource* rows);
    void ShowFile(const QString& fileName);
    wdg::DBGrid* Grid() const { return m_grid; }
    QLabel* lblFisier() const { return m_file; }

private:
    wdg::DBGrid* m_grid = nullptr;
    QLabel* m_file = nullptr;
};

} // namespace pv
