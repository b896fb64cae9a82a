#pragma once
// The leasing contracts register ("Contracte leasing"): a contract with a
// leasing supplier, its state (in work, active, cancelled), values, cost
// centres and leased asset, and its payment schedule, one row per rate
// (capital, interest, CASCO insurance, VAT rate, invoice date), each with
// the text of the invoices that billed it.
//
// A schedule may be imported from a comma-separated file as a leasing
// company's spreadsheet exports it: a header line, then per rate its
// number, a column not read, capital, interest, CASCO and invoice date.
// The whole file is read and checked first: a line that does not convert
// is refused with its line number and nothing changes. A rate already
// billed is left as it is; one never billed is overwritten; a new number
// is appended.

#include <QPointer>

#include "framework/data/BOMasterDetail.h"
#include "platform/db/Money.h"

namespace pv {

class TFFAlegereCentruCost;

class TFBOContracteLeasing : public TFBOMasterDetail {
    Q_OBJECT

public:
    explicit TFBOContracteLeasing(QObject* owner = nullptr);

    // One rate read from a schedule file.
    struct ImportedRate {
        int number = 0;
        Money capital, interest, casco;
        QDate invoiceDate;
    };
    // The cells of one line of a schedule file: separated by commas and by
    // blanks outside double quotes; double quotes group a cell (a doubled
    // quote inside stands for one).
    static QStringList SplitScheduleLine(const QString& line);
    // The rates of a schedule file's text; a line that cannot be read
    // raises the error naming `fileName`, the line's number and the reason.
    static QList<ImportedRate> ParseSchedule(const QString& text, const QString& fileName);
    // Imports `fileName` into the schedule (saved with the contract).
    // Returns the number of rates added or changed.
    int ImportScheduleFile(const QString& fileName);
    // Asks, when the schedule has rates, whether to delete them; OK deletes
    // those that no invoice billed. True when rates were deleted.
    bool PrepareScheduleImport();
    // Opens the example schedule, Excel/Leasing.csv of the program's folder,
    // with the desktop's program for it; an error when it is missing or
    // nothing opens it.
    static void OpenScheduleExample();

    // The active cost-centre type of order `Level` (1-4) and its name; an
    // empty name when there is none.
    QString CostCentreTypeName(int Level);
    // The cost-centre tree over the centres of the type of order `Level`,
    // standing on the contract's current centre of that level; the one
    // chosen becomes the contract's. False when there is no such type or
    // the user cancelled.
    bool ChooseCostCentre(int Level);

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager__OnInitializeDictionaryLeasing();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdLeasing();
    Q_INVOKABLE void BOManager_M_OnCheckMasterLeasing();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdLeasing();
    Q_INVOKABLE void BOManager_MD_OnCheckDetailLeasing();
    Q_INVOKABLE void BOManager__BeforeUpdatesLeasing();
    Q_INVOKABLE void AmountValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailAmountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void StareGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void StareSetText(pv::ds::Field* Sender, const QString& Text);

    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;

private:
    void ComputeRate();
    bool m_computing = false;
    QPointer<TFFAlegereCentruCost> m_costCentrePicker;
};

} // namespace pv
