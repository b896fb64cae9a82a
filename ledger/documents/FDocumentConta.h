#pragma once
// "Documente contabile": the user-defined documents, the page of one (date,
// number, definition, accounting type, "Confirmat" / "Anulat", which exclude
// each other: while one is ticked the other is hidden) and the grid of its
// header field values. "Note contabile generate" opens the notes screen on
// the document's first note; it is enabled for a confirmed document.
//
// A header field of a lookup (LookupId) shows its value through the
// lookup's list (the text for the stored key) and offers the list's texts
// in its value cell; the key is what is stored.

#include <QHash>
#include <QList>
#include <QPair>
#include <QVariant>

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

    // The head's state boxes (nullptr before FormCreate builds the head).
    wdg::DBCheckBox* chkConfirmat = nullptr;
    wdg::DBCheckBox* chkAnulat = nullptr;
    QAction* acNoteGenerate = nullptr; // "Note contabile generate"
    QAction* acLiniiDocument = nullptr; // "Linii document"

    void FormCreate() override;
    // The head's state boxes, found once the head is built.
    void HeadBuilt() override;
    // Shows the state boxes and the notes action for the current document.
    void UpdateStateControls();
    // Reads the list of every lookup among the header fields shown and
    // makes the value column show and take the lists' texts. Runs whenever
    // the header fields are read again.
    void BuildLookupColumns();
    // The value cell of the current header field offers its lookup's texts
    // (none for a field without a lookup).
    void UpdateValueChoices();

private:
    using LookupList = QList<QPair<QVariant, QVariant>>; // key, text
    // The list of the header field of the row being read (nullptr: none).
    const LookupList* LookupListOf(const ds::Field& Value) const;
    QHash<int, LookupList> m_lookupLists;
    bool m_lookupsBuilt = false;
};

} // namespace pv
