#pragma once
// The report variant of the list filter: conditions and a sort order asked
// on every open of its dataset; a chosen order replaces the SELECT's own
// ORDER BY, and without one the SELECT keeps it.

#include "framework/data/BeforeOpenHook.h"
#include "framework/data/FilterClientDataset.h"

#include <QPointer>

namespace pv {

class TFReportClientDataSetForm;

class TReportOrderField : public TOrderField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TReportOrderField(QObject* owner = nullptr) : TOrderField(owner) {}
};

class TReportClientDataset : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TReportClientDataset(QObject* owner = nullptr);
    ~TReportClientDataset() override;

    ds::DataSet* ClientDataSet() const { return m_hook.dataSet(); }
    void SetClientDataSet(ds::DataSet* d);

    // Filled from code; NoOperand and NotVisible are not used here.
    TFilterFields* FilterFields() { return m_core.FilterFields(); }
    TOrderFields* OrderFields() { return m_core.OrderFields(); }
    // The chosen conditions and sort entries.
    TFilterClientDataset& Choices() { return m_core; }
    bool NoRecords() const { return m_noRecords; }
    void SetNoRecords(bool v) { m_noRecords = v; }

    // Asked on every open: false ends it silently. The dialog installs it;
    // a widget program makes the dialog on the first open that needs it.
    std::function<bool()> OnExecute;
    TFReportClientDataSetForm* Dialog() const;

    void Execute();
    void Apply();
    QString BuildWhere();
    QString BuildOrderBy() const { return m_core.BuildOrderBy(); }
    static QString RewriteSQL(const QString& base, const QString& where, const QString& orderBy);
    QString BaseSQL() const { return m_baseSQL; }

private:
    TFilterClientDataset m_core;
    BeforeOpenHook m_hook;
    bool m_enabled = true;
    bool m_noRecords = false;
    bool m_baseTaken = false;
    QString m_baseSQL;
    QPointer<TFReportClientDataSetForm> m_dialog;
};

} // namespace pv
