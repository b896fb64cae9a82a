/*
 * Makes a range of numbers on a worker thread while the caller waits in a local event loop that
 * keeps the progress window alive. After each batch the worker hands its progress to the caller's
 * thread and blocks until it has been shown; a stop travels back as an atomic flag. The count and
 * the error text are written by the worker and read only after wait, so they need no lock.
 */
#include "masterdata/series/SeriesGeneration.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <algorithm>

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "masterdata/database/MasterDataDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

TSeriesGeneration::TSeriesGeneration(QString connectionString, QString procedure,
    QList<QPair<QString, QVariant>> params, int first, int last, QObject* parent)
    : QThread(parent),
      m_connectionString(std::move(connectionString)),
      m_procedure(std::move(procedure)),
      m_params(std::move(params)),
      m_first(first),
      m_last(last)
{
}

void TSeriesGeneration::run()
{
    try {
        db::Connection con;
        con.open(m_connectionString);
        // The whole range in one transaction: a stop leaves none of it.
        db::TransactionScope tran(con);
        const int total = m_last - m_first + 1;
        int made = 0;
        // With a batch size of 100, say, 1 to 250 runs as 1-100, 101-200 and 201-250. The 64-bit
        // counter keeps the last step from overflowing when the range ends near the largest int.
        for (qint64 from = m_first; from <= m_last && !Cancelled(); from += SeriesBatchSize) {
            const qint64 to = std::min<qint64>(m_last, from + SeriesBatchSize - 1);
            db::Params p;
            for (const auto& [name, value] : m_params)
                p.set(name, value);
            // Set after the common parameters, so that the batch's limits replace a whole range
            // that came with them.
            p.set(QStringLiteral("@FirstNumber"), from);
            p.set(QStringLiteral("@LastNumber"), to);
            p.set(QStringLiteral("@NumarSerii"), 0);
            con.callProcedure(m_procedure, p);
            made += p.value(QStringLiteral("@NumarSerii")).toInt();
            emit Progress(int(to - m_first + 1), total);
        }
        // Tested once more after the loop: a stop during the last batch still undoes the whole
        // range.
        if (Cancelled()) {
            tran.rollback();
        } else {
            tran.commit();
            // Set after the commit, so a commit that fails leaves the count at 0.
            m_made = made;
        }
    } catch (const std::exception& e) {
        // An exception must not leave a thread's run; its text is kept and raised again on the
        // caller's thread.
        m_error = QString::fromUtf8(e.what());
    }
}

int GenerateSeriesWithProgress(const QString& procedure, const QList<QPair<QString, QVariant>>& params, int first,
    int last, const std::function<void(int, int)>& onProgress)
{
    TSeriesGeneration worker(RequireProgramConnection().connectionString().text(), procedure, params, first, last);
    QProgressDialog dialog(QStringLiteral("Se genereaza seriile..."), QStringLiteral("Renunta"), 0, last - first + 1,
        QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("pdSerii"));
    dialog.setWindowTitle(QStringLiteral("Generare serii"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    // The last batch brings the bar to its maximum before the commit; without these two settings
    // the window would reset and close itself at that point.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(0);
    const QMetaObject::Connection stop =
        QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&worker] { worker.Cancel(); });
    // The worker waits while the screen shows the batch, so a stop pressed
    // then takes effect before the next one.
    QObject::connect(
        &worker, &TSeriesGeneration::Progress, &dialog,
        [&](int done, int total) {
            dialog.setValue(done);
            if (onProgress)
                onProgress(done, total);
        },
        Qt::BlockingQueuedConnection);
    // The loop is needed, not just wait: the worker blocks in Progress until this thread handles
    // it, so waiting without handling events would hang both. The queued quit is also not lost if
    // the worker ends before exec begins.
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker.start();
    loop.exec();
    worker.wait();
    // Closing the window says "canceled" too: the generation is over by now.
    QObject::disconnect(stop);
    dialog.close();
    // The error is looked at first, so a failure is raised even when a stop was pressed as well.
    if (!worker.Error().isEmpty())
        throw EQivException(worker.Error());
    return worker.Cancelled() ? -1 : worker.Made();
}

} // namespace pv

#include "moc_SeriesGeneration.cpp"
