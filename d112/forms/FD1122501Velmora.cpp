/*
 * Runs the declaration screen: a list view, a document view with twelve pages, and a panel for
 * checks and generation. The constructor makes the actions, the empty page control and the panel;
 * the pages themselves are built in FormCreate from a description trimmed to the fields of the
 * form's version. Page changes by the user pass through pgcDetailChange, while changes made by the
 * code are kept out of it by the m_settingPage flag. Whether a person is open is read from the
 * label with his name, and InsuredView follows it, so the order of hiding the label and refreshing
 * the pages matters. Checks, files and saving are handed to the business object, which may be
 * absent.
 */
#include "d112/forms/FD1122501Velmora.h"
#include "d112/D112Questions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

#include "d112/BOD1122501Velmora.h"
#include "d112/D112Catalogue.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/PageBuilder.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

using d112::D112Page;

namespace {

int pageIndex(D112Page p) { return static_cast<int>(p); }

// Clears the PIN box when the run it was typed for is over, whatever its end.
struct PinWiper {
    // May be null, in which case nothing is cleared.
    QLineEdit* box;
    ~PinWiper()
    {
        if (box)
            box->clear();
    }
};

} // namespace

TFFD1122501Velmora::TFFD1122501Velmora(QObject* owner) : TFFD1122501Velmora(owner, d112::D112CurrentVersion()) {}

// The actions come first, because the toolbar and the generation panel look them up or use them
// here. The pages have to wait for FormCreate: their data sources come from the business object.
TFFD1122501Velmora::TFFD1122501Velmora(QObject* owner, const d112::D112Version& version)
    : TFFMasterDetail(owner), m_form(version)
{
    setObjectName(QStringLiteral("FFD1122501Velmora"));

    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    // Makes an action and files it under its lower-case name. Action() lowers the name it is asked
    // for too, so lookups ignore case.
    auto add = [&](const char* name, const QString& caption) {
        QAction* a = makeAction(list, QString::fromLatin1(name), caption);
        a->setProperty("Category", QStringLiteral("D112"));
        m_actions.insert(QString::fromLatin1(name).toLower(), a);
        return a;
    };
    QAction* import = add("acImportFisiere", QStringLiteral("Import date declaratie"));
    QAction* del = add("acStergeDeclaratie", QStringLiteral("Sterge Declaratie"));
    QAction* copy = add("acCopiazaDeclaratie", QStringLiteral("Creeaza duplicat Declaratie"));
    add("acVerificareInterna", QStringLiteral("Validare inregistrari (interna)"));
    add("acVerificareDUK", QStringLiteral("Validare folosind DUK Integrator"));
    add("acGenereazaDeclaratie", QStringLiteral("Genereaza declaratie"));
    // Has no caption, as it is triggered by the two radio buttons of the generation panel.
    add("acTipGenerare", QString());
    add("acDeschideDUK", QStringLiteral("Deschide DUK"));
    add("acTiparesteAnexa11", QStringLiteral("Tipareste Anexa 1.1"));
    add("acSectiuniAsigurat", QStringLiteral("Vezi sectiuni asigurat"));
    add("acConcediiMedicale", QStringLiteral("Concedii medicale"));
    // Shortcuts of the insured sections: present for the menus, without effect.
    for (const auto& [name, caption] : {std::pair{"acSectiuneA", "Sectiune A"}, std::pair{"acSectiuneB", "Sectiune B"},
             std::pair{"acSectiuneD", "Sectiune D (CM)"}, std::pair{"acSectiuneE", "Sectiune E - Venituri"}})
        add(name, QString::fromLatin1(caption))->setEnabled(false);

    ToolBar2()->addAction(import);
    ToolBar2()->addSeparator();
    ToolBar2()->addAction(del);
    ToolBar2()->addAction(copy);
    // The form of 2019-04..06 knew the duplicate as acFaDuplicat (rights and
    // saved layouts name it so); the form of 2019-01..03 had none, its
    // toolbar ends with the delete.
    if (copy->objectName().compare(m_form.copyActionName, Qt::CaseInsensitive) != 0) {
        // Only the object's name changes; the map then holds the action under both names. Lookups
        // of acCopiazaDeclaratie elsewhere in this class keep working for the forms that rename
        // it.
        copy->setObjectName(m_form.copyActionName);
        m_actions.insert(m_form.copyActionName.toLower(), copy);
    }
    // The action itself stays in the map even here, since ActionList1Update looks it up and keeps
    // it disabled and hidden.
    if (!m_form.copyDeclaration)
        ToolBar2()->removeAction(copy);

    // The document page: the person's name above the section pages; the
    // base's lines and their toolbar are not used.
    pnlDetailGrid()->hide();
    pnlDetailGrid()->setEnabled(false);
    ToolBar3()->hide();
    ToolBar3()->setEnabled(false);
    // The cast needs the base to lay out pnlDetail vertically. The label is added before the page
    // control and so stands above it.
    auto* detail = static_cast<QVBoxLayout*>(pnlDetail()->layout());
    m_lbAsigurat = new QLabel(pnlDetail());
    m_lbAsigurat->setObjectName(QStringLiteral("lbAsigurat"));
    QFont bold = m_lbAsigurat->font();
    bold.setBold(true);
    m_lbAsigurat->setFont(bold);
    // Hidden means that no person is open. Several methods read this state back with isHidden.
    m_lbAsigurat->hide();
    detail->addWidget(m_lbAsigurat);
    m_pgcDetail = new wdg::PageControl(pnlDetail());
    m_pgcDetail->setObjectName(QStringLiteral("pgcDetail"));
    detail->addWidget(m_pgcDetail, 1);
    // Only changes made by the user reach the handler. Without the flag, building or rearranging
    // the tabs would start the save of a person in the middle of the work.
    connect(m_pgcDetail, &wdg::PageControl::pageChanged, this, [this] {
        if (!m_settingPage)
            RunShowingErrors([this] { pgcDetailChange(); });
    });
    // Made before the page that will hold it exists; buildPages moves it to its place.
    m_pnlGenerare = buildGenerationPanel(this);
    LoadClassResource(this, &staticMetaObject);
}

