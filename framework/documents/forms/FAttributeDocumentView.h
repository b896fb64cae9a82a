#pragma once
// "Atribute document": the modal window over a document's attributes, one
// row per attribute of the document's type. A value is typed, or chosen
// with the "..." button of the Valoare cell according to the attribute's
// parameter: from a list, from a tree, or computed by the parameter's
// procedure (a date is typed).
//
// The document object creates it once (it is its owner) and shows it again
// each time; closing hides it.

#include <QRect>

#include "framework/forms/FBaseForm.h"

class QToolButton;

namespace pv::ds {
class DataSet;
}
namespace pv::wdg {
class DBGrid;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFBO;
class TFBODoc;

class TFFAttributeDocumentView : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFAttributeDocumentView(QObject* owner = nullptr);

    // The document object that owns the window (nullptr when the owner is
    // something else).
    TFBO* OwnerBO() const { return m_ownerBO; }
    wdg::DBGrid* DBGrid1() const { return m_grid; }
    wdg::DataSource* dsAtributeDocument() const { return m_source; }
    QToolButton* btnValoare() const { return m_btnValoare; }

    // The attributes shown (the document object's AtributeDocument).
    void SetAttributes(ds::DataSet* Attributes);
    // Typing and the "..." button only for a document that may change.
    void SetAttributesEditable(bool Editable);
    bool AttributesEditable() const { return m_editable; }
    // Sets the data, the editability and shows the window modally.
    Q_INVOKABLE int ShowAttributes(ds::DataSet* Attributes, bool Editable);

    // The screen rectangle of the Valoare cell of the current row, as last
    // shown (the pickers open under it).
    QRect ValoareCellRect() const { return m_cellRect; }

    // The window of a document object: made on first use (owned by the
    // object, kept with it) and shown modally over its AtributeDocument,
    // editable only while the document is neither confirmed nor cancelled.
    static int ShowFor(TFBODoc& Document);

    // The "..." of Valoare: choose or compute the current row's value.
    void EditAttributeValue();

    void FormClose(TCloseAction& Action) override;

private:
    void rememberCell();
    void placeButton();
    void followCurrentRow();

    TFBO* m_ownerBO = nullptr;
    wdg::DBGrid* m_grid = nullptr;
    wdg::DataSource* m_source = nullptr;
    QToolButton* m_btnValoare = nullptr;
    QRect m_cellRect;
    bool m_editable = false;
};

} // namespace pv
