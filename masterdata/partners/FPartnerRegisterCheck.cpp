/*
 * Shows the register's page in an embedded browser above the partner list, and drives a run that
 * reads one page per partner. CheckAllPartners hands the business object a callback; for each
 * partner the object calls back into NavigatePartner, which loads the page, waits for it and
 * returns its text to be classified into the row. m_running marks a run in progress: it bars a
 * second run, lets StopRun act and holds back the closing of the form. m_problem carries the
 * reason of a failed page out of the callback, to be shown once the run has ended.
 */
#include "masterdata/partners/FPartnerRegisterCheck.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/data/MessageHook.h"
#include "masterdata/partners/PartnerChecks.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/web/WebPage.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

namespace {

// The controls of the panel work whatever the list's rights: the run, the
// stop, the card and the export only read the list or fill its results.
template <class W>
W* FollowsNoRights(W* w)
{
    w->setProperty("tag", 1);
    return w;
}

} // namespace

TFFPartnerRegisterCheck::TFFPartnerRegisterCheck(QObject* owner) : TFFMaster(owner)
{
    setObjectName(QStringLiteral("FPartnerRegisterCheck"));
    auto* layout = qobject_cast<QVBoxLayout*>(ClientArea()->layout());
    // The inherited grid leaves the client area's own layout here and joins the lower half of the
    // splitter below, so that the page and the list share the height.
    layout->removeWidget(DBGrid1());

    auto* splitter = new QSplitter(Qt::Vertical, ClientArea());
    splitter->setObjectName(QStringLiteral("Splitter"));
    layout->addWidget(splitter);
    m_page = web::createWebPage(splitter);
    // Without a browser engine m_page stays null and a label takes its place. CheckAllPartners
    // refuses to run then, which is why NavigatePartner can use m_page without a test.
    if (m_page) {
        m_page->setObjectName(QStringLiteral("Browser"));
        splitter->addWidget(FollowsNoRights(m_page->view()));
    } else {
        auto* missing = new QLabel(QStringLiteral("Browserul nu este disponibil in aceasta instalare."), splitter);
        missing->setAlignment(Qt::AlignCenter);
        splitter->addWidget(missing);
    }

    auto* lower = new QWidget(splitter);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(lower);
    panel->setObjectName(QStringLiteral("pnlCautare"));
    auto* row = new QHBoxLayout(panel);
    row->addWidget(new QLabel(QStringLiteral("Introduceti textul din captcha:"), panel));
    m_captcha = FollowsNoRights(new QLineEdit(panel));
    m_captcha->setObjectName(QStringLiteral("Captcha"));
    row->addWidget(m_captcha);

    // The action holds the state and the button follows it: a click triggers the action, and a
    // change of the action is copied to the button, so disabling m_acCauta during a run also greys
    // its button. The button's name swaps the "ac" in front for "btn": "acOpreste" gives
    // "btnOpreste".
    const auto button = [&](QAction*& action, const char* name, const QString& text, auto handler) {
        action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        auto* b = FollowsNoRights(new QPushButton(text, panel));
        b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(name).mid(2));
        row->addWidget(b);
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
        connect(action, &QAction::triggered, this, handler);
        return b;
    };
    m_btnCauta = button(m_acCauta, "acCautaInformatii", QStringLiteral("Cauta informatii"), [this] { CheckAllPartners(); });
    button(m_acOpreste, "acOpreste", QStringLiteral("Opreste"), [this] { StopRun(); });
    button(m_acVezi, "acVeziPartener", QStringLiteral("Vezi partener"), [this] {
        if (TFBOPartnerRegisterCheck* bo = Check())
            bo->ShowPartner();
    });
    button(m_acExcel, "acSalveazaExcel", QStringLiteral("Salveaza in format Excel"), [this] { ExportToExcel(); });
    row->addStretch();
    lowerLayout->addWidget(panel);
    DBGrid1()->setParent(lower);
    lowerLayout->addWidget(DBGrid1());
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
}

// Null when the form's business object is not a partner check, so callers test the result;
// NavigatePartner relies on the test made at the start of the run.
TFBOPartnerRegisterCheck* TFFPartnerRegisterCheck::Check() const { return qobject_cast<TFBOPartnerRegisterCheck*>(BO); }

void TFFPartnerRegisterCheck::FormCreate()
{
    TFFMaster::FormCreate();
    // The page's text, often longer than its cell, is read in full from
    // the cell's ellipsis.
    if (wdg::GridColumn* comment = DBGrid1()->columns().find(QStringLiteral("comment"))) {
        comment->setEllipsisButton(true);
        comment->setEllipsisViewOnly(true);
        comment->setOnEllipsis([this] {
            if (TFBOPartnerRegisterCheck* bo = Check(); bo && !bo->Master()->isEmpty())
                ShowMessage(bo->Master()->fieldByName(QStringLiteral("comment"))->asString());
        });
    }
    // A proposal to apply shows green.
    DBGrid1()->setCellStyleHook([](const wdg::GridCell& cell, wdg::CellStyle& style) {
        const wdg::GridColumn* column = cell.gridColumn();
        if (column && column->fieldName().compare(QLatin1String("SeSalveaza"), Qt::CaseInsensitive) == 0
            && cell.value(QStringLiteral("SeSalveaza")).toInt() == 1)
            style.background = QColor(Qt::green);
    });
    // The user reads the captcha on the site's own page.
    if (m_page && Check()) {
        try {
            m_page->load(QUrl(Check()->SiteAddress()));
        } catch (const std::exception&) {
            // A missing or refused address is reported when a run asks for it.
        }
    }
}

