/*
 * Gives forms their help in two ways. OpenHelpDocument opens a .docx named after the form and
 * creates it on first use. ShowFormDescription puts small buttons by the data-bound controls and
 * can open a window with the business object and its SQL. For the buttons, collect finds the
 * controls and entryFor records the dataset, provider and lookup of each; the entries stay in the
 * form's HelpButtons, and a click passes one of them to TFFHelpField or TFFHelpGrid.
 * DataSetSQLText and ProcedureHelpText produce the text these windows show.
 */
#include "framework/forms/FormHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "framework/data/BO.h"
#include "framework/data/FormControl.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBaseForm.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FMaster.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/forms/FMasterEx.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataAwareControl.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

QString& helpFolderSetting()
{
    // A local static is built on first use, so the setting works however early it is called.
    // Callers get a reference, through which SetHelpFolder writes.
    static QString folder;
    return folder;
}

// A button's side in pixels: small, beside the control's top left corner.
constexpr int HelpButtonSize = 8;

// The provider a client dataset names, among its owner's components.
ds::Provider* providerOf(const ds::DataSet* d)
{
    if (!d)
        return nullptr;
    // A provider assigned directly wins over one that is merely named.
    if (d->provider())
        return d->provider();
    const QString name = ProviderNameOf(d);
    if (name.isEmpty() || !d->parent())
        return nullptr;
    return d->parent()->findChild<ds::Provider*>(name, Qt::FindDirectChildrenOnly);
}

// The query component of the business object behind a provider.
ds::DataSet* queryBehind(const ds::DataSet* d)
{
    ds::Provider* p = providerOf(d);
    if (!p || !p->query() || !d->parent())
        return nullptr;
    // The provider knows the inner query object, so the component is found by comparing that
    // object with the one each TQivQuery wraps.
    for (auto* q : d->parent()->findChildren<TQivQuery*>(QString(), Qt::FindDirectChildrenOnly))
        if (q->Query() == p->query())
            return q;
    return nullptr;
}

QString procedureName(const QString& name)
{
    // Cuts a suffix that starts with a semicolon: "MyProc;1" gives "MyProc".
    const qsizetype semi = name.indexOf(QLatin1Char(';'));
    return (semi < 0 ? name : name.left(semi)).trimmed();
}

QPushButton* linkLabel(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    // Flat and left-aligned, the button looks like a label but can still be clicked.
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("text-align: left"));
    return b;
}

} // namespace

void SetHelpFolder(const QString& folder)
{
    helpFolderSetting() = folder;
}

QString HelpFolder()
{
    // An empty setting means the default folder beside the program, so setting an empty folder
    // goes back to it.
    if (!helpFolderSetting().isEmpty())
        return helpFolderSetting();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help");
}

void OpenHelpDocument(TFFBaseForm* form)
{
    if (!form)
        return;
    // Errors are dropped here, so help that cannot be opened leaves the form usable.
    try {
        // The form's name becomes a file name: only its plain characters,
        // so that no name reaches outside the help folder.
        QString name = form->objectName();
        // For example "../x" becomes "___x".
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
        // A form without an object name uses its class name with the namespace cut off:
        // "pv::TFFMasterEx" gives "TFFMasterEx".
        if (name.isEmpty())
            name = QString::fromLatin1(form->metaObject()->className()).section(QStringLiteral("::"), -1);
        const QDir folder(HelpFolder());
        if (!folder.exists())
            QDir().mkpath(folder.path());
        const QString document = folder.filePath(name + QStringLiteral(".docx"));
        // An existing document is opened as it is, so text that users wrote in it is never
        // replaced by a template.
        if (!QFileInfo::exists(document)) {
            // The first form family that matches picks the template; a form of none of the three
            // gets Template.docx.
            const char* templ = qobject_cast<TFFMaster*>(form)    ? "TemplateMaster.docx"
                : qobject_cast<TFFMasterDetail*>(form)                ? "TemplateMasterDetail.docx"
                : qobject_cast<TFFMasterEx*>(form)                    ? "TemplateMasterEx.docx"
                                                                      : "Template.docx";
            const QString source = folder.filePath(QLatin1String(templ));
            // When the template is missing or cannot be copied, an empty file takes its place. If
            // that cannot be created either, nothing is opened.
            if (!QFile::exists(source) || !QFile::copy(source, document)) {
                QFile empty(document);
                if (!empty.open(QIODevice::WriteOnly))
                    return;
            }
        }
        TFFBaseForm::OpenDocumentFile(document);
    } catch (...) {
    }
}

