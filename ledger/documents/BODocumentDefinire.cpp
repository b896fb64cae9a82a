/*
 * Maintains the definitions of user-defined documents: the master row, its fields as detail, the
 * posting models linked to it and a formula row for each element of those models. ModelContare and
 * ElemModelContare are side datasets filtered by the current IdDocumentCont, and ReloadModels
 * refills both whenever the master scrolls or the detail is synced. PickModel lets the user select
 * a model and hands it to ChooseModel, which rewrites the link and its formula rows together.
 */
#include "ledger/documents/BODocumentDefinire.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/Translation.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

ds::DataSet* TFBODocumentDefinire::ModelContare() const
{
    return Component<ds::DataSet>(QStringLiteral("ModelContare"));
}

ds::DataSet* TFBODocumentDefinire::ElemModelContare() const
{
    return Component<ds::DataSet>(QStringLiteral("ElemModelContare"));
}

void TFBODocumentDefinire::BOManagerInitializeDictionary()
{
    for (const char* name : {"Modele", "Lookup"}) {
        ds::DataSet* list = Component<ds::DataSet>(QLatin1String(name));
        list->close();
        list->open();
    }
    ReloadModels();
}

void TFBODocumentDefinire::ReloadModels()
{
    ds::DataSet* m = Master();
    const QVariant id = m->isActive() && !m->isEmpty() ? m->fieldByName(QStringLiteral("IdDocumentCont"))->value()
                                                       : QVariant();
    for (ds::DataSet* d : {ModelContare(), ElemModelContare()}) {
        d->close();
        // With no current definition the filter is 0 instead of null, and the datasets are opened
        // all the same.
        d->params().set(QStringLiteral("IdDocumentCont"), id.isNull() ? QVariant(0) : id);
        d->open();
    }
}

void TFBODocumentDefinire::SyncMasterDetail()
{
    ReloadModels();
    TFBOMasterDetail::SyncMasterDetail();
}

void TFBODocumentDefinire::MasterAfterScroll(ds::DataSet*) { ReloadModels(); }

void TFBODocumentDefinire::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IdDocumentCont"))->setValue(GetNextId(QStringLiteral("DocumentDef")));
    // The definition's fields are kept under a version key of their own,
    // from the versions' counter, so they never mix with a model's.
    m->fieldByName(QStringLiteral("IdDocumentDefVersion"))->setValue(GetNextId(QStringLiteral("DocumentDefVersion")));
    m->fieldByName(QStringLiteral("IsActiv"))->setValue(1);
}

void TFBODocumentDefinire::BOManager_M_OnCheckMaster()
{
    // Ends any edit still in progress in the links or formulas before the save goes on. Closed
    // datasets are skipped.
    for (ds::DataSet* d : {ModelContare(), ElemModelContare()})
        if (d->isActive())
            d->checkBrowseMode();
    const QVariant name = Master()->fieldByName(QStringLiteral("Denumire"))->value();
    // A name made only of spaces counts as missing.
    if (name.isNull() || name.toString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti denumirea documentului!"));
}

void TFBODocumentDefinire::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    d->fieldByName(QStringLiteral("IdField"))->setValue(GetNextId(QStringLiteral("FieldCont")));
    // A field belongs to the definition through the version key, not through IdDocumentCont.
    // Documents store the same key, so a field with another version would not be found for them.
    d->fieldByName(QStringLiteral("IdDocumentDefVersion"))
        ->setValue(Master()->fieldByName(QStringLiteral("IdDocumentDefVersion"))->value());
    d->fieldByName(QStringLiteral("IsMultiplu"))->setValue(0);
}

void TFBODocumentDefinire::BOManager_MD_OnCheckDetail()
{
    ds::DataSet* d = Detail();
    // The three are checked in this order and the first one missing or blank is reported, so a
    // line without both Nume and Tip complains about Nume.
    for (const auto& [field, text] : {std::pair{"Nume", "Introduceti numele campului!"},
                                      std::pair{"Cod", "Introduceti codul campului!"},
                                      std::pair{"Tip", "Alegeti tipul campului!"}}) {
        const QVariant v = d->fieldByName(QLatin1String(field))->value();
        if (v.isNull() || v.toString().trimmed().isEmpty())
            RaiseError(QString::fromLatin1(text));
    }
}

void TFBODocumentDefinire::ModelContareAfterInsert(ds::DataSet* DataSet)
{
    // ChooseModel sets only IdModelContare on a link it appends, so the definition's key has to
    // come from here.
    DataSet->fieldByName(QStringLiteral("IdDocumentCont"))
        ->setValue(Master()->fieldByName(QStringLiteral("IdDocumentCont"))->value());
}

