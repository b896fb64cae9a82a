/*
 * Builds the settlement screen of a salary month: command and report buttons, a panel for the
 * current employee and a grid with that row's split by cost centre. The constructor creates the
 * controls, and FormCreate later connects the split to its data set. Moving to another detail row
 * triggers FollowRow, which has the business object bring the split along. Activating a cell
 * slides the panel in, a double-click on the panel slides it out, and eventFilter turns the page
 * keys into steps between employees. Calculating, saving and printing are left to TFBOLichidare.
 */
#include "payroll/month/FLichidare.h"

#include <QApplication>
#include <QPropertyAnimation>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "d112/D112Versions.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilText.h"
#include "framework/forms/FBaseForm.h"
#include "payroll/month/BOLichidare.h"
#include "payroll/setup/SetupForms.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFLichidare::TFFLichidare(QObject* owner) : TFFStageMonth(owner)
{
    BuildStageHeader(QStringLiteral("StareLichidare"), QStringLiteral("StareLichidareComment"),
                     QStringLiteral("Aducere / Readucere Lichidare "));
    // The month's results are reachable: contributions, D112, reports.
    AddButton(QStringLiteral("Calculeaza dari catre stat"), [this] { Lichidare()->CalcStateContributions(); });
    AddButton(QStringLiteral("Salveaza D112 (XML)"), [this] { Lichidare()->SaveDeclaratie112(); });
    AddButton(QStringLiteral("D112"), [this] { OpenDeclaration112(); });
    // The number is the report kind handed to PrintPayrollReport, not a position: Stat Salarii
    // stands first and prints kind 4. Kind 7 is printed from a button in the employee panel.
    const std::pair<const char*, int> reports[] = {{"Stat Salarii", 4},
                                                   {"Centralizator Lichidare", 3},
                                                   {"Centralizator Concedii Medicale", 2},
                                                   {"Fluturasi", 5},
                                                   {"Centralizator Salarii", 1}};
    for (const auto& [caption, kind] : reports) {
        // The copy is needed because a lambda cannot capture a structured binding before C++20.
        const int k = kind;
        AddButton(QString::fromLatin1(caption), [this, k] { Lichidare()->PrintPayrollReport(k); });
    }
    BuildEmployeePanel();
    LoadClassResource(this, &staticMetaObject);
}

