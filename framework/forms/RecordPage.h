#pragma once
// Laying out a record page of data-aware editors in a form layout: the
// helpers every screen with a record page shares.
//
// A read-only editor keeps its state whatever the form's editability (its
// tag is set, so TFFBaseForm::SetEditable passes it by).

#include <QString>

class QFormLayout;
class QPushButton;
class QWidget;

namespace pv::wdg {
class DataSource;
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBLookupCombo;
class DBNumberEdit;
} // namespace pv::wdg

namespace pv {

// A form layout placed in the page's own layout (or made the page's).
QFormLayout* RecordForm(QWidget* page);
// A line edit of `field` named `name`, added under `caption`.
wdg::DBEdit* AddEdit(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
    const QString& caption, bool readOnly = false);
// A check box of `field` storing 1 / 0.
wdg::DBCheckBox* AddCheck(
    QFormLayout* form, wdg::DataSource* source, const char* name, const char* field, const QString& text);
// A date box of `field`.
wdg::DBDateEdit* AddDate(
    QFormLayout* form, wdg::DataSource* source, const char* name, const char* field, const QString& caption);
// A number box of `field`.
wdg::DBNumberEdit* AddNumber(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
    const QString& caption, bool readOnly = false);
// A drop-down of the key `field` over `list` (its `key` stored, its
// `shown` shown).
wdg::DBLookupCombo* AddLookup(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
    const QString& caption, wdg::DataSource* list, const QString& key = QStringLiteral("IdElemDic"),
    const QString& shown = QStringLiteral("Nume"));
// A panel named `name` of two form columns, placed in the page's box layout
// at `position` (appended when negative).
struct TwoColumnPanel {
    QWidget* holder = nullptr;
    QFormLayout* left = nullptr;
    QFormLayout* right = nullptr;
};
TwoColumnPanel AddTwoColumnPanel(QWidget* page, const char* name, int position = -1);
// A read-only edit with a "..." button beside it (named `name` + "Button").
QPushButton* AddEllipsisEdit(
    QFormLayout* form, wdg::DataSource* source, const char* name, const char* field, const QString& caption);

} // namespace pv
