#pragma once
// D394 ("Declaratia 394"): the return header, its transaction lines and
// the nine side tables. "Readuce facturi" rebuilds the lines, "Salveaza
// XML" writes the file (for the validator into its folder, else where the
// user chooses; the PDF variant is the XDP package of the same data), each
// reload button rewrites one group of side tables after asking, and keeps
// or saves the unsaved edits of the tables it rewrites after asking again.

#include "ledger/returns/BODeclaratie.h"

class QDialog;

namespace pv {

class TQivClientDataSet;

class TFBODeclaratia394 : public TFBODeclaratie {
    Q_OBJECT

public:
    using TFBODeclaratie::TFBODeclaratie;

    QStringList CopiedColumns() const override;
    void NewReturnDefaults() override;

    TQivClientDataSet* Side(const char* name) const;
    // The side datasets, in the order they are saved.
    static QStringList SideNames();

    // Saves, runs _C_DoDeclariatie394 and reloads the lines; with GetFacturi
    // 0 writes the file: into <program>/DUK/Declaratii/D394.xml (the folder
    // emptied first) with `toValidatorFolder`, else under the name the user
    // chooses. Returns the file written, empty when none.
    QString SaveXML(int GetFacturi, int Tip, bool toValidatorFolder);
    void ReloadUsedSeries();
    void ReloadCancelledSeries();
    void ReloadCashRegisterSales();
    void ReloadOtherValues();
    void ReloadVATValues();
    void ReloadVATRateValues();
    void ShowPartnerTotals();
    void DeleteLine();
    // Opens the accounting note of the current line beside the screen
    // (nothing when the line has none); the viewer is made on first use.
    void ShowLineNote();
    QDialog* NoteViewer() const { return m_noteViewer; }
    // The validator's folder under the program's.
    static QString ValidatorFolder(const QString& programDir);

    Q_INVOKABLE void BOManager__AfterUpdates();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void SideAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SeriiBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SeriiAnulateBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void VanzariAMEFBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void VanzariAMEFDetailBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ValoriCoteTVABeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void VanzariAMEFAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void VanzariAMEFDetailBeforeEdit(pv::ds::DataSet* DataSet);

private:
    QDialog* m_noteViewer = nullptr;
    void reload(const QString& question, const char* procedure, const QStringList& dataSets);
    void reopen(const QString& name);
};

} // namespace pv