// Gives nullptr when there is no business object or it is of another class, which is why callers
// test the result.
TFBOD1122501Velmora* TFFD1122501Velmora::BOD112() const { return qobject_cast<TFBOD1122501Velmora*>(BO); }

QString TFFD1122501Velmora::PageDescriptionName() const { return m_form.pages; }

// Gives nullptr for a name that was not added in the constructor.
QAction* TFFD1122501Velmora::Action(const QString& name) const { return m_actions.value(name.toLower()); }

// The enum value serves as the tab index, so this holds only once the pages are built.
QWidget* TFFD1122501Velmora::Page(D112Page page) const { return m_pgcDetail->page(pageIndex(page)); }

QWidget* TFFD1122501Velmora::buildGenerationPanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("pnlGenerare"));
    panel->hide();
    auto* rows = new QVBoxLayout(panel);
    auto* buttons = new QHBoxLayout;
    for (const char* name :
        {"acVerificareInterna", "acVerificareDUK", "acGenereazaDeclaratie", "acTiparesteAnexa11", "acDeschideDUK"}) {
        QAction* a = Action(QString::fromLatin1(name));
        auto* b = new QPushButton(a->text(), panel);
        // The leading "ac" is dropped: acDeschideDUK becomes btnDeschideDUK.
        b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(name).mid(2));
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        // The button follows its action's enabled state from each change on. Its text is taken
        // once, above.
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    rows->addLayout(buttons);

    auto* kind = new QHBoxLayout;
    m_rbPdf = new QRadioButton(QStringLiteral("Pentru PDF inteligent"), panel);
    m_rbPdf->setObjectName(QStringLiteral("rbPDF"));
    m_rbDuk = new QRadioButton(QStringLiteral("Pentru DUK Integrator"), panel);
    m_rbDuk->setObjectName(QStringLiteral("rbDUK"));
    m_cbSemnat = new QCheckBox(QStringLiteral("Semnat"), panel);
    m_cbSemnat->setObjectName(QStringLiteral("cbSemnat"));
    // Passed to the lambdas below by pointer, so the action has to exist before the panel is
    // built.
    QAction* tip = Action(QStringLiteral("acTipGenerare"));
    for (QRadioButton* rb : {m_rbPdf, m_rbDuk})
        connect(rb, &QRadioButton::toggled, tip, [tip](bool on) {
            // A switch toggles both radio buttons, one off and one on. Reacting to the one that
            // goes on triggers the action once.
            if (on)
                tip->trigger();
        });
    kind->addWidget(m_rbPdf);
    kind->addWidget(m_rbDuk);
    kind->addWidget(m_cbSemnat);

    m_gbSmartCard = new QGroupBox(panel);
    m_gbSmartCard->setObjectName(QStringLiteral("gbSmartCard"));
    auto* card = new QHBoxLayout(m_gbSmartCard);
    card->addWidget(new QLabel(QStringLiteral("Selectati tipul de smart card (TOKEN)"), m_gbSmartCard));
    m_cbTipCard = new QComboBox(m_gbSmartCard);
    m_cbTipCard->setObjectName(QStringLiteral("cbTipCard"));
    m_cbTipCard->addItems(d112::SmartCardTypes());
    card->addWidget(m_cbTipCard);
    card->addWidget(new QLabel(QStringLiteral("PIN"), m_gbSmartCard));
    m_edPin = new QLineEdit(m_gbSmartCard);
    m_edPin->setObjectName(QStringLiteral("edPIN"));
    // The PIN shows as "*" and is neither saved with the layouts nor offered
    // to the clipboard or input history.
    m_edPin->setEchoMode(QLineEdit::Password);
    m_edPin->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_edPin->setContextMenuPolicy(Qt::NoContextMenu);
    card->addWidget(m_edPin);
    // The panel works the same with any right on the declaration: the
    // rights switching leaves its boxes alone.
    m_edPin->setProperty("tag", KeepOwnStateTag);
    m_cbTipCard->setProperty("tag", KeepOwnStateTag);
    kind->addWidget(m_gbSmartCard);
    kind->addStretch(1);
    rows->addLayout(kind);
    return panel;
}

