#pragma once
// The comma-separated import window ("Import din fisier CSV"), opened
// modally over a business form whose SupportsCSVImport answers true: the
// user chooses a file, maps its columns to the business object's import
// fields (TFFMapareImport), processes it into documents, lines and
// sub-lines (TCsvImportData, shown in three grids with the log and the
// refused lines), and imports them through the object's ImportRecords.
//
// Nothing is imported while any line is refused, unless the user agrees to
// import the documents that have no refused line. The import runs in one
// transaction on the program's connection: a document that fails takes the
// others back with it.
//
// States: 0 nothing chosen, 1 file chosen, 2 processed, 3 imported.

#include "framework/forms/FBaseForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pv::wdg {
class DBGrid;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TCsvImportData;
class TFFBusinessForm;
class TFFMapareImport;

class TFFImportDocumentCSV : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFImportDocumentCSV(QObject* owner = nullptr);
    ~TFFImportDocumentCSV() override;

    Q_INVOKABLE void acAlegeFisierExecute();
    Q_INVOKABLE void acPrelucrareExecute();
    Q_INVOKABLE void acImportaNoteExecute();
    Q_INVOKABLE void BitBtn1Click();
    void ActionList1Update();

    int State() const { return m_state; }
    bool Processing() const { return m_processing; }
    TCsvImportData* Data() const { return m_data; }
    TFFMapareImport* Mapping() const { return m_mapping; }
    // The 0-based file column mapped to the field, -1 when none.
    int MappedFileColumn(const QString& Name) const;

    QLabel* lbFile = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // the log
    QPlainTextEdit* Memo2 = nullptr; // the refused lines
    QPushButton* BitBtn1 = nullptr;
    wdg::DBGrid* DBGridEh1 = nullptr; // documents
    wdg::DBGrid* DBGrid1 = nullptr;   // lines
    wdg::DBGrid* DBGridEh2 = nullptr; // sub-lines
    QAction* acAlegeFisier = nullptr;
    QAction* acPrelucrare = nullptr;
    QAction* acImportaNote = nullptr;

protected:
    TFormStyle GetFormStyle() override { return TFormStyle::fsNormal; }
    void FormCreate() override;

private:
    TFFBusinessForm* businessForm() const;
    void loadMapping();
    void saveMapping();
    void fitColumns();

    TCsvImportData* m_data = nullptr;
    TFFMapareImport* m_mapping = nullptr;
    int m_state = 0;
    bool m_processing = false;
};

} // namespace pv
