#pragma once
// Small helpers the ledger's screens share to lay out a record page of
// data-aware editors in a form layout.

#include <QString>

#include <QVariant>

class QFormLayout;
class QPushButton;
class QWidget;

namespace pv::wdg {
class DataSource;
class DBCheckBox;
class DBEdit;
class DBLookupCombo;
} // namespace pv::wdg

namespace pv {
class TFFBusinessForm;
}

namespace pv::ledger {

// A form layout placed in the page's own layout (or made the page's).
QFormLayout* RecordForm(QWidget* page);
// A line edit of `field`, added under `caption`; a read-only one keeps its
// state whatever the form's editability (its tag is set).
wdg::DBEdit* AddEdit(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
                     const QString& caption, bool readOnly = false);
// A check box of `field` storing 1 / 0.
wdg::DBCheckBox* AddCheck(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
                          const QString& text);
// A lookup combo of the key `field` over `list` (key and shown fields).
wdg::DBLookupCombo* AddLookup(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
                              const QString& caption, wdg::DataSource* list, const char* keyField,
                              const char* listField);
// A read-only edit with a "..." button beside it, under `caption`.
QPushButton* AddEllipsisEdit(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
                             const QString& caption);

// Runs the main window's command `action` (which shows the open window of
// its screen or opens one) and positions that screen's list on the record
// whose `keyField` is `key` (a null key only opens it). Answers the screen,
// nullptr when no main window or no screen is there.
TFFBusinessForm* OpenScreenOn(const QString& action, const QString& keyField, const QVariant& key);

} // namespace pv::ledger