wdg::DataSource* TFFD1122501Velmora::sourceOf(const QString& dataSet)
{
    // Keeps one data source for each dataset, whatever the case of the name, so that controls on
    // the same dataset share it. A dataset that is not found is not remembered and is looked up
    // again next time.
    const QString key = dataSet.toLower();
    if (wdg::DataSource* s = m_sources.value(key))
        return s;
    auto* d = BO ? BO->Component<ds::DataSet>(dataSet) : nullptr;
    if (!d)
        return nullptr;
    auto* s = new wdg::DataSource(d, this);
    s->setObjectName(QStringLiteral("ds") + dataSet);
    m_sources.insert(key, s);
    return s;
}

void TFFD1122501Velmora::buildPages()
{
    if (m_pagesBuilt)
        return;
    // Set before the work starts, so a build that throws is not repeated over the tabs already
    // added.
    m_pagesBuilt = true;
    PageDescription description = d112::LoadD112Pages(PageDescriptionName());
    // Editors of fields the version's form has not are absent.
    if (TFBOD1122501Velmora* bo = BOD112())
        KeepToFieldSet(description, [bo](const QString& dataSet, const QString& field) {
            // The catalogue decides first, both for whole datasets and for fields.
            if (d112::LacksInVersion(bo->CatalogueVersion(), dataSet, field))
                return true;
            // The lookups that only some versions' resources declare.
            ds::DataSet* d = bo->DataSet(dataSet);
            // A field absent from the dataset is taken off the page only when it is known to vary
            // between versions. Any other absent field stays in the description.
            return d && !field.isEmpty() && !d->findField(field) && d112::IsVersionPartField(dataSet, field);
        });
    // The builder knows nothing of this form; it reaches data sources, actions, marks and the
    // generation panel through these callbacks.
    PageBuildContext ctx;
    ctx.source = [this](const QString& name) { return sourceOf(name); };
    ctx.action = [this](const QString& name) { return Action(name); };
    // The catalogue's read-only and information marks of the object's
    // version hold on every page that shows the field.
    const QString version = BOD112() ? BOD112()->CatalogueVersion() : QString();
    // Held by shared pointer, so copies of the callback work on one cache and a dataset's
    // description is fetched from the catalogue once.
    auto known = std::make_shared<QHash<QString, d112::CatalogueDataSet>>();
    ctx.fieldMarks = [version, known](const QString& dataSet, const QString& field) {
        const d112::D112Catalogue& catalogue = d112::D112Catalogue::instance();
        const QString key = dataSet.toLower();
        if (!known->contains(key)) {
            // Without a version, or for a dataset the catalogue does not have, there are no marks,
            // and nothing is put in the cache.
            if (version.isEmpty() || !catalogue.hasDataSet(version, dataSet))
                return QString();
            known->insert(key, catalogue.dataSet(version, dataSet));
        }
        const d112::CatalogueField* f = known->value(key).field(field);
        if (!f)
            return QString();
        // A field with both marks gives "ro i", and one with neither gives an empty text.
        QStringList marks;
        if (f->readOnly)
            marks << QStringLiteral("ro");
        if (f->info)
            marks << QStringLiteral("i");
        return marks.join(QLatin1Char(' '));
    };
    // Answers for the generation panel alone; nullptr tells that the name is not one of this
    // form's.
    ctx.placeholder = [this](const QString& name, QWidget* parent) -> QWidget* {
        if (name.compare(QLatin1String("pnlGenerare"), Qt::CaseInsensitive) != 0)
            return nullptr;
        m_pnlGenerare->setParent(parent);
        // Needed after the move, because setParent leaves a widget hidden.
        m_pnlGenerare->show();
        return m_pnlGenerare;
    };
    // Adding tabs can change the current page, which must not run the page handler while the
    // screen is half built.
    m_settingPage = true;
    for (const PageNode& page : description.pages) {
        QWidget* w = BuildPage(page, m_pgcDetail, ctx);
        m_pgcDetail->addTab(w, page.attr(QStringLiteral("caption")));
    }
    m_settingPage = false;
    // Tabs are reached by the values of D112Page throughout this class, so a page too few or too
    // many would shift or break those indexes. For the same reason the description has to list its
    // pages in the order of the enum.
    if (m_pgcDetail->count() != d112::D112PageCount)
        throw ResourceError(d112::D112PagesPath(PageDescriptionName()), 0, PageDescriptionName(),
            QStringLiteral("the screen needs its %1 pages").arg(d112::D112PageCount));
    // The messages lead to their fields; the insured list opens the person.
    for (const char* name : {"grdErori", "grdEAsigurat"}) {
        // A description may leave out either grid; its connection is then simply not made.
        auto* grid = m_pgcDetail->findChild<wdg::DBGrid*>(QString::fromLatin1(name));
        if (grid)
            connect(grid, &wdg::DBGrid::cellActivated, this,
                [this, grid] { RunShowingErrors([this, grid] { NavigateToError(grid->dataSet()); }); });
    }
    // The check's messages are read whole: each row wraps to its text.
    if (auto* errors = m_pgcDetail->findChild<wdg::DBGrid*>(QStringLiteral("grdErori"))) {
        errors->setWordWrap(true);
        errors->setTextElideMode(Qt::ElideNone);
        if (QAbstractItemModel* model = errors->model()) {
            // Row heights do not follow the wrapped text by themselves, so they are measured again
            // after a reset, an insertion or a change of data.
            const auto fit = [errors] { errors->resizeRowsToContents(); };
            connect(model, &QAbstractItemModel::modelReset, errors, fit);
            connect(model, &QAbstractItemModel::rowsInserted, errors, fit);
            connect(model, &QAbstractItemModel::dataChanged, errors, fit);
        }
    }
    // Opening a row of the list goes through the action, the same way as its menu or button would.
    if (auto* list = m_pgcDetail->findChild<wdg::DBGrid*>(QStringLiteral("grdAsigurati")))
        connect(list, &wdg::DBGrid::cellActivated, Action(QStringLiteral("acSectiuniAsigurat")), &QAction::trigger);
    // The controls made here get what the base gives the form's own.
    HookDataControls();
    HookGrids();
    try {
        LoadGridLayouts();
    } catch (...) {
        // A saved layout never stops a form.
    }
}

