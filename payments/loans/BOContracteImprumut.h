#pragma once
// Loan contracts: a contract (number, dates, own bank account, currency,
// state) and its instalments (capital, interest, due date). The contract's
// NumarRate is the number of instalments and its Valoare the sum of their
// interest: both follow every change of the instalments (a new one, an
// edited interest, a deletion, an import), and a save checks them again.
//
// "Import date" replaces the instalments by those of a workbook (.xlsx,
// .xls, .csv or .txt: row 1 a heading, then column 2 capital, 3 interest,
// 4 due date): the file is chosen and read whole first, so a cancelled
// dialog or a file that cannot be read changes nothing; the replaced
// instalments are deleted from the database at the next save.
// "Creare document dupa template" copies the program's blank template
// (Excel/ContractImprumut_Template.xlsx, else .xls) to
// Temp/Template_ContractImprumut.<ext> and opens the copy.

#include <functional>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOContracteImprumut : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The file dialog of "Import date" (tests answer it): the initial
    // folder in, the chosen file out (empty: cancelled).
    static std::function<QString(const QString& folder)>& ChooseImportFile();

    void _ImportDate();
    void CreateFromTemplate();

    // The contract in state "In lucru" (0) is editable; another state only
    // through its state.
    bool IsInWork() const;

    void BeforeRecalculateDetails() override;

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void DetailNewRecordLoan(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterPostLoan(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterCancelLoan(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterDeleteLoan(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailCalcFieldsLoan(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterStareGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void MasterStareSetText(pv::ds::Field* Sender, const QString& Text);

private:
    // Numbers the instalments 1..n in list order and writes NumarRate and
    // Valoare on the contract.
    void Recount();
    bool m_recounting = false;
};

} // namespace pv
