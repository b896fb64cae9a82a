#pragma once
// The accounting notes screen ("Nota contabila"): the list of the notes the
// user may see and the page of one note with its header and lines. Every
// rule lives in the business object (TFBONotaContabila); the screen binds
// controls, actions and keys to it.
//
// TFFNotaContabilaModal is the same screen reduced to the page of one note,
// opened by id (LoadNote) from documents, posting runs and the dictionary.

#include "framework/forms/FMasterDetail.h"

class QLabel;
class QToolButton;

namespace pv {

class TFBONotaContabila;
class TFFNotaCentruCost;
class TFFNotaAtribut;
class TFFCalculTVA;
class TFFModeleAlegereElement;
namespace wdg {
class DBRadioGroup;
class DBLookupCombo;
class DBEdit;
} // namespace wdg

class TFFNotaContabila : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFNotaContabila(QObject* owner = nullptr);

    TFBONotaContabila* Nota() const;

    // --- state
    bool ReadOnlyNote = false;
    bool StopRequested = false;
    QString SelectedColumn;

    // --- components
    QAction* acCentruCost() const { return m_acCentruCost; }
    QAction* acAtribute() const { return m_acAtribute; }
    QAction* acSterge0() const { return m_acSterge0; }
    QAction* acCalcul() const { return m_acCalcul; }
    QAction* acValidareSelectate() const { return m_acValidareSelectate; }
    QAction* acTiparire() const { return m_acTiparire; }
    QAction* acDocumentMacheta() const { return m_acDocumentMacheta; }
    QAction* acDelete() const { return m_acDelete; }
    QAction* acNotaSimilara() const { return m_acNotaSimilara; }
    QAction* acStergeSelectate() const { return m_acStergeSelectate; }
    QAction* acAlocare() const { return m_acAlocare; }
    QAction* acDocument() const { return m_acDocument; }
    QAction* acSalveazaModel() const { return m_acSalveazaModel; }
    wdg::DBRadioGroup* rgStare() const { return m_rgStare; }
    QLabel* lblManual() const { return m_lblManual; }
    QLabel* lblPreview() const { return m_lblPreview; }
    TFFNotaCentruCost* CostCentreDialog() const { return m_costCentres; }
    // The current line's sides beside the lines, and the "..." that shows
    // or hides them.
    QWidget* LineSides() const { return m_lineSides; }
    QToolButton* btnLineSides() const { return m_btnLineSides; }
    TFFNotaAtribut* AttributeDialog() const { return m_attributes; }

    void SetReadOnlyMode(bool ReadOnly);
    // Whether the user's rights let this window change notes at all.
    virtual bool MayEditNotes();
    // Shows "Centre de cost" and "Atribute" for the account of the cell
    // whose field is given.
    void ShowColumnActions(const QString& FieldName);
    // The notes selected in the list grid, in the order of selection (the
    // current one when none is selected).
    QList<int> SelectedNotes() const;

    // A value dropped on a data cell of the lines grid: the lines move to the
    // cell's row, which is put into edit, and the cell's field takes the
    // edit's text, or for a grid the value the drag started with. False
    // when nothing was taken (no field, a read-only note or column).
    bool DropOnLines(QObject* Source, const QModelIndex& Cell, const QString& Text);

    // --- overrides
    void LoadGridLayouts() override;
    void SaveGridLayouts() override;
    bool IsDocumentForm() override;
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    void ShowDocumentMap() override;
    void SetNewMasterEditable() override;
    void SetDetailEditable() override;
    void ActionList1Update() override;
    // The justifying document's number and date of a note typed by hand
    // are the user's to fill; those of a generated note stay as the posting
    // wrote them. The viewer keeps its own rule (EnablePrimaryDocument).
    virtual void SetPrimaryDocumentEditable(bool Editable);
    // The header's controls the screen drives, found once it is built.
    void HeadBuilt() override;
    void FormCreate() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;
    // "Adauga" of a line: the base's new line, then the element picker of
    // the note's posting models fills it.
    void AddDetail() override;

    // --- handlers
    Q_INVOKABLE void acCentruCostExecute();
    Q_INVOKABLE void acAtributeExecute();
    Q_INVOKABLE void acSterge0Execute();
    Q_INVOKABLE void acCalculExecute();
    Q_INVOKABLE void acValidareSelectateExecute();
    Q_INVOKABLE void acTiparireExecute();
    Q_INVOKABLE virtual void acDeleteExecute();
    Q_INVOKABLE void acNotaSimilaraExecute();
    Q_INVOKABLE void acStergeSelectateExecute();
    Q_INVOKABLE void acAlocareExecute();
    Q_INVOKABLE void acDocumentExecute();
    // "Salveaza model": the note (saved first) becomes a new model "Automat"
    // in the "Modele contare" window, which is opened and asked to save it;
    // its own checks apply and a model they refuse stays there to be
    // completed.
    Q_INVOKABLE void acSalveazaModelExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The header edits that the viewer keeps read-only (Tag 1: skipped by
    // the editability switch).
    QList<QWidget*> m_lockedEdits;
    QWidget* m_header = nullptr;

private:
    void buildLineSides();
    QWidget* m_lineSides = nullptr;
    QToolButton* m_btnLineSides = nullptr;
    QAction* m_acCentruCost = nullptr;
    QAction* m_acAtribute = nullptr;
    QAction* m_acSterge0 = nullptr;
    QAction* m_acCalcul = nullptr;
    QAction* m_acValidareSelectate = nullptr;
    QAction* m_acTiparire = nullptr;
    QAction* m_acDelete = nullptr;
    QAction* m_acNotaSimilara = nullptr;
    QAction* m_acAlegeModel = nullptr;
    QAction* m_acDocumentMacheta = nullptr;
    QAction* m_acStergeSelectate = nullptr;
    QAction* m_acAlocare = nullptr;
    QAction* m_acDocument = nullptr;
    QAction* m_acSalveazaModel = nullptr;
    wdg::DBRadioGroup* m_rgStare = nullptr;
    wdg::DBLookupCombo* m_cbSystem = nullptr;
    QLabel* m_lblManual = nullptr;
    QLabel* m_lblPreview = nullptr;
    TFFNotaCentruCost* m_costCentres = nullptr;
    TFFNotaAtribut* m_attributes = nullptr;
    TFFCalculTVA* m_vat = nullptr;
    TFFModeleAlegereElement* m_elementPicker = nullptr;
};

class TFFNotaContabilaModal : public TFFNotaContabila {
    Q_OBJECT

public:
    explicit TFFNotaContabilaModal(QObject* owner = nullptr);

    // Loads the note of that id (looked up at location -1) and decides its
    // editability; the caller then shows the viewer.
    Q_INVOKABLE void LoadNote(int IdAccountingNote);
    // The same for a note of a given location (a posting writes its notes
    // at the location of its document).
    Q_INVOKABLE void LoadNoteAt(int IdSpatiu, int IdAccountingNote);
    // For the callers whose notes come from a primary document (posting
    // runs, allocations): the "Doc primar" button is shown and the document
    // number and date join the editability switch, so they may be corrected
    // wherever the note itself may be changed.
    Q_INVOKABLE void EnablePrimaryDocument();

    TFormStyle GetFormStyle() override;
    void ApplyRights() override;
    void FormCreate() override;
    void SetDetailEditable() override;
    void SetPrimaryDocumentEditable(bool) override {}
    // The viewer has no command of its own: the user's right on the notes
    // screen's command decides.
    bool MayEditNotes() override;
    void acDeleteExecute() override;

protected:
    void hideEvent(QHideEvent* event) override;
};

} // namespace pv
