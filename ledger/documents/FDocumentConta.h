#pragma once
// "Documente contabile": the user-defined documents, the page of one (date,
// number, definition, accounting type, "Confirmat" / "Anulat", which exclude
// each other: while one is ticked the other is hidden) and the grid of its
// header field values. "Note contabile generate" opens the notes screen on
// the document's first note; it is enabled for a confirmed document.

#include "framework/forms/FMasterDetail.h"

class QAction;

namespace pv {

namespace wdg {
class DBCheckBox;
}

class TFFDocumentConta : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFDocumentConta(QObject* owner = nullptr);

    wdg::DataSource* dsTipDocument = nullptr;
    wdg::DataSource* dsDefinitie = nullptr;
    wdg::DBCheckBox* chkConfirmat = nullptr;
    wdg::DBCheckBox* chkAnulat = nullptr;
    QAction* acNoteGenerate = nullptr; // "Note contabile generate"
    QAction* acLiniiDocument = nullptr; // "Linii document"

    void FormCreate() override;
    // Shows the state boxes and the notes action for the current document.
    void UpdateStateControls();
};

} // namespace pv
