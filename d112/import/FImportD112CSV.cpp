/*
 * Lets the user choose ten CSV files, stages them through the program's connection and has a
 * stored procedure process them in a worker thread. The import action only starts a short timer;
 * StartImport then reads the files, asks before replacing existing declarations and starts
 * TOpenThread, whose end ThreadEnded handles. A failure before the thread starts cancels the
 * staged data instead. Both ways finish with ImportEnded. The slot labels hold the chosen paths,
 * and m_thread is set from the start of the processing until its result has been handled.
 */
#include "d112/import/FImportD112CSV.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "d112/database/D112Csv.h"
#include "d112/import/PayrollFiles.h"
#include "framework/forms/BusyWindow.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/widgets/FileDialogs.h"

namespace pv {

namespace {
// Shown in a slot without a file and compared again in StartImport, so the labels and that check
// have to use this same text.
const QString kNoPayrollFile = QStringLiteral(". . .");
}

TOpenThread::TOpenThread(QString connectionString, QString session, int logLevel, bool replace, QObject* parent)
    : QThread(parent), m_connectionString(std::move(connectionString)), m_session(std::move(session)),
      m_logLevel(logLevel), m_replace(replace)
{
}

// Runs in the worker thread and reports by signal only. An exception is turned into text here,
// because one that left run() would end the program; a message returned by the procedure takes the
// same way out through Failed, and an empty one emits nothing.
void TOpenThread::run()
{
    try {
        // The user interface's connection stays with its thread.
        db::Connection con;
        con.open(m_connectionString);
        con.setCommandTimeout(3000);
        db::Params p;
        p.set(QStringLiteral("@LogLevel"), m_logLevel);
        p.set(QStringLiteral("@Inlocuieste"), m_replace ? 1 : 0);
        // This is the session of the program's connection, which staged the files, not of the
        // connection opened here.
        p.set(QStringLiteral("@Sesiune"), m_session);
        const db::ResultSet rs = con.callProcedure(QStringLiteral("sv_ImpDec"), p);
        m_error = rs.value(0, QStringLiteral("Mesaj")).toString();
        con.close();
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
    }
    if (!m_error.isEmpty())
        emit Failed(m_error);
}

// Returns a reference to the one shared chooser, so a caller can put another function in its
// place. SlotClick treats an empty function like a cancelled dialog.
std::function<QString(QWidget*)>& TFFImportD112CSV::ChooseFile()
{
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        return pv::wdg::openFileName(parent, QString(), QString(), QStringLiteral("Fisiere CSV (*.csv)"));
    };
    return chooser;
}