bool TFFPartnerRegisterCheck::FormCloseQuery()
{
    // The run waits inside this form: the form goes only after the run has
    // ended, which the stop brings about at once.
    if (m_running) {
        // Closing is refused now and asked for again from the event loop. If the run has not
        // unwound by then, m_running is still set and the same path repeats.
        StopRun();
        QTimer::singleShot(0, this, [this] { close(); });
        return false;
    }
    return TFFMaster::FormCloseQuery();
}

void TFFPartnerRegisterCheck::StopRun()
{
    TFBOPartnerRegisterCheck* bo = Check();
    if (!m_running || !bo)
        return;
    // The flag goes up before the page is stopped: when the wait in NavigatePartner ends, its
    // empty text must already count as a stop, or it would be classified as an error page.
    bo->Stop();
    if (m_page)
        m_page->stop();
}

QString TFFPartnerRegisterCheck::NavigatePartner(const QString& Code)
{
    TFBOPartnerRegisterCheck* bo = Check();
    m_page->load(bo->PartnerPageUrl(Code, m_captcha->text()));
    const web::LoadResult loaded = m_page->waitLoaded(PageTimeoutMs);
    // A stop by the user leaves m_problem empty, so the run ends without a message.
    if (loaded == web::LoadResult::Stopped)
        return QString();
    if (loaded == web::LoadResult::TimedOut) {
        // StopAndRetry makes the next run begin at this same partner, as the message promises.
        // With 30000 ms the message says 30 seconds.
        m_page->stop();
        bo->StopAndRetry();
        m_problem = QStringLiteral("Pagina ANAF nu a raspuns in %1 secunde pentru codul %2. "
                                   "Apasati din nou \"Cauta informatii\" pentru a relua de la acest partener.")
                        .arg(PageTimeoutMs / 1000)
                        .arg(Code);
        return QString();
    }
    if (loaded == web::LoadResult::Failed) {
        // The browser's own error page is not the register's answer.
        bo->StopAndRetry();
        m_problem = QStringLiteral("Pagina ANAF nu s-a putut incarca pentru codul %1. "
                                   "Apasati din nou \"Cauta informatii\" pentru a relua de la acest partener.")
                        .arg(Code);
        return QString();
    }
    // No value means the text could not be read, which is a problem to report unless a stop was
    // asked for meanwhile. A page that was read but is empty is passed on, and the classifiers
    // treat it as an error page.
    const std::optional<QString> text = m_page->bodyText(PageTimeoutMs);
    if (!text) {
        if (!bo->Stopped()) {
            bo->StopAndRetry();
            m_problem = QStringLiteral("Pagina ANAF nu a putut fi citita pentru codul %1.").arg(Code);
        }
        return QString();
    }
    return *text;
}

void TFFPartnerRegisterCheck::CheckAllPartners()
{
    TFBOPartnerRegisterCheck* bo = Check();
    if (!bo || m_running)
        return;
    if (!m_page) {
        ShowMessage(QStringLiteral("Browserul nu este disponibil in aceasta instalare: paginile ANAF nu pot fi citite."),
                    MessageKind::Error);
        return;
    }
    bo->SiteAddress(); // a wrong setting is told before the run starts
    ds::DataSet* m = bo->Master();
    if (!m->isActive())
        m->open();
    // Nothing may leave the method between here and the creation of the guard below, since only
    // the guard clears the flag again.
    m_running = true;
    m_problem.clear();
    m_acCauta->setEnabled(false);
    m->disableControls();
    // The button and the grid come back however the run ends.
    struct Restore {
        TFFPartnerRegisterCheck* f;
        ds::DataSet* m;
        ~Restore()
        {
            m->enableControls();
            f->m_acCauta->setEnabled(true);
            f->m_running = false;
        }
    };
    bool complete = false;
    {
        // The guard's scope closes before any message is shown, so the grid and the button are
        // already back while the user reads it.
        Restore restore{this, m};
        complete = bo->CheckAllPartners([this](const QString& code) { return NavigatePartner(code); });
    }
    // A run that ends early without a problem text says nothing: either the user stopped it, or an
    // error page did and the row's comment tells why.
    if (complete)
        ShowMessage(QStringLiteral("S-au verificat toti partenerii!"));
    else if (!m_problem.isEmpty())
        ShowMessage(m_problem, MessageKind::Error);
}

void TFFPartnerRegisterCheck::ExportToExcel()
{
    ExportGridToExcel(DBGrid1(), QStringLiteral("Verificare parteneri.xlsx"));
}

} // namespace pv

#include "moc_FPartnerRegisterCheck.cpp"
