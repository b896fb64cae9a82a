#pragma once
// "Contare documente primare": the primary document types, the transaction
// types of the current one and, below them, the template of the current
// transaction and its lines. Ctrl+C / Ctrl+V in the transactions copy the
// current template line and paste a copy as a new line; "Inregistrare
// similara" duplicates it at once.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFDocumentPrimarContare : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFDocumentPrimarContare(QObject* owner = nullptr);

    QAction* acInregistrareSimilara() const { return m_acSimilara; }

protected:
    void FormCreate() override;
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;

private:
    QAction* m_acSimilara = nullptr;
};

} // namespace pv
