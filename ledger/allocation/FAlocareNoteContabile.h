#pragma once
// "Alocare documente": the allocations (list), the page of one (the payment
// note's data, what is available, "Anulat" / "Confirmat") and its lines.
// Lines are added through the chooser "Documente de alocat" and removed
// with "Sterge"; both save at once. Opened for one payment note (from the
// note screen), it lists that note's allocations or, when it has none,
// makes one and opens the chooser.

#include "framework/forms/FMasterDetail.h"

class QAction;

namespace pv {

namespace wdg {
class DBCheckBox;
class GridColumn;
}
class TFBOAlocareNoteContabile;
class TFFAlegereDocumentAlocare;

class TFFAlocareNoteContabile : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFAlocareNoteContabile(QObject* owner = nullptr);

    TFBOAlocareNoteContabile* Alocare() const;
    // The chooser, made on first use.
    TFFAlegereDocumentAlocare* Chooser();

    wdg::DataSource* dsDocumenteDoc = nullptr;
    // The head's state boxes (nullptr before FormCreate builds the head).
    wdg::DBCheckBox* chkConfirmat = nullptr;
    wdg::DBCheckBox* chkAnulat = nullptr;
    QAction* acDeconfirmare = nullptr;
    QAction* acVeziNotaFin = nullptr;
    // The lines grid's field-less column whose cell button shows the
    // line's invoice note.
    wdg::GridColumn* colVeziNota = nullptr;
    QAction* acNavigare = nullptr;

    void FormCreate() override;
    // The head's state boxes, found once the head is built.
    void HeadBuilt() override;
    void AddDetail() override;
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    void ShowDocumentMap() override;
    void UpdateStateControls();

private:
    TFFAlegereDocumentAlocare* m_chooser = nullptr;
};

} // namespace pv
