#include "framework/documents/TemplatesDialog.h"

#include <QAbstractItemView>
#include <QPushButton>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/ModalRun.h"
#include "framework/data/QivError.h"
#include "framework/documents/BODoc.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv::documents {

void FollowTemplate(TFBODoc& Bo, ds::DataSet* Templates)
{
    // Every line of the kind's templates is read once; the current
    // template's are shown, so corrections to several templates are stored
    // together by "Salveaza".
    auto* lines = Bo.Component<ds::DataSet>(QStringLiteral("ElemMachetaDoc"));
    const QVariant type = Templates->paramByName(QStringLiteral("IdTipDocument")).value;
    if (!lines->isActive() || lines->paramByName(QStringLiteral("IdTipDocument")).value != type) {
        lines->close();
        lines->paramByName(QStringLiteral("IdTipDocument")).value = type;
        lines->open();
    }
    PostIfEditing(*lines);
    lines->setFilter(QStringLiteral("IdMachetaDoc = ")
                     + (Templates->isEmpty() ? QStringLiteral("0") : Templates->fieldByName(QStringLiteral("IdMachetaDoc"))->asString()));
    lines->setFiltered(true);
}

void SaveTemplates(TFBODoc& Bo)
{
    auto* templates = Bo.Component<ds::DataSet>(QStringLiteral("MachetaDoc"));
    auto* lines = Bo.Component<ds::DataSet>(QStringLiteral("ElemMachetaDoc"));
    for (ds::DataSet* d : {lines, templates})
        PostIfEditing(*d);
    DataModuleTransactionScope tran;
    // A template's lines go before it.
    for (ds::DataSet* d : {lines, templates})
        if (d->changeCount() > 0)
            d->applyUpdates(-1);
    tran.commit();
}

int PickTemplate(TFBODoc& Bo, int TemplateType, TFFLookUpFormMasterDetail*& Picker)
{
    ds::DataSet* m = Bo.Master();
    if (FlagSet(m, "IsConfirmat") || FlagSet(m, "IsAnulat") || !ProgramConnection())
        return 0;
    auto* templates = Bo.Component<ds::DataSet>(QStringLiteral("MachetaDoc"));
    auto* lines = Bo.Component<ds::DataSet>(QStringLiteral("ElemMachetaDoc"));
    templates->close();
    lines->close();
    templates->paramByName(QStringLiteral("IdTipDocument")).value = TemplateType;
    templates->open();
    FollowTemplate(Bo, templates);
    if (!Picker) {
        Picker = CreateForm<TFFLookUpFormMasterDetail>(&Bo);
        Picker->setWindowTitle(QStringLiteral("Machete document"));
        Picker->dsFactura->setDataSet(templates);
        Picker->dsElementFactura->setDataSet(lines);
        Picker->btnOK->setText(QStringLiteral("Adauga"));
        Picker->btnInchide->setText(QStringLiteral("Renunta"));
        Picker->btnVeziDetaliu->setVisible(false);
        // Templates are made from a document ("Creeaza macheta"), not typed
        // here: the grids correct and drop rows only.
        for (ds::DataSet* d : {templates, lines})
            d->beforeInsert = [](ds::DataSet&) { Abort(); };
        for (wdg::DBGrid* g : {Picker->DBGridFactura, Picker->DBGridElementFactura}) {
            g->setSelectionBehavior(QAbstractItemView::SelectItems);
            g->setCtrlDelDeletes(true);
        }
        Picker->btnSalveaza->setVisible(true);
        Picker->OnSave = [&Bo] { SaveTemplates(Bo); };
    }
    const bool chosen = RunModal(*Picker) == QDialog::Accepted && !templates->isEmpty();
    // What was not stored by "Salveaza" is dropped.
    for (ds::DataSet* d : {lines, templates}) {
        if (d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert)
            d->cancel();
        if (d->changeCount() > 0)
            d->cancelUpdates();
    }
    return chosen ? templates->fieldByName(QStringLiteral("IdMachetaDoc"))->asInteger() : 0;
}

bool ChooseTemplate(TFBODoc& Bo, int TemplateType, TFFLookUpFormMasterDetail*& Picker)
{
    const int id = PickTemplate(Bo, TemplateType, Picker);
    return id != 0 && Bo.AppendTemplateLines(id, TemplateType) > 0;
}

} // namespace pv::documents
