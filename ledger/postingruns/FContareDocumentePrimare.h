#pragma once
// "Contare documente primare" and "Contare automata": the runs, the page of
// one run (ID, "Data contare", "Stare") with its documents, and the run's
// actions. The framework's line actions are redirected: adding a line
// posts the run ("Conteaza") and modifying one shows the run log, so the
// user's configured keys run them too.

#include "framework/forms/FMasterDetail.h"

class QAction;
class QPushButton;

namespace pv {

class TFBOContare;

// What both run screens share; each screen is a subclass with its resource.
class TFFContare : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFContare(QObject* owner = nullptr);

    QAction* acAdaugaDocumente = nullptr;
    QAction* acDecontare = nullptr;
    QAction* acNoteContabile = nullptr;
    QAction* acArataDocument = nullptr;
    QPushButton* btnNecontate = nullptr;
    QPushButton* btnDeconteaza = nullptr;

    TFBOContare* RunBO() const;

    void FormCreate() override;
    void ActionList1Update() override;
    void SetDetailEditable() override;
    void AddDetail() override;
    void ModifyDetail() override;

protected:
    // The last column of the lines, "Vizualizare|Nota": its ellipsis shows
    // the current line's note (on a posted run too, whose grid is read-only).
    void AddNoteColumn();
    // Runs a step of the object and brings the actions up to date.
    void RunStep(void (TFBOContare::*step)());
};

class TFFContareDocumentePrimare : public TFFContare {
    Q_OBJECT

public:
    explicit TFFContareDocumentePrimare(QObject* owner = nullptr);
};

class TFFContareAutomata : public TFFContare {
    Q_OBJECT

public:
    explicit TFFContareAutomata(QObject* owner = nullptr);
};

} // namespace pv
