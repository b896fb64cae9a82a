#pragma once
// "Contare documente primare": the primary document types and, on the
// document page, the type's fields beside the header of the current
// transaction's template, the transactions and the template's lines.
// Typing into the template's fields when the transaction has none starts
// it; "Adauga linie" / "Sterge linie" edit its lines. Ctrl+C / Ctrl+V in
// the transactions copy the current template line and paste a copy as a
// new line; "Inregistrare similara" duplicates it at once. A right click on
// an expression column of the lines offers the source's fields.

#include <functional>

#include "framework/forms/FMasterDetail.h"

namespace pv::wdg {
class DataSource;
class DBComboBox;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFFDocumentPrimarContare : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFDocumentPrimarContare(QObject* owner = nullptr);

    QAction* acInregistrareSimilara() const { return m_acSimilara; }
    QAction* acAdaugaMacheta() const { return m_acAdaugaMacheta; }
    QAction* acAdaugaLinie() const { return m_acAdaugaLinie; }
    QAction* acStergeLinie() const { return m_acStergeLinie; }
    wdg::DBGrid* DBGridElemMacheta() const { return m_lines; }

protected:
    void FormCreate() override;
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;

private:
    void FillObjectLists();
    void RunAction(const std::function<void()>& action);

    QAction* m_acSimilara = nullptr;
    QAction* m_acAdaugaMacheta = nullptr;
    QAction* m_acAdaugaLinie = nullptr;
    QAction* m_acStergeLinie = nullptr;
    wdg::DataSource* m_dsElemMacheta = nullptr;
    wdg::DBGrid* m_lines = nullptr;
};

} // namespace pv
