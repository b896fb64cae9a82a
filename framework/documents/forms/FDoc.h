#pragma once
// The form of every stock, commercial and service document: the list and
// document pages of TFFMasterDetail, plus the head controls every document
// has (date, number, comment, explanation, the "Anulat" and "Confirmat"
// boxes), "Deconfirmare" and "Stergere" guarded by their own right, the
// line toolbar's "Tiparire", "Centru cost" and "Def. prod", the "similar"
// fills of the grid menu and the external export of invoices.
//
// It drives the document objects (TFBODoc and its in / out and service
// bases) and any other document object that offers Unconfirm and
// DeleteDocument as invokable methods (the closing document of payments).
//
// What differs between the document kinds' screens is data, properties a
// kind's form resource sets on its root (docs/recipes.md):
// - MayUnconfirm: "Deconfirmare" shows (the kinds that may be unconfirmed);
// - UnconfirmRight: the rights tag of "Deconfirmare" and "Stergere" (the
//   Tag of acDeconfirmare, 1000 unless the kind has a right of its own);
// - ExportKind: the kind code of the external export ("FI", "FC"; empty:
//   the screen does not export).
// The head of the document page is described in data: the base's controls
// in FDoc.xml (and FDocOut.xml), changed and extended by a kind's resource
// that lists only its differences (<DocumentHead>, the nodes and the
// differences of a page description: framework/forms/DocumentHead.h). The
// head controls below are built with the business object (FormCreate):
// their accessors answer nullptr before then.

#include "framework/forms/FMasterDetail.h"

class QCheckBox;
class QLabel;
class QMenu;

namespace pv::wdg {
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupCombo;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFBODoc;

class TFFDoc : public TFFMasterDetail {
    Q_OBJECT
    Q_PROPERTY(bool MayUnconfirm READ MayUnconfirm WRITE SetMayUnconfirm)
    Q_PROPERTY(int UnconfirmRight READ UnconfirmRight WRITE SetUnconfirmRight)
    Q_PROPERTY(QString ExportKind READ ExportKind WRITE SetExportKind)

public:
    explicit TFFDoc(QObject* owner = nullptr);

    // The business object as a document (the service documents are
    // documents too); nullptr for another object.
    TFBODoc* BODoc() const;

    // --- components
    QAction* acCalcul() const { return m_acCalcul; }
    QAction* acTiparire() const { return m_acTiparire; }
    QAction* acCentruCost() const { return m_acCentruCost; }
    QAction* acCentruBugetat() const { return m_acCentruBugetat; }
    QAction* acDeconfirmare() const { return m_acDeconfirmare; }
    QAction* acStergere() const { return m_acStergere; }
    QAction* acExportExtern() const { return m_acExportExtern; }
    QWidget* pnlHead() const { return m_pnlHead; }
    wdg::DBDateEdit* edDataDocument() const { return m_edDataDocument; }
    wdg::DBEdit* edNumarDocument() const { return m_edNumarDocument; }
    wdg::DBEdit* edComentariu() const { return m_edComentariu; }
    wdg::DBLookupCombo* lcbCauzaPV() const { return m_lcbCauzaPV; }
    wdg::DBCheckBox* chkAnulat() const { return m_chkAnulat; }
    wdg::DBCheckBox* chkConfirmat() const { return m_chkConfirmat; }
    // The current line's attributes beside the lines (hidden unless a
    // document kind shows it).
    wdg::DBGrid* DBGridAtribute() const { return m_gridAtribute; }
    wdg::DataSource* dsElemDocumentXAtribut() const { return m_dsAtribute; }
    QAction* ExportExtern1() const { return m_menuExportExtern; }
    QAction* CompleteazaCentreCostSimilar1() const { return m_menuCentreCostSimilar; }
    QAction* AlocareCheltuialaPePerioadaSimilar1() const { return m_menuPerioadaSimilar; }

    // --- the kind's switches (properties above)
    bool MayUnconfirm() const;
    void SetMayUnconfirm(bool value);
    int UnconfirmRight() const;
    void SetUnconfirmRight(int tag);
    QString ExportKind() const { return m_exportKind; }
    void SetExportKind(const QString& kind) { m_exportKind = kind; }

    // Set at creation from the right on acDeconfirmare's Tag.
    bool UnconfirmAllowed = false;
    bool DeleteAllowed = false;

    // --- overrides
    bool IsDocumentForm() override;
    void ShowDocumentMap() override;
    void SetDetailEditable() override;
    void ShowDetailView() override;
    void ShowDocumentAttributes() override;
    void FormCreate() override;
    // Finds the head's controls the form drives, refusing a head that lacks
    // one.
    void HeadBuilt() override;