// The base goes first, then the pages are built, since the calls after that address tabs by index.
// Mode 1 names no active page, so the first page chosen here stays current.
void TFFD1122501Velmora::FormCreate()
{
    TFFMasterDetail::FormCreate();
    buildPages();
    SetActivePage(D112Page::Declaratie);
    VizControlSectiuniAsigurat(1);
    InsuredView = false;
    // The actions the screen never offers are hidden from the start, not
    // only from the first periodic update on.
    for (QAction* a : {acNewMaster(), acForward(), acbackward()}) {
        // New is disabled outright; the other two keep the enabled state they had and are only
        // hidden.
        a->setEnabled(a != acNewMaster() && a->isEnabled());
        a->setVisible(false);
    }
}

bool TFFD1122501Velmora::CanAddMaster() { return false; }

void TFFD1122501Velmora::ActionList1Update()
{
    // The base sets its states first and the lines below override them. In the other order the
    // base could bring back what this screen withholds.
    TFFMasterDetail::ActionList1Update();
    // A declaration comes from the payroll import or a duplicate, never
    // from an empty one; its lines are the section pages.
    acNewMaster()->setEnabled(false);
    acNewMaster()->setVisible(false);
    acAddDetail()->setEnabled(false);
    acForward()->setVisible(false);
    acbackward()->setVisible(false);
    // Importing, deleting and duplicating act on the list, never on the
    // declaration open in the document view.
    for (const char* name : {"acImportFisiere", "acStergeDeclaratie", "acCopiazaDeclaratie"}) {
        QAction* a = Action(QString::fromLatin1(name));
        a->setEnabled(!InDetailView);
        a->setVisible(!InDetailView);
    }
    // The version's own rule for the duplicate: absent from a form without
    // the copy, or offered in both views.
    QAction* copy = Action(QStringLiteral("acCopiazaDeclaratie"));
    // Overrides what the loop above set for the duplicate. A form that has the copy and does not
    // offer it in the document view keeps the loop's result: available in the list only.
    if (!m_form.copyDeclaration) {
        copy->setEnabled(false);
        copy->setVisible(false);
    } else if (m_form.duplicateInDocumentView) {
        copy->setEnabled(true);
        copy->setVisible(true);
    }
}

