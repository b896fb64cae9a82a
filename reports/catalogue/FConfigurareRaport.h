#pragma once
// "Configurare raport": one report of the catalogue with its filters and
// row actions, for the users with the catalogue right. The pickers offer
// the registered report procedures (_rpt__...), their parameters, and the
// tables, views and columns of the database.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace pv {

class TFFConfigurareRaport : public QDialog {
    Q_OBJECT
public:
    // reportId 0: a new report in the category.
    TFFConfigurareRaport(int reportId, int categoryId, QWidget* parent = nullptr);
    int ReportId() const { return m_reportId; }
    // Checks and writes the report, its filters and actions in one
    // transaction; false (with the message shown) when refused.
    bool Save();
    // The names the pickers offer.
    static QStringList ReportProcedures();
    static QStringList DatabaseTables();
    static QStringList TableColumns(const QString& table);
    // Adds a filter row for every parameter of the procedure not yet listed.
    void AddProcedureParameters();
    QTableWidget* ParamGrid() const { return m_params; }
    QTableWidget* ActionGrid() const { return m_actions; }

protected:
    void done(int r) override;

private:
    void load();
    int m_reportId = 0;
    int m_categoryId = 0;
    QLineEdit* m_name = nullptr;
    QComboBox* m_procedure = nullptr;
    QComboBox* m_category = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLineEdit* m_file = nullptr;
    QCheckBox* m_activ = nullptr;
    QCheckBox* m_notSort = nullptr;
    QCheckBox* m_checkActive = nullptr;
    QComboBox* m_tables = nullptr;
    QTableWidget* m_params = nullptr;
    QTableWidget* m_actions = nullptr;
};

} // namespace pv
