#pragma once
// "Rapoarte fixe": a plain browser of the database's report views. The
// views whose names match the LIKE pattern "_vw_rap_%" (any one character,
// then "vw_rap_") are offered in name order; "Executa" shows every row of
// the chosen one in a read-only grid, "Reciteste" reads it again. Columns
// are never shown wider than 50 characters. A view that cannot be read is
// reported and the window stays.

#include <QStringList>

#include "framework/forms/FBaseForm.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace pv::db {
class Connection;
}

namespace pv::reports {

// The report views of the database, in name order.
QStringList ReportViewNames(pv::db::Connection& con);

class TFFRapoarteFixe : public pv::TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFRapoarteFixe(QObject* owner = nullptr);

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
};

} // namespace pv::reports
