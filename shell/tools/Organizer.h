#pragma once
// The organiser of the maker's own work: clients (TFBOClient), projects with
// their tasks (TFBOProjects) and the list of all tasks (TFBOTask), each with
// its window. New ids come from the counters named after the tables.

#include <QColor>
#include <QDate>
#include <QPalette>

#include "framework/data/BOMaster.h"
#include "framework/data/BOMasterDetail.h"
#include "framework/forms/FMaster.h"
#include "framework/forms/FMasterDetail.h"

namespace pv {

class TQivClientDataSet;

// The states a client or project takes, and those of a task.
QStringList OrganizerStates();
QStringList TaskStates();

class TFBOClient : public TFBOMaster {
    Q_OBJECT
public:
    using TFBOMaster::TFBOMaster;
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // A client needs a name, then a state.
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
};

class TFBOProjects : public TFBOMasterDetail {
    Q_OBJECT
public:
    using TFBOMasterDetail::TFBOMasterDetail;
    void InitializeDictionary() override;
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    // Tasks are added while the project list is open; changed or deleted
    // when a task exists as well.
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetail();
};

class TFBOTask : public TFBOMaster {
    Q_OBJECT
public:
    using TFBOMaster::TFBOMaster;
    // The pick list of active projects ("Adauga client").
    TQivClientDataSet* ProiecteActive() const;
    void InitializeDictionary() override;
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // Puts the current task into edit and gives it the project on which the
    // pick list stands.
    void AssignChosenProject();
};

// The task list's colours of one cell (an invalid colour: the default).
struct TaskCellInput {
    QString column;      // "Prioritate", "Data sfarsit", ...
    QVariant priority;
    QVariant dueDate;
    QString status;
    bool selected = false;
};
QColor TaskCellBackground(const TaskCellInput& cell, const QDate& today, const QPalette& palette);

class TFFClient : public TFFMaster {
    Q_OBJECT
public:
    explicit TFFClient(QObject* owner = nullptr);
    void FormCreate() override;
};

class TFFProjects : public TFFMasterDetail {
    Q_OBJECT
public:
    explicit TFFProjects(QObject* owner = nullptr);
    void FormCreate() override;
};

class TFFTask : public TFFMaster {
    Q_OBJECT
public:
    explicit TFFTask(QObject* owner = nullptr);
    void FormCreate() override;
    // "Adauga client".
    void AddClientClick();
};

} // namespace pv