// Links the model to the current definition, replacing the model of the current link if there is
// one, and rebuilds the formula rows. For example, going from model 5 to model 7 with elements 31
// and 32 deletes the rows of 5 and appends two rows for 7. Choosing the same model again also
// deletes its rows, so formulas already entered are lost.
void TFBODocumentDefinire::ChooseModel(const QVariant& idModel)
{
    if (idModel.isNull())
        return;
    ds::DataSet* links = ModelContare();
    ds::DataSet* formulas = ElemModelContare();
    const QVariant definition = Master()->fieldByName(QStringLiteral("IdDocumentCont"))->value();
    QVariant previous;
    // A link is appended only when there is none and no insert is under way. Otherwise the current
    // link is reused, including one just being inserted, whose model is still null and so leaves
    // nothing to delete.
    if (links->isEmpty() && links->state() == ds::DataSetState::Browse)
        links->append();
    else {
        previous = links->fieldByName(QStringLiteral("IdModelContare"))->value();
        if (links->state() == ds::DataSetState::Browse)
            links->edit();
    }
    links->fieldByName(QStringLiteral("IdModelContare"))->setValue(idModel);

    // The formulas of the previous model go; the new model's elements come
    // with empty formulas.
    if (!previous.isNull())
        for (formulas->first(); !formulas->eof();) {
            // After a delete the next row becomes the current one, so the loop moves on only when
            // it keeps a row; calling next() in both cases would skip rows. Formulas of other
            // linked models stay.
            if (formulas->fieldByName(QStringLiteral("IdModelContare"))->value() == previous)
                formulas->deleteRecord();
            else
                formulas->next();
        }
    const auto elems = RequireProgramConnection().select(
        QStringLiteral("select IdElemModelContare, DebitAccountSymbol, CreditAccountSymbol from _C_ElemModelContare "
                       "where IdModelContare = :m order by IdElemModelContare"),
        db::params({{QStringLiteral("m"), idModel}}));
    for (const auto& e : elems.rows) {
        formulas->append();
        formulas->fieldByName(QStringLiteral("IdDocumentCont"))->setValue(definition);
        formulas->fieldByName(QStringLiteral("IdElemModelContare"))->setValue(e[0]);
        formulas->fieldByName(QStringLiteral("IdModelContare"))->setValue(idModel);
        // The debit and credit symbols are copied from the model's element, so the formula grid
        // can show the accounts beside each formula.
        formulas->fieldByName(QStringLiteral("ContD"))->setValue(e[1]);
        formulas->fieldByName(QStringLiteral("ContC"))->setValue(e[2]);
        formulas->post();
    }
    links->post();
}

void TFBODocumentDefinire::PickModel()
{
    // ChooseModel takes the definition's key from the master row, so there must be one.
    if (!Master()->isActive() || Master()->isEmpty())
        return;
    // The left join keeps models without an accounting document type in the list, with an empty
    // type column.
    const auto rs = RequireProgramConnection().select(
        QStringLiteral("select M.IdModelContare, M.Denumire, T.Denumire from _C_ModelContare M "
                       "left join _C_TipDocumentContabil T on T.IdTipDocumentContabil = M.IdTipDocumentContabil "
                       "order by M.Denumire"));
    // The choices are copied into a local in-memory dataset that lives only for this call, so the
    // chosen id must be read from it before returning.
    ds::DataSet rows;
    rows.addFieldDef(QStringLiteral("IdModelContare"), db::FieldType::Integer);
    rows.addFieldDef(QStringLiteral("Denumire"), db::FieldType::String, 100);
    rows.addFieldDef(QStringLiteral("TipDocument"), db::FieldType::String, 300);
    rows.createDataSet();
    for (const auto& r : rs.rows)
        rows.appendRecord({r[0], r[1], r[2]});
    rows.first();
    QVariant chosen;
    // A handler in OnPickModel replaces the dialog and returns the id itself, null meaning no
    // choice. Without one the dictionary host shows the rows, and the row left current gives the
    // id.
    if (OnPickModel) {
        chosen = OnPickModel(rows);
    } else {
        DictionaryHost* host = dictionaryHost();
        if (!host || !host->pickRow(&rows, this, Translate(QStringLiteral("Alegere model contare"))))
            return;
        chosen = rows.fieldByName(QStringLiteral("IdModelContare"))->value();
    }
    if (!chosen.isNull())
        ChooseModel(chosen);
}

QStringList TFBODocumentDefinire::SysTypeNames()
{
    QStringList names;
    auto* types = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("SysTypes")));
    // Without the shared lookup the result is an empty list, not an error.
    if (!types)
        return names;
    if (!types->isActive())
        types->open();
    // This moves the cursor of the shared dataset and leaves it at the end, so other users of
    // SysTypes cannot count on its position. If it was closed, it also stays open afterwards.
    for (types->first(); !types->eof(); types->next())
        names << types->fieldByName(QStringLiteral("Name"))->asString();
    return names;
}

} // namespace pv

#include "moc_BODocumentDefinire.cpp"
