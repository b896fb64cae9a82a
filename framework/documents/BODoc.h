#pragma once
// The base of every stock and commercial document kept in _Document (head)
// and _ElemDocument (lines): invoices, delivery notes, receptions,
// adjustments, cancellations, returns, orders.
//
// It fixes the life of a document: a new document gets its ids and
// defaults; it is locked on the server while a user has it open and tested
// for changes made by others; it is saved with its totals recomputed
// through three hooks (ResetTotals, AddRowToTotals, WriteTotals); it gets
// its number from a counter when it is confirmed, and it is posted inside
// the save transaction by a chain of stored procedures named in the
// resource (an empty name skips a step). The rules themselves (stock,
// posting, unconfirming, deleting) are stored procedures of the documents'
// database side (framework/documents/database).
//
// Side datasets travel with the document, follow its current line and are
// saved in the same transaction: the cost-centre rows of lines
// (DetailXCentruCost), the document's actions (DocumentXActiune), the
// period rows of lines (ElemDocXActiune), line attributes
// (ElemDocumentXAtribut) and document attributes (AtributeDocument).
//
// A document kind is a kind of this class (or of TFBODocIn / TFBODocOut)
// with its own resource: its BODocument values, its head statements, the
// procedures its confirm runs. See docs/recipes.md. The life common to
// every kind of document (lock, change test, numbering, the posting chain
// with the letter "D", unconfirm, delete) is TFBODocLife's.
//
// Every save writes the values of each line that the postings read
// (_ElemDocumentValoare: Valoare, ValTVA, ValCost) inside the save
// transaction, before the posting chain; LineValues gives them.

#include <functional>
#include "framework/documents/BODocLife.h"
#include "framework/documents/CostCentreSplit.h"
#include "platform/db/Money.h"

namespace pv {

class TFFCentreCost;

class TFBODoc : public TFBODocLife, public CostCentreSplitSource {
    Q_OBJECT
    // The switch a kind's resource sets on its root (docs/recipes.md):
    // whether a confirmed document may have no lines (ForceNumbering is the
    // shared life's).
    Q_PROPERTY(bool AllowEmptyDocument MEMBER AllowEmptyDocument)
    // The column of Master that keys one document (its attachments are found
    // by it); the forms read it by this name from any document object.
    Q_PROPERTY(QString DocumentKeyField MEMBER DocumentKeyField)

public:
    explicit TFBODoc(QObject* owner = nullptr);
    ~TFBODoc() override;

    // --- components
    TQivClientDataSet* DetailXCentruCost() const;
    ds::DataSet* qTipCentruCost() const;
    ds::DataSet* CentruCost() const;
    ds::DataSet* CentruCostLocate() const;
    ds::DataSet* FakeCentru() const;
    TQivClientDataSet* DocumentXActiune() const;
    TQivClientDataSet* ElemDocXActiune() const;
    TQivClientDataSet* ElemDocumentXAtribut() const;
    TQivClientDataSet* AtributeDocument() const;
    ds::DataSet* qCauzaPV() const;
    ds::DataSet* qSubTipDocument() const;
    ds::DataSet* qAtribut() const;

    // --- state (not stored)
    // Set by the kind's resource (the properties above); false otherwise.
    bool AllowEmptyDocument = false;
    QString DocumentKeyField = QStringLiteral("IdDocument");
    bool ModifyMode = false;
    int DeletedLineId = 0;
    bool DocumentChanged = false;
    bool CostCentreEditGuard = false;
    // Set while code adds many lines' cost-centre rows at once: the totals
    // of the current line are worked out once at the end, not after each row.
    bool CostCentreTotalsDeferred = false;

    // --- virtual operations, inherited
    void AddDetail() override;
    void ModifyDetail() override;
    void CalculValori() override;
    // The base's, then the side rows follow the line it ends on.
    void RecalculateDetails() override;
    void ShowAccountingNote() override;

