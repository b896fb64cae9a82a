/*
 * Shows and edits the host firm, its work points, and the settings and parameters with their dated
 * values. The constructor builds the widgets on data sources that are still unbound, and
 * FormCreate binds them to the business object's data sets. Ctrl+Enter in a grid and the parameter
 * commands both lead to EditAttributeValue, which picks an editor from the row's attribute
 * parameter, writes the value and posts the row. The host firm goes another way: the combo writes
 * into its row, and hostFirmChosen hands the choice to the business object one turn of the event
 * loop later.
 */
#include "shell/admin/FInitializari.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QTimer>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupDinamic.h"
#include "framework/forms/FTreeDinamic.h"
#include "platform/db/Connection.h"
#include "shell/admin/AdminChecks.h"
#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "shell/admin/BOInitializari.h"

namespace pv {

namespace {
wdg::DataSource* settingsSource(QObject* owner, const char* name)
{
    auto* s = new wdg::DataSource(owner);
    s->setObjectName(QLatin1String(name));
    return s;
}

// The parent given here also places the grid: under a QSplitter it joins the splitter at once,
// under a plain widget the caller still adds it to a layout.
wdg::DBGrid* settingsGrid(QWidget* parent, wdg::DataSource* source, const char* name)
{
    auto* g = new wdg::DBGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setDataSource(source);
    // Ctrl+Del deletes a row, as on the form's own list (where the object
    // allows it: the dated values and the parameters).
    g->setCtrlDelDeletes(true);
    return g;
}
} // namespace

TFFInitializari::TFFInitializari(QObject* owner) : TFFMaster(owner)
{
    m_dsFirmaGazda = settingsSource(this, "dsFirmaGazda");
    m_dsFirma = settingsSource(this, "dsFirma");
    m_dsPunctLucru = settingsSource(this, "dsPunctLucru");
    m_dsDetail = settingsSource(this, "dsDetail");
    m_dsParametrii = settingsSource(this, "dsParametrii");
    m_dsParametriiDetail = settingsSource(this, "dsParametriiDetail");

    QWidget* client = ClientArea();
    QLayout* layout = client->layout();
    // removeWidget takes the base's grid out of the layout but neither deletes nor reparents it;
    // it stays a child of the client area until the settings splitter takes it over below.
    layout->removeWidget(DBGrid1());

    auto* top = new QWidget(client);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addWidget(new QLabel(QStringLiteral("Firma proprie"), top));
    m_cbFirma = new wdg::DBLookupCombo(top);
    m_cbFirma->setObjectName(QStringLiteral("cbFirmaGazda"));
    // The combo works with two sources: dsFirmaGazda holds the row that is written, dsFirma the
    // firms to choose from. Choosing the firm with IdFirma 12 shows its Nume and puts 12 into
    // Valoare.
    m_cbFirma->setDataSource(m_dsFirmaGazda);
    m_cbFirma->setDataField(QStringLiteral("Valoare"));
    m_cbFirma->setListSource(m_dsFirma);
    m_cbFirma->setKeyField(QStringLiteral("IdFirma"));
    m_cbFirma->setListField(QStringLiteral("Nume"));
    topLayout->addWidget(m_cbFirma, 1);
    m_acEditeaza = new QAction(QStringLiteral("Editeaza"), this);
    m_acEditeaza->setObjectName(QStringLiteral("acEditeaza"));
    auto* btnEditeaza = new QToolButton(top);
    btnEditeaza->setDefaultAction(m_acEditeaza);
    topLayout->addWidget(btnEditeaza);
    layout->addWidget(top);
    // "Editeaza" runs through the form's own hook of acEditeazaExecute: a
    // connection of its own here opened the firm's card twice a click.
    // The choice is written into the host-firm row first; the save and the
    // re-read follow once the combo has finished.
    connect(m_cbFirma, &wdg::DBLookupCombo::keyChanged, this,
        [this] { QTimer::singleShot(0, this, [this] { RunShowingErrors([this] { hostFirmChosen(); }); }); });

    auto* split = new QSplitter(Qt::Vertical, client);
    split->setObjectName(QStringLiteral("splMain"));
    auto* locations = new QWidget(split);
    auto* locationsLayout = new QVBoxLayout(locations);
    locationsLayout->addWidget(new QLabel(QStringLiteral("Locatii"), locations));
    m_grdPunctLucru = settingsGrid(locations, m_dsPunctLucru, "grdPunctLucru");
    locationsLayout->addWidget(m_grdPunctLucru);

    auto* settings = new QWidget(split);
    auto* settingsLayout = new QVBoxLayout(settings);
    settingsLayout->addWidget(new QLabel(QStringLiteral("Parametrii initializare"), settings));
    auto* settingsSplit = new QSplitter(Qt::Horizontal, settings);
    // The base's own grid is moved, not replaced, so DBGrid1() still returns the settings grid. It
    // goes in before the dated grid and the memo, which gives the order from left to right.
    DBGrid1()->setParent(settingsSplit);
    settingsSplit->addWidget(DBGrid1());
    m_grdDetail = settingsGrid(settingsSplit, m_dsDetail, "grdDetail");
    settingsSplit->addWidget(m_grdDetail);
    settingsLayout->addWidget(settingsSplit);

    m_memo = new QPlainTextEdit(settingsSplit);
    m_memo->setObjectName(QStringLiteral("mmValoare"));
    m_memo->setReadOnly(true);
    settingsSplit->addWidget(m_memo);

    auto* paramsPage = new QWidget(split);
    auto* paramsLayout = new QVBoxLayout(paramsPage);
    auto* paramsBar = new QToolBar(paramsPage);
    paramsBar->setObjectName(QStringLiteral("tbParametrii"));
    // Makes one parameter command and stores it through the reference to the member. The click
    // handler copies the field pointer, which stays valid because the callers pass string
    // literals.
    auto valueAction = [&](QAction*& action, const char* name, const char* text, const char* field) {
        action = new QAction(QLatin1String(text), this);
        action->setObjectName(QLatin1String(name));
        paramsBar->addAction(action);
        connect(action, &QAction::triggered, this, [this, field] {
            RunShowingErrors([this, field] {
                if (TFBOInitializari* bo = BOInitializari())
                    EditAttributeValue(m_grdParametrii, bo->Parametrii(), QLatin1String(field));
            });
        });
    };
    // The parameters grid does not exist yet at this point; the handlers read m_grdParametrii
    // through this when clicked, so the order does no harm.
    valueAction(m_acValoare, "acValoare", "Valoare", "Valoare");
    valueAction(m_acValoareMin, "acValoareMin", "Valoare Min", "ValoareMin");
    valueAction(m_acValoareMax, "acValoareMax", "Valoare Max", "ValoareMax");
    paramsLayout->addWidget(paramsBar);
    auto* params = new QSplitter(Qt::Horizontal, paramsPage);
    paramsLayout->addWidget(params);
    m_grdParametrii = settingsGrid(params, m_dsParametrii, "grdParametrii");
    m_grdParametriiDetail = settingsGrid(params, m_dsParametriiDetail, "grdParametriiDetail");
    split->addWidget(locations);
    split->addWidget(settings);
    split->addWidget(paramsPage);
    layout->addWidget(split);

    LoadClassResource(this, &staticMetaObject);
}

TFBOInitializari* TFFInitializari::BOInitializari() const { return qobject_cast<TFBOInitializari*>(BO); }

void TFFInitializari::FormCreate()
{
    // Set before the base creation, as the data sources get their data sets only after it.
    OpenMasterOnCreate = false;
    TFFMaster::FormCreate();
    TFBOInitializari* bo = BOInitializari();
    if (!bo)
        return;
    dsMaster()->setDataSet(bo->Master());
    m_dsFirmaGazda->setDataSet(bo->FirmaGazda());
    // The firm list is found by object name among the business object's children; renaming qFirma
    // there would leave the combo without a list.
    m_dsFirma->setDataSet(bo->findChild<ds::DataSet*>(QStringLiteral("qFirma")));
    m_dsPunctLucru->setDataSet(bo->PunctLucru());
    m_dsDetail->setDataSet(bo->Detail());
    m_dsParametrii->setDataSet(bo->Parametrii());
    m_dsParametriiDetail->setDataSet(bo->ParametriiDetail());
    // The memo shows the value of the settings row, or of the dated row
    // while the dated grid has the focus.
    auto showValue = [this] {
        TFBOInitializari* b = BOInitializari();
        if (!b)
            return;
        // The focus is tested at the moment a data change arrives, so the same signal can show
        // either row.
        ds::DataSet* d = m_grdDetail->hasFocus() ? b->Detail() : b->Master();
        m_memo->setPlainText(
            d->isActive() && !d->isEmpty() ? d->fieldByName(QStringLiteral("Valoare"))->asString() : QString());
    };
    connect(dsMaster(), &wdg::DataSource::dataChanged, this, showValue);
    connect(m_dsDetail, &wdg::DataSource::dataChanged, this, showValue);
    // The sources were bound before the connections were made, so the first text has to be filled
    // in by hand.
    showValue();
    ApplyRights();
}

// Takes Ctrl+Enter, from the main keys or the keypad, when the grid's data set has a Valoare
// field, and reports the key as handled. Other keys and the work points grid go to the base. In
// the parameters grid this edits Valoare; the minimum and maximum have their own commands.
bool TFFInitializari::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    TFBOInitializari* bo = BOInitializari();
    if (bo && (Key == Qt::Key_Return || Key == Qt::Key_Enter) && (Shift & Qt::ControlModifier)) {
        auto* grid = qobject_cast<wdg::DBGrid*>(Grid);
        if (grid && grid->dataSet() && grid->dataSet()->findField(QStringLiteral("Valoare"))
            && grid != m_grdPunctLucru) {
            RunShowingErrors([&] { EditAttributeValue(grid, grid->dataSet(), QStringLiteral("Valoare")); });
            return true;
        }
    }
    return TFFMaster::GridKeyDown(Grid, Key, Shift);
}

