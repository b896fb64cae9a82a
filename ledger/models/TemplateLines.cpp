/*
 * Shared work of the template editors on lines and on the database objects a template may name. A
 * line travels as a tagged binary record: CopyTemplateLine writes it, ClipboardTemplateLine checks
 * and reads it, PasteTemplateLine puts the values into the current row. Both ends must use the
 * same field list in the same order, since the record holds values without names. The other
 * functions read object and column names from the database and open a named object in the SQL
 * runner.
 */
#include "ledger/models/TemplateLines.h"

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "ledger/database/LedgerCatalogue.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"

namespace pv {

QString TemplateLineClipboardFormat() { return QStringLiteral("application/x-porvento-MachetaRow"); }

void CopyTemplateLine(ds::DataSet* lines, const QStringList& fields, const QString& tag)
{
    if (!lines->isActive() || lines->isEmpty())
        return;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The tag goes first, so that a reader can turn down a foreign record before it reads any
    // value.
    out << tag;
    for (const QString& f : fields)
        out << lines->fieldByName(f)->value();
    // The clipboard takes ownership of the mime object, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setData(TemplateLineClipboardFormat(), bytes);
    QApplication::clipboard()->setMimeData(mime);
}

QVariantList ClipboardTemplateLine(const QString& tag, int count)
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(TemplateLineClipboardFormat()))
        return {};
    QDataStream in(mime->data(TemplateLineClipboardFormat()));
    QString read;
    in >> read;
    if (read != tag)
        return {};
    QVariantList values;
    for (int i = 0; i < count; ++i) {
        QVariant v;
        in >> v;
        values << v;
    }
    // The stream state is checked once, after the loop, because a failed read leaves it set. With
    // 5 values asked for and 3 in the record, the result is an empty list and not a partial one.
    if (in.status() != QDataStream::Ok)
        return {};
    return values;
}

void PasteTemplateLine(ds::DataSet* lines, const QStringList& fields, const QVariantList& values,
                       const QStringList& zeroIsEmpty)
{
    // Values are matched to fields by position, so a list of another length, such as the empty one
    // of a failed read, changes nothing.
    if (values.size() != fields.size())
        return;
    if (lines->state() == ds::DataSetState::Browse)
        lines->edit();
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant& v = values[i];
        // A 0 is skipped only in the fields listed as ids; elsewhere its text "0" is not empty and
        // it is written. A skipped field keeps what the row already had.
        if (v.isNull() || v.toString().isEmpty() || (zeroIsEmpty.contains(fields[i]) && v.toInt() == 0))
            continue;
        lines->fieldByName(fields[i])->setValue(v);
    }
}

QStringList TemplateFieldList(const QString& object)
{
    QStringList items;
    if (object.trimmed().isEmpty())
        return items;
    try {
        db::Connection& con = RequireProgramConnection();
        // Only an existing view, by its catalogue name: no text of the
        // template becomes part of a statement.
        const QString view = ledger::findView(con, object.trimmed());
        if (!view.isEmpty())
            items << ledger::viewColumns(con, view);
        // The attribute table is optional; without it the list ends with the view's columns.
        if (con.tableExists(QStringLiteral("_C_Attribute"))) {
            const auto rs = con.select(QStringLiteral("select Cod from _C_Attribute order by Cod"));
            if (!rs.isEmpty())
                items << QStringLiteral("-");
            for (const auto& r : rs.rows)
                items << QLatin1Char('[') + r[0].toString() + QLatin1Char(']');
        }
    } catch (const std::exception&) {
        // The names collected so far are offered.
    }
    return items;
}

TemplateObjectLists ReadTemplateObjects(db::Connection& con, const QString& tip)
{
    TemplateObjectLists lists;
    const QString kind = tip.trimmed();
    // A kind code is a short plain word; anything else names no object.
    if (kind.isEmpty() || !ledger::isPlainIdentifier(kind))
        return lists;
    lists.sources = ledger::viewsContaining(con, QStringLiteral("_C_Contare_") + kind + QLatin1Char('_'));
    lists.costCentres = ledger::viewsContaining(con, QStringLiteral("_C_PC_") + kind);
    lists.groupings = ledger::viewsContaining(con, QStringLiteral("_C_PG_") + kind);
    // Procedure names are compared in lower case on both sides: for the code "AB" the text looked
    // for is "_c_pv_ab".
    const QString validation = (QStringLiteral("_C_PV_") + kind).toLower();
    for (const QString& name : db::ProcedureRegistry::instance().names())
        if (name.toLower().contains(validation))
            lists.validations << name;
    lists.validations.sort(Qt::CaseInsensitive);
    lists.kind = kind;
    lists.read = true;
    return lists;
}

bool RefreshTemplateObjects(db::Connection& con, TemplateObjectLists& lists, const QString& tip, bool force)
{
    const QString kind = tip.trimmed();
    if (lists.read && !force && kind.compare(lists.kind, Qt::CaseInsensitive) == 0)
        return false;
    // The new lists are read in full before they replace the old ones, so an exception while
    // reading leaves the old lists in place.
    lists = ReadTemplateObjects(con, kind);
    // An unusable code is remembered too, so that it is not read again.
    lists.kind = kind;
    lists.read = true;
    return true;
}

void OpenTemplateObjectSql(ds::DataSet* templates, const QString& field, const QStringList& objectFields)
{
    // Any grid or header field may be passed in; one that names no object, or a closed or empty
    // dataset, ends the call quietly.
    if (!objectFields.contains(field, Qt::CaseInsensitive) || !templates || !templates->isActive()
        || templates->isEmpty())
        return;
    const QString name = templates->fieldByName(field)->asString().trimmed();
    if (!name.isEmpty() && FBODictionary())
        FBODictionary()->OpenSqlRun(name);
}

} // namespace pv