TFFImportD112CSV::TFFImportD112CSV(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FImportD112CSV"));
    setWindowTitle(QStringLiteral("Import fisiere declaratie 112 - CSV"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    pnlFisiere = new QWidget(this);
    pnlFisiere->setObjectName(QStringLiteral("pnlFisiere"));
    auto* grid = new QGridLayout(pnlFisiere);
    for (int i = 0; i < 10; ++i) {
        const QString code = d112::csvSlotCode(i + 1);
        btnSlot[i] = new QPushButton(code, pnlFisiere);
        btnSlot[i]->setObjectName(QStringLiteral("btn") + code);
        lbSlot[i] = new QLabel(kNoPayrollFile, pnlFisiere);
        lbSlot[i]->setObjectName(QStringLiteral("lb") + code);
        grid->addWidget(btnSlot[i], i, 0);
        grid->addWidget(lbSlot[i], i, 1);
        // Slots count from 1 and the arrays from 0: button 0 reports slot 1. The index is captured
        // by value because the loop variable is gone when the click comes.
        connect(btnSlot[i], &QPushButton::clicked, this, [this, i] { SlotClick(i + 1); });
    }
    grid->setColumnStretch(1, 1);

    cbLogLevel = new QComboBox(this);
    cbLogLevel->setObjectName(QStringLiteral("cbLogLevel"));
    cbLogLevel->addItems({QStringLiteral("1"), QStringLiteral("2")});
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("Log"));
    lbTimp = new QLabel(QStringLiteral(". "), this);
    lbTimp->setObjectName(QStringLiteral("lbTimp"));

    acImportaDeclaratie = new QAction(QStringLiteral("Importa declaratie"), this);
    acImportaDeclaratie->setObjectName(QStringLiteral("acImportaDeclaratie"));
    acFullLog = new QAction(QStringLiteral("Vezi Log detaliat"), this);
    acFullLog->setObjectName(QStringLiteral("acFullLog"));
    acFullLog->setEnabled(false);
    // The form runs acImportaDeclaratieExecute and acFullLogExecute for them
    // (its action hook, by name).
    auto* btnImport = new QPushButton(acImportaDeclaratie->text(), this);
    btnImport->setObjectName(QStringLiteral("btnImportaDeclaratie"));
    connect(btnImport, &QPushButton::clicked, acImportaDeclaratie, &QAction::trigger);
    // The button only triggers the action and doesn't follow its state by itself, so each change
    // of the action is copied to it.
    connect(acImportaDeclaratie, &QAction::changed, btnImport, [=] { btnImport->setEnabled(acImportaDeclaratie->isEnabled()); });
    auto* btnLog = new QPushButton(acFullLog->text(), this);
    btnLog->setObjectName(QStringLiteral("btnFullLog"));
    // The action was disabled before the connection below exists, so the button needs its first
    // state set by hand.
    btnLog->setEnabled(false);
    connect(btnLog, &QPushButton::clicked, acFullLog, &QAction::trigger);
    connect(acFullLog, &QAction::changed, btnLog, [=] { btnLog->setEnabled(acFullLog->isEnabled()); });

    tmStart = new QTimer(this);
    // The short delay lets the click return to the event loop before StartImport blocks it with
    // reading. Starting the timer again while it waits restarts the delay, so two quick clicks
    // give one import.
    tmStart->setInterval(200);
    tmStart->setSingleShot(true);
    connect(tmStart, &QTimer::timeout, this, [this] { StartImport(); });
    tmTimp = new QTimer(this);
    tmTimp->setInterval(200);
    connect(tmTimp, &QTimer::timeout, this, [this] { ShowElapsed(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Log level"), this));
    bottom->addWidget(cbLogLevel);
    bottom->addWidget(lbTimp, 1);
    bottom->addWidget(btnLog);
    bottom->addWidget(btnImport);
    auto* main = new QVBoxLayout(this);
    main->addWidget(pnlFisiere);
    main->addWidget(Memo1, 1);
    main->addLayout(bottom);
    resize(720, 560);
}

// The thread has no parent, so the form must delete it, and a QThread may not be destroyed while
// it runs; hence the wait, which blocks until the procedure returns.
TFFImportD112CSV::~TFFImportD112CSV()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool TFFImportD112CSV::FormCloseQuery()
{
    // The processing is one transaction on the server: the window stays
    // until it has ended.
    return !m_thread && TFFBaseForm::FormCloseQuery();
}

QString TFFImportD112CSV::SlotFile(int slot) const { return lbSlot[slot - 1]->text(); }

// A cancelled dialog leaves the label as it was. Slot 1 also fills the other nine from the lookup,
// which gets the current texts and has to return at least ten entries, as indexes 1 to 9 are read.
void TFFImportD112CSV::SlotClick(int slot)
{
    const QString chosen = ChooseFile() ? ChooseFile()(this) : QString();
    if (!chosen.isEmpty())
        lbSlot[slot - 1]->setText(chosen);
    if (slot != 1)
        return;
    QStringList current;
    for (QLabel* l : lbSlot)
        current << l->text();
    const QStringList found = d112::lookUpPayrollFiles(lbSlot[0]->text(), current);
    for (int i = 1; i < 10; ++i)
        lbSlot[i]->setText(found[i]);
}

void TFFImportD112CSV::acImportaDeclaratieExecute()
{
    tmTimp->stop();
    m_clock.start();
    tmStart->start();
}

// Moves m_logId to the highest log id and, if asked, shows the newest message. With the mark at 40
// and new rows 41 to 43, only the text of 43 is appended and the mark becomes 43; without newer
// rows nothing changes.
void TFFImportD112CSV::LatestLog(bool append)
{
    const auto rows = RequireProgramConnection().select(
        QStringLiteral("select Id, Mesaj, (select max(Id) from LOG_Salvenorika) as IdMax from LOG_Salvenorika "
                       "where Id > :Id order by Id desc limit 1"),
        db::params({{QStringLiteral("Id"), m_logId}}));
    if (rows.isEmpty())
        return;
    m_logId = rows.value(0, QStringLiteral("IdMax")).toInt();
    if (append)
        Memo1->appendPlainText(rows.value(0, QStringLiteral("Mesaj")).toString());
}

void TFFImportD112CSV::StartImport()
{
    tmTimp->start();
    lbTimp->setEnabled(true);
    // Sets the mark before any work, so that ThreadEnded shows a message only if it was logged
    // after this point.
    LatestLog(false);
    pnlFisiere->setEnabled(false);
    cbLogLevel->setEnabled(false);
    cbLogLevel->hide();
    acImportaDeclaratie->setEnabled(false);
    acFullLog->setEnabled(false);
    Memo1->setPlainText(QStringLiteral("incarcare CSV..."));

    db::Connection& con = RequireProgramConnection();
    m_failed = false;
    QString missing;
    {
        // The files are read one after the other: a window counts them.
        constexpr int files = 10;
        BusyWindow busy(QStringLiteral("Import D112"), QStringLiteral("Se citesc fisierele"));
        for (int slot = 1; slot <= files && !m_failed; ++slot) {
            // Counts the files already finished: 0 of 10 while the first is read, 9 of 10 during
            // the last. The full count is shown only if none failed.
            busy.step(slot - 1, files);
            const QString file = SlotFile(slot);
            // The first slot without a usable file ends the loop. If that is slot 4, files 1 to 3
            // are already staged and the cancel call below has to remove them.
            if (file == kNoPayrollFile || !QFileInfo(file).isFile()) {
                missing = file;
                m_failed = true;
                break;
            }
            try {
                Memo1->appendPlainText(file + QStringLiteral(" ..."));
                d112::stagePayrollFile(con, file);
                Memo1->appendPlainText(file + QStringLiteral(" ... ok."));
            } catch (const std::exception& e) {
                Memo1->appendPlainText(file + QStringLiteral(" ... eroare!!."));
                Memo1->appendPlainText(QString::fromUtf8(e.what()));
                m_failed = true;
            }
        }
        if (!m_failed)
            busy.step(files, files);
    }
    // Stays null after a staging error, whose text is already in the log. The message waits until
    // the block above has closed the busy window.
    if (!missing.isNull()) {
        tmTimp->stop();
        tmStart->stop();
        ShowMessage(QStringLiteral("Fisier inexistent \n") + missing, MessageKind::Error);
    }
    bool replace = false;
    if (!m_failed) {
        // A declaration of the same employer and month is replaced only
        // when the user says so.
        try {
            db::Params none;
            const db::ResultSet existing = con.callProcedure(QStringLiteral("sv_ImpDecExistente"), none);
            if (!existing.isEmpty()) {
                QStringList which;
                // One line per declaration, the month padded to two digits: cif 123, month 3 and
                // year 2025 give "123 - 03/2025".
                for (int r = 0; r < existing.rowCount(); ++r)
                    which << QStringLiteral("%1 - %2/%3")
                                 .arg(existing.value(r, QStringLiteral("cif")).toString())
                                 .arg(existing.value(r, QStringLiteral("Luna")).toInt(), 2, 10, QLatin1Char('0'))
                                 .arg(existing.value(r, QStringLiteral("An")).toInt());
                replace = ShowMessage(QStringLiteral("Declaratiile urmatoare exista deja si vor fi inlocuite:\n%1\n"
                                                     "Continuati?")
                                          .arg(which.join(QLatin1Char('\n'))),
                                      MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes;
                // Any answer but Yes counts as a failure, so a refusal goes through the same
                // cancelling as an error. If nothing exists yet, no question is asked and replace
                // stays false.
                if (!replace) {
                    Memo1->appendPlainText(QStringLiteral("Import anulat."));
                    m_failed = true;
                }
            }
        } catch (const std::exception& e) {
            Memo1->appendPlainText(QString::fromUtf8(e.what()));
            m_failed = true;
        }
    }
    if (m_failed) {
        // Nothing half loaded stays for a later import.
        try {
            // An error from the cancel call is swallowed so that control still reaches
            // ImportEnded.
            db::Params none;
            con.callProcedure(QStringLiteral("sv_ImpAnuleaza"), none);
        } catch (const std::exception&) {
        }
        tmTimp->stop();
        emit ImportEnded();
        return;
    }
    Memo1->appendPlainText(QStringLiteral("Procesare date importate..."));
    m_thread = new TOpenThread(con.connectionString().text(), con.sessionId(), cbLogLevel->currentText().toInt(),
                               replace);
    // Replaces the whole log with the error text. Both connections are queued because the slots
    // touch widgets and must run in the form's thread; Failed is emitted before finished, so the
    // latest log message is appended after the error.
    connect(m_thread, &TOpenThread::Failed, this, [this](const QString& text) { Memo1->setPlainText(text); },
            Qt::QueuedConnection);
    connect(m_thread, &QThread::finished, this, [this] { ThreadEnded(); }, Qt::QueuedConnection);
    m_thread->start();
}

void TFFImportD112CSV::ThreadEnded()
{
    tmStart->stop();
    tmTimp->stop();
    ShowElapsed();
    // finished is emitted just before the thread really ends, so it is waited for before being
    // deleted. Clearing the pointer then lets FormCloseQuery allow closing, which must be so
    // before ImportEnded reaches its listeners.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    acFullLog->setEnabled(true);
    LatestLog(true);
    emit ImportEnded();
}

// Milliseconds become whole seconds, rounded: 12600 gives "13 s". The clock runs from the click,
// so the start delay is included.
void TFFImportD112CSV::ShowElapsed()
{
    lbTimp->setText(QLocale(QLocale::Romanian).toString(m_clock.elapsed() / 1000.0, 'f', 0) + QStringLiteral(" s"));
}

// Lists the log in ascending order from id 0 rather than from m_logId, so rows of earlier imports
// appear too if the table still holds them. The mark stays untouched.
void TFFImportD112CSV::acFullLogExecute()
{
    Memo1->clear();
    const auto rows = RequireProgramConnection().select(
        QStringLiteral("select Id, Mesaj, (select max(Id) from LOG_Salvenorika) as IdMax from LOG_Salvenorika "
                       "where Id > :Id order by Id"),
        db::params({{QStringLiteral("Id"), 0}}));
    for (int r = 0; r < rows.rowCount(); ++r) {
        Memo1->appendPlainText(rows.value(r, QStringLiteral("Mesaj")).toString());
        // Lets the memo repaint and the window react while a long log is being added.
        QCoreApplication::processEvents();
    }
}

} // namespace pv

#include "moc_FImportD112CSV.cpp"
