/*
 * Builds the screens of the returns and connects their buttons to the business objects that do the
 * work. Each form's constructor creates its named actions and loads its resource; FormCreate then
 * opens the header if needed and connects grids or signals to the object's datasets. An action's
 * handler fetches the typed object, calls it and tells the user the outcome through a message or
 * by opening the result. The D394 form can also hand its file to an external validator and read
 * the verdict from the error file that program leaves. Objects, forms and their kinds are
 * registered at the end.
 */
#include "ledger/returns/ReturnForms.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "d112/file/D112Programs.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/forms/FormHostServices.h"
#include "framework/forms/FrameworkFormsClasses.h"
#include "ledger/returns/BODeclaratia392.h"
#include "ledger/returns/BODeclaratia394.h"
#include "ledger/returns/BODeclaratieXdp.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace returnforms {

// Empty when there is no dictionary, so the paths built from it become relative ones.
QString programDir() { return FBODictionary() ? FBODictionary()->programDir() : QString(); }

// The handler runs inside RunShowingErrors, so the business methods can simply raise. The object
// name matters: FindAction looks the action up by it, and buttonFor derives the button's name from
// it.
QAction* returnAction(TFFBaseForm* form, const char* name, const QString& caption, std::function<void()> handler)
{
    auto* a = new QAction(caption, form);
    a->setObjectName(QLatin1String(name));
    form->SetActionHandler(a, [handler] { RunShowingErrors(handler); });
    return a;
}

QPushButton* buttonFor(QAction* a, QWidget* parent)
{
    // The caption is copied once, here; a later setText on the action does not reach the button.
    auto* b = new QPushButton(a->text(), parent);
    // The two-letter prefix is cut off: "acSalveazaXML" gives "btnSalveazaXML".
    b->setObjectName(QStringLiteral("btn") + a->objectName().mid(2));
    QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
    return b;
}

} // namespace returnforms

using namespace returnforms;

