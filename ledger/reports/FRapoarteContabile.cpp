/*
 * Builds the parameter panel, buttons and report area common to four ledger report forms, and runs
 * the report whose file and parameters the subclass supplies. The editors are bound to the one-row
 * record of a module the forms share, so a choice outlives the form it was made on. Executing
 * takes the checked run from PrepareRun, lets the module turn it into pages and embeds a preview
 * of them. Those pages stay in m_layout, which printing and PDF export read, so both need a run
 * first. Subclass constructors adjust the rows after the base has built them.
 */
#include "ledger/reports/FRapoarteContabile.h"

#include <QAction>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/data/QivError.h"
#include "framework/forms/RecordPage.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/ReportOutput.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

#include "framework/forms/FormHostServices.h"
#include "platform/widgets/FileDialogs.h"

namespace pv {

namespace {

// Climbs the parents until one is a widget and answers that widget's top-level window. A null
// owner, or a chain without widgets, gives null, and the constructor then lets the application
// object own the module.
QWidget* OwnerWidget(QObject* owner)
{
    for (QObject* o = owner; o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o))
            return w->window();
    return nullptr;
}

} // namespace

// The function is returned by reference, so assigning to it replaces the question for every report
// form of the process. An empty answer means that no file is written.
std::function<QString(QWidget*)>& TFFRapoarteContabile::ChoosePdfFile()
{
    static std::function<QString(QWidget*)> choose = [](QWidget* parent) {
        return pv::wdg::saveFileName(parent, QStringLiteral("Salvare PDF"), QString(), QStringLiteral("PDF (*.pdf)"));
    };
    return choose;
}

