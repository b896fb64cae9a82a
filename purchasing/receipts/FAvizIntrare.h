#pragma once
// The screen of the incoming note between own locations: "Import aviz" and
// "Import aviz din fisier" fill a new note (enabled while it has no
// lines); notes are not started by "Adauga" on the list.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFAvizIntrare : public TFFDocIn {
    Q_OBJECT
public:
    explicit TFFAvizIntrare(QObject* owner = nullptr);

    QAction* acimportAviz() const { return m_acImportAviz; }
    QAction* acImportFisier() const { return m_acImportFisier; }

    void FormCreate() override;
    void ActionList1Update() override;

private:
    QAction* m_acImportAviz = nullptr;
    QAction* m_acImportFisier = nullptr;
};

} // namespace pv