    // --- virtual operations of the document base
    virtual void UpdateExchangeRate();
    virtual void CalcCostCentreTotals();
    // The running totals of CalculValori. The base keeps the document value
    // (the sum of CantDoc x PretCuDisc of the lines, ValDocument) and the
    // value at cost (Cant x PretDoc, ValCost); a kind with other totals
    // overrides the three.
    virtual void ResetTotals();
    virtual void WriteTotals();
    virtual void AddRowToTotals();
    virtual void CheckProductShelf(int IdProdus);
    virtual void CheckProductCategory(int IdProdus);
    // The product read of a line (InfoProdus: prices, VAT rate, category).
    ds::DataSet* ProductInfo();
    // "Centru cost": the current line's cost-centre rows in the window
    // "Centre de cost" (a row per share of the line's quantity and value),
    // editable while the document is neither confirmed nor cancelled; the
    // rows are stored with the next save.
    virtual void ShowCostCentres();
    // The split the window edits: the current line's rows against the
    // line's value (LineValue).
    ds::DataSet* CostCentreRows() const override;
    QStringList CostCentreLevels() override;
    void RecalcCostCentreRest() override;
    Money CostCentreSplit() const override { return m_costCentreSplit; }
    Money CostCentreRest() const override { return m_costCentreRest; }
    // A row for the current line with the quantity its rows still leave.
    void AddCostCentreRow() override;
    // The document attribute window (TFFAttributeDocumentView::ShowFor),
    // modal over AtributeDocument, editable only while the document is
    // neither confirmed nor cancelled.
    virtual void ShowAttributes();
    virtual void ExportExternal(int IdExport, const QString& TipDocument);
    virtual void ShowExportLog(int IdExport);

    // --- cost centres, periods and attributes
    void ReloadCostCentreLists();
    virtual void CheckLineCostCentres();
    void RecomputeCostCentreValues();
    void CopyCostCentresToOtherLines();
    void CopyExpensePeriodsToOtherLines();
    void ShowLineProduct();
    void LocateCostCentreByName(const QString& Text);
    void LocateCostCentreByCode(const QString& Text);
    // The value of a line still to allocate: CantDoc x PretCuDisc.
    virtual Money LineValue() const;

    // The values of the current line that the postings read: Valoare
    // (CantDoc x PretCuDisc), ValTVA (Valoare x ProcTVA / 100) and ValCost
    // (Cant x PretDoc), each rounded to the cent. A kind with other values
    // overrides it.
    struct LineAmounts {
        Money Valoare, ValTVA, ValCost;
    };
    virtual LineAmounts LineValues() const;

    // --- a line's value spread over months (ElemDocXActiune)
    // Replaces the current line's period rows by Months rows, one per month
    // from the month of Start, each dated the month's last day and holding
    // Value split evenly to the cent (the last row takes the remainder);
    // each row is marked with IdActiuneDocument. Refused without a value,
    // months or a document date.
    void AllocateLineOverPeriod(Money Value, int Months, const QDate& Start, int IdActiuneDocument);
    // The current line's period rows against its Value: nothing without
    // rows; within half a cent either way they pass; more is refused;
    // less is refused when Strict, else the user may go on.
    void CheckLinePeriodAllocation(Money Value, bool Strict);

    // --- line templates (_MachetaDocument over _ElemMachetaDocument)
    // One line of a template: the product, its name, description, whole
    // quantity, price and whole VAT rate, the product's kind and the
    // product's own cost centre.
    struct TemplateLine {
        QVariant IdProdus, Produs, Descriere, CantDoc, PretDoc, ProcTVA, IsServici, IsMijlocFix, IdCentruCost;
    };
    // Appends the lines of template IdMachetaDoc, kept under TemplateType,
    // to a document neither confirmed nor cancelled: each line is appended
    // through the line guard, takes product, name, description, quantity,
    // price and VAT rate, is completed by the kind (FillLineFromTemplate)
    // and posted while ApplyingTemplate is up. Returns the lines appended
    // (0 for a template of another type or a confirmed document).
    int AppendTemplateLines(int IdMachetaDoc, int TemplateType);
    // Up while a template's lines are posted: a kind's line defaults (cost
    // centres) may take the template line's values then.
    bool ApplyingTemplate = false;
    // The template line being applied (valid while ApplyingTemplate).
    const TemplateLine* CurrentTemplateLine = nullptr;

    // Splits `total` into `parts` amounts rounded to the cent (a half to the
    // even cent), the last one taking the remainder: 100.00 / 3 gives
    // 33.33, 33.33, 33.34.
    static QList<Money> SplitEvenly(Money total, int parts);

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnGoToDetail();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();