// Runs the validator on D394.xml in the validator's folder and judges the run by the .err.txt file
// written beside it. An undeletable old answer, a missing answer and an empty one all raise, so a
// returned verdict rests on text from this run.
D394Verdict RunD394Validator(const QString& programDir, bool createPdf, const d112::ValidatorSettings& settings)
{
    const QString folder = TFBODeclaratia394::ValidatorFolder(programDir);
    const QString file = QDir(folder).filePath(QStringLiteral("D394.xml"));
    const QString errorFile = file + QStringLiteral(".err.txt");
    // An answer left by an earlier run never passes for this run's.
    if (QFileInfo::exists(errorFile) && !QFile::remove(errorFile))
        RaiseError(QStringLiteral("Fisierul de erori al validarii anterioare nu poate fi sters: %1").arg(errorFile));
    // A validator that cannot be started raises here, as such.
    d112::runValidator(settings, {createPdf ? QStringLiteral("-p") : QStringLiteral("-v"), QStringLiteral("D394"), file});
    QFile f(errorFile);
    if (!f.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Validatorul nu a scris fisierul de erori %1").arg(errorFile));
    const QString text = QString::fromUtf8(f.readAll());
    QString first = text.section(QLatin1Char('\n'), 0, 0);
    // The carriage return is removed so that an answer of "ok" ended by CR LF still compares
    // equal.
    first.remove(QLatin1Char('\r'));
    if (text.isEmpty())
        RaiseError(QStringLiteral("Fisierul de erori %1 este gol").arg(errorFile));
    D394Verdict v;
    // Only a first line of exactly "ok" counts as valid; "OK" or "ok " does not. In the other case
    // the whole text is kept as the errors, not just its first line.
    v.valid = first == QLatin1String("ok");
    if (!v.valid)
        v.errors = text;
    // The path is composed whenever a PDF was asked for, also with an invalid verdict, so callers
    // look at `valid` before `pdf`.
    if (createPdf)
        v.pdf = QDir(folder).filePath(QStringLiteral("D394.pdf"));
    return v;
}

// --- D394

TFFDeclaratia394::TFFDeclaratia394(QObject* owner) : TFFMasterDetail(owner)
{
    // HeadPlaceholder finds these actions by name to make its buttons, so they must all exist by
    // the time it runs.
    returnAction(this, "acReaduceFacturi", QStringLiteral("Readuce facturi"), [this] { ReaduceFacturi(); });
    returnAction(this, "acSalveazaXML", QStringLiteral("Salveaza XML"), [this] { SalveazaXML(); });
    returnAction(this, "acTotalParteneri", QStringLiteral("Vezi total parteneri"), [this] {
        if (auto* bo = Declaratie())
            bo->ShowPartnerTotals();
    });
    returnAction(this, "acVeziNota", QStringLiteral("Nota"), [this] {
        if (auto* bo = Declaratie())
            bo->ShowLineNote();
    });
    returnAction(this, "acStergeLinie", QStringLiteral("Sterge"), [this] {
        if (auto* bo = Declaratie())
            bo->DeleteLine();
    });
    // The reload buttons of the side tables' tabs.
    const QList<QPair<const char*, std::function<void(TFBODeclaratia394*)>>> reloads = {
        {"acReciteSeriiUtilizate", [](TFBODeclaratia394* b) { b->ReloadUsedSeries(); }},
        {"acReciteSeriiAnulate", [](TFBODeclaratia394* b) { b->ReloadCancelledSeries(); }},
        {"acReciteAMEF", [](TFBODeclaratia394* b) { b->ReloadCashRegisterSales(); }},
        {"acReaduceAlteValori", [](TFBODeclaratia394* b) { b->ReloadOtherValues(); }},
        {"acReaduceTVA", [](TFBODeclaratia394* b) { b->ReloadVATValues(); }},
        {"acReaduceCoteTVA", [](TFBODeclaratia394* b) { b->ReloadVATRateValues(); }},
    };
    for (const auto& r : reloads) {
        // The function is copied into the handler because the `reloads` list is gone once the
        // constructor ends, while the action lives on with the form.
        const auto run = r.second;
        returnAction(this, r.first, QStringLiteral("Readuce valori"), [this, run] {
            if (auto* bo = Declaratie())
                run(bo);
        });
    }
    LoadClassResource(this, &staticMetaObject);
}

// Null when there is no object or it is of another class; the handlers test for that before they
// use it.
TFBODeclaratia394* TFFDeclaratia394::Declaratie() const { return qobject_cast<TFBODeclaratia394*>(BO); }

// Supplies the widgets for two named places of the header, the options box and the tab control,
// and leaves other names to the base class. The tab control calls back into this method to put the
// options box on its first page.
QWidget* TFFDeclaratia394::HeadPlaceholder(const QString& name, QWidget* parent)
{
    if (name == QLatin1String("pnlOptiuni")) {
        auto* box = new QWidget(parent);
        auto* l = new QHBoxLayout(box);
        rbDUK = new QRadioButton(QStringLiteral("DUK Integrator"), box);
        rbDUK->setObjectName(QStringLiteral("rbDUK"));
        rbPDF = new QRadioButton(QStringLiteral("PDF"), box);
        rbPDF->setObjectName(QStringLiteral("rbPDF"));
        chkValidare = new QCheckBox(QStringLiteral("Validare"), box);
        chkValidare->setObjectName(QStringLiteral("chkValidare"));
        chkCrearePDF = new QCheckBox(QStringLiteral("Creare PDF"), box);
        chkCrearePDF->setObjectName(QStringLiteral("chkCrearePDF"));
        // Checked before the connection below is made, so the toggle handler does not run for it;
        // the two check boxes start out visible, which matches this choice.
        rbDUK->setChecked(true);
        for (QWidget* w : {static_cast<QWidget*>(rbDUK), static_cast<QWidget*>(rbPDF), static_cast<QWidget*>(chkValidare),
                           static_cast<QWidget*>(chkCrearePDF)})
            l->addWidget(w);
        // The checks show only while the validator is chosen.
        connect(rbDUK, &QRadioButton::toggled, this, [this](bool on) {
            chkValidare->setVisible(on);
            chkCrearePDF->setVisible(on);
        });
        return box;
    }
    if (name != QLatin1String("pnlTabs"))
        return TFFMasterDetail::HeadPlaceholder(name, parent);
    auto* tabs = new QTabWidget(parent);
    tabs->setObjectName(QStringLiteral("pcTabs"));
    m_tabs = tabs;
    struct Tab {
        const char* caption;
        QStringList dataSets;
        QList<QPair<const char*, QString>> buttons;
    };
    // A page without datasets is the basic one and gets the general action buttons and the
    // options. The other pages get their own buttons first, then one grid per dataset.
    const QList<Tab> pages = {
        {"Informatii de baza", {}, {}},
        {"Serii facturi",
         {QStringLiteral("SeriiAlocate"), QStringLiteral("SeriiFolosite"), QStringLiteral("SeriiAnulate")},
         {{"acReciteSeriiUtilizate", QStringLiteral("Reciteste serii utilizate")},
          {"acReciteSeriiAnulate", QStringLiteral("Reciteste serii anulate")}}},
        {"AMEF",
         {QStringLiteral("VanzariAMEF"), QStringLiteral("VanzariAMEFDetail")},
         {{"acReciteAMEF", QStringLiteral("Reciteste vanzari casa de marcat si fara casa")}}},
        {"Valori globale", {QStringLiteral("AlteValori")}, {{"acReaduceAlteValori", QStringLiteral("Readuce valori")}}},
        {"TVA deductibila",
         {QStringLiteral("TVAColectata"), QStringLiteral("TVADeductibila")},
         {{"acReaduceTVA", QStringLiteral("Readuce valori")}}},
        {"Valori pe cote TVA", {QStringLiteral("ValoriCoteTVA")}, {{"acReaduceCoteTVA", QStringLiteral("Readuce valori")}}},
    };
    for (const Tab& t : pages) {
        auto* page = new QWidget(tabs);
        auto* l = new QVBoxLayout(page);
        if (t.dataSets.isEmpty()) {
            auto* row = new QWidget(page);
            auto* rl = new QHBoxLayout(row);
            for (const char* a : {"acReaduceFacturi", "acSalveazaXML", "acTotalParteneri", "acVeziNota", "acStergeLinie"})
                rl->addWidget(buttonFor(FindAction(QLatin1String(a)), row));
            l->addWidget(row);
            l->addWidget(HeadPlaceholder(QStringLiteral("pnlOptiuni"), page));
        }
        for (const auto& b : t.buttons) {
            QAction* a = FindAction(QLatin1String(b.first));
            // The caption must be set before buttonFor runs, since the button copies the text.
            // This replaces the "Readuce valori" given to every reload action in the constructor.
            a->setText(b.second);
            l->addWidget(buttonFor(a, page));
        }
        for (const QString& d : t.dataSets) {
            auto* grid = new wdg::DBGrid(page);
            // FormCreate finds the grid and its source again by these names: "AlteValori" gives
            // "grdAlteValori" and "dsAlteValori". Until then the source has no dataset.
            grid->setObjectName(QStringLiteral("grd") + d);
            auto* source = new wdg::DataSource(this);
            source->setObjectName(QStringLiteral("ds") + d);
            grid->setDataSource(source);
            l->addWidget(grid);
        }
        if (QLatin1String(t.caption) == QLatin1String("AMEF"))
            l->addWidget(new QLabel(QStringLiteral("Seria schimbata a unei case de marcat trece pe cotele ei dupa salvare."), page));
        tabs->addTab(page, QLatin1String(t.caption));
    }
    return tabs;
}

// Gives each side grid its dataset and columns, which HeadPlaceholder could only name. The base
// call comes first, and without a D394 object nothing more is done.
void TFFDeclaratia394::FormCreate()
{
    TFFMasterDetail::FormCreate();
    TFBODeclaratia394* bo = Declaratie();
    if (!bo)
        return;
    for (const QString& d : TFBODeclaratia394::SideNames()) {
        auto* source = findChild<wdg::DataSource*>(QStringLiteral("ds") + d);
        // A side table whose source or grid is not on the form is skipped, so SideNames may hold
        // more names than the tabs show.
        auto* grid = findChild<wdg::DBGrid*>(QStringLiteral("grd") + d);
        if (!source || !grid)
            continue;
        ds::DataSet* data = bo->Component<TQivClientDataSet>(d);
        source->setDataSet(data);
        // Columns come from the dataset's visible fields, in field order, with the display label
        // as title and a width of 120.
        for (ds::Field* f : data->fields())
            if (f->visible())
                grid->columns().add(f->fieldName(), f->displayLabel(), 120);
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(m_tabs))
        tabs->setCurrentIndex(0);
    if (!bo->Master()->isActive())
        bo->Master()->open();
}

void TFFDeclaratia394::ReaduceFacturi()
{
    // The same call as in SalveazaXML, but with 1 as first argument and never for the validator;
    // the returned name is not needed. The second argument is 0 for DUK Integrator and 1 for PDF.
    if (auto* bo = Declaratie())
        bo->SaveXML(1, rbDUK && rbDUK->isChecked() ? 0 : 1, false);
}

void TFFDeclaratia394::SalveazaXML()
{
    TFBODeclaratia394* bo = Declaratie();
    if (!bo)
        return;
    const bool duk = rbDUK && rbDUK->isChecked();
    // The check boxes keep their state while hidden, so the radio button has to be tested too:
    // with PDF chosen, a "Validare" ticked earlier has no effect.
    const bool toValidator = duk && ((chkValidare && chkValidare->isChecked()) || (chkCrearePDF && chkCrearePDF->isChecked()));
    const QString file = bo->SaveXML(0, duk ? 0 : 1, toValidator);
    // On the validator path the returned name is not used, because RunD394Validator works on
    // D394.xml in its own folder.
    if (toValidator)
        RunDUKIntegrator();
    else if (!file.isEmpty())
        SayFileWritten(file);
}

// Shows the outcome in one of three ways: the errors if the file is invalid, the PDF if one was
// asked for, otherwise a message and then the validator's folder. With both boxes ticked the PDF
// wins, so only "-p" is run and no success message appears.
void TFFDeclaratia394::RunDUKIntegrator()
{
    const bool pdf = chkCrearePDF && chkCrearePDF->isChecked();
    const D394Verdict v = RunD394Validator(programDir(), pdf, d112::validatorSettings(programDir()));
    if (!v.valid) {
        TranslatedMessageDlg(QStringLiteral("Fisierul a fost validat si contine erorile.\n") + v.errors, MessageKind::Error,
                             MessageButtons::Ok);
        return;
    }
    if (pdf) {
        d112::openDeclarationFile(v.pdf);
        return;
    }
    TranslatedMessageDlg(QStringLiteral("Fisierul a fost validat si nu contine erori."), MessageKind::Information,
                         MessageButtons::Ok);
    d112::openDeclarationFile(TFBODeclaratia394::ValidatorFolder(programDir()));
}

// --- D300, D390, D100

TFFDeclaratieXdp::TFFDeclaratieXdp(QObject* owner) : TFFMasterDetail(owner)
{
    returnAction(this, "acRefreshDate", QStringLiteral("Refresh date"), [this] { RefreshDate(); });
    returnAction(this, "acSalveazaXML", QStringLiteral("Salveaza XML"), [this] { SalveazaXML(); });
    LoadClassResource(this, &staticMetaObject);
}

TFBODeclaratieXdp* TFFDeclaratieXdp::Declaratie() const { return qobject_cast<TFBODeclaratieXdp*>(BO); }

void TFFDeclaratieXdp::FormCreate()
{
    TFFMasterDetail::FormCreate();
    auto* bo = Declaratie();
    if (bo && !bo->Master()->isActive())
        bo->Master()->open();
    // The D300's derived cells follow a typed cell at once: its one row is
    // posted as each cell is left (the object derives after a post), still
    // the user's to save or to cancel.
    if (bo && bo->ReturnType == QLatin1String("300"))
        connect(
            DBGrid2()->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] {
                // The object is fetched again and its state tested when the queued call runs, as
                // both may have changed since the editor closed. Only a row in edit state is
                // posted; leaving a cell without a change posts nothing.
                TFBODeclaratieXdp* b = Declaratie();
                if (!b || b->Detail()->state() != ds::DataSetState::Edit)
                    return;
                // The call comes from Qt's event loop, through which an exception must not pass,
                // so a refused post is shown to the user here.
                try {
                    b->Detail()->post();
                } catch (...) {
                    FormHostHandleError(std::current_exception());
                }
            },
            Qt::QueuedConnection);
}

