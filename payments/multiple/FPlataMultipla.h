#pragma once
// "Plata multipla": the list of the location's batches with "Sterge plata"
// and "Modifica plata"; a batch's page with its own account, total and
// state, its lines, "Adauga alte plati" (a proforma or another payment),
// "Genereaza fisier" (the bank's file), "Editeaza partener" and
// "Vizualizare plata" on the lines, "Export CSV" and "Import CSV" (the lines
// to and from a spreadsheet).

#include "framework/forms/FMasterDetail.h"

class QLabel;
class QMenu;

namespace pv {

class TFBOPlataMultipla;

class TFFPlataMultipla : public TFFMasterDetail {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFPlataMultipla(QObject* owner = nullptr);

    TFBOPlataMultipla* BOPM() const;
    QAction* acStergePlata() const { return m_acStergePlata; }
    QAction* acModificaPlata() const { return m_acModificaPlata; }
    QAction* acAdaugaDoc() const { return m_acAdaugaDoc; }
    QAction* acProforma() const { return m_acProforma; }
    QAction* acAltePlati() const { return m_acAltePlati; }
    QAction* acGenereazaFisier() const { return m_acGenereazaFisier; }
    QAction* acEditFirma() const { return m_acEditFirma; }
    QAction* acVizualizarePlata() const { return m_acVizualizarePlata; }
    QAction* acExportCSV() const { return m_acExportCSV; }
    QAction* acImportCSV() const { return m_acImportCSV; }
    QLabel* lblNumarPlati() const { return m_count; }

    void FormCreate() override;
    void ActionList1Update() override;
    void SetDetailEditable() override;
    void ShowDetailView() override;
    bool IsDocumentForm() override;

private:
    void ApplyStateRules(bool editableToo);

    QAction* m_acStergePlata = nullptr;
    QAction* m_acModificaPlata = nullptr;
    QAction* m_acAdaugaDoc = nullptr;
    QAction* m_acProforma = nullptr;
    QAction* m_acAltePlati = nullptr;
    QAction* m_acGenereazaFisier = nullptr;
    QAction* m_acEditFirma = nullptr;
    QAction* m_acVizualizarePlata = nullptr;
    QAction* m_acExportCSV = nullptr;
    QAction* m_acImportCSV = nullptr;
    QMenu* m_addMenu = nullptr;
    QLabel* m_count = nullptr;
    bool m_editable = true;
};

} // namespace pv