void TFFLichidare::BuildEmployeePanel()
{
    QWidget* page = pnlDetail();
    m_panel = new QGroupBox(QStringLiteral("Angajat"), page);
    m_panel->setObjectName(QStringLiteral("pnlAngajat"));
    m_panel->installEventFilter(this);
    auto* columns = new QHBoxLayout(m_panel);
    auto* left = new QWidget(m_panel);
    auto* middle = new QWidget(m_panel);
    auto* right = new QWidget(m_panel);
    columns->addWidget(left);
    columns->addWidget(middle);
    columns->addWidget(right);
    auto* l = new QFormLayout(left);
    auto* m = new QFormLayout(middle);
    auto* r = new QFormLayout(right);
    wdg::DataSource* d = dsDetail();
    using namespace payroll;
    // Builds one bound number box named after its field: VenitBrut becomes edtVenitBrut. Read-only
    // boxes also get control tag 1, and each box gets the event filter so that the page keys work
    // from inside it.
    const auto number = [&](QFormLayout* form, const char* field, const char* caption, bool readOnly) {
        const QByteArray name = QByteArray("edt") + field;
        wdg::DBNumberEdit* e = AddNumber(form, d, name.constData(), field,
            QString::fromLatin1(caption), readOnly);
        if (readOnly)
            SetControlTag(e, 1);
        e->installEventFilter(this);
        return e;
    };
    AddEdit(l, d, "edtNume", "Nume", QStringLiteral("Angajat"), true);
    number(l, "pOreLucrate", "Ore lucrate", true);
    number(l, "SalariuBrutZL", "Brut zile lucrate", true);
    number(l, "ProcRealizare", "%Realizare", false);
    number(l, "IndemnizatieCO", "Indemnizatie CO", true);
    number(l, "SalariuSupl", "Ore suplimentare", true);
    number(l, "TotalSalarii", "Total salarii", true);
    number(l, "VenitBrut", "Venit brut", true);
    number(m, "XACAS", "CAS", true);
    number(m, "XACASS", "CASS", true);
    number(m, "XADeducereAcordata", "Deducere personala", true);
    number(m, "XAImpozit", "Impozit", true);
    number(m, "XASalariuNET", "Salariu net", true);
    number(m, "PlataAvans", "Avans", true);
    number(m, "RestPlata", "Rest de plata", true);
    number(m, "PlataCard", "Plata card", false);
    // Each amount with its list ("..."): the rows behind it in the month.
    const std::pair<const char*, const char*> lists[] = {{"Popriri", "Popriri"}, {"Garantii", "Garantii"},
        {"AlteRet", "Retineri"}, {"Premii", "Premii"}, {"Penalizari", "Penalizari"},
        {"AlteDrepturi", "AlteDrepturi"}};
    // A pair holds the field shown and the name of the list behind it. They differ in one row: the
    // box edtAlteRet shows AlteRet, while its button is btnListaRetineri and opens the list
    // Retineri.
    for (const auto& [field, type] : lists) {
        auto* row = new QWidget(right);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* e = new wdg::DBNumberEdit(row);
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(field));
        e->setDataSource(d);
        e->setDataField(QString::fromLatin1(field));
        e->installEventFilter(this);
        // Only the bonuses, penalties and other rights are typed here.
        const bool typed = QByteArray(field) == "Premii" || QByteArray(field) == "Penalizari"
            || QByteArray(field) == "AlteDrepturi";
        if (!typed) {
            e->setReadOnly(true);
            SetControlTag(e, 1);
        }
        auto* b = new QPushButton(QStringLiteral("..."), row);
        b->setObjectName(QStringLiteral("btnLista") + QString::fromLatin1(type));
        b->setMaximumWidth(30);
        const QString name = QString::fromLatin1(type);
        connect(b, &QPushButton::clicked, this, [this, name] {
            RunShowingErrors([this, name] { Lichidare()->ShowDeductionList(name); });
        });
        h->addWidget(e);
        h->addWidget(b);
        r->addRow(SplitCamelCase(QString::fromLatin1(type)), row);
    }
    // run is captured by value, since the button calls it long after this method has returned;
    // errors it raises are shown by RunShowingErrors and do not leave the slot.
    const auto button = [&](const char* name, const char* caption, std::function<void()> run) {
        auto* b = new QPushButton(QString::fromLatin1(caption), right);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [run] { RunShowingErrors(run); });
        r->addRow(b);
    };
    button("btnFluturas", "Fluturas", [this] { Lichidare()->PrintPayrollReport(7); });
    // Saves, then rebuilds the current employee (the amounts typed stay).
    button("btnReaducere", "Readucere lichidare persoana", [this] { Lichidare()->SaveAndRefetchCurrent(); });
    button("btnConfigurare", "Configurare angajat", [this] { ConfigureEmployee(); });
    m_panel->setVisible(false);

    // The current row's split by cost centre: only the realisation, other
    // rights, bonuses and penalties are typed there.
    m_dsCentres = new wdg::DataSource(this);
    m_centres = new wdg::DBGrid(page);
    m_centres->setObjectName(QStringLiteral("DBGridCentreCost"));
    m_centres->setDataSource(m_dsCentres);
    // The filter takes the page keys away from this grid: pressed here, they move to the previous
    // or next employee instead of scrolling the split.
    m_centres->installEventFilter(this);
    const std::pair<const char*, const char*> cols[] = {{"CentruCost", "Centru cost"},
        {"SalariuBrutZL", "Brut Zile Lucrate"}, {"ProcRealizare", "%Realizare"}, {"IndemnizatieCO", "Indemnizatie CO"},
        {"SalariuSupl", "Ore suplimentare"}, {"AlteDrepturi", "A. Drepturi"}, {"Premii", "Premii"},
        {"Penalizari", "Penalizari"}, {"TotalSalarii", "Total salarii"}, {"CMUnitate", "CM|Unitate"},
        {"CMFNUASS", "CM|FNUASS"}, {"VenitBrut", "Venit brut"}, {"RestPlata", "Rest de plata"},
        {"PlataCard", "Plata card"}, {"PlataCash", "Plata numerar"}};
    for (const auto& [field, title] : cols) {
        wdg::GridColumn* c = m_centres->columns().add(QString::fromLatin1(field), QString::fromLatin1(title), 80);
        const QByteArray f(field);
        c->setReadOnly(!(f == "ProcRealizare" || f == "AlteDrepturi" || f == "Premii" || f == "Penalizari"));
    }
    if (auto* box = qobject_cast<QVBoxLayout*>(page->layout())) {
        box->addWidget(m_panel);
        box->addWidget(m_centres);
    } else if (page->layout()) {
        page->layout()->addWidget(m_panel);
        page->layout()->addWidget(m_centres);
    }
    connect(d, &wdg::DataSource::dataChanged, this, &TFFLichidare::FollowRow);
    connect(d, &wdg::DataSource::recordChanged, this, &TFFLichidare::FollowRow);
    if (DBGrid2())
        connect(DBGrid2(), &wdg::DBGrid::cellActivated, this, [this] { ShowEmployeePanel(true); });
}

