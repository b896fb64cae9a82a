#pragma once
// Financial statements ("Bilant contabil"): the form definitions with their
// rows, value columns and the formula of each row and column, the statement
// of a form computed for a year and period kind (the preview), whose
// corrections are written back through the statements the database returns
// for it, and the XDP export of every active form beside a copy of the
// authority's PDF form.
//
// The database's write-back text is run only when it is what it must be:
// updates of the statement's own values table, one per value column
// (IsStatementUpdate); any other text is refused before it reaches the
// connection.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TQivClientDataSet;

// What an export wrote: the XDP file, the form copy beside it, whether the
// authority's form was there to copy ("" when nothing was written).
struct BilantExport {
    QString file;
    QString formCopy;
    bool formMissing = false;
};

class TFBOBilant : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The definitions are the user's to extend and correct at any time.
    bool CanInsertDetail() override;
    bool CanModifyDetail() override;
    bool CanDeleteDetail() override;
    // A row is appended at the end, keyed from its counter, in the next
    // position; the memo then shows its (empty) formula.
    void AddDetail() override;

    TQivClientDataSet* Coloane() const;
    TQivClientDataSet* Formule() const;
    TQivClientDataSet* Preview() const;

    // The formula of the current row and current column (empty dataset when
    // the pair has none).
    void LoadFormula();
    // Sets the formula of the current row and column (a row is added when
    // the pair has none); saved with the screen.
    void SetFormula(const QString& text);
    // Reads the formula again when the current row or column is no longer
    // the pair the formula dataset holds (a row just added, say).
    void EnsureFormulaPair();
    // Fills the preview for the current form: year, period kind (0 "Anual",
    // 1 "Semestrial"), recompute.
    void LoadPreview(int year, int sel, bool recompute);
    // Writes the preview's corrections.
    void SavePreview();
    // The XDP file of every active form for the year and period kind, written
    // where the user chooses; empty when the user cancelled.
    BilantExport ExportXdp(int year, int sel);

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void RanduriAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ColoaneAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ColoaneAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PreviewBeforePost(pv::ds::DataSet* DataSet);

private:
    bool m_reloading = false;
    void reopen(TQivClientDataSet* d, const QList<QPair<QString, QVariant>>& values);
};

} // namespace pv
