/*
 * Lets the user pick, correct and create document templates in one dialog with two grids, over the
 * document's datasets MachetaDoc and ElemMachetaDoc. Changes stay in these datasets until
 * SaveTemplates applies them, and DropChanges discards what is left after the dialog closes.
 * PickTemplate and CreateTemplate both set the type parameter, open the templates, let
 * FollowTemplate read and narrow the lines, and only then run the dialog. ChooseTemplate goes one
 * step further and adds the picked template's lines to the document.
 */
#include "framework/documents/TemplatesDialog.h"

#include <QAbstractItemView>
#include <QPushButton>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/ModalRun.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/BODoc.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv::documents {

// Templates must have its IdTipDocument parameter set before the call, because the lines are read
// for that same type.
void FollowTemplate(TFBODoc& Bo, ds::DataSet* Templates)
{
    // Every line of the kind's templates is read once; the current
    // template's are shown, so corrections to several templates are stored
    // together by "Salveaza".
    auto* lines = Bo.Component<ds::DataSet>(QStringLiteral("ElemMachetaDoc"));
    const QVariant type = Templates->paramByName(QStringLiteral("IdTipDocument")).value;
    // Read again only when closed or opened for another type; reopening at each change of template
    // would lose unsaved corrections to the others.
    if (!lines->isActive() || lines->paramByName(QStringLiteral("IdTipDocument")).value != type) {
        lines->close();
        lines->paramByName(QStringLiteral("IdTipDocument")).value = type;
        lines->open();
    }
    // Posted before the filter changes, because the new filter may hide the line being edited.
    PostIfEditing(*lines);
    // A template being appended has no id yet: no line is its.
    const ds::Field* id = Templates->isEmpty() ? nullptr : Templates->fieldByName(QStringLiteral("IdMachetaDoc"));
    // Template 7 gives "IdMachetaDoc = 7"; without a template the filter asks for 0.
    lines->setFilter(QStringLiteral("IdMachetaDoc = ") + (id && !id->isNull() ? id->asString() : QStringLiteral("0")));
    lines->setFiltered(true);
}

void SaveTemplates(TFBODoc& Bo)
{
    auto* templates = Bo.Component<ds::DataSet>(QStringLiteral("MachetaDoc"));
    auto* lines = Bo.Component<ds::DataSet>(QStringLiteral("ElemMachetaDoc"));
    // Rows still being edited are posted first, so that their last values are among the changes
    // applied below.
    for (ds::DataSet* d : {lines, templates})
        PostIfEditing(*d);
    DataModuleTransactionScope tran;
    // A template's lines go before it.
    for (ds::DataSet* d : {lines, templates})
        if (d->changeCount() > 0)
            d->applyUpdates(-1);
    // One commit covers both datasets, so templates and their lines are stored together.
    tran.commit();
}

namespace {

// The dialog, made once per document over its two datasets; each use sets
// its buttons. Neither grid takes a row typed by the user: a template is
// made from a document's lines ("Creeaza macheta"), a line from its product.
TFFLookUpFormMasterDetail& Dialog(TFBODoc& Bo, ds::DataSet* Templates, ds::DataSet* Lines, TFFLookUpFormMasterDetail*& Picker)
{
    if (!Picker) {
        Picker = CreateForm<TFFLookUpFormMasterDetail>(&Bo);
        Picker->setWindowTitle(QStringLiteral("Machete document"));
        Picker->dsFactura->setDataSet(Templates);
        Picker->dsElementFactura->setDataSet(Lines);
        Picker->btnInchide->setText(QStringLiteral("Renunta"));
        Picker->btnVeziDetaliu->setVisible(false);
        for (wdg::DBGrid* g : {Picker->DBGridFactura, Picker->DBGridElementFactura}) {
            g->setSelectionBehavior(QAbstractItemView::SelectItems);
            g->setCtrlDelDeletes(true);
        }
    }
    // Set at each use and not just when the dialog is made, because CreateTemplate takes this
    // guard off while it appends its own rows.
    for (ds::DataSet* d : {Templates, Lines})
        d->beforeInsert = [](ds::DataSet&) { Abort(); };
    return *Picker;
}

// What was not stored is dropped.
void DropChanges(ds::DataSet* Templates, ds::DataSet* Lines)
{
    for (ds::DataSet* d : {Lines, Templates}) {
        // Two steps are needed: cancel ends the row being typed, cancelUpdates drops the rows
        // already posted but not yet applied.
        if (d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert)
            d->cancel();
        if (d->changeCount() > 0)
            d->cancelUpdates();
    }
}

// Sets a field the grid shows read-only (the line's product name).
void SetShown(ds::Field* f, const QVariant& v)
{
    // Both flags are lifted for the one assignment and then put back as they were, so the field is
    // read-only for the user again.
    const bool readOnly = f->readOnly(), dataReadOnly = f->dataReadOnly();
    f->setReadOnly(false);
    f->setDataReadOnly(false);
    f->setValue(v);
    f->setReadOnly(readOnly);
    f->setDataReadOnly(dataReadOnly);
}

} // namespace