void TFFInitializari::EditAttributeValue(wdg::DBGrid* Grid, ds::DataSet* DataSet, const QString& ValueFieldName)
{
    TFBOInitializari* bo = BOInitializari();
    // Without an open, non-empty data set there is no row to edit, and a read-only grid refuses
    // the edit silently. A null Grid is accepted: it skips this check and the placing under a
    // cell.
    if (!bo || !DataSet || !DataSet->isActive() || DataSet->isEmpty() || (Grid && Grid->readOnly()))
        return;
    ds::Field* value = DataSet->fieldByName(ValueFieldName);
    const QVariant param = bo->AttributeParamOf(DataSet);
    TFBODictionary* dict = FBODictionary();
    // No attribute parameter on the row, or no dictionary to resolve it, means the value is edited
    // as free text.
    if (param.isNull() || !dict) {
        ShowFieldEditor(this, value);
        PostIfEditing(*DataSet);
        return;
    }
    TLookupQuery* lookup = dict->FindLookupQuery(param.toString());
    if (!lookup) {
        QString ignored;
        // Called for its effect on the dictionary, not for the text, which is dropped: the lookup
        // is searched for again right after it.
        dict->GetAttributeValueText(value->value(), param.toString(), value, ignored);
        lookup = dict->FindLookupQuery(param.toString());
    }
    // A procedure lookup passes without a data set, since it is run further down; a lookup of the
    // other kind needs one to fill its picker.
    if (!lookup || (!lookup->IsList && !lookup->DataSet)) {
        // No list to choose from (a date, a definition that is gone).
        ShowFieldEditor(this, value);
        PostIfEditing(*DataSet);
        return;
    }

    // Under the current cell of the grid, as a drop-down would be.
    QPoint at = mapToGlobal(QPoint(0, 0));
    if (Grid) {
        const QRect cell = Grid->visualRect(Grid->currentIndex());
        at = Grid->viewport()->mapToGlobal(cell.bottomLeft());
    }
    QVariant chosen;
    bool accepted = false;
    if (lookup->IsList) {
        // A procedure's first value, without a window. The procedure name
        // comes from the parameter's definition: a plain name only.
        const QString procedure = RequireProgramConnection()
                                      .scalar(QStringLiteral("select LookupTable from _AttributeParam "
                                                             "where IdAttributeParam = :Id"),
                                          db::params({{QStringLiteral("Id"), param}}))
                                      .toString()
                                      .trimmed();
        // The name becomes part of the SQL text and is not bound as Id is above, so it has to pass
        // as a plain identifier before exec is built.
        if (!admin::IsPlainIdentifier(procedure))
            RaiseError(QStringLiteral("Procedura parametrului nu este un identificator: ") + procedure);
        const auto rows = RequireProgramConnection().select(QStringLiteral("exec ") + procedure);
        // The first column of the first row is taken and the rest ignored. With no rows accepted
        // stays false and the field keeps its value.
        if (!rows.isEmpty()) {
            chosen = rows.rows[0][0];
            accepted = true;
        }
    } else {
        ds::DataSet* list = lookup->DataSet.get();
        const QVariant current = value->value();
        // A null or blank value is not searched for. The result of locate is not tested, so a
        // value missing from the list does not stop the picker from opening.
        if (!current.isNull() && !current.toString().trimmed().isEmpty())
            list->locate(lookup->KeyField, current);
        // While a picker is open the lookup shows raw values.
        lookup->InUse = true;
        // The destructor clears InUse on every way out of this block, also when a picker raises an
        // error. Otherwise the lookup, which the dictionary hands out again, would go on showing
        // raw values.
        struct InUseGuard {
            TLookupQuery* l;
            ~InUseGuard() { l->InUse = false; }
        } guard{lookup};
        if (lookup->IsTree) {
            TFFTreeDinamic picker(this);
            picker.DataSource1->setDataSet(list);
            picker.SetTreeFields(lookup->ParentId, lookup->TreeKey, lookup->LookupField, QStringLiteral("0"));
            picker.move(at);
            accepted = RunModal(picker) == QDialog::Accepted;
        } else {
            TFFLookupDinamic picker(this);
            picker.DataSource1->setDataSet(list);
            // A width that is not positive is passed as 0: 120 stays 120, -1 becomes 0.
            picker.SetListField(lookup->LookupField, lookup->Name, lookup->Width > 0 ? lookup->Width : 0);
            picker.move(at);
            accepted = RunModal(picker) == QDialog::Accepted;
        }
        // The picker moves the cursor of the list itself, so after acceptance the list's current
        // row is the chosen one.
        if (accepted)
            chosen = list->fieldByName(lookup->KeyField)->value();
    }
    if (accepted) {
        EditIfBrowse(*DataSet);
        // The choice is stored as text, so a key of 12 becomes "12"; a null choice clears the
        // field.
        value->setValue(chosen.isNull() ? QVariant() : QVariant(chosen.toString()));
    }
    // Reached after a cancelled picker as well, so changes already begun on the row are posted
    // too.
    PostIfEditing(*DataSet);
}

void TFFInitializari::hostFirmChosen()
{
    TFBOInitializari* bo = BOInitializari();
    // By the time the deferred call runs the row may no longer be in edit; then there is no
    // pending choice to apply.
    if (!bo || bo->FirmaGazda()->state() != ds::DataSetState::Edit)
        return;
    const QVariant chosen = bo->FirmaGazda()->fieldByName(QStringLiteral("Valoare"))->value();
    // toInt gives 0 for an emptied choice or for text that is not a number, and that 0 is what the
    // business object receives.
    bo->ChangeHostFirm(chosen.toInt());
}

void TFFInitializari::acEditeazaExecute()
{
    TFBOInitializari* bo = BOInitializari();
    if (!bo || bo->FirmaGazda()->isEmpty())
        return;
    const int firm = bo->FirmaGazda()->fieldByName(QStringLiteral("Valoare"))->asInteger();
    // The firm's number is read from the same Valoare the combo writes. Without a dictionary host
    // nothing opens.
    if (DictionaryHost* host = dictionaryHost())
        host->openModalByClass(QStringLiteral("TFFPartener"), bo, 2, firm);
}

} // namespace pv

#include "moc_FInitializari.cpp"
