#pragma once
// "Rapoarte": the reports of a menu category that the user may see, their
// run, the run history with its re-run, and (with the catalogue right) the
// catalogue's upkeep.

#include "framework/forms/FBaseForm.h"
#include <QPointer>
#include <QSet>

#include "platform/db/ResultSet.h"

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace pv {

class TFFRapoarteProc;

class TFFAlegereRaport : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFAlegereRaport(QObject* owner = nullptr);

    Q_INVOKABLE void SetCategory(const QString& caption);
    // Whether the user may change the catalogue (its SQL runs for everyone).
    bool CanEditCatalogue() const;
    void ReadReports();
    void ReadHistory();
    // Runs the current report: its form with the filter panel, shown.
    TFFRapoarteProc* RunCurrentReport();
    // The current history row's report with the logged filters; nothing
    // (and a message) when that report is no longer in the catalogue.
    TFFRapoarteProc* RunHistoryRow(int row);
    void DeleteCurrentReport();
    // "Adauga" / "Editeaza": the catalogue editor on a new or the current report.
    void EditReport(bool add);
    int CurrentReportId() const;
    // The reports the user's rights let them see and run.
    QSet<int> PermittedReports() const;
    // The report form opened last (an MDI child of the main window).
    TFFRapoarteProc* LastReportForm() const { return m_lastForm.data(); }
    // The "Rapoarte configurabile" window opened last.
    QWidget* LastDesignedReports() const { return m_lastDesigned.data(); }
    QWidget* ViewsForm() const { return m_lastViews.data(); }
    QWidget* ViewLinksForm() const { return m_lastViewLinks.data(); }

protected:
    void FormShow() override;

private:
    void readCategories();
    void setVisibleMark(int reportId, bool visible);

    QString m_category;
    int m_userId = 0;
    QListWidget* m_categories = nullptr;
    QTableWidget* m_reports = nullptr;
    QCheckBox* m_showAll = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QTableWidget* m_history = nullptr;
    pv::db::ResultSet m_reportRows, m_historyRows;
    bool m_filling = false;
    QPointer<TFFRapoarteProc> m_lastForm;
    QPointer<QWidget> m_lastDesigned;
    QPointer<QWidget> m_lastViews;
    QPointer<QWidget> m_lastViewLinks;
};

} // namespace pv
