#pragma once
// The administrator's window over the activity log: who was connected when
// (from the connected-users table, with "LIVE" for the sessions the server
// still holds), which log entries each connection wrote, the audited rows
// behind an entry, and the errors users reported. The administrator marks
// an error solved and can end a live connection ("KILL IT :)"). The
// changes the selected connection made to users, groups and rights (the
// security audit) are listed below the table modifications.
//
// Ending a connection needs the log viewer's right (LogViewerTag) at the
// moment it is done, and is possible on PostgreSQL only (an SQLite session
// is another program's process). The audited rows are read only from the
// audit tables of the change log's fixed list (AuditedTables, the database's
// ChangeLogTables), never from a table named by a stored row.

#include <QDate>

#include "framework/forms/FBaseForm.h"
#include "platform/db/ResultSet.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

namespace pv {

class TFFVizualizareLogare : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFVizualizareLogare(QObject* owner = nullptr);

    QDateEdit* dtStart = nullptr;
    QDateEdit* dtFinish = nullptr;
    QLineEdit* edtIdEroare = nullptr;
    QTableWidget* grdUsers = nullptr;
    QTableWidget* grdTables = nullptr;
    QTableWidget* grdModifications = nullptr;
    QTableWidget* grdErrors = nullptr;
    QTableWidget* grdSecurity = nullptr;
    QCheckBox* chkAutoTables = nullptr;
    QCheckBox* chkAutoModifications = nullptr;

    // The rows behind the grids (columns as the queries name them; the
    // users add LoginTime, the text of Login_time, and Status).
    db::ResultSet ConnectedUsers;
    db::ResultSet ModifiedTables;
    db::ResultSet TableModifications;
    db::ResultSet Errors;
    // The security audit's rows of the selected connection.
    db::ResultSet SecurityChanges;

    // The tables whose audit tables (LOG<name>, with idLog) may be read.
    static const QStringList& AuditedTables();

    // "Filteaza": the connections and errors of the period.
    void FilterPeriod();
    // The modified-tables "Filtreaza": the entries of the selected connection.
    void FilterTables();
    // The table-modifications "Filtreaza": the audited rows of the entry.
    void FilterModifications();
    // "Cauta eroare", "Rezolvat", "Alege eroare".
    void SearchError(int Id);
    void SearchErrorClick();
    void MarkSolvedClick();
    void ChooseErrorClick();
    // "KILL IT :)" on the selected connection; true when it was ended.
    bool KillSelected();

    void SelectUser(int row);
    void SelectTable(int row);

    void FormCreate() override;

private:
    bool idFromEdit(int& id);
    void fillUsers(const db::ResultSet& rows);
    void fillSecurity();
    void usersScrolled();
    void entriesScrolled();
    static void fillGrid(QTableWidget* grid, const db::ResultSet& rows, const QStringList& columns);
    bool m_suppress = false;
};

} // namespace pv
