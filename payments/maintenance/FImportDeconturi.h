#pragma once
// "Import deconturi": the import documents, each with the rows read from a
// workbook; "Browse" chooses the workbook and imports its sheet
// _IMP_Decont into the open document.

#include <functional>

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFImportDeconturi : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFImportDeconturi(QObject* owner = nullptr);

    QAction* acBrowse() const { return m_acBrowse; }
    void ActionList1Update() override;

    // The open-file dialog of "Browse" (tests answer it); an empty name is
    // a cancelled dialog.
    static std::function<QString(QWidget* parent)>& ChooseWorkbook();

private:
    void Browse();
    QAction* m_acBrowse = nullptr;
};

} // namespace pv