void TFFLichidare::FormCreate()
{
    TFFStageMonth::FormCreate();
    TFBOLichidare* bo = Lichidare();
    if (!bo)
        return;
    // Breakdown may give no data set; the grid is then left without one and no handlers are
    // installed.
    ds::DataSet* centres = bo->Breakdown();
    m_dsCentres->setDataSet(centres);
    if (!centres)
        return;
    // A cost-centre row posted, or a penalty changed in it, is confirmed
    // with the system's beep (its fields are made anew each time it opens).
    const auto beep = [](auto&&...) { QApplication::beep(); };
    // The earlier handler is copied into the capture before the assignment replaces it, so
    // whatever the data set already did after a post still runs, ahead of the beep.
    centres->afterPost = [prev = centres->afterPost, beep](ds::DataSet& d) {
        if (prev)
            prev(d);
        beep();
    };
    centres->afterOpen = [prev = centres->afterOpen, beep](ds::DataSet& d) {
        if (prev)
            prev(d);
        // The split's fields carry no handler of their own.
        if (ds::Field* f = d.findField(QStringLiteral("Penalizari")))
            f->onChange = [beep](ds::Field&) { beep(); };
    };
}

void TFFLichidare::FollowRow()
{
    // If following a row sets off the same signals again, the nested call returns here at once.
    // Errors are dealt with inside RunShowingErrors, so the reset after it is reached and later
    // rows are still followed.
    if (m_following)
        return;
    m_following = true;
    RunShowingErrors([this] {
        if (TFBOLichidare* bo = Lichidare())
            bo->FollowBreakdown();
    });
    m_following = false;
}

// The employee panel slides in and out over 200 ms (its height grows from
// nothing to what it needs, or shrinks to nothing and the panel hides).
void TFFLichidare::ShowEmployeePanel(bool Show)
{
    // Once a slide has been made this shortcut no longer applies: during a closing slide the panel
    // is still visible, so a request to show it would otherwise be taken as already done.
    if (Show == m_panel->isVisible() && !m_slide)
        return;
    // stop() does not emit finished, so an interrupted closing slide does not hide the panel that
    // is about to open again.
    if (m_slide)
        m_slide->stop();
    else {
        m_slide = new QPropertyAnimation(m_panel, "maximumHeight", this);
        m_slide->setDuration(200);
        // An end value of 0 marks a closing slide. The height limit is lifted in both cases,
        // because the last animated value would otherwise keep the panel from growing with its
        // contents.
        connect(m_slide, &QPropertyAnimation::finished, this, [this] {
            if (m_slide->endValue().toInt() == 0)
                m_panel->setVisible(false);
            m_panel->setMaximumHeight(QWIDGETSIZE_MAX);
        });
    }
    const int full = m_panel->sizeHint().height();
    // A slide begins at the height the panel has now. If a closing slide is interrupted at 120 and
    // the size hint is 400, from is 120 and full is 400, so the panel grows from 120 to 400; a
    // hidden panel starts from 0.
    const int from = m_panel->isVisible() ? m_panel->height() : 0;
    m_panel->setMaximumHeight(from);
    m_panel->setVisible(true);
    m_slide->setStartValue(from);
    m_slide->setEndValue(Show ? full : 0);
    m_slide->start();
}

void TFFLichidare::ConfigureEmployee()
{
    ds::DataSet* d = Lichidare()->Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    DictionaryHost* host = dictionaryHost();
    if (!host)
        RaiseError(QStringLiteral("Fereastra principala nu este deschisa."));
    // The employee form on his personal data (page 0).
    host->openModalByClass(QStringLiteral("TFFAngajati"), this, 0, d->fieldByName(QStringLiteral("IdAngajat"))->asInteger());
}

bool TFFLichidare::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && event->type() == QEvent::MouseButtonDblClick) {
        ShowEmployeePanel(false);
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched != m_panel) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            RunShowingErrors([this, key] {
                ds::DataSet* d = Lichidare()->Detail();
                if (!d->isActive())
                    return;
                // A row being edited or inserted is posted before the move; if post raises an
                // error, the move is skipped and the user stays on the row.
                if (d->state() != ds::DataSetState::Browse)
                    d->post();
                key == Qt::Key_PageUp ? d->prior() : d->next();
            });
            // The key is kept from the control even when the data set is closed or the move has
            // failed.
            return true;
        }
    }
    return TFFStageMonth::eventFilter(watched, event);
}

// Null while BO is unset or of another class. The button handlers call this when clicked rather
// than keep a pointer, because they are created in the constructor, before FormCreate.
TFBOLichidare* TFFLichidare::Lichidare() const { return qobject_cast<TFBOLichidare*>(BO); }

void TFFLichidare::OpenDeclaration112()
{
    const auto [fg, decl] = Lichidare()->FillDeclaration112();
    // The pair holds the employer and the declaration number; a number of 0 means there is nothing
    // to open.
    if (decl == 0)
        return;
    DictionaryHost* host = dictionaryHost();
    if (!host)
        RaiseError(QStringLiteral("Fereastra principala nu este deschisa."));
    // The D112 screen of the form of the declaration's month opens the
    // declaration of the employer and number.
    host->openModalByClass(d112::D112VersionOfDeclaration(fg, decl).formClass, this, fg, decl);
}

} // namespace pv

#include "moc_FLichidare.cpp"