    // --- handlers
    Q_INVOKABLE virtual void acCalculExecute();
    Q_INVOKABLE virtual void acTiparireExecute();
    Q_INVOKABLE virtual void acCentruCostExecute();
    Q_INVOKABLE virtual void acCentruBugetatExecute();
    Q_INVOKABLE virtual void acDeconfirmareExecute();
    Q_INVOKABLE virtual void acStergereExecute();
    Q_INVOKABLE virtual void acExportExternExecute();
    Q_INVOKABLE void acAddDetailExecute() override;
    // "Anulat" (and the "Aprobat" boxes of document kinds) clicked: only an
    // unticked box leaves "Confirmat" to a user with the confirming right.
    void chkAnulatClick(QCheckBox* Sender);
    // "Confirmat" (and other flag boxes of document kinds) clicked: a
    // confirmed document cannot be cancelled from the form at once.
    void chkConfirmatClick(QCheckBox* Sender);
    virtual void CompleteazaCentreCostSimilar1Click();
    virtual void AlocareCheltuialaPePerioadaSimilar1Click();

    // The kind code of the external export for this form ("FI", "FC"),
    // empty for the forms that do not export: the kind's ExportKind.
    virtual QString ExternalExportKind();

protected:
    // The grid menu shows the "similar" fills only over an editable lines
    // grid (the incoming and outgoing document forms ask for it).
    void EnableSimilarFillMenu();
    // A TFBODoc, or another object with the document operations.
    bool IsDocumentObject() const;
    // Whether the head is open and holds a document (saved or not).
    bool HeadOpen() const;
    bool HeadIsNew() const;
    // Runs the named operation on a document object that is not a TFBODoc,
    // when it offers it as an invokable method; false when it does not.
    bool InvokeOnOtherDocument(const char* operation);

private:
    void InitUnconfirmRights();
    void updateSimilarFillMenu();
    // The flag boxes write what the flag fields take: "DA" / "nu" through
    // the flags' text handlers, else 1 / 0.
    void bindFlagBoxes();

    QAction* m_acCalcul = nullptr;
    QAction* m_acTiparire = nullptr;
    QAction* m_acCentruCost = nullptr;
    QAction* m_acCentruBugetat = nullptr;
    QAction* m_acDeconfirmare = nullptr;
    QAction* m_acStergere = nullptr;
    QAction* m_acExportExtern = nullptr;
    QAction* m_sepDefProd = nullptr;
    QWidget* m_pnlHead = nullptr;
    wdg::DBDateEdit* m_edDataDocument = nullptr;
    wdg::DBEdit* m_edNumarDocument = nullptr;
    wdg::DBEdit* m_edComentariu = nullptr;
    wdg::DBLookupCombo* m_lcbCauzaPV = nullptr;
    wdg::DBCheckBox* m_chkAnulat = nullptr;
    wdg::DBCheckBox* m_chkConfirmat = nullptr;
    wdg::DBGrid* m_gridAtribute = nullptr;
    wdg::DataSource* m_dsAtribute = nullptr;
    QAction* m_menuExportExtern = nullptr;
    QAction* m_menuCentreCostSimilar = nullptr;
    QAction* m_menuPerioadaSimilar = nullptr;
    bool m_similarFillFollowsGrid = false;
    QString m_exportKind;
    bool m_mayUnconfirm = false;
};

// The form of incoming documents: "Receptie" (queue the reception sheet)
// and "Tiparire NIR" on the line toolbar.
class TFFDocIn : public TFFDoc {
    Q_OBJECT
public:
    explicit TFFDocIn(QObject* owner = nullptr);

    QAction* acTiparireReceptie() const { return m_acTiparireReceptie; }
    QAction* acTiparireNIR() const { return m_acTiparireNIR; }

    void ActionList1Update() override;
    Q_INVOKABLE virtual void acTiparireReceptieExecute();
    Q_INVOKABLE virtual void acTiparireNIRExecute();

private:
    QAction* m_acTiparireReceptie = nullptr;
    QAction* m_acTiparireNIR = nullptr;
    QAction* m_sepNIR = nullptr;
};

// The form of outgoing documents: the document's value at cost in the head;
// lines come from the stock picker, so "Modifica" is hidden.
class TFFDocOut : public TFFDoc {
    Q_OBJECT
public:
    explicit TFFDocOut(QObject* owner = nullptr);

    // The value at cost (built with the head, nullptr before FormCreate).
    wdg::DBEdit* edValCost() const;

    void ApplyRights() override;

};

} // namespace pv
