#pragma once
// "Configurare rapoarte": the report definitions of the query designer, made,
// edited and run. A report takes its fields from one join hierarchy: the
// tree offers the hierarchies' links and their visible columns (only the
// hierarchy of the fields already chosen once there is one); "Adauga camp"
// (or a double click in the tree) adds the current column once, "Scoate
// camp" (or a double click on a chosen field) takes it off, "Agregat" sets
// its aggregate. The current saved filter's conditions are made the same
// way ("Adauga camp filtru"; the first condition makes the report's first
// filter) with an operator and a value each. "Salveaza" writes the report,
// its fields and the current filter in one transaction; moving to another
// report with unsaved changes is refused.
//
// "Executa" runs the definition as the screen shows it, saved or not (its
// fields, and the current filter's conditions or, with "Foloseste filtrul
// calculat", the filter's text) and shows its rows. "Calculeaza filtru"
// writes the current conditions as the filter's text, saved with the report. The filter's text is edited and runs
// only for users with the designer's right; every run is read-only.

#include <QPointer>

#include "framework/forms/FBaseForm.h"
#include "platform/db/ResultSet.h"
#include "reports/tools/QueryDesigner.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace pv::reports {

class TFFReport : public pv::TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFReport(QObject* owner = nullptr);
    ~TFFReport() override;

    // The report list and its filter.
    QComboBox* cbRapoarte = nullptr;
    QComboBox* cbCategorieFiltru = nullptr;
    QCheckBox* chkDoarAleMele = nullptr;
    // The current report.
    QLineEdit* edtNumeRaport = nullptr;
    QComboBox* cbCategorie = nullptr;
    QTreeWidget* treeCampuri = nullptr;
    QTableWidget* grdCampuriRaport = nullptr; // caption, aggregate
    QComboBox* cbAgregat = nullptr;
    // Its filters.
    QComboBox* cbFiltre = nullptr;
    QTableWidget* grdConditii = nullptr; // field, operator, value
    QComboBox* cbOperator = nullptr;
    QLineEdit* edtValoare = nullptr;
    QCheckBox* chkFiltruCalculat = nullptr;
    QPlainTextEdit* memoFiltru = nullptr;
    QTableWidget* grdRezultat = nullptr;

    // "Executa" (false when refused or failed, with the message shown).
    bool Execute();
    // "Calculeaza filtru".
    void ComputeFilter();
    // "Salveaza" (false when refused or failed, with the message shown).
    bool Save();
    bool IsModified() const { return m_modified; }
    int CurrentReportId() const { return m_reportId; }
    QString LastSql() const { return m_lastSql; }

private:
    struct ChosenField {
        int idRepField = 0; // 0: not saved yet
        int idField = 0;
        int idViewLink = 0;
        int idMasterLink = 0;
        QString caption;
        QString aggregate;
    };
    struct Condition {
        int idFilterField = 0;
        int idField = 0;
        int idViewLink = 0;
        QString caption;
        int idOperator = 0;
        QString value;
    };

    // "Categorii" (the designer's): the categories' list, in a window of its own.
    void openCategories();
    void readCategories();
    void readReports(int select = 0);
    void reportChosen();
    void loadReport(int id);
    void readFilters(int select = 0);
    void loadConditions();
    void readTree();
    void showFields();
    void showConditions();
    void newReport();
    void deleteReport();
    void addField(QTreeWidgetItem* item);
    void removeField(int row);
    void addCondition(QTreeWidgetItem* item);
    void removeCondition(int row);
    void parenthesize();
    void setModified(bool m);
    bool designerRight() const;
    QList<DesignerField> currentFields(pv::db::Connection& con) const;
    QList<DesignerCondition> currentConditions(pv::db::Connection& con) const;

    QList<ChosenField> m_fields;
    QList<Condition> m_conditions;
    int m_reportId = 0;   // 0: a new report not yet saved
    int m_shownIndex = -1; // the report list's row of the loaded report
    int m_treeMaster = -1; // the hierarchy the tree shows (0: all)
    bool m_modified = false;
    bool m_filling = false;
    bool m_filterComputed = false; // the filter's text was computed since the last save
    QString m_lastSql;
    QPointer<pv::TFFBaseForm> m_categories;
};

} // namespace pv::reports