void TFFDeclaratieXdp::RefreshDate()
{
    // The returned export is empty here, since only the lines are recomputed.
    if (auto* bo = Declaratie())
        bo->Generate(false);
}

void TFFDeclaratieXdp::SalveazaXML()
{
    TFBODeclaratieXdp* bo = Declaratie();
    if (!bo)
        return;
    const XdpExport out = bo->Generate(true);
    // The user cancelled the file question. The return is already saved and its lines recomputed
    // by then.
    if (out.file.isEmpty())
        return;
    // The authority's form is not part of the program: say when it is missing.
    if (out.formMissing)
        TranslatedMessageDlg(QStringLiteral("Formularul D%1.pdf al ANAF nu exista in directorul xml al programului; "
                                            "fisierul %2 a fost salvat fara el.")
                                 .arg(bo->ReturnType, out.file),
                             MessageKind::Warning, MessageButtons::Ok);
    else
        SayFileWritten(out.file);
    // The file is opened in both cases, also after the warning that the form is missing.
    d112::openDeclarationFile(out.file);
}

// --- D392

TFFDeclaratia392::TFFDeclaratia392(QObject* owner) : TFFMasterDetail(owner)
{
    returnAction(this, "acRefreshDate", QStringLiteral("Refresh date"), [this] {
        if (auto* bo = Declaratie())
            bo->RefreshValues();
    });
    returnAction(this, "acSalveazaFisier", QStringLiteral("Salveaza fisier"), [this] { SalveazaFisier(); });
    LoadClassResource(this, &staticMetaObject);
}

