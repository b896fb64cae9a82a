#pragma once
// Small helpers the payroll set-up's screens share to lay out a record
// page of data-aware editors.

#include <QString>

class QFormLayout;
class QWidget;

namespace pv::wdg {
class DataSource;
class DBEdit;
class DBCheckBox;
class DBDateEdit;
class DBNumberEdit;
class DBLookupCombo;
} // namespace pv::wdg

namespace pv::payroll {

// A form layout placed in the page's own layout (or made the page's).
QFormLayout* RecordForm(QWidget* page);
// A line edit of `field` named `name`, added to the form under `caption`.
wdg::DBEdit* AddEdit(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
    const QString& caption, bool readOnly = false);
// A check box of `field` storing 1 / 0, added to the form.
wdg::DBCheckBox* AddCheck(
    QFormLayout* form, wdg::DataSource* source, const char* name, const char* field, const QString& text);

// A date box of `field`.
wdg::DBDateEdit* AddDate(
    QFormLayout* form, wdg::DataSource* source, const char* name, const char* field, const QString& caption);
// A number box of `field`.
wdg::DBNumberEdit* AddNumber(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
    const QString& caption, bool readOnly = false);
// A drop-down of `field` over `list` (its `key` stored, its `shown` shown).
wdg::DBLookupCombo* AddLookup(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
    const QString& caption, wdg::DataSource* list, const QString& key = QStringLiteral("IdElemDic"),
    const QString& shown = QStringLiteral("Nume"));

} // namespace pv::payroll
