#pragma once
// "Rapoarte configurabile": runs a report definition of the query designer
// (its fields, and the conditions of the chosen saved filter or, with
// "Foloseste filtrul calculat", the filter's text) and shows its rows.
// "Calculeaza filtru" writes the chosen filter's conditions as its text.
// The filter's text runs only for users with the designer's right; every
// run is read-only.

#include "framework/forms/FBaseForm.h"
#include "platform/db/ResultSet.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QTableWidget;

namespace pv::reports {

class TFFReport : public pv::TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFReport(QObject* owner = nullptr);

    QComboBox* cbRapoarte = nullptr;
    QComboBox* cbFiltre = nullptr;
    QCheckBox* chkFiltruCalculat = nullptr;
    QPlainTextEdit* memoFiltru = nullptr;
    QTableWidget* grdRezultat = nullptr;

    // "Executa" (false when refused or failed, with the message shown).
    bool Execute();
    // "Calculeaza filtru".
    void ComputeFilter();
    QString LastSql() const { return m_lastSql; }

private:
    void readReports();
    void readFilters();
    bool designerRight() const;

    QString m_lastSql;
};

} // namespace pv::reports
