#pragma once
// The two dialogs of a note line: the cost-centre split of one of its
// accounts ("Centre de cost") and the attribute values of one of its
// accounts ("Atribut cont nota contabila"). Both are made once by the note
// screen over its business object's datasets and only hide when closed.

#include <QDialog>
#include <QHash>
#include <functional>

#include "ledger/database/ModelApplication.h"

class QLabel;
class QTableWidget;

namespace pv {

class TFBONotaContabila;
namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFNotaCentruCost : public QDialog {
    Q_OBJECT
public:
    TFFNotaCentruCost(TFBONotaContabila* bo, QWidget* parent = nullptr);

    wdg::DBGrid* Grid() const { return m_grid; }
    // "OK": the split's check; the dialog closes only when it passes.
    void OnCheckSplit();
    void OnPasteRows();
    void RefreshLabels();

protected:
    // A character typed in a cost-centre column opens the picker of that
    // level with it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run(const std::function<void()>& step);

    TFBONotaContabila* m_bo;
    wdg::DataSource* m_rows;
    wdg::DBGrid* m_grid;
    QLabel* m_alocat;
    QLabel* m_ramas;
};

class TFFNotaAtribut : public QDialog {
    Q_OBJECT
public:
    TFFNotaAtribut(TFBONotaContabila* bo, QWidget* parent = nullptr);
    wdg::DBGrid* Grid() const { return m_grid; }

private:
    wdg::DataSource* m_rows;
    wdg::DataSource* m_attributes;
    wdg::DBGrid* m_grid;
};

// "Introducere TVA": the line's VAT option, the base, the line's value and
// the total; made once by the note screen.
class TFFCalculTVA : public QDialog {
    Q_OBJECT
public:
    TFFCalculTVA(TFBONotaContabila* bo, QWidget* parent = nullptr);

private:
    wdg::DataSource* m_line;
    wdg::DataSource* m_fake;
    wdg::DataSource* m_options;
};

// "Campuri nota contabila": the fields of a posting model's version filled
// in for a note. Header fields (one value each) stand one under the other
// with their name and code; the line fields are the columns of the lines
// grid below. A field with a drop-down list offers its pairs (stores the
// key, shows the text); a "DateTime" field is a date. "Aplica formule"
// closes with OK.
class TFFNotaContabilaFields : public QDialog {
    Q_OBJECT
public:
    using LookupRows = std::function<QList<QPair<QVariant, QVariant>>(int lookupId)>;
    TFFNotaContabilaFields(const QList<ledger::ModelField>& fields, const ledger::ModelDocumentValues& values,
                           LookupRows lookups, QWidget* parent = nullptr);

    // Creates the controls of the fields and fills them with the values.
    void BuildFieldControls();
    // What the controls hold (empty values left out).
    ledger::ModelDocumentValues Values() const;

    // The editor of a header field (by its code; null when none).
    QWidget* FieldEditor(const QString& cod) const { return m_editors.value(cod.toLower()); }
    QTableWidget* Lines() const { return m_lines; }
    void AddLine();
    void DeleteLine();

private:
    QWidget* lineCell(int row, int column) const;
    void fillLine(int row, const QHash<QString, QVariant>& values);

    QList<ledger::ModelField> m_fields;
    QList<ledger::ModelField> m_lineFields;
    ledger::ModelDocumentValues m_values;
    LookupRows m_lookups;
    QHash<int, QList<QPair<QVariant, QVariant>>> m_lookupCache;
    QHash<QString, QWidget*> m_editors;
    QWidget* m_header = nullptr;
    QTableWidget* m_lines = nullptr;
};

} // namespace pv
