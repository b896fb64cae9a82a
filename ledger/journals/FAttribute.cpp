/*
 * Builds the entry page of one formula attribute, with each editor bound to the master data set by
 * field name. The constructor creates the widgets and then loads the class resource. FormCreate
 * later fills the result-type list from the database and opens the master if it is still closed.
 * The validate button passes control to the business object's ValidateFormula.
 */
#include "ledger/journals/FAttribute.h"

#include <QFormLayout>
#include <QPushButton>

#include "framework/data/DataModuleServices.h"
#include "framework/data/Resource.h"
#include "ledger/LedgerForms.h"
#include "ledger/journals/BOAttribute.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"

#include "framework/forms/FormHostServices.h"

namespace pv {

TFFAttribute::TFFAttribute(QObject* owner) : TFFMasterDetail(owner)
{
    QFormLayout* form = ledger::RecordForm(pnlDetaliuMaster());
    auto* cod = ledger::AddEdit(form, dsMaster(), "edCod", "Cod", QStringLiteral("Cod"));
    cod->setToolTip(QStringLiteral("Codul trebuie sa fie fara spatii si sa se fie usor identificabil"));
    // The document family: shown by its description, stored by its key (the
    // fixed-asset documents are "MF", whatever their description says).
    auto* tabela = new wdg::DBComboBox(pnlDetaliuMaster());
    tabela->setObjectName(QStringLiteral("cbTabela"));
    tabela->setItems({QStringLiteral("D - Document"), QStringLiteral("DF - Document financiar"),
                      QStringLiteral("DM - Document mijloc fix"), QStringLiteral("DG - Document general")});
    // Items and values pair up by position: the third entry, "DM - Document mijloc fix", stores
    // "MF". Both lists must keep the same length and order.
    tabela->setValues({QStringLiteral("D"), QStringLiteral("DF"), QStringLiteral("MF"), QStringLiteral("DG")});
    tabela->setDataSource(dsMaster());
    tabela->setDataField(QStringLiteral("Tabela"));
    form->addRow(QStringLiteral("Tip doc"), tabela);
    auto* denumire = new wdg::DBMemo(pnlDetaliuMaster());
    denumire->setObjectName(QStringLiteral("mDenumire"));
    denumire->setMaximumHeight(50);
    denumire->setDataSource(dsMaster());
    denumire->setDataField(QStringLiteral("Denumire"));
    form->addRow(QStringLiteral("Descriere"), denumire);
    auto* tip = new wdg::DBComboBox(pnlDetaliuMaster());
    // FormCreate finds this box by its object name to fill its list, so the two strings must
    // change together.
    tip->setObjectName(QStringLiteral("cbTip"));
    tip->setDataSource(dsMaster());
    tip->setDataField(QStringLiteral("AttributeType"));
    form->addRow(QStringLiteral("Tip rezultat"), tip);
    auto* validate = new QPushButton(QStringLiteral("Valideaza formula"), pnlDetaliuMaster());
    validate->setObjectName(QStringLiteral("btnValideaza"));
    form->addRow(QStringLiteral("Formula"), validate);
    auto* formula = new wdg::DBMemo(pnlDetaliuMaster());
    formula->setObjectName(QStringLiteral("SynEdit1"));
    formula->setDataSource(dsMaster());
    formula->setDataField(QStringLiteral("Formula"));
    formula->setToolTip(QStringLiteral(
        "Trebuie setata variabila @Result ca in :\n"
        "select @Result = T.Valoare from _TVAEx E inner join _TVA T on T.IdTVA = E.IdTVA where E.Cod = @Cod\n"
        "sau o singura expresie: round(@Valoare * 0.19, 2)\n"
        "unde @.. sunt parametrii iar @Result este de tipul atributului"));
    form->addRow(formula);
    connect(validate, &QPushButton::clicked, this, [this] {
        // A formula that does not run is said in the error box.
        try {
            // The cast gives null when BO is unset or of another class, and the click then does
            // nothing.
            if (auto* bo = qobject_cast<TFBOAttribute*>(BO))
                bo->ValidateFormula();
        } catch (...) {
            // The exception is dealt with here because it must not leave the slot and travel
            // through Qt's event loop.
            FormHostHandleError(std::current_exception());
        }
    });
    LoadClassResource(this, &staticMetaObject);
    // The grid is asked for only after the resource is loaded, and the hint is skipped when there
    // is none.
    if (DBGrid2())
        DBGrid2()->setToolTip(QStringLiteral("Parametrii trebuie sa fie fara @"));
}

void TFFAttribute::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // The result types: the database's type list.
    if (auto* tip = findChild<wdg::DBComboBox*>(QStringLiteral("cbTip"))) {
        QStringList types;
        const auto rs = RequireProgramConnection().select(
            QStringLiteral("select Name from systypes where status = 0 order by Name"));
        for (int r = 0; r < rs.rowCount(); ++r)
            types << rs.value(r, QStringLiteral("Name")).toString();
        // Only items are set, unlike cbTabela, which also has a list of stored values.
        tip->setItems(types);
    }
    // Opened only when closed, so that a master already open is not disturbed.
    if (BOMD() && !BOMD()->Master()->isActive())
        BOMD()->Master()->open();
}

} // namespace pv

#include "moc_FAttribute.cpp"