// --- pages

void TFFD1122501Velmora::SetActivePage(D112Page page)
{
    // The old value is put back at the end instead of false, so a call made while the flag is
    // already set does not end the outer guard.
    const bool was = m_settingPage;
    m_settingPage = true;
    // The tab is shown before it is selected, so the page can be reached even when the visibility
    // rules had hidden it.
    m_pgcDetail->setTabVisible(pageIndex(page), true);
    m_pgcDetail->setCurrentIndex(pageIndex(page));
    m_settingPage = was;
}

void TFFD1122501Velmora::VizControlSectiuniAsigurat(int Mode)
{
    // Each rearranging of the tabs returns the panel to the PDF kind. The handler is called
    // directly as well, because a radio button that is already checked sends no signal; the
    // signing controls are thus hidden and the PIN cleared in either case.
    m_rbPdf->setChecked(true);
    acTipGenerareExecute();
    TFBOD1122501Velmora* bo = BOD112();
    ds::DataSet* asig = bo ? bo->Component<ds::DataSet>(QStringLiteral("Asig")) : nullptr;
    // Without a person both section values stay null and count as 0, so the insured view then
    // shows section A under an empty name.
    const bool hasPerson = asig && asig->isActive() && !asig->isEmpty();
    const QVariant eSecAB = hasPerson ? asig->fieldByName(QStringLiteral("eSecAB"))->value() : QVariant();
    const QVariant eSecD = hasPerson ? asig->fieldByName(QStringLiteral("eSecD"))->value() : QVariant();
    const d112::PageVisibility v = d112::InsuredPageVisibility(Mode, eSecAB, eSecD, m_form.sectionC);

    const bool was = m_settingPage;
    m_settingPage = true;
    // Opening the insured view puts the person's name on the label and on his tab. Mode 1 does not
    // hide the label; callers do that themselves, after this method.
    if (Mode != 1) {
        QString name;
        if (hasPerson)
            name = asig->fieldByName(QStringLiteral("numeAsig"))->asString() + QLatin1Char(' ')
                + asig->fieldByName(QStringLiteral("prenAsig"))->asString();
        m_lbAsigurat->setText(name);
        m_lbAsigurat->show();
        m_pgcDetail->setTabText(pageIndex(D112Page::Asigurat), name);
    }
    // The page to stay on is shown first, so hiding the others never lands
    // on a page about to be hidden.
    if (v.active >= 0) {
        m_pgcDetail->setTabVisible(v.active, true);
        m_pgcDetail->setCurrentIndex(v.active);
    } else if (!v.visible[m_pgcDetail->currentIndex() < 0 ? 0 : m_pgcDetail->currentIndex()]) {
        // Reached when the current page is about to be hidden and no active one was named. Going
        // back to mode 1 from section A, for example, lands on page 0, the first that is visible.
        for (int i = 0; i < d112::D112PageCount; ++i)
            if (v.visible[i]) {
                m_pgcDetail->setTabVisible(i, true);
                m_pgcDetail->setCurrentIndex(i);
                break;
            }
    }
    for (int i = 0; i < d112::D112PageCount; ++i)
        m_pgcDetail->setTabVisible(i, v.visible[i]);
    m_settingPage = was;

    // The mode is passed on so that the data of the sections is reopened for the view just
    // arranged.
    if (bo)
        bo->ReopenInsuredSections(Mode);
    // isHidden reports whether the label itself was hidden, not whether it is on screen. The
    // answer is therefore right even while the form or its document view is not shown.
    InsuredView = !m_lbAsigurat->isHidden();
}

