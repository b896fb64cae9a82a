#pragma once
// "Transfer bani": the transfers' list and the page of one (number, dates,
// the value out and in with each leg's currency and rate, "Anulat" and
// "Confirmat", which exclude each other). A transfer is editable while
// neither confirmed nor cancelled; a confirmed one offers "Anuleaza
// document" and "Deconfirma document". The bank and cash kinds differ only
// in their head (accounts or cash desks).
//
// "Foaie de varsamant" (TFFDocFinanciarPropriuDepunere) adds the bank side
// ("Cont propriu", "Data extras", "Confirmat extras", editable while that
// side is not confirmed) and, opened from the bank statement, lists the
// vouchers waiting for it and confirms the ticked ones
// ("Confirma foile selectate").

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFBODocFinanciarTransfer;
class TFBODocFinanciarPropriuDepunere;

class TFFDocFinanciarTransfer : public TFFMasterDetail {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinanciarTransfer(QObject* owner = nullptr);

    TFBODocFinanciarTransfer* Transfer() const;
    QAction* acAnuleazaDoc() const { return m_acAnuleazaDoc; }
    QAction* acDeconfirmaDocument() const { return m_acDeconfirmaDocument; }

    void FormCreate() override;
    void ShowDetailView() override;
    void SetDetailEditable() override {}
    void ActionList1Update() override;
    bool IsDocumentForm() override;
    Q_INVOKABLE virtual void acAnuleazaDocExecute();
    Q_INVOKABLE virtual void acDeconfirmaDocumentExecute();

protected:
    // The check box of the flag that excludes the other.
    void LinkExclusiveFlags(const char* first, const char* second);
    virtual bool ActionsVisible();
    QAction* m_acAnuleazaDoc = nullptr;
    QAction* m_acDeconfirmaDocument = nullptr;
};

class TFFDocFinanciarPropriuDepunere : public TFFDocFinanciarTransfer {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinanciarPropriuDepunere(QObject* owner = nullptr);

    TFBODocFinanciarPropriuDepunere* Voucher() const;
    QAction* acConfirmaExtras() const { return m_acConfirmaExtras; }

    void FormCreate() override;
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    void ShowDetailView() override;
    void ActionList1Update() override;
    void acDeconfirmaDocumentExecute() override;
    Q_INVOKABLE void acConfirmaExtrasExecute();

protected:
    bool ActionsVisible() override;

private:
    QAction* m_acConfirmaExtras = nullptr;
};

} // namespace pv