    // The shared refusal, then the line's values and side rows go with it.
    Q_INVOKABLE void DetailBeforeDelete(pv::ds::DataSet* DataSet) override;
    Q_INVOKABLE void DetailAfterDeleteDoc(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailCalcFields(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailIdProdusValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdProdusChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    // The base's, and the lock of the document left is given back.
    Q_INVOKABLE void MasterBeforeInsertDoc(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterDataDocumentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdValutaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPunctLucruChange(pv::ds::Field* Sender);
    // The operator who entered the document, by name from the dictionary's
    // person list; empty when the person is not there.
    Q_INVOKABLE void MasterIdOperatorGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    // A document attribute's value shows through the dictionary's text of
    // its parameter (a key as its name); typed text is the value as it
    // stands, an empty text none.
    Q_INVOKABLE void AtributeDocumentValoareGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void AtributeDocumentValoareSetText(pv::ds::Field* Sender, QString Text);

    Q_INVOKABLE void DetailXCentruCostBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailXCentruCostAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailXCentruCostAfterChange(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailXCentruCostCantChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DocumentXActiuneAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ElemDocumentXAtributAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AtributeDocumentBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AtributeDocumentBeforeDelete(pv::ds::DataSet* DataSet);

protected:
    // The kind's part of a template line (the base set the shared fields on
    // the appended line, which is posted after); empty here.
    virtual void FillLineFromTemplate(const TemplateLine& Line);
    void DataModuleCreate() override;
    // The side datasets saved with the document (cost centres, actions,
    // period rows, attributes), in component order; a confirmed document
    // saves them but the attributes.
    QList<ds::DataSet*> SideDataSets() const override;
    QList<ds::DataSet*> SideDataSetsOfConfirmed() const override;
    // Totals, the lines posted and checked.
    void PrepareSave() override;
    // The lines' values (LineValues) into _ElemDocumentValoare.
    void WriteOwnRowsInTran() override;
    // Filters the rows of the lines' side datasets to the current line.
    void FollowCurrentLine();
    // Walks every line but the current one with the side rows following it
    // and the controls off, then comes back to the current line.
    void ForOtherLines(const std::function<void(int Line)>& fill);
    // The active cost-centre types of order 1 to 4: name and mandatory flag.
    QHash<int, QPair<QString, bool>> ActiveCostCentreTypes() const;
    // Deletes the side rows of the line DeletedLineId.
    void DeleteSideRowsOfLine(int IdElemDocument);

private:
    // The side datasets, looked up once (the lines' scrolls reach them).
    struct SideCache {
        TQivClientDataSet* DetailXCentruCost = nullptr;
        TQivClientDataSet* DocumentXActiune = nullptr;
        TQivClientDataSet* ElemDocXActiune = nullptr;
        TQivClientDataSet* ElemDocumentXAtribut = nullptr;
        TQivClientDataSet* AtributeDocument = nullptr;
    };
    mutable SideCache m_sides;
    TQivClientDataSet* sideSet(TQivClientDataSet*& cached, const char* name) const;
    struct LineFields {
        ds::Field* CantDoc = nullptr;
        ds::Field* PretCuDisc = nullptr;
        ds::Field* Cant = nullptr;
        ds::Field* PretDoc = nullptr;
    } m_lineFields;
    struct CalcFields {
        ds::Field* ValoareC = nullptr;
        ds::Field* CantDoc = nullptr;
        ds::Field* PretCuDisc = nullptr;
    } m_calcFields;
    QHash<int, QPair<QString, bool>> m_costCentreTypes;
    // A line's cost-centre rows as the check sees them.
    struct LineCostCentres {
        int count = 0;
        Money sum;
        QString firstError;
    };
    void AddCostCentreRow(const ds::DataSet& Rows, LineCostCentres& Centres) const;
    QHash<int, LineCostCentres> m_lineCostCentres;
    bool m_checkingAllLines = false;
    bool m_linesHaveCostCentres = false;
    Money m_costCentreSplit;
    Money m_costCentreRest;
    TFFCentreCost* m_costCentreWindow = nullptr;
    Money m_totalValue;
    Money m_totalCost;
    // Lines deleted since the last save: their values go at the next one.
    QList<int> m_deletedLines;
    // Line ids taken from the counter in runs: a document of many lines
    // steps the counter once per run instead of once per line. The run
    // grows with the lines added (1, 2, 4 .. 64), so a short document leaves
    // few ids unused; ids left over serve the next document of the same
    // counter connection.
    struct LineIds {
        const void* counters = nullptr;
        int next = 0;
        int end = 0;
        int run = 0;
    } m_lineIds;
    int NextLineId();
};

} // namespace pv
