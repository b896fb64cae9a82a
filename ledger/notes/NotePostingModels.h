#pragma once
// The posting models on the note: the models of the note's document type
// with and without fields, the element picker of a new line, "Alege model"
// (the lines of a model without fields), "Document macheta" (the model
// document's fields edited, the lines recalculated and the values written
// with the note's save), and the change of the note's lines in one step
// that both use. It owns the model document waiting for the note's save;
// TFBONotaContabila forwards its public methods here.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

#include "ledger/database/ModelApplication.h"
#include "ledger/notes/BONotaContabila.h"
#include "ledger/notes/NoteSection.h"

namespace pv {

class NotePostingModels : public NoteSection {
public:
    using ModelElement = TFBONotaContabila::ModelElement;

    explicit NotePostingModels(TFBONotaContabila& note) : NoteSection(note) {}

    QList<QPair<int, QString>> ModelsWithoutFields();
    QList<QPair<int, QString>> ModelsWithFields();
    void RefreshModelsAvailable();
    void ChooseAndApplyModel();
    void EditModelFields();
    void ApplyPostingModel(int IdModelContare);
    QList<ModelElement> ModelElements();
    void ChooseModelElement();
    void ApplyModelElementToLine(const ModelElement& Element);

    // Writes the model document's values kept by EditModelFields, inside
    // the note's save (the header's IdDoc must still be the document's).
    void writeModelDocument();
    // Runs a change of the note's lines as one step: the header, the lines
    // and their split, attribute and VAT rows are posted, kept, and put back
    // as they were when the change fails (the error goes on to the caller).
    void changeLinesAtOnce(const std::function<void()>& change);

private:
    QList<QPair<int, QString>> modelsOfType(bool withFields);
    int chooseModel(const QList<QPair<int, QString>>& models, const QString& caption);
    // Appends the lines a model gives. With refuseMissingAccounts an account
    // symbol not in the note's chart raises "Nu s-a gasit contul " + symbol;
    // without it that side of the line stays empty.
    void appendModelLines(const QList<ledger::ModelLine>& lines, bool refuseMissingAccounts);

    // The model document of the note being edited (EditModelFields) and
    // whether its values still wait for the note's save.
    struct ModelDocumentState {
        bool pending = false;
        QVariant idDoc;
        int idDocumentC = 0;
        int idModel = 0;
        ledger::ModelDocumentValues values;
    };
    ModelDocumentState m_modelDocument;
};

} // namespace pv
