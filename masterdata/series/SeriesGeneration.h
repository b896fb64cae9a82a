#pragma once
// Generating a range of pre-printed numbers away from the screen's thread:
// a worker with a connection of its own calls the kind's generating
// procedure batch by batch (each batch one statement), all in one
// transaction, while a progress window shows how far it got. "Renunta"
// stops it after the batch in hand and nothing of the range is written.

#include <QAtomicInt>
#include <QList>
#include <QPair>
#include <QString>
#include <QThread>
#include <QVariant>
#include <functional>

namespace pv {

class TSeriesGeneration : public QThread {
    Q_OBJECT
public:
    // `params` are the procedure's parameters but the range, which runs
    // from `first` to `last`.
    TSeriesGeneration(QString connectionString, QString procedure, QList<QPair<QString, QVariant>> params, int first,
        int last, QObject* parent = nullptr);

    // Stops before the next batch; safe from any thread.
    void Cancel() { m_cancel.storeRelaxed(1); }
    bool Cancelled() const { return m_cancel.loadRelaxed() != 0; }
    // The numbers made (0 when cancelled or failed) and the error's text.
    int Made() const { return m_made; }
    QString Error() const { return m_error; }

signals:
    // After each batch: the numbers of the range gone through, of `total`.
    void Progress(int done, int total);

protected:
    void run() override;

private:
    QString m_connectionString, m_procedure;
    QList<QPair<QString, QVariant>> m_params;
    int m_first, m_last;
    QAtomicInt m_cancel{0};
    int m_made = 0;
    QString m_error;
};

// Runs the generation with its progress window ("pdSerii", modal) and waits
// for it, the screen staying alive. `onProgress` hears each batch on the
// screen's thread while the worker waits. Answers the numbers made, -1
// when the user stopped it; raises the worker's error.
int GenerateSeriesWithProgress(const QString& procedure, const QList<QPair<QString, QVariant>>& params, int first,
    int last, const std::function<void(int done, int total)>& onProgress = {});

} // namespace pv
