#pragma once
// "Rapoarte fixe": a plain browser of the database's report views. The
// views whose names match the LIKE pattern "_vw_rap_%" (any one character,
// then "vw_rap_") are offered in name order; "Executa" asks the filter and
// order of the chosen one (a field per column, its kind from the column's
// type) and shows its rows in a read-only grid, "Reciteste" reads them again
// with the same filter. Columns are never shown wider than 50 characters. A
// view that cannot be read is reported and the window stays.

#include <QStringList>
#include <memory>
#include <optional>

#include "platform/db/DbTypes.h"

#include "framework/forms/FBaseForm.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace pv::db {
class Connection;
}
namespace pv::ds {
class DataSet;
}

namespace pv::reports {

// The report views of the database, in name order.
QStringList ReportViewNames(pv::db::Connection& con);

// The columns of a view with the name of their declared type, in order.
QList<std::pair<QString, QString>> ReportViewColumns(pv::db::Connection& con, const QString& view);
// The filter kind of a column type name (any case, size left out): whole
// numbers and bits integer, texts text, dates and date-times date-time,
// amounts and other fractions float; nothing for another type.
std::optional<pv::db::FieldType> ViewColumnFilterType(const QString& typeName);

class TFFRapoarteFixe : public pv::TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFRapoarteFixe(QObject* owner = nullptr);
    ~TFFRapoarteFixe() override;

    QComboBox* cbViews = nullptr;
    QPushButton* btnExecuta = nullptr;
    QPushButton* btnReciteste = nullptr;
    QPushButton* btnInchide = nullptr;
    QTableWidget* grdMaster = nullptr;

    // "Executa": the chosen view's rows.
    void RunView();
    // "Reciteste": the shown view again; nothing before a first run.
    void Refresh();

    // The view whose rows are shown; empty before a run.
    QString ShownView;

private:
    void load(const QString& view);
    void show();

    std::unique_ptr<pv::ds::DataSet> m_master;
};

} // namespace pv::reports
