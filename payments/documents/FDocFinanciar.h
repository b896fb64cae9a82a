#pragma once
// The screen of every payment and collection kind: the document form
// (TFFDoc) over a financial document. Its head (FDocFinanciar.xml) shows
// the financial fields (number and dates, value and what is left of it,
// currency and rate, the advance flag, the partner and its work point, the
// bank accounts), "Alocat" beside "Confirmat", and "Detalii" (the earlier
// allocations of the current line's invoice) on the lines' toolbar; "Adauga"
// on the lines opens the allocation dialog; a promissory note offers its
// deposit at the bank and then its collection ("Depunere in banca",
// "Incasare/Plata suma"); "Alocari ext" shows the document's allocations to
// accounting notes. A kind's screen is a kind of
// this form that names its business object, caption and partner caption.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFBODocFinanciarAlocare;

class TFFDocFinanciar : public TFFDoc {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinanciar(QObject* owner = nullptr);

    TFBODocFinanciarAlocare* BOFinanciar() const;
    QAction* acDetalii() const { return m_acDetalii; }
    QAction* acDepunereBanca() const { return m_acDepunereBanca; }
    QAction* acIncasaraBO() const { return m_acIncasaraBO; }
    QAction* acAlteAlocari() const { return m_acAlteAlocari; }
    wdg::DBCheckBox* chkAlocat() const;

    bool IsDocumentForm() override;
    void ShowDetailView() override;
    void HeadBuilt() override;
    // "Atribute document": the attributes of the document's kind.
    void ShowDocumentAttributes() override;

    void ActionList1Update() override;
    // The figures' labels named with their currencies (the bank payment).
    void ShowCurrencyCaptions();
    Q_INVOKABLE void acDetaliiExecute();
    Q_INVOKABLE void acDepunereBancaExecute();
    Q_INVOKABLE void acIncasaraBOExecute();
    Q_INVOKABLE void acAlteAlocariExecute();
    // "Centru cost": the document's split over cost centres.
    void acCentruCostExecute() override;
    // "..." beside an explanation: the explanations of the other financial
    // documents edited, then offered again at once.
    Q_INVOKABLE void acExplicatiiExecute();
    // The save question first; then a document opened from another screen
    // on a new document and left unconfirmed asks before it closes.
    bool FormCloseQuery() override;

private:
    QAction* m_acDetalii = nullptr;
    QAction* m_acDepunereBanca = nullptr;
    QAction* m_acIncasaraBO = nullptr;
    QAction* m_acAlteAlocari = nullptr;
    QAction* m_acExplicatii = nullptr;
};

} // namespace pv
