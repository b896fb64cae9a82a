#pragma once
// The expense-report import: an import document (a _Document of its own
// transaction type) whose rows are read from the sheet _IMP_Decont of a
// workbook (.xlsx or .xls) and kept editable until saved; saving it as
// confirmed hands the rows to the database (_sp_ImportDeconturi) in the
// save's transaction.
//
// A workbook is taken whole or not at all: a missing sheet or column, or a
// cell that cannot be read as its column's type (a date, a number), refuses
// the file naming the row and the column, and no row is added. An empty
// date cell stays empty (null), and every column of the sheet is stored.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOImportDeconturi : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The workbook the last "Browse" chose.
    QString WorkbookFile;

    // Appends the rows of the sheet _IMP_Decont of `WorkbookFile` to the
    // current import document, numbered from 1.
    void ImportWorkbook();

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
};

} // namespace pv
