#pragma once
// The common financial document: a payment or collection of the family
// whose kind is chosen on the document among the kinds of its side (the
// kind's code says its lines: "PF" / "IF" allocate invoices), and whose way
// of payment (dictionary -5001: "B" bank, "C" cash, "D" settlement, "BO"
// promissory note or cheque, "A" other) decides which side rows it keeps:
// the bank row only with an own bank account, the cash row only with a
// cash desk. The number is typed. No main-window action opens it: a
// document of its kinds opens on its screen through its transaction type.

#include <functional>

#include "payments/documents/BODocFinanciarAlocare.h"

namespace pv {

class TFFAlegereCont;

class TFBODocFinanciarCommon : public TFBODocFinanciarAlocare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinanciarCommon(QObject* owner = nullptr);

    TQivClientDataSet* TipuriDocument() const;
    TQivClientDataSet* Modalitati() const;

    // The code of the document's kind; "Nu exista tipul de document!" for
    // a kind not among the side's.
    QString GetDocumentTypeCode();
    // The code of the document's way of payment (empty when none).
    QString ModalityCode();
    // The lists that follow the kind (ways of payment, transactions), then
    // the screen is told the way of payment's and the kind's codes.
    void ApplyDocumentType();
    // The way of payment and what it needs: a cash desk, an own bank
    // account, a due date not before the document's.
    void CheckPaymentModality();
    void ValidateHeader() override;

    QString GetMasterSQL() override;

    // --- the article lines of the kinds that pay or collect for articles
    TQivClientDataSet* Detail2() const;
    // The kind's lines are articles (every code but the invoice kinds').
    bool IsArticleKind();
    // An invoice kind's allocations as the family's; an article kind's
    // value is the sum its lines pay.
    void CalculValori() override;
    // A direct payment names its partner only when a line carries VAT.
    bool NeedsPartner() const override;
    bool CanDeleteDetail() override;
    bool CanInsertDetail() override;

    // Set by the screen: the way of payment's code, the kind's code.
    std::function<void(const QString&)> OnModalityChanged;
    std::function<void(const QString&)> OnDocumentTypeChanged;

    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetailCommon();
    Q_INVOKABLE void MasterIdTipDocumentChange(pv::ds::Field* Sender);
    // The product card of the current article line (its IdTipElement),
    // modal; nothing without lines or a product on the line.
    void ShowArticleProduct();
    // "..." beside "Cont avans": the account tree, on the document's
    // advance account; an account chosen becomes the advance account when
    // it is one of the offered advance accounts (a leaf under 409). Only
    // while the document may change.
    void ChooseAdvanceAccount();
    // A document keeps the lines of its kind: a type with invoice
    // allocations is refused while article lines exist, and a type with
    // article lines while invoices are allocated (the other set would be
    // saved, and posted, under a kind that never shows it).
    Q_INVOKABLE void MasterIdTipDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdModalitatePlataChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdCasaChange(pv::ds::Field* Sender);
    // "Decont salariat": the advance settlement the document is paid within.
    Q_INVOKABLE void MasterCalcFieldsCommon(pv::ds::DataSet* DataSet);
    // "Adauga" / "Sterge" on the lines: the invoice dialog of the invoice
    // kinds, an article line of the others.
    Q_INVOKABLE void BOManager_MD_OnAddDetailCommon();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetailCommon();
    // "Alocare cheltuiala pe perioada": the current article line's value
    // spread over months. RestrictPeriodRows shows only the line's months
    // (every row when the line has no id), ReleasePeriodRows every row
    // again; SplitLineOverPeriod replaces the line's months;
    // CheckLinePeriodAllocation holds them to the line's value when the
    // dialog closes.
    void RestrictPeriodRows();
    void ReleasePeriodRows();
    void SplitLineOverPeriod(int Months, const QDate& Start);
    void CheckLinePeriodAllocation();
    Q_INVOKABLE void Detail2AfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void Detail2AfterChange(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void Detail2AmountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void Detail2CodTVAChange(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    QList<ds::DataSet*> SideDataSets() const override;

private:
    bool LocateType();
    bool LinesEditable();
    void TakeOnlyAdvanceAccount();
    Money ArticleVat() const;
    bool m_applying = false;
    TFFAlegereCont* m_accountPicker = nullptr;
    bool m_lineGuard = false;
    bool m_summing = false;
};

} // namespace pv