TFFRapoarteContabile::TFFRapoarteContabile(QObject* owner) : TFFBaseForm(owner)
{
    setDesignMdiChild(true);
    // The module is shared by every report form: the first one makes it,
    // owned by the main window (or whatever owns the form).
    QObject* moduleOwner = OwnerWidget(owner);
    m_bo = TFBORapoarteContabile::Shared(moduleOwner ? static_cast<QObject*>(moduleOwner) : qApp);
    m_dsFake = new wdg::DataSource(m_bo->Fake(), this);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* topBox = new QHBoxLayout(top);
    auto* mode = new QWidget(top);
    auto* modeBox = new QVBoxLayout(mode);
    rbGestiune = new QRadioButton(QStringLiteral("Gestiune"), mode);
    rbGestiune->setObjectName(QStringLiteral("rbGestiune"));
    rbInterval = new QRadioButton(QStringLiteral("Interval"), mode);
    rbInterval->setObjectName(QStringLiteral("rbInterval"));
    modeBox->addWidget(rbGestiune);
    modeBox->addWidget(rbInterval);
    topBox->addWidget(mode);

    auto* params = new QWidget(top);
    pnlParametri = RecordForm(params);
    // The year and the month by name: the lookups of the parameter record
    // over the financial years and the months of the chosen year.
    cbExercitiu = AddLookup(pnlParametri, m_dsFake, "cbExercitiu", "ExercitiuFin", QStringLiteral("An"), nullptr,
                            QString(), QString());
    cbPerioada = AddLookup(pnlParametri, m_dsFake, "cbPerioada", "PerioadaFin", QStringLiteral("Luna"), nullptr,
                           QString(), QString());
    edStartDate = AddDate(pnlParametri, m_dsFake, "edStartDate", "StartDate", QStringLiteral("De la"));
    edEndDate = AddDate(pnlParametri, m_dsFake, "edEndDate", "EndDate", QStringLiteral("Pana la"));
    btnCont = AddEllipsisEdit(pnlParametri, m_dsFake, "edCont", "Cont", QStringLiteral("Cont"));
    btnCont->setText(QStringLiteral("..."));
    // AddEllipsisEdit answers the button, so the edit beside it is found by its object name. The
    // event filter is what lets a typed digit open the account picker.
    edCont = params->findChild<wdg::DBEdit*>(QStringLiteral("edCont"));
    if (edCont)
        edCont->installEventFilter(this);
    chkValide = AddCheck(pnlParametri, m_dsFake, "chkValide", "Valide", QStringLiteral("Doar note contabile validate"));
    // Unlike the year and month combos, this one gets its own list source: it stores IdJurnal and
    // shows the code and name. The row stays hidden unless a subclass shows it.
    auto* journals = new wdg::DataSource(m_bo->Jurnale(), this);
    cbJurnal = AddLookup(pnlParametri, m_dsFake, "cbJurnal", "IdJurnal", QStringLiteral("Jurnal"), journals,
                         QStringLiteral("IdJurnal"), QStringLiteral("Cod;Denumire"));
    SetRowVisible(cbJurnal, false);
    topBox->addWidget(params, 1);

    auto* acExecuta = new QAction(QStringLiteral("Executa"), this);
    acExecuta->setObjectName(QStringLiteral("acExecuta"));
    auto* acInchide = new QAction(QStringLiteral("Inchide"), this);
    acInchide->setObjectName(QStringLiteral("acInchide"));
    auto* acTipareste = new QAction(QStringLiteral("Tipareste"), this);
    acTipareste->setObjectName(QStringLiteral("acTipareste"));
    auto* acPDF = new QAction(QStringLiteral("PDF"), this);
    acPDF->setObjectName(QStringLiteral("acPDF"));
    auto* buttons = new QVBoxLayout;
    // The order of this list is the order of the buttons from top to bottom. A button takes its
    // action's name with the first two letters replaced: acExecuta gives btnExecuta.
    for (QAction* a : {acExecuta, acTipareste, acPDF, acInchide}) {
        auto* b = new QPushButton(a->text(), top);
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(2));
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    topBox->addLayout(buttons);

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("pnlRaport"));
    auto* areaBox = new QVBoxLayout(m_area);
    areaBox->setContentsMargins(0, 0, 0, 0);
    auto* main = new QVBoxLayout(this);
    main->addWidget(top);
    main->addWidget(m_area, 1);

    // The two radio buttons share a parent and so exclude each other: choosing Interval also
    // toggles Gestiune, and one connection covers both directions.
    connect(rbGestiune, &QRadioButton::toggled, this, [this] { ModeChanged(); });
    // A refusal (no period chosen yet) is said in the error box.
    connect(btnCont, &QPushButton::clicked, this, [this] {
        // An exception must not pass through Qt's signal delivery, so it is caught here and handed
        // to the error handler.
        try {
            m_bo->ChooseAccount(0);
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    rbGestiune->setChecked(true);
    ModeChanged();
    resize(1000, 700);
}

// Hides or shows a row with its label. For a field inside a holder the form layout knows only the
// holder, so the label is looked up through it, and hiding the holder takes the button along. The
// comparison with the panel's own parent matters for plain fields: without it, hiding one row
// would hide the whole parameter panel.
void TFFRapoarteContabile::SetRowVisible(QWidget* field, bool visible)
{
    field->setVisible(visible);
    if (QWidget* label = pnlParametri->labelForField(field))
        label->setVisible(visible);
    // An ellipsis edit sits in a holder with its button.
    if (field->parentWidget() && field->parentWidget() != pnlParametri->parentWidget()) {
        if (QWidget* label = pnlParametri->labelForField(field->parentWidget()))
            label->setVisible(visible);
        field->parentWidget()->setVisible(visible);
    }
}

// Needs the four editors to exist, so the constructor calls it only after building them. The mode
// only decides which editors accept input: it is not stored in the parameter record, and switching
// clears neither the period nor the dates.
void TFFRapoarteContabile::ModeChanged()
{
    const bool byPeriod = rbGestiune->isChecked();
    cbExercitiu->setEnabled(byPeriod);
    cbPerioada->setEnabled(byPeriod);
    edStartDate->setEnabled(!byPeriod);
    edEndDate->setEnabled(!byPeriod);
}

bool TFFRapoarteContabile::eventFilter(QObject* watched, QEvent* event)
{
    // A digit typed in the account edit opens the picker searching for it
    // (the keypad's digits come as 96 to 105).
    if (watched == edCont && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) {
            const int digit = key->key() - Qt::Key_0;
            try {
                // The picker takes key codes, not characters: 7 on the main row is passed as 55,
                // and 7 on the keypad as 103.
                m_bo->ChooseAccount((key->modifiers() & Qt::KeypadModifier) ? 96 + digit : 48 + digit);
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
            // The key is consumed even when the picker refuses, so the digit is not also typed
            // into the edit.
            return true;
        }
    }
    return TFFBaseForm::eventFilter(watched, event);
}

void TFFRapoarteContabile::acExecutaExecute()
{
    // The report area is emptied first: a failed run leaves no old report
    // that could be taken for the new one.
    for (QWidget* w : m_area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete w;
    // Emptied before PrepareRun, which may raise an error: after a failed run printing and PDF
    // export refuse instead of putting out the previous report.
    m_layout = report::ReportLayout();
    const TFBORapoarteContabile::ReportRun run = PrepareRun();
    m_layout = TFBORapoarteContabile::RunReport(run.file, run.names, run.values);
    auto* panel = new QWidget(m_area);
    panel->setObjectName(QStringLiteral("pnlReportWindow"));
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    auto* preview = new report::ReportPreviewDialog(m_layout, panel);
    // Makes the preview an ordinary child widget instead of a window of its own. Changing the
    // flags hides a widget, hence the explicit show() at the end.
    preview->setWindowFlags(Qt::Widget);
    box->addWidget(preview);
    m_area->layout()->addWidget(panel);
    preview->show();
}

void TFFRapoarteContabile::acInchideExecute() { close(); }

void TFFRapoarteContabile::acTiparesteExecute()
{
    // No pages means that nothing has been run yet, or that the last run failed or produced none.
    if (m_layout.pages.isEmpty())
        RaiseError(QStringLiteral("Executati raportul inainte de tiparire!"));
    // As every document prints: the preview, where the user chooses the
    // printer or saves a PDF.
    report::showPreview(m_layout, windowTitle());
}

void TFFRapoarteContabile::acPDFExecute()
{
    if (m_layout.pages.isEmpty())
        RaiseError(QStringLiteral("Executati raportul inainte de tiparire!"));
    // The question comes after the check for pages, so the user is not asked for a file when there
    // is nothing to write. Cancelling gives an empty path and ends quietly.
    const QString path = ChoosePdfFile()(this);
    if (!path.isEmpty())
        ExportPdf(path);
}

// Writes whatever m_layout holds without asking or checking; acPDFExecute does both beforehand.
void TFFRapoarteContabile::ExportPdf(const QString& Path) { report::writePdf(m_layout, Path); }

// The extra rows go below the common ones and are bound to the same parameter record, so these
// choices are also kept after the form closes.
TFFRC_BalantaVerificare::TFFRC_BalantaVerificare(QObject* owner) : TFFRapoarteContabile(owner)
{
    setObjectName(QStringLiteral("FFRC_BalantaVerificare"));
    setWindowTitle(QStringLiteral("Balanta verificare"));
    AddCheck(pnlParametri, dsFake(), "chkAllCont", "AllCont", QStringLiteral("Toate conturile"));
    AddCheck(pnlParametri, dsFake(), "chkDoarRulaj", "DoarRulaj", QStringLiteral("Doar conturi cu rulaj"));
    AddCheck(pnlParametri, dsFake(), "chkDoarSume", "DoarSume", QStringLiteral("Doar conturi cu sume"));
    AddCheck(pnlParametri, dsFake(), "chkGrupat1", "Grupat1", QStringLiteral("Grupate pe Clase"));
    AddCheck(pnlParametri, dsFake(), "chkGrupat2", "Grupat2", QStringLiteral("Grupate pe Subclase gr I"));
    auto* nivel = new wdg::DBComboBox(pnlParametri->parentWidget());
    nivel->setObjectName(QStringLiteral("cbNivel"));
    nivel->setItems({QStringLiteral("Toate"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                     QStringLiteral("4")});
    // Matches the items above by position, so both lists must keep the same length and order:
    // "Toate" stands for -1, while "3" stands for 3.
    nivel->setValues({QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                      QStringLiteral("4")});
    nivel->setDataSource(dsFake());
    nivel->setDataField(QStringLiteral("Nivel"));
    pnlParametri->addRow(QStringLiteral("Nivel cont"), nivel);
}

TFFRC_CarteaMare::TFFRC_CarteaMare(QObject* owner) : TFFRapoarteContabile(owner)
{
    setObjectName(QStringLiteral("FFRC_CarteaMare"));
    setWindowTitle(QStringLiteral("Cartea mare"));
    // Only the row is hidden. A month chosen on another form stays in the shared record.
    SetRowVisible(cbPerioada, false);
}

// Uses the common panel unchanged: the account row is visible and the journal row stays hidden.
TFFRC_FisaContului::TFFRC_FisaContului(QObject* owner) : TFFRapoarteContabile(owner)
{
    setObjectName(QStringLiteral("FFRC_FisaContului"));
    setWindowTitle(QStringLiteral("Fisa contului"));
}

TFFRC_RegistruJurnal::TFFRC_RegistruJurnal(QObject* owner) : TFFRapoarteContabile(owner)
{
    setObjectName(QStringLiteral("FFRC_RegistruJurnal"));
    setWindowTitle(QStringLiteral("Registru jurnal"));
    // The account row gives way to the journal row. The base constructor has already hidden the
    // journal, so showing it here has the last word.
    SetRowVisible(edCont, false);
    SetRowVisible(cbJurnal, true);
}

} // namespace pv

#include "moc_FRapoarteContabile.cpp"
