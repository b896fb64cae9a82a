#pragma once
// The screen of the own bank operations (interest, fees, cash
// withdrawals), and the base of the other financial documents' screens that
// describe their head in data: the list and the page of one document. The
// page is
// editable while the document is neither confirmed nor cancelled and the
// user has the right to change it; a document of another location stays
// editable for a user of the head office. "Deconfirmare" takes a confirmed
// document back; "Sterge document" deletes one.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFBODocFinanciar;
class TFBODocFinanciarPropriu;

class TFFDocFinanciarPropriu : public TFFMasterDetail {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinanciarPropriu(QObject* owner = nullptr);

    TFBODocFinanciarPropriu* Operation() const;
    // The screen's financial document, whichever kind it is.
    TFBODocFinanciar* Document() const;
    QAction* acDeconfirmare() const { return m_acDeconfirmare; }
    QAction* acStergeDocument() const { return m_acStergeDocument; }

    void FormCreate() override;
    void SetDetailEditable() override;
    void ActionList1Update() override;
    bool IsDocumentForm() override;
    Q_INVOKABLE void acDeconfirmareExecute();
    Q_INVOKABLE void acStergeDocumentExecute();

protected:
    // Whether the page shows the document's lines (the own operations have
    // none to show).
    virtual bool ShowsLines() const { return false; }

private:
    QAction* m_acDeconfirmare = nullptr;
    QAction* m_acStergeDocument = nullptr;
};

} // namespace pv
