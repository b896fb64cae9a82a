#pragma once
// "Raport ": a one-table report without SQL. The user picks columns of a
// table or view (plain or aggregated), conditions on columns or on the
// aggregated entries, groupings and orderings; "Executa" checks the choice,
// runs the one SELECT made of it (values bound) and shows the rows in the
// grid viewer. The main window's "Vizualizare stoc" opens it on _vwStoc.

#include "framework/forms/FBaseForm.h"
#include "reports/tools/AdHocReport.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;

namespace pv::reports {

class TFFReportForm : public pv::TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFReportForm(QObject* owner = nullptr);

    // Reads the source's columns (their kinds from the declared types) into
    // "Campuri".
    Q_INVOKABLE void SetSource(const QString& tableOrView);

    QListWidget* bCamp = nullptr;
    QListWidget* bReportFields = nullptr;
    QListWidget* bGrupari = nullptr;
    QListWidget* bOrdere = nullptr;
    QListWidget* bFiltre = nullptr;
    QComboBox* cbAgregare = nullptr;
    QComboBox* cbConditie = nullptr;
    QComboBox* cbTipCamp = nullptr;
    QCheckBox* chkDesc = nullptr;
    QLineEdit* edValoare = nullptr;
    QDateEdit* dtpData = nullptr;

    void AddReportFields();
    void AddGroupings();
    void AddRemainingGroupings();
    void AddOrderings();
    void AddConditions();
    // "Executa": the check, then the statement run and its rows shown.
    void Execute();
    const AdHocQuery& Query() const { return m_query; }
    // The statement of the last "Executa".
    QString LastSql() const { return m_lastSql; }

private:
    void chooseValueForm();
    void removeFirstSelected(QListWidget* list);
    AdHocKind kindOfCurrent() const;

    AdHocQuery m_query;
    QString m_lastSql;
};

} // namespace pv::reports