TFBODeclaratia392* TFFDeclaratia392::Declaratie() const { return qobject_cast<TFBODeclaratia392*>(BO); }

// Turns the general master-detail screen into a single page and keeps the controls in step with
// the detail row's IsTipA. The hidden grid and line actions still exist, because the base class
// owns them.
void TFFDeclaratia392::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // The values are edited on the header page; there is no lines grid.
    DBGrid2()->setVisible(false);
    acAddDetail()->setVisible(false);
    acDeleteDetail()->setVisible(false);
    TFBODeclaratia392* bo = Declaratie();
    if (!bo)
        return;
    if (!bo->Master()->isActive())
        bo->Master()->open();
    // The object goes before the form: the sources speak while it does.
    QPointer<TFBODeclaratia392> alive(bo);
    auto follow = [this, alive] {
        if (!alive)
            return;
        ds::DataSet* d = alive->Detail();
        // Variant A is also the answer when the detail is closed, has no row or holds a null: only
        // a stored 0 selects the other variant.
        ds::Field* a = d->isActive() && d->recordCount() > 0 ? d->fieldByName(QStringLiteral("IsTipA")) : nullptr;
        ShowVariantControls(!a || a->isNull() || a->asInteger() != 0);
    };
    // Only sources that show the detail are followed. Three signals are needed because the flag
    // can change by an edit, by a record change or by moving to another row.
    for (auto* s : findChildren<wdg::DataSource*>())
        if (s->dataSet() == bo->Detail())
            for (auto signal : {&wdg::DataSource::dataChanged, &wdg::DataSource::recordChanged, &wdg::DataSource::scrolled})
                connect(s, signal, this, follow);
}