QString DataSetSQLText(const ds::DataSet* d)
{
    if (!d)
        return QString();
    // The component's own SQL is preferred, for a client dataset and for a query alike. Other
    // datasets get the text of their provider's query, and an empty string comes back when there
    // is none.
    if (auto* c = qobject_cast<const TQivClientDataSet*>(d))
        return c->_SQL().join(QLatin1Char('\n'));
    if (auto* q = qobject_cast<const TQivQuery*>(d))
        return q->SQL().join(QLatin1Char('\n'));
    if (ds::Provider* p = providerOf(d); p && p->query())
        return p->query()->sql();
    return QString();
}

// Writes the procedure's heading and then one line per parameter: name, type, size, direction and
// default. An unknown name raises an error, which the callers in TFFHelpMessage catch.
QString ProcedureHelpText(const QString& name)
{
    const QString proc = procedureName(name);
    const db::ProcedureDef* def = db::ProcedureRegistry::instance().find(proc);
    if (!def)
        RaiseError(QStringLiteral("Procedura %1 nu exista").arg(proc));
    QStringList lines{QStringLiteral("procedure %1").arg(def->name)};
    for (int i = 0; i < def->params.size(); ++i) {
        const db::ProcParamDef& p = def->params[i];
        QString line = QStringLiteral("  %1 %2").arg(p.name, db::fieldTypeName(p.type));
        // A size of 0 is left out; a size of 50 is written as "(50)".
        if (p.size > 0)
            line += QStringLiteral("(%1)").arg(p.size);
        if (p.direction == db::ParamDirection::Output || p.direction == db::ParamDirection::InputOutput)
            line += QStringLiteral(" output");
        // An invalid variant means that the parameter has no default, while a valid but null one
        // means that its default is null. isNull is true for both, so isValid has to be asked
        // first.
        if (p.defaultValue.isValid())
            line += QStringLiteral(" = ") + (p.defaultValue.isNull() ? QStringLiteral("null") : p.defaultValue.toString());
        // The comma follows every parameter but the last.
        if (i + 1 < def->params.size())
            line += QLatin1Char(',');
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// ------------------------------------------------------------------ help buttons

namespace {

// Collects what the help windows need to know about one control. Source is the dataset the control
// shows, SqlSource the one whose SQL is displayed. Parent stays null for a control that is neither
// a grid nor data-aware, and the caller skips such an entry.
THelpButtons entryFor(QWidget* control)
{
    THelpButtons e;
    e.Control = control;
    ds::DataSet* source = nullptr;
    if (auto* grid = qobject_cast<wdg::DBGrid*>(control)) {
        e.IsGrid = true;
        // A grid carries the help button inside itself; other controls get it in their parent,
        // because it sits beside them.
        e.Parent = grid;
        source = grid->dataSet();
    } else if (wdg::DataAwareControl* c = wdg::DataAwareControl::of(control)) {
        e.Parent = control->parentWidget();
        e.DataField = c->dataField();
        e.AssignedField = c->dataField();
        source = c->dataSource() ? c->dataSource()->dataSet() : nullptr;
        // A lookup combo holds its lookup in the control. For other controls the lookup, if there
        // is one, is defined on the dataset's field.
        if (auto* combo = qobject_cast<wdg::DBLookupCombo*>(control)) {
            e.Lookup = combo->listSource() ? combo->listSource()->dataSet() : nullptr;
            e.ShownField = combo->listField();
            e.KeyField = combo->keyField();
        } else if (source) {
            if (ds::Field* f = source->findField(c->dataField()); f && f->lookupDataSet()) {
                e.Lookup = f->lookupDataSet();
                e.ShownField = f->lookupResultField();
                e.KeyField = f->lookupKeyFields();
                // A lookup field takes its value from its key fields, so those are named as the
                // assigned ones instead of the field itself.
                e.AssignedField = f->keyFields();
            }
        }
    }
    e.Source = source;
    // The dataset itself is the fallback; when a query component feeds it through a provider, that
    // query's SQL is shown instead.
    e.SqlSource = source;
    if (source) {
        if (ds::DataSet* q = queryBehind(source))
            e.SqlSource = q;
        e.Provider = providerOf(source);
        if (auto* c = qobject_cast<TQivClientDataSet*>(source))
            e.UpdateSQL = c->Update();
    }
    return e;
}

// The visible controls that show a dataset, in the order of the form's
// children: a data-aware control or a grid is examined and not descended
// into; other widgets are descended into.
void collect(QWidget* root, QWidget* w, QList<QWidget*>& out)
{
    for (QObject* child : w->children()) {
        auto* c = qobject_cast<QWidget*>(child);
        // Child windows such as dialogs have this widget as parent but are not part of the form's
        // surface.
        if (!c || c->isWindow())
            continue;
        auto* grid = qobject_cast<wdg::DBGrid*>(c);
        wdg::DataAwareControl* aware = grid ? nullptr : wdg::DataAwareControl::of(c);
        if (grid || aware) {
            // A grid counts as bound when it has a dataset; another control also needs a field
            // name.
            const bool bound = grid ? grid->dataSet() != nullptr
                                    : aware->dataSource() && aware->dataSource()->dataSet()
                                          && !aware->dataField().isEmpty();
            // isVisibleTo looks at the widgets up to the form and not at the form itself, so it
            // also works before the form is on screen. Controls on a hidden page are left out.
            if (bound && c->isVisibleTo(root))
                out << c;
            continue;
        }
        collect(root, c, out);
    }
}

void showHelpFor(TFFBaseForm* form, int index)
{
    if (index < 0 || index >= form->HelpButtons.size())
        return;
    const THelpButtons& e = form->HelpButtons[index];
    if (e.IsGrid) {
        TFFHelpGrid w(form);
        w.ShowGrid(e);
        RunModal(w);
    } else {
        TFFHelpField w(form);
        w.Show(e);
        RunModal(w);
    }
}

} // namespace

// Shows the help buttons and, with ShowModal, the description window as well. The buttons are made
// while the form's list is empty; later calls show the same ones again.
void ShowFormDescription(TFFBaseForm* form, bool ShowModal)
{
    if (!form)
        return;
    const bool create = form->HelpButtons.isEmpty();
    if (create) {
        QList<QWidget*> controls;
        collect(form, form, controls);
        for (QWidget* c : controls) {
            THelpButtons e = entryFor(c);
            if (!e.Parent)
                continue;
            // Taken before the entry is appended, so it equals the entry's position in
            // HelpButtons. Entries that are skipped use up no number.
            const int index = int(form->HelpButtons.size());
            auto* b = new QToolButton(e.Parent);
            b->setObjectName(QStringLiteral("HelpButton%1").arg(index));
            b->setFixedSize(HelpButtonSize, HelpButtonSize);
            b->setCursor(Qt::WhatsThisCursor);
            b->setProperty("Tag", index);
            b->setToolTip(QStringLiteral("Informatii camp"));
            b->setStyleSheet(QStringLiteral("background: #3070c0; border: none"));
            // In a grid the button sits in the top left corner. Otherwise it goes up and left of
            // the control by its own size but never below 0: a control at (5, 20) puts it at (0,
            // 12).
            if (e.IsGrid)
                b->move(1, 1);
            else
                b->move(qMax(0, c->x() - HelpButtonSize), qMax(0, c->y() - HelpButtonSize));
            // The click keeps the index and not a pointer to the entry, because the list may move
            // its entries as it grows. With the form as context the connection ends when the form
            // does.
            QObject::connect(b, &QToolButton::clicked, form, [form, index] {
                RunShowingErrors([&] { showHelpFor(form, index); });
            });
            e.Button = b;
            form->HelpButtons << e;
        }
    }
    for (const THelpButtons& e : std::as_const(form->HelpButtons))
        if (e.Button) {
            // A widget added to a parent that is already visible starts hidden, and it must lie
            // above its neighbours to be clickable.
            e.Button->show();
            e.Button->raise();
        }
    if (ShowModal) {
        TFFHelpMessage w(form);
        w.Describe(form);
        RunModal(w);
    }
}

// ------------------------------------------------------------------ TFFHelpMessage

TFFHelpMessage::TFFHelpMessage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFHelpMessage"));
    setWindowTitle(QStringLiteral("Form description"));
    resize(1251, 600);
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    TreeList = new QTreeWidget(split);
    TreeList->setObjectName(QStringLiteral("TreeList"));
    TreeList->setHeaderLabels({QStringLiteral("Obiecte")});
    TreeListDB = new QTreeWidget(split);
    TreeListDB->setObjectName(QStringLiteral("TreeListDB"));
    TreeListDB->setHeaderLabels({QStringLiteral("Obiecte DB")});
    auto* right = new QSplitter(Qt::Vertical, split);
    SynEditCommand = new QPlainTextEdit(right);
    SynEditCommand->setObjectName(QStringLiteral("SynEditCommand"));
    SynEditCommand->setFont(QFont(QStringLiteral("Monospace")));
    DataSource2 = new wdg::DataSource(this);
    DBGridEh1 = new wdg::DBGrid(right);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setDataSource(DataSource2);
    layout->addWidget(split, 1);
    Button1 = new QPushButton(QStringLiteral("Script all"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(Button1);
    connect(TreeListDB, &QTreeWidget::itemSelectionChanged, this, [this] { TreeListDBSelectionChanged(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Fills the left tree with the form, its business object and the document's values, and the second
// tree with the SQL carriers of the business object. A form without a business object gets just
// its own line.
void TFFHelpMessage::Describe(TFFBaseForm* form)
{
    auto className = [](const QObject* o) {
        return QString::fromLatin1(o->metaObject()->className()).section(QStringLiteral("::"), -1);
    };
    new QTreeWidgetItem(TreeList, {className(form) + QStringLiteral(": ") + form->objectName()});
    auto* business = qobject_cast<TFFBusinessForm*>(form);
    TFBO* bo = business ? business->BO : nullptr;
    if (!bo)
        return;
    const QString boLine = className(bo) + QStringLiteral(": ") + bo->objectName();
    new QTreeWidgetItem(TreeList, {boLine});
    // The document part is optional; without it these four lines are left out.
    if (auto* doc = bo->findChild<TBODocument*>(QStringLiteral("BODocument"))) {
        for (const QString& line : QStringList{QStringLiteral("IdTipTran: %1").arg(doc->IdTipTran()),
                                    QStringLiteral("IdCategTran: %1").arg(doc->IdCategTran()),
                                    QStringLiteral("DocumentNumber: ") + doc->DocumentNumber(),
                                    QStringLiteral("Desccriere: ") + doc->Descriere()})
            new QTreeWidgetItem(TreeList, {line});
    }
    // This heading carries no SQL, kind or dataset, unlike the nodes made below.
    new QTreeWidgetItem(TreeListDB, {boLine});
    // The node keeps its text, kind and dataset in item data, where the selection handler and the
    // script button read them. The dataset is stored as a plain QObject pointer and cast back when
    // it is read.
    auto node = [this](const QString& caption, const QString& sql, Kind kind, ds::DataSet* d) {
        auto* item = new QTreeWidgetItem(TreeListDB, {caption});
        item->setData(0, SqlRole, sql);
        item->setData(0, KindRole, int(kind));
        item->setData(0, DataSetRole, QVariant::fromValue<QObject*>(d));
    };
    const QList<ds::DataSet*> dataSets = bo->findChildren<ds::DataSet*>(QString(), Qt::FindDirectChildrenOnly);
    for (QObject* c : bo->children()) {
        if (auto* q = qobject_cast<TQivQuery*>(c)) {
            // The client dataset this query feeds, through its provider.
            ds::DataSet* fed = nullptr;
            // The loop does not stop at a match, so if one query feeds several datasets the last
            // one is kept. The rows of that dataset go to the grid; with no match the grid stays
            // empty.
            for (ds::DataSet* d : dataSets)
                if (d != q && queryBehind(d) == q)
                    fed = d;
            node(q->objectName() + QStringLiteral(": SQL"), q->SQL().join(QLatin1Char('\n')), kQuery, fed);
        } else if (auto* cds = qobject_cast<TQivClientDataSet*>(c)) {
            node(cds->objectName() + QStringLiteral(": SQL"), cds->_SQL().join(QLatin1Char('\n')), kQuery, cds);
        } else if (auto* sp = qobject_cast<db::StoredProc*>(c)) {
            // For a procedure the name is stored and not its text. NodeText looks it up when
            // needed, so an unknown procedure does not stop the tree from being filled.
            node(sp->objectName() + QStringLiteral(": SP"), sp->procedureName(), kProcedure, nullptr);
        } else if (auto* cmd = qobject_cast<db::Command*>(c)) {
            node(cmd->objectName() + QStringLiteral(": Command"), cmd->sql(), kCommand, nullptr);
        }
    }
}

QString TFFHelpMessage::NodeText(const QTreeWidgetItem* node)
{
    const int kind = node->data(0, KindRole).toInt();
    const QString sql = node->data(0, SqlRole).toString();
    // A procedure node is turned into its parameter list, which can raise an error; other nodes
    // already hold their text.
    return kind == kProcedure ? ProcedureHelpText(sql) : sql;
}

void TFFHelpMessage::TreeListDBSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = TreeListDB->selectedItems();
    QTreeWidgetItem* node = selected.isEmpty() ? nullptr : selected.first();
    // With no selection, or with a heading selected, both the text and the grid are emptied, so
    // nothing of the former node remains.
    if (!node || node->data(0, KindRole).toInt() == kNone) {
        SynEditCommand->clear();
        DataSource2->setDataSet(nullptr);
        return;
    }
    try {
        SynEditCommand->setPlainText(NodeText(node));
    } catch (const EQivException& e) {
        // The message takes the place of the text, marked as an SQL comment. The grid is set after
        // this in either case.
        SynEditCommand->setPlainText(QStringLiteral("-- ") + e.message());
    }
    DataSource2->setDataSet(qobject_cast<ds::DataSet*>(node->data(0, DataSetRole).value<QObject*>()));
}

// Joins the texts of all nodes except headings into one script, in tree order: caption, blank
// line, text, blank line. It replaces what the text pane showed and leaves the grid alone.
void TFFHelpMessage::Button1Click()
{
    const QString gap = QStringLiteral("\n\n");
    QString script;
    for (int i = 0; i < TreeListDB->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = TreeListDB->topLevelItem(i);
        if (node->data(0, KindRole).toInt() == kNone)
            continue;
        QString text;
        // Caught for each node, so one unknown procedure leaves a comment line in the script and
        // the rest still follows.
        try {
            text = NodeText(node);
        } catch (const EQivException& e) {
            text = QStringLiteral("-- ") + e.message();
        }
        script += node->text(0) + gap + text + gap;
    }
    SynEditCommand->setPlainText(script);
}

// ------------------------------------------------------------------ TFFHelpField, TFFHelpGrid

TFFHelpField::TFFHelpField(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFHelpField"));
    setWindowTitle(QStringLiteral("Informatii camp"));
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    lbCamp = linkLabel(this, "lbCamp");
    lbSursa = linkLabel(this, "lbSursa");
    top->addRow(QStringLiteral("Denumire"), lbCamp);
    top->addRow(QStringLiteral("Sursa"), lbSursa);
    layout->addLayout(top);
    pnlLookup = new QWidget(this);
    pnlLookup->setObjectName(QStringLiteral("pnlLookup"));
    auto* lookup = new QFormLayout(pnlLookup);
    lbLookup = linkLabel(pnlLookup, "lbLookup");
    lbVizualizat = linkLabel(pnlLookup, "lbVizualizat");
    lbAsignator = linkLabel(pnlLookup, "lbAsignator");
    lbAsignat = linkLabel(pnlLookup, "lbAsignat");
    lookup->addRow(QStringLiteral("Sursa lookup"), lbLookup);
    lookup->addRow(QStringLiteral("Camp vizualizat"), lbVizualizat);
    lookup->addRow(QStringLiteral("Camp asignator"), lbAsignator);
    lookup->addRow(QStringLiteral("Camp asignat"), lbAsignat);
    layout->addWidget(pnlLookup);
    MemoSQL = new QPlainTextEdit(this);
    MemoSQL->setObjectName(QStringLiteral("MemoSQL"));
    MemoSQL->setReadOnly(true);
    layout->addWidget(MemoSQL, 1);
    // The links read m_source and m_lookup at the time of the click, so they follow whatever Show
    // or setLookup stored last.
    connect(lbSursa, &QPushButton::clicked, this, [this] { ShowSQL(m_source); });
    connect(lbAsignator, &QPushButton::clicked, this, [this] { ShowSQL(m_source); });
    connect(lbLookup, &QPushButton::clicked, this, [this] { ShowSQL(m_lookup); });
}

// Fills the labels but does not open the window; the caller does that with RunModal. The source
// label names the dataset the control shows, while m_source is the one whose SQL is read. The SQL
// box stays empty until a link is clicked.
void TFFHelpField::Show(const THelpButtons& entry)
{
    lbCamp->setText(entry.DataField);
    lbSursa->setText(entry.Source ? entry.Source->objectName() : QString());
    m_source = entry.SqlSource;
    setLookup(entry.Lookup, entry.ShownField, entry.KeyField, entry.AssignedField);
}

void TFFHelpField::setLookup(ds::DataSet* lookup, const QString& shown, const QString& key, const QString& assigned)
{
    m_lookup = lookup;
    // The panel as a whole is hidden when there is no lookup.
    pnlLookup->setVisible(lookup != nullptr);
    lbLookup->setText(lookup ? lookup->objectName() : QString());
    lbVizualizat->setText(shown);
    lbAsignator->setText(key);
    lbAsignat->setText(assigned);
}

void TFFHelpField::ShowSQL(const ds::DataSet* dataSet)
{
    MemoSQL->setPlainText(DataSetSQLText(dataSet));
    MemoSQL->moveCursor(QTextCursor::Start);
}

TFFHelpGrid::TFFHelpGrid(QWidget* parent) : TFFHelpField(parent)
{
    setObjectName(QStringLiteral("FFHelpGrid"));
    lbxFields = new QListWidget(this);
    lbxFields->setObjectName(QStringLiteral("lbxFields"));
    // The cast relies on the base constructor having made a QVBoxLayout, so the two must change
    // together. Index 0 puts the list above the field labels.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, lbxFields);
    // Follows the current row, so moving with the keyboard works like a click.
    connect(lbxFields, &QListWidget::currentRowChanged, this, [this] { lbxFieldsClick(); });
}

void TFFHelpGrid::ShowGrid(const THelpButtons& entry)
{
    // A grid's entry names no field and no lookup, so the labels start empty and the lookup panel
    // hidden until a column is picked.
    Show(entry);
    m_grid = qobject_cast<wdg::DBGrid*>(entry.Control.data());
    m_columns.clear();
    lbxFields->clear();
    if (!m_grid)
        return;
    const QHeaderView* h = m_grid->horizontalHeader();
    // Goes through the header in screen order, so the list matches what the user sees after
    // columns were dragged.
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (l < 0 || l >= m_grid->columns().count() || h->isSectionHidden(l) || !m_grid->columns().at(l)->visible())
            continue;
        // Maps the list row to the column, so it must grow in step with the list. With columns A,
        // B, C shown as C, A and B hidden it holds 2, 0, and row 0 leads to column 2.
        m_columns << l;
        // A title with several levels is put on one line: "Address|City" becomes "Address City".
        lbxFields->addItem(m_grid->columns().at(l)->title().split(QLatin1Char('|')).join(QLatin1Char(' ')));
    }
}

void TFFHelpGrid::lbxFieldsClick()
{
    const int i = lbxFields->currentRow();
    // Clearing the list reports row -1, which ends here.
    if (!m_grid || i < 0 || i >= m_columns.size())
        return;
    const wdg::GridColumn* c = m_grid->columns().at(m_columns[i]);
    lbCamp->setText(c->fieldName());
    // A lookup set on the column comes before one defined on its field. In the first case the
    // column's own field is the assigned one, in the second the field's key fields are.
    if (c->lookupDataSet()) {
        setLookup(c->lookupDataSet(), c->lookupResultField(), c->lookupKeyField(), c->fieldName());
    } else if (const ds::Field* f = c->field(); f && f->lookupDataSet()) {
        setLookup(f->lookupDataSet(), f->lookupResultField(), f->lookupKeyFields(), f->keyFields());
    }
}

} // namespace pv

#include "moc_FormHelp.cpp"
