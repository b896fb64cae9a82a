#pragma once
// The run of one catalogue report: the filter panel built from the
// procedure's parameters, the run on a worker thread over a connection of
// its own, the result grid, the source-document menu and the row actions.

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>

#include "framework/forms/FBaseForm.h"
#include "platform/db/ResultSet.h"
#include "reports/catalogue/ReportCatalogue.h"
#include "reports/catalogue/ReportExport.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTimer;

namespace pv {

class TFFReportParamsCx;
class TFFTreeForm;

// The rows of a report result for a view: amounts with two decimals
// (four after Ctrl+Alt+4), the Color column as the row's background, the
// Font column's "Color=" and "Style=" as its text colour and style, titles
// stacked at every "|".
class ReportResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setResult(pv::db::ResultSet rs);
    const pv::db::ResultSet& result() const { return m_rs; }
    void setDecimals(int d);
    int rowCount(const QModelIndex& = {}) const override { return m_rs.rowCount(); }
    int columnCount(const QModelIndex& = {}) const override { return m_rs.columnCount(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    static bool isTechnicalColumn(const QString& name);

private:
    pv::db::ResultSet m_rs;
    int m_color = -1, m_font = -1, m_decimals = 2;
};

class TFFRapoarteProc : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFRapoarteProc(QObject* owner = nullptr);
    ~TFFRapoarteProc() override;

    // The chosen catalogue report.
    void SetReport(int reportId, const QString& procedure, const QString& name, const QString& description,
                   bool checkActive, bool notSort);
    // A report with a report file may run it instead of the grid
    // ("Ruleaza Printabil", ticked when offered).
    void SetReportFile(const QString& file);
    void LoadProcedureParams();
    void ApplyHistoryFilters(const QString& filters, int idLog);
    // "Executa": the mandatory check, then the run (false when refused).
    bool Execute();
    bool IsRunning() const { return m_thread != nullptr; }

    const QList<reports::ReportParam>& Params() const { return m_params; }
    QList<int> Sessions() const;
    int LastLogId() const { return m_idLog; }
    ReportResultModel* ResultModel() const { return m_model; }
    QTableView* Grid() const { return m_grid; }
    QMenu* PopupMenu() const { return m_popup; }
    // Prepares the popup for a result row (source row of the model).
    void PreparePopup(int row);
    QString DocumentKind() const { return m_docKind; }
    int DocumentId() const { return m_docId; }
    int NoteId() const { return m_noteId; }
    void RunReportAction(int actionId);
    // "Exporta" with the export chosen in the "Export" group: 0 Excel
    // (rapid), 1 Excel (formatat), 2 Print, 3 CSV, 4 DBF, 5 DBF intreg.
    void Export();
    // The shown columns of the grid in their order, for the spreadsheet and
    // the print.
    QList<reports::ShownColumn> ShownColumns() const;
    // The filters as printed: "caption = value" of each filter with a value.
    QStringList FilterDescription() const;

signals:
    void runFinished();

protected:
    void FormClose(TCloseAction& Action) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

private:
    QWidget* controlOf(int i) const;
    QVariant enteredValue(int i) const;
    QStringList missingMandatory() const;
    void requeryDependents(int changed);
    void fillLookup(int i);
    void runFinishedOnUi();
    void stopRun();
    void openDocument();
    void openNote();
    void openMap();
    void markMandatory(int i);
    void runReportFile(const QList<QVariant>& values);
    QString layoutKey() const;
    void loadGridLayout();
    void saveGridLayout();
    QWidget* makeExportPanel();
    void exportDbf(bool split);

    int m_reportId = 0;
    QString m_procedure, m_name;
    bool m_notSort = false;
    QList<reports::ReportParam> m_params;
    QList<QPointer<QWidget>> m_controls;
    QList<QPointer<QWidget>> m_labels;
    QHash<int, TFFReportParamsCx*> m_multi;
    QHash<int, int> m_sessions;
    QHash<int, TFFTreeForm*> m_trees;
    QHash<int, pv::db::ResultSet> m_lookupRows;
    QHash<QString, int> m_widths;

    QWidget* m_filterPanel = nullptr;
    QWidget* m_exportPanel = nullptr;
    QButtonGroup* m_exportKind = nullptr;
    QCheckBox* m_active = nullptr;
    QCheckBox* m_printable = nullptr;
    QString m_reportFile;
    QPushButton* m_execute = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_running = nullptr;
    QPlainTextEdit* m_errors = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QTableView* m_grid = nullptr;
    ReportResultModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_acDocument = nullptr;
    QAction* m_acNota = nullptr;
    QAction* m_acNavigheaza = nullptr;
    bool m_actionsLoaded = false;
    bool m_layingOut = false;
    QHash<int, std::pair<QString, QString>> m_actions; // id -> procedure, values
    QString m_docKind;
    int m_docId = 0, m_noteId = 0, m_docSpatiu = 0;

    reports::ReportRunThread* m_thread = nullptr;
    QTimer* m_clock = nullptr;
    QElapsedTimer m_elapsed;
    int m_idLog = 0;
};

} // namespace pv