void TFFDeclaratia392::HeadBuilt() { TFFMasterDetail::HeadBuilt(); }

// Swaps the controls of the two variants: the purchases box shows only without variant A, the two
// VAT edits only with it. Controls absent from the resource are passed over.
void TFFDeclaratia392::ShowVariantControls(bool variantA)
{
    if (auto* g = findChild<QWidget*>(QStringLiteral("gbAchizitii")))
        g->setVisible(!variantA);
    for (const char* name : {"edLivrari1TVA", "edLivrari2TVA"})
        if (auto* w = findChild<QWidget*>(QLatin1String(name))) {
            w->setVisible(variantA);
            // A label is named "lb" plus its edit's name, as in "lbedLivrari1TVA", and must follow
            // the edit or it would stand alone.
            if (auto* label = findChild<QWidget*>(QStringLiteral("lb") + QLatin1String(name)))
                label->setVisible(variantA);
        }
    if (auto* label = findChild<QLabel*>(QStringLiteral("lbedCodFiscal")))
        label->setText(variantA ? QStringLiteral("Cod Fiscal     RO") : QStringLiteral("Cod Fiscal"));
}

void TFFDeclaratia392::SalveazaFisier()
{
    TFBODeclaratia392* bo = Declaratie();
    if (!bo)
        return;
    // An empty name means no file to report, so the screen stays silent.
    const QString file = bo->ExportText();
    if (file.isEmpty())
        return;
    // The authority's D392 program is a Windows program: not started here.
    TranslatedMessageDlg(QStringLiteral("Fisierul a fost salvat in %1. Deschideti-l cu programul D392 al ANAF.")
                             .arg(QDir::toNativeSeparators(file)),
                         MessageKind::Information, MessageButtons::Ok);
}

// The three XDP returns share one object class and one form class; the kinds give each return a
// name of its own, and their lists are kept parallel: 300, 390 and 100 in both.
void RegisterReturnClasses()
{
    RegisterClass<TFBODeclaratia392>();
    RegisterClass<TFFDeclaratia392>();
    RegisterClass<TFBODeclaratie>();
    RegisterClass<TFBODeclaratia394>();
    RegisterClass<TFBODeclaratieXdp>();
    RegisterKinds(QStringLiteral("TFBODeclaratieXdp"),
                  {QStringLiteral("TFBODeclaratia300"), QStringLiteral("TFBODeclaratia390"), QStringLiteral("TFBODeclaratia100")});
    RegisterClass<TFFDeclaratia394>();
    RegisterClass<TFFDeclaratieXdp>();
    RegisterKinds(QStringLiteral("TFFDeclaratieXdp"),
                  {QStringLiteral("TFFDeclaratia300"), QStringLiteral("TFFDeclaratia390"), QStringLiteral("TFFDeclaratia100")});
}

} // namespace pv

#include "moc_ReturnForms.cpp"
