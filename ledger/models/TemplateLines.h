#pragma once
// What the two posting-template editors share about template lines: the
// clipboard record of a line (tagged with the editor, since the two records
// differ in length and order) and the names offered to expressions (the
// source view's columns, then the formula attributes as "[Cod]").

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace pv {
namespace ds {
class DataSet;
}
namespace db {
class Connection;
}

// The private clipboard format of a copied template line.
QString TemplateLineClipboardFormat();

// Puts the values of `fields` of the current row of `lines` on the
// clipboard under the format, tagged with `tag`.
void CopyTemplateLine(ds::DataSet* lines, const QStringList& fields, const QString& tag);

// The values of a record of `tag` with `count` values on the clipboard, or
// an empty list when the clipboard holds none (another editor's record,
// text, nothing).
QVariantList ClipboardTemplateLine(const QString& tag, int count);

// Gives the current row of `lines` every non-empty value of the record
// (an id field listed in `zeroIsEmpty` counts 0 as empty); the row is put
// into edit when browsing.
void PasteTemplateLine(ds::DataSet* lines, const QStringList& fields, const QVariantList& values,
                       const QStringList& zeroIsEmpty = {});

// The columns of the source view `object` (an existing view only, by its
// catalogue name), a "-" and the attribute tokens; an error while reading
// stops the list where it is. Empty when `object` is empty.
QStringList TemplateFieldList(const QString& object);

// The database objects a template of the kind code `tip` may name, each
// list by name: source views (names containing "_C_Contare_<tip>_", the
// views the posting accepts), cost-centre views ("_C_PC_<tip>"), grouping
// views ("_C_PG_<tip>") and validation procedures (registered procedures
// whose name contains "_C_PV_<tip>"). All empty for an empty kind code.
struct TemplateObjectLists {
    QStringList sources;
    QStringList costCentres;
    QStringList groupings;
    QStringList validations;
    // The kind code the lists were read for, and whether they were read.
    QString kind;
    bool read = false;
};
TemplateObjectLists ReadTemplateObjects(db::Connection& con, const QString& tip);

// Re-reads `lists` for the kind code `tip` unless they were read for that
// code already (any case) and `force` is off; answers whether it re-read.
bool RefreshTemplateObjects(db::Connection& con, TemplateObjectLists& lists, const QString& tip, bool force = false);

// Opens the SQL runner on the object named in the current row of
// `templates` by `field`, which must be one of `objectFields` (the fields
// that name objects); nothing when the field names none.
void OpenTemplateObjectSql(ds::DataSet* templates, const QString& field, const QStringList& objectFields);

} // namespace pv