bool TFFD1122501Velmora::onInsuredPage() const
{
    // The person's own page is 5 and his sections start at 7. The messages page, 6, lies between
    // them and does not count.
    const int i = m_pgcDetail->currentIndex();
    return i == pageIndex(D112Page::Asigurat) || i >= pageIndex(D112Page::AsiguratiSectiuneA);
}

void TFFD1122501Velmora::pgcDetailChange()
{
    // Going to the list closes the person's view; moving between other pages only brings
    // InsuredView in line with the label.
    const bool onList = m_pgcDetail->currentIndex() == pageIndex(D112Page::Asigurati);
    if (onList) {
        VizControlSectiuniAsigurat(1);
        // Has to follow the call above, which sets InsuredView from the label. Hidden earlier, the
        // label would turn InsuredView false and the save below would be skipped.
        m_lbAsigurat->hide();
    }
    if (onList && InsuredView) {
        // Coming back from the person's pages: his changes are saved (after
        // the question) and the list shows what the database holds.
        InsuredView = false;
        if (TFBOD1122501Velmora* bo = BOD112()) {
            // The save comes before the refresh, so that the rows read again already hold the
            // person's changes.
            bo->SaveInsuredPerson();
            // The forms of 2019-01..06 keep the list as it is.
            if (auto* asig = bo->Component<ds::DataSet>(QStringLiteral("Asig"));
                asig && asig->isActive() && !m_form.olderInsuredRules)
                asig->refresh();
        }
    }
    InsuredView = !m_lbAsigurat->isHidden();
}

void TFFD1122501Velmora::afterViewSwitch()
{
    // The first tab carries the name of the declaration's master row; with no row it keeps its
    // present text.
    if (TFBOD1122501Velmora* bo = BOD112())
        if (ds::DataSet* m = bo->Master(); m && m->isActive() && !m->isEmpty())
            m_pgcDetail->setTabText(pageIndex(D112Page::Declaratie), m->fieldByName(QStringLiteral("den"))->asString());
    // The call leaves InsuredView true if a person was open, because the label still shows at that
    // moment. That is why the label is hidden and the flag cleared afterwards. No person is saved
    // on this path, as the page handler does not run.
    VizControlSectiuniAsigurat(1);
    SetActivePage(D112Page::Declaratie);
    m_lbAsigurat->hide();
    InsuredView = false;
}

