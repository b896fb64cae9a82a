#pragma once
// The two filter dialogs of a report form: the multi-select list
// (TFFReportParamsCx) and the tree of a hierarchical lookup (TFFTreeForm).

#include <QDialog>
#include <QStringList>

#include "platform/db/ResultSet.h"

class QCheckBox;
class QLineEdit;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace pv {

// Chooses any number of values of a multi-select filter. The list has the
// shown value, the key and the session in its columns; "Toate " ticked
// means every value (the filter passes NULL and stores no key).
class TFFReportParamsCx : public QDialog {
    Q_OBJECT
public:
    explicit TFFReportParamsCx(QWidget* parent = nullptr);
    void SetList(const pv::db::ResultSet& rows);
    bool AllValues() const;
    void SetAllValues(bool all);
    // The chosen keys and their shown values, in the order chosen.
    QStringList ChosenKeys() const;
    QStringList ChosenTexts() const;
    // Adds the list row of the key (history restore); false when none.
    bool AddKey(const QString& key);
    void AddRow(int listRow);
    void AddSelected();
    void RemoveSelected();
    void SelectAll();
    void DeselectAll();
    void ApplySearch();

protected:
    void done(int r) override;

private:
    pv::db::ResultSet m_rows;
    QTableWidget* m_list = nullptr;
    QTableWidget* m_chosen = nullptr;
    QCheckBox* m_all = nullptr;
    QLineEdit* m_search = nullptr;
    QTimer* m_timer = nullptr;
};

// Picks one value of a hierarchical lookup from a tree (parent column,
// key column, shown column; parent 0 or empty is a root).
class TFFTreeForm : public QDialog {
    Q_OBJECT
public:
    explicit TFFTreeForm(QWidget* parent = nullptr);
    // Rows: key, shown value, parent key.
    void SetList(const pv::db::ResultSet& rows, int keyColumn, int textColumn, int parentColumn);
    QVariant CurrentKey() const;
    void SetCurrentKey(const QVariant& key);
    // Moves to the first record whose shown value begins with the text
    // (any case); nothing matching leaves the current record.
    void Filter(const QString& text);
    QTreeWidget* Tree() const { return m_tree; }

private:
    QTreeWidget* m_tree = nullptr;
    QLineEdit* m_filter = nullptr;
    QList<QTreeWidgetItem*> m_items;
};

} // namespace pv