int PickTemplate(TFBODoc& Bo, int TemplateType, TFFLookUpFormMasterDetail*& Picker)
{
    ds::DataSet* m = Bo.Master();
    // A document with either flag at 1 takes no template; 0 is the answer for nothing picked.
    if (FlagSet(m, "IsConfirmat") || FlagSet(m, "IsAnulat") || !ProgramConnection())
        return 0;
    auto* templates = Bo.Component<ds::DataSet>(QStringLiteral("MachetaDoc"));
    auto* lines = Bo.Component<ds::DataSet>(QStringLiteral("ElemMachetaDoc"));
    templates->close();
    // Closed as well, so that FollowTemplate reads the lines again even when the type is the same
    // as last time.
    lines->close();
    templates->paramByName(QStringLiteral("IdTipDocument")).value = TemplateType;
    templates->open();
    FollowTemplate(Bo, templates);
    TFFLookUpFormMasterDetail& dialog = Dialog(Bo, templates, lines, Picker);
    dialog.btnOK->setText(QStringLiteral("Adauga"));
    dialog.btnSalveaza->setVisible(true);
    // The callback holds Bo by reference, so the document must outlive the dialog's use of it.
    dialog.OnSave = [&Bo] { SaveTemplates(Bo); };
    const bool chosen = RunModal(dialog) == QDialog::Accepted && !templates->isEmpty();
    // OK picks a template but does not store corrections: those not saved with "Salveaza" are
    // dropped here, and the id is then read from the current row.
    DropChanges(templates, lines);
    return chosen ? templates->fieldByName(QStringLiteral("IdMachetaDoc"))->asInteger() : 0;
}

int CreateTemplate(TFBODoc& Bo, int TemplateType, TFFLookUpFormMasterDetail*& Picker)
{
    ds::DataSet* d = Bo.Detail();
    if (!ProgramConnection() || !d->isActive() || d->isEmpty())
        return 0;
    // Puts the line being edited into the dataset, so that the copy below sees its last values.
    PostIfEditing(*d);
    auto* templates = Bo.Component<ds::DataSet>(QStringLiteral("MachetaDoc"));
    auto* lines = Bo.Component<ds::DataSet>(QStringLiteral("ElemMachetaDoc"));
    // Opened on no type, the new template is the only one shown.
    templates->close();
    lines->close();
    templates->paramByName(QStringLiteral("IdTipDocument")).value = 0;
    templates->open();
    FollowTemplate(Bo, templates);
    TFFLookUpFormMasterDetail& dialog = Dialog(Bo, templates, lines, Picker);
    // The guard set by Dialog would abort the appends below; it is put back once the lines are
    // copied.
    for (ds::DataSet* s : {templates, lines})
        s->beforeInsert = nullptr;
    const int id = GetNextId(QStringLiteral("MachetaDoc"));
    templates->append();
    templates->fieldByName(QStringLiteral("IdMachetaDoc"))->setValue(id);
    templates->fieldByName(QStringLiteral("IdTipDocument"))->setValue(TemplateType);
    templates->post();
    // Templates keep whole quantities and VAT rates.
    ds::DataSet source;
    // The clone has its own position, so walking it does not move the document's current line.
    source.cloneCursor(*d, true, false);
    for (source.first(); !source.eof(); source.next()) {
        lines->append();
        lines->fieldByName(QStringLiteral("IdElemMachetaDoc"))->setValue(GetNextId(QStringLiteral("MachetaDoc")));
        lines->fieldByName(QStringLiteral("IdMachetaDoc"))->setValue(id);
        lines->fieldByName(QStringLiteral("IdProdus"))->setValue(source.fieldByName(QStringLiteral("IdProdus"))->value());
        SetShown(lines->fieldByName(QStringLiteral("Produs")), source.fieldByName(QStringLiteral("Produs"))->value());
        lines->fieldByName(QStringLiteral("Descriere"))->setValue(source.fieldByName(QStringLiteral("Descriere"))->value());
        // Rounded to the nearest whole number: 2.4 becomes 2 and 2.5 becomes 3. The price on the
        // next line is copied unrounded.
        lines->fieldByName(QStringLiteral("CantDoc"))->setValue(qRound64(source.fieldByName(QStringLiteral("CantDoc"))->asMoney().toDouble()));
        lines->fieldByName(QStringLiteral("PretDoc"))->setAsMoney(source.fieldByName(QStringLiteral("PretDoc"))->asMoney());
        lines->fieldByName(QStringLiteral("ProcTVA"))->setValue(qRound64(source.fieldByName(QStringLiteral("ProcTVA"))->asMoney().toDouble()));
        lines->post();
    }
    for (ds::DataSet* s : {templates, lines})
        s->beforeInsert = [](ds::DataSet&) { Abort(); };
    templates->first();
    // The earlier call found no template and filtered the lines on 0; this one turns the filter to
    // the new id, so the copied lines show.
    FollowTemplate(Bo, templates);
    // The user names the template in its grid; "Salveaza" has no place
    // before the template exists.
    dialog.btnOK->setText(QStringLiteral("OK"));
    dialog.btnSalveaza->setVisible(false);
    // The dialog is shared with PickTemplate, whose callback would otherwise still be set.
    dialog.OnSave = nullptr;
    bool stored = false;
    try {
        if (RunModal(dialog) == QDialog::Accepted && !templates->isEmpty()) {
            PostIfEditing(*templates);
            // The dialog has already closed at this point, so a blank name ends the whole
            // creation: the catch below drops the template and its lines.
            if (templates->fieldByName(QStringLiteral("Denumire"))->asString().trimmed().isEmpty())
                RaiseError(QStringLiteral("Introduceti denumirea machetei!"));
            SaveTemplates(Bo);
            stored = true;
        }
    } catch (...) {
        // Drops and closes before passing the error on, so no half-made template stays in the
        // document's datasets.
        DropChanges(templates, lines);
        templates->close();
        lines->close();
        throw;
    }
    DropChanges(templates, lines);
    templates->close();
    lines->close();
    return stored ? id : 0;
}

bool ChooseTemplate(TFBODoc& Bo, int TemplateType, TFFLookUpFormMasterDetail*& Picker)
{
    const int id = PickTemplate(Bo, TemplateType, Picker);
    // An id of 0 stops before anything is appended, and a template that adds no line also answers
    // false.
    return id != 0 && Bo.AppendTemplateLines(id, TemplateType) > 0;
}

} // namespace pv::documents
