#pragma once
// The journal-entry import window ("Import note excel"): the user chooses a
// comma-separated file, processes it (JournalImport), sees its notes, the
// current note's lines and the current line's cost-centre rows with what
// is wrong with each, and imports the notes under the chosen accounting
// document type. Nothing is imported while any line has a problem; the
// error log names each problem once with every line it was found on.
//
// States: 0 created, 1 file chosen, 2 processed without problems,
// 3 processed with problems, 4 imported.

#include <memory>

#include "framework/forms/FBaseForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace pv::ds {
class DataSet;
}
namespace pv::wdg {
class DBGrid;
}

namespace pv::ledger {
class JournalImport;
}

namespace pv {

class TFFImportExcel : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFImportExcel(QObject* owner = nullptr);
    ~TFFImportExcel() override;

    Q_INVOKABLE void acAlegeFisierExecute();
    Q_INVOKABLE void acPrelucrareExecute();
    Q_INVOKABLE void acImportaNoteExecute();
    void ActionList1Update();

    int State() const { return m_state; }
    ds::DataSet* Note() const { return m_note; }
    ds::DataSet* ElemNote() const { return m_lines; }
    ds::DataSet* ElemXCentru() const { return m_splits; }

    QLineEdit* edData = nullptr;
    QComboBox* cbTipDocument = nullptr;
    QLabel* lbFile = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // the processing log
    QPlainTextEdit* Memo2 = nullptr; // the error log
    wdg::DBGrid* DBGridNote = nullptr;
    wdg::DBGrid* DBGridElem = nullptr;
    wdg::DBGrid* DBGridCentru = nullptr;
    QAction* acAlegeFisier = nullptr;
    QAction* acPrelucrare = nullptr;
    QAction* acImportaNote = nullptr;

protected:
    void FormCreate() override;

private:
    void fillTables();
    void followNote();
    void followLine();

    std::unique_ptr<ledger::JournalImport> m_import;
    ds::DataSet* m_note = nullptr;
    ds::DataSet* m_lines = nullptr;
    ds::DataSet* m_splits = nullptr;
    int m_state = 0;
    bool m_filling = false;
};

void RegisterJournalImportClasses();

} // namespace pv