void TFFD1122501Velmora::NavigateToError(ds::DataSet* Messages)
{
    // An activated grid without a message row leads nowhere.
    if (!Messages || !Messages->isActive() || Messages->isEmpty())
        return;
    // A null IdAngajat marks a message of the employer; any other value names the person to look
    // for in the list.
    const QVariant person = Messages->fieldByName(QStringLiteral("IdAngajat"))->value();
    const d112::ErrorTarget t =
        d112::ErrorRowTarget(!person.isNull(), Messages->fieldByName(QStringLiteral("Mesaj1"))->asString(),
            Messages->fieldByName(QStringLiteral("Mesaj2"))->asString());
    if (!t.insured) {
        SetActivePage(t.page);
        return;
    }
    // The list is positioned first, because opening the insured view reads the section values and
    // the name from the current row.
    if (TFBOD1122501Velmora* bo = BOD112())
        if (auto* asig = bo->Component<ds::DataSet>(QStringLiteral("Asig")); asig && asig->isActive())
            asig->locate(
                QStringLiteral("IdAsigurat"), person, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
    SetActivePage(D112Page::Asigurati);
    // The insured view picks its own active page, so the target is activated after it. With a
    // person in section A and a message on section E, page 7 is made active first and page 11
    // replaces it.
    if (t.showInsuredSections) {
        VizControlSectiuniAsigurat(2);
        SetActivePage(t.page);
    }
    InsuredView = !m_lbAsigurat->isHidden();
}

// --- handlers

void TFFD1122501Velmora::acMasterDetailExecute()
{
    // The base switches between list and document; afterwards the pages start again from the first
    // one with no person open.
    TFFMasterDetail::acMasterDetailExecute();
    afterViewSwitch();
}

void TFFD1122501Velmora::acSalveazaExecute()
{
    // On a person's page his data is saved and the declaration marked as modified before the
    // base's save runs. On the other pages the base's save is enough.
    if (InDetailView && onInsuredPage()) {
        TFBOD1122501Velmora* bo = BOD112();
        if (bo) {
            bo->SaveInsuredPerson();
            bo->MarkModified();
        }
        // Arranges the tabs again from the current row, since an edit of eSecAB or eSecD changes
        // which sections apply. The last section that applies becomes the active page.
        VizControlSectiuniAsigurat(2);
    }
    TFFMasterDetail::acSalveazaExecute();
}

void TFFD1122501Velmora::acImportFisiereExecute()
{
    // The dialog is found by its class name, so this screen needs no header of it. The last text
    // is the message for a program where that class is not registered.
    auto* dialog = CreateByClassName<TFFBaseForm>(
        QStringLiteral("TFFImportD112CSV"), this, QStringLiteral("Importul datelor declaratiei nu este instalat."));
    FormPtr<TFFBaseForm> holder(dialog);
    RunModal(*dialog);
    // Releases the dialog as soon as it has closed, before the form's own widgets are touched.
    holder.reset();
    m_lbAsigurat->hide();
    m_lbAsigurat->setEnabled(false);
}

void TFFD1122501Velmora::acStergeDeclaratieExecute()
{
    TFBOD1122501Velmora* bo = BOD112();
    // With no declaration under the cursor there is nothing to ask about or delete.
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    ds::DataSet* m = bo->Master();
    // Deleting removes every section and person of the declaration at once:
    // it is asked first.
    const QString question = QStringLiteral("Stergeti declaratia %1 pe luna %2/%3?")
                                 .arg(m->fieldByName(QStringLiteral("den"))->asString())
                                 .arg(m->fieldByName(QStringLiteral("Luna"))->asInteger(), 2, 10, QLatin1Char('0'))
                                 .arg(m->fieldByName(QStringLiteral("An"))->asInteger());
    // The month is padded to two digits, so Luna 3 and An 2019 read 03/2019 in the question. Any
    // answer but Yes leaves the declaration as it is.
    if (ShowMessage(question, MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        return;
    bo->DeleteDeclaration();
}

void TFFD1122501Velmora::acCopiazaDeclaratieExecute()
{
    if (TFBOD1122501Velmora* bo = BOD112())
        bo->CopyDeclaration();
}

// The same duplicate, under the name the copy action takes in the forms that rename it.
void TFFD1122501Velmora::acFaDuplicatExecute() { acCopiazaDeclaratieExecute(); }

void TFFD1122501Velmora::acVerificareInternaExecute()
{
    if (TFBOD1122501Velmora* bo = BOD112()) {
        // The checks fill the list of messages, which is read right after to tell an empty result
        // from a full one.
        bo->RunInternalChecks();
        // A check that found nothing says so: an empty list alone looks like
        // a check that did not run.
        if (bo->Erori()->isActive() && bo->Erori()->isEmpty())
            TranslatedMessageDlg(QStringLiteral("Nu sunt erori"), MessageKind::Information, MessageButtons::Ok);
    }
}

void TFFD1122501Velmora::acVerificareDUKExecute()
{
    if (TFBOD1122501Velmora* bo = BOD112()) {
        // The file has to be written before the validator can read it, and both calls are given
        // the same name.
        bo->GenerateXmlForDuk(QStringLiteral("DUK"));
        bo->ValidateWithDuk(QStringLiteral("DUK"));
    }
}

// None is the answer while neither radio button is checked; generation then does nothing.
d112::GenerationKind TFFD1122501Velmora::generationKind() const
{
    if (m_rbPdf->isChecked())
        return d112::GenerationKind::Pdf;
    if (m_rbDuk->isChecked())
        return d112::GenerationKind::Duk;
    return d112::GenerationKind::None;
}

void TFFD1122501Velmora::acGenereazaDeclaratieExecute()
{
    // Declared first so that its destructor covers each way out below: the early returns, a
    // refusal by the user and an exception. The request holds its own copy of the PIN for the run.
    PinWiper wipe{m_edPin};
    const d112::GenerationRequest r = d112::MakeGenerationRequest(
        generationKind(), m_cbSemnat->isChecked(), m_edPin->text(), m_cbTipCard->currentText());
    TFBOD1122501Velmora* bo = BOD112();
    if (!bo || r.kind == d112::GenerationKind::None)
        return;
    // The internal check first, as the settlement's save: a file with
    // errors is written only when the user agrees.
    ds::DataSet* errors = bo->Erori();
    // With no declaration row the checks are not run.
    if (bo->Master()->isActive() && !bo->Master()->isEmpty())
        bo->RunInternalChecks();
    if (errors->isActive() && !errors->isEmpty()) {
        // Moves to the first row, so that the text shown with the number of errors is that of the
        // first message.
        errors->first();
        if (!d112::ConfirmFileDespiteErrors(errors->recordCount(),
                                            errors->fieldByName(QStringLiteral("Mesaj1"))->asString()))
            return;
    }
    switch (r.kind) {
    case d112::GenerationKind::Pdf:
        bo->GenerateForPdf(QStringLiteral("PDF"));
        break;
    // The XML is written before the validator is started on it. Signing data goes along only if
    // the request says the run is signed; otherwise PIN and card type are empty.
    case d112::GenerationKind::Duk:
        bo->GenerateXmlForDuk(QStringLiteral("DUK"));
        bo->RunDukIntegrator(QString(), r.signedRun, r.pin, r.cardType);
        break;
    case d112::GenerationKind::None:
        break;
    }
}

void TFFD1122501Velmora::acTipGenerareExecute()
{
    const bool signing = d112::SigningControlsShown(generationKind());
    // The casts give the list one element type, as a check box and a group box pointer do not
    // share one by themselves.
    for (QWidget* w : {static_cast<QWidget*>(m_cbSemnat), static_cast<QWidget*>(m_gbSmartCard)}) {
        w->setEnabled(signing);
        w->setVisible(signing);
    }
    // A PIN typed for a signed run does not outlive a change to another kind.
    if (!signing)
        m_edPin->clear();
}

void TFFD1122501Velmora::acDeschideDUKExecute()
{
    // Starts the validator without a signed run, so no PIN or card type is passed.
    if (TFBOD1122501Velmora* bo = BOD112())
        bo->RunDukIntegrator(QStringLiteral("OpenDUK"), false, QString(), QString());
}

void TFFD1122501Velmora::acTiparesteAnexa11Execute()
{
    if (TFBOD1122501Velmora* bo = BOD112())
        bo->PrintAnnex11();
}

// Any mode other than 1 opens the insured view of the current person.
void TFFD1122501Velmora::acSectiuniAsiguratExecute() { VizControlSectiuniAsigurat(2); }

void TFFD1122501Velmora::acConcediiMedicaleExecute()
{
    // A new certificate: in the older forms when the certificates' page is
    // not shown yet (it is shown now); else when pressed away from section B
    // (section B shown first).
    bool startCertificate = false;
    if (m_form.newCertificateWhenPageHidden) {
        // Read before the last line of this method, which shows the tab. Pressing the action again
        // finds the page visible and adds no second certificate.
        startCertificate = !m_pgcDetail->isTabVisible(pageIndex(D112Page::AsiguratiSectiuneD));
    } else if (m_pgcDetail->currentIndex() != pageIndex(D112Page::AsiguratiSectiuneB)) {
        // In these forms a press from section B only moves on to section D. A press from any other
        // page, section D included, starts a new certificate.
        startCertificate = true;
        SetActivePage(D112Page::AsiguratiSectiuneB);
    }
    // A row is appended only to an open dataset; without one the page is still shown.
    if (startCertificate)
        if (TFBOD1122501Velmora* bo = BOD112())
            if (auto* d = bo->Component<ds::DataSet>(QStringLiteral("AsigD")); d && d->isActive())
                d->append();
    SetActivePage(D112Page::AsiguratiSectiuneD);
}

} // namespace pv

#include "moc_FD1122501Velmora.cpp"
