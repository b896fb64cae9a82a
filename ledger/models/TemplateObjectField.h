#pragma once
// An object field of a posting template's header, as both template editors
// show it: a drop-down of the objects the template's kind code may name
// (filled by the editor from its TemplateObjectLists) and, beside it, the
// "sql" button that opens the chosen object in the SQL runner.

#include <QString>
#include <functional>

class QFormLayout;

namespace pv::wdg {
class DataSource;
class DBComboBox;
} // namespace pv::wdg

namespace pv {

// Adds the drop-down `name` of `field` (and its button `name` + "Sql")
// under `caption`; the button calls `openSql` with the field's name.
wdg::DBComboBox* AddTemplateObjectField(QFormLayout* form, wdg::DataSource* source, const char* name,
                                        const char* field, const QString& caption,
                                        std::function<void(const QString& field)> openSql);

} // namespace pv
