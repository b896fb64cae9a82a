#pragma once
// "Import fisiere declaratie 112 - CSV": the ten payroll files of a month
// (PVP11201 .. PVP11210) are staged line by line and filed on the server
// (sv_ImpCSV); the server then builds the declarations (sv_ImpDec) in a
// worker thread on a connection of its own, while the dialog shows the
// elapsed time and, at the end, the newest row of the log. A declaration
// of the same employer and month is replaced only when the user agrees.
// Every declaration screen opens the dialog modally.
//
// Idle -> loading (main thread) -> processing (worker) -> done: one
// dialog runs one import.

#include <QElapsedTimer>
#include <QThread>
#include <functional>

#include "framework/forms/FBaseForm.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace pv {

// The processing in its own thread: its own connection (opened with the
// program's connection string), sv_ImpDec, and the fault's text.
class TOpenThread : public QThread {
    Q_OBJECT
public:
    TOpenThread(QString connectionString, QString session, int logLevel, bool replace, QObject* parent = nullptr);
    QString Error() const { return m_error; }

signals:
    void Failed(const QString& text);

protected:
    void run() override;

private:
    QString m_connectionString;
    QString m_session;  // the session that filed the lines
    int m_logLevel;
    bool m_replace;
    QString m_error;
};

class TFFImportD112CSV : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFImportD112CSV(QObject* owner = nullptr);
    ~TFFImportD112CSV() override;

    // The file dialog of a slot (tests put their own).
    static std::function<QString(QWidget* parent)>& ChooseFile();

    Q_INVOKABLE void SlotClick(int slot);  // 1 .. 10
    Q_INVOKABLE void acImportaDeclaratieExecute();
    Q_INVOKABLE void acFullLogExecute();

    QString SlotFile(int slot) const;
    bool Running() const { return m_thread != nullptr; }

    QPushButton* btnSlot[10] = {};
    QLabel* lbSlot[10] = {};
    QComboBox* cbLogLevel = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* lbTimp = nullptr;
    QWidget* pnlFisiere = nullptr;
    QAction* acImportaDeclaratie = nullptr;
    QAction* acFullLog = nullptr;
    QTimer* tmStart = nullptr;
    QTimer* tmTimp = nullptr;

signals:
    void ImportEnded();

protected:
    TFormStyle GetFormStyle() override { return TFormStyle::fsNormal; }
    bool FormCloseQuery() override;

private:
    void StartImport();
    void ThreadEnded();
    void ShowElapsed();
    // The newest log row after the remembered one, appended to the memo
    // when `append` (the remembered id follows it).
    void LatestLog(bool append);

    int m_logId = 0;
    QElapsedTimer m_clock;
    bool m_failed = false;
    TOpenThread* m_thread = nullptr;
};

} // namespace pv
