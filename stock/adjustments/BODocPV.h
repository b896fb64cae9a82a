#pragma once
// The stock adjustment reports and their outgoing siblings (destruction
// report, sample, protocol and materials notes, consumption vouchers): one
// class for the whole family, each kind a row of the family's table
// (stock/database/AdjustmentKinds.h) and a resource of its own.
//
// The row decides, at creation, the kind's codes (type, category, counter,
// description), its stock list and stock-out, the procedures its
// confirmation runs, whether it may be confirmed without lines, how its head
// stock location behaves (chosen, fixed, the sales location, none), whether
// a line carries a cost, how a line is modified and what a line must record
// before the document is saved (a new batch, product, location, cell or
// responsible person). Lines are picked from the kind's stock list and
// reserve their stock as they are added (the outgoing base).

#include "framework/documents/BODocOut.h"

namespace pv::stock {
struct AdjustmentKind;
}

namespace pv {

class TProviderUpdateSQL;

class TFBODocPV : public TFBODocOut {
    Q_OBJECT

public:
    explicit TFBODocPV(QObject* owner = nullptr);

    // A kind's codes from its row: type, category, counter, description,
    // posting procedure, whether it may be confirmed without lines.
    static void ApplyKindCodes(TFBODoc& bo, const stock::AdjustmentKind& k);

    // Quantity x price of the current line (0 when either is empty).
    static Money LineAmount(const ds::DataSet* lines, const char* quantity, const char* price);
    // Re-reads a dataset of the current document (its IdSpatiu and
    // IdDocument parameters).
    void ReopenForDocument(ds::DataSet* DataSet);

    // A company setting (_Initializari) as text; empty when it has none.
    static QString Setting(const QString& name);

    // The kind's row of the family table.
    const stock::AdjustmentKind& Kind() const;
    ds::DataSet* qGestiune() const;

    // The sales location (setting IdGestiuneVanzare), read once when the
    // dictionary is initialised; 0 for kinds that do not use it.
    int SalesLocation() const { return m_salesLocation; }

    // --- virtual operations
    void FillLineFromStock(double Quantity) override;
    void ReserveStock() override;
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    void RecalculateDetailRow() override;
    // Every kind of the family may be unconfirmed (under its screen's right).
    void Unconfirm() override;
    // One document with its owner location, as the list shows it.
    QString GetMasterSQL() override;
    // Re-reads the stock list for one product of the document (its own
    // reservations counted as free): the re-pick of a line.
    virtual void RefreshStockForProduct(const QVariant& IdProdus);
    // The lists of a kind's own lookups, opened with the dictionary's.
    virtual void OpenKindLists() {}
    // The defaults of a new head after the family's (a kind's own).
    virtual void NewHeadDefaults() {}
    // The line check of the kind's rule (an empty text when the line passes).
    virtual QString CheckLine() const;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnModifyDetail();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void MasterIdGestiuneValidate(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void PrepareSave() override;
    // Writes a line of the stock log (_LOG_Event) for the kinds that trace
    // their steps; never fails the caller.
    void Trace(const QString& step) const;
    // The head location of the stock list, as the kind uses it.
    void SetStockLocation();
    // Whether the kind's screen shows the line rule's checks at a post too
    // (new batch or product), not only at the save.
    bool ChecksLineOnPost() const;
    // Adds the kind's _ElemPV columns to the line statements.
    void WritePVColumns();
    // Adds to the statement lists the row of an extension table that
    // holds `columns` of the same record (head or line), keyed by IdSpatiu
    // and `key`: written with it, deleted before it.
    static void AddExtensionRow(TProviderUpdateSQL* update, const QString& table, const QString& key,
                                const QStringList& columns);

private:
    const stock::AdjustmentKind* m_kind = nullptr;
    int m_salesLocation = 0;
    Money m_costTotal;
};

} // namespace pv
