#pragma once
// "Modele contare", the picker of one posting-model element for the note
// line just added: the elements of every model without fields of the
// note's document type, with their model, accounts, explanation and
// partners. "Cauta dupa explicatie" keeps the rows whose explanation begins
// with the text typed ("%" inside it stands for any text); a base filter
// keeps the note's own model when it has one. A double click or Enter
// chooses the row (Accepted), Esc leaves (Rejected). The note screen makes
// it once; closing only hides it.

#include <QList>
#include <QString>
#include <QVariant>

#include "framework/forms/FBaseForm.h"
#include "ledger/notes/BONotaContabila.h"

class QLineEdit;

namespace pv {

namespace ds {
class DataSet;
}
namespace wdg {
class DataSource;
class DBGrid;
} // namespace wdg

class TFFModeleAlegereElement : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFModeleAlegereElement(QObject* owner = nullptr);

    QLineEdit* edCauta = nullptr; // "Cauta dupa explicatie "
    wdg::DBGrid* grdElemente = nullptr;
    wdg::DataSource* dsElemente = nullptr;

    // The elements offered, the search box emptied; with a model (not
    // null) only that model's are shown, whatever is searched.
    void SetElements(const QList<TFBONotaContabila::ModelElement>& Elements, const QVariant& IdModelContare);
    // The position in the elements of the row the list stands on; -1 when
    // the list shows none.
    int CurrentElement() const;
    // A change of the search text: the base filter, and the explanation's
    // beginning when the text is neither empty nor "%".
    void SearchChanged(const QString& Text);

    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void done(int r) override;

private:
    void applyFilter(const QString& Text);
    void closeWith(int result);

    ds::DataSet* m_rows = nullptr;
    QString m_baseFilter;
};

} // namespace pv
