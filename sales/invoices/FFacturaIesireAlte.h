#pragma once
// The screen of the client invoice family: the outgoing document's screen
// with the invoice head (client, work point, discount, term, rate, totals,
// source document) and the lines with their VAT code (its resource,
// FFacturaIesireAlte.xml). Every kind's screen is a kind of it.
//
// The list's menu holds "Creeaza factura similara", "Export PDF" and
// "Trimite PDF email" (on the current invoice); the document's "Actiuni"
// hold "Generare comanda din factura" (invoices) or "Genereaza factura"
// (the kinds that generate invoices: a proforma, an invoice-like order).

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFBOFacturaIesireAlte;

class TFFFacturaIesireAlte : public TFFDocOut {
    Q_OBJECT
public:
    explicit TFFFacturaIesireAlte(QObject* owner = nullptr);

    void FormCreate() override;

    QAction* acCloneazaFactura() const { return m_acClone; }
    QAction* acExportPDF() const { return m_acExport; }
    QAction* acEmailPDF() const { return m_acEmail; }
    QAction* acGenerareComanda() const { return m_acOrder; }
    QAction* acGenereazaFactura() const { return m_acGenerate; }

    Q_INVOKABLE void acCloneazaFacturaExecute();
    Q_INVOKABLE void acExportPDFExecute();
    Q_INVOKABLE void acEmailPDFExecute();
    Q_INVOKABLE void acGenerareComandaExecute();
    Q_INVOKABLE void acGenereazaFacturaExecute();

    // The folder of the PDF files: "Export" beside the program.
    static QString ExportFolder();

private:
    TFBOFacturaIesireAlte* Invoice() const;
    QAction* makeAction(const QString& caption, const char* name, void (TFFFacturaIesireAlte::*slot)());

    QAction* m_acClone = nullptr;
    QAction* m_acExport = nullptr;
    QAction* m_acEmail = nullptr;
    QAction* m_acOrder = nullptr;
    QAction* m_acGenerate = nullptr;
};

} // namespace pv
