#include "ledger/models/BOMachetaContareEx.h"

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/LedgerCatalogue.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {
QVariant MachetaValue(ds::DataSet* d, const QString& name) { return d->fieldByName(name)->value(); }
void MachetaSet(ds::DataSet* d, const QString& name, const QVariant& v) { d->fieldByName(name)->setValue(v); }
bool MachetaEmpty(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }
// Tells this editor's line records from those of the primary-document
// editor, whose lines have other columns.
const char* RecordTag = "MachetaContareEx/18";
} // namespace

QString TFBOMachetaContareEx::ClipboardFormat() { return QStringLiteral("application/x-porvento-MachetaRow"); }

QStringList TFBOMachetaContareEx::LineRecordFields()
{
    return {QStringLiteral("Conditie"),       QStringLiteral("DataContabila"),     QStringLiteral("IdTipDocumentContabil"),
            QStringLiteral("Jurnal"),         QStringLiteral("CodTVA"),            QStringLiteral("Value"),
            QStringLiteral("Baza"),           QStringLiteral("Explicatie"),        QStringLiteral("IdDebitValuta"),
            QStringLiteral("DebitExchangeRate"), QStringLiteral("DebitAccount"),   QStringLiteral("IdDebitPartener"),
            QStringLiteral("DebitValoareValuta"), QStringLiteral("IdCreditValuta"), QStringLiteral("CreditExchangeRate"),
            QStringLiteral("CreditAccount"),  QStringLiteral("IdCreditPartener"),  QStringLiteral("CreditValoareValuta")};
}

ds::DataSet* TFBOMachetaContareEx::ElementCentruCost() const
{
    return Component<ds::DataSet>(QStringLiteral("ElementCentruCost"));
}

void TFBOMachetaContareEx::ReopenSideData()
{
    ds::DataSet* cc = ElementCentruCost();
    if (!cc)
        return;
    const QVariant id = Master()->isEmpty() ? QVariant() : MachetaValue(Master(), QStringLiteral("IdMachetaContare"));
    cc->close();
    cc->params().set(QStringLiteral("IdMachetaContare"), id.isNull() ? QVariant(0) : id);
    cc->open();
    DetailAfterScroll(Detail());
}

void TFBOMachetaContareEx::GoToDetail()
{
    TFBOMasterDetail::GoToDetail();
    ReopenSideData();
}

void TFBOMachetaContareEx::AddMaster()
{
    TFBOMasterDetail::AddMaster();
    ReopenSideData();
}

void TFBOMachetaContareEx::BOManager_M_OnPutMasterId()
{
    MachetaSet(Master(), QStringLiteral("IdMachetaContare"), GetNextId(QStringLiteral("MachetaContare")));
    MachetaSet(Master(), QStringLiteral("Tip"), QStringLiteral("D"));
    MachetaSet(Master(), QStringLiteral("Grupare"), 0);
}

void TFBOMachetaContareEx::BOManager_MD_OnPutDetailId()
{
    MachetaSet(Detail(), QStringLiteral("IdElemMachetaContare"), GetNextId(QStringLiteral("ElemMachetaContare")));
    MachetaSet(Detail(), QStringLiteral("IdMachetaContare"), MachetaValue(Master(), QStringLiteral("IdMachetaContare")));
    MachetaSet(Detail(), QStringLiteral("NrLinie"), Detail()->recordCount());
}

void TFBOMachetaContareEx::BOManagerInitializeDictionary()
{
    if (auto* q = Component<ds::DataSet>(QStringLiteral("qTipDocumentContabil"))) {
        q->close();
        q->open();
    }
}

void TFBOMachetaContareEx::DetailAfterScroll(ds::DataSet* DataSet)
{
    ds::DataSet* cc = ElementCentruCost();
    if (!cc || !cc->isActive() || !DataSet || !DataSet->isActive())
        return;
    const QVariant id = DataSet->isEmpty() ? QVariant() : MachetaValue(DataSet, QStringLiteral("IdElemMachetaContare"));
    cc->setFilter(QStringLiteral("IdElemMachetaContare = ") + (id.isNull() ? QStringLiteral("-879879") : id.toString()));
    cc->setFiltered(true);
}

void TFBOMachetaContareEx::ElementCentruCostBeforeInsert(ds::DataSet*)
{
    // A cost-centre line belongs to a line: none is started without one.
    if (!Detail()->isActive() || Detail()->isEmpty()
        || Detail()->fieldByName(QStringLiteral("IdElemMachetaContare"))->isNull())
        Abort();
}

void TFBOMachetaContareEx::ElementCentruCostAfterInsert(ds::DataSet* DataSet)
{
    MachetaSet(DataSet, QStringLiteral("IdElemMachetaContareXCentruCost"),
             GetNextId(QStringLiteral("ElemMachetaContareXCentruCost")));
    MachetaSet(DataSet, QStringLiteral("IdMachetaContare"), MachetaValue(Master(), QStringLiteral("IdMachetaContare")));
    MachetaSet(DataSet, QStringLiteral("IdElemMachetaContare"), MachetaValue(Detail(), QStringLiteral("IdElemMachetaContare")));
    MachetaSet(DataSet, QStringLiteral("Procent"), QStringLiteral("100"));
}

void TFBOMachetaContareEx::CopyLine()
{
    if (!Detail()->isActive() || Detail()->isEmpty())
        return;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QString::fromLatin1(RecordTag);
    for (const QString& f : LineRecordFields())
        out << MachetaValue(Detail(), f);
    auto* mime = new QMimeData;
    mime->setData(ClipboardFormat(), bytes);
    QApplication::clipboard()->setMimeData(mime);
}

void TFBOMachetaContareEx::PasteLine()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(ClipboardFormat()) || !Detail()->isActive() || Detail()->isEmpty())
        return;
    QDataStream in(mime->data(ClipboardFormat()));
    QString tag;
    in >> tag;
    if (tag != QLatin1String(RecordTag))
        return;
    QVariantList values;
    for (int i = 0; i < LineRecordFields().size(); ++i) {
        QVariant v;
        in >> v;
        values << v;
    }
    if (in.status() != QDataStream::Ok)
        return;
    if (Detail()->state() == ds::DataSetState::Browse)
        Detail()->edit();
    const QStringList fields = LineRecordFields();
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant& v = values[i];
        if (MachetaEmpty(v) || (fields[i] == QLatin1String("IdTipDocumentContabil") && v.toInt() == 0))
            continue;
        MachetaSet(Detail(), fields[i], v);
    }
}

QStringList TFBOMachetaContareEx::GetFieldList()
{
    QStringList items;
    if (!Master()->isActive() || Master()->isEmpty())
        return items;
    const QString object = Master()->fieldByName(QStringLiteral("ObiectMacheta"))->asString().trimmed();
    if (object.isEmpty())
        return items;
    try {
        db::Connection& con = RequireProgramConnection();
        // Only an existing view, by its catalogue name: no text of the
        // template becomes part of a statement.
        const QString view = ledger::findView(con, object);
        if (!view.isEmpty())
            items << ledger::viewColumns(con, view);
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

void TFBOMachetaContareEx::ValidateTemplate()
{
    for (ds::DataSet* d : {Master(), Detail()})
        if (d->isActive())
            d->checkBrowseMode();
    if (Master()->isEmpty())
        RaiseError(QStringLiteral("Nu exista macheta de validat!"));
    ledger::TemplateTexts t;
    for (ds::Field* f : Master()->fields())
        t.header.insert(f->fieldName().toLower(), f->value());
    Detail()->first();
    while (!Detail()->eof()) {
        QHash<QString, QVariant> line;
        for (ds::Field* f : Detail()->fields())
            line.insert(f->fieldName().toLower(), f->value());
        t.lines << line;
        Detail()->next();
    }
    try {
        ledger::ValidateTemplate(RequireProgramConnection(), t);
    } catch (const db::DbError& e) {
        RaiseError(e.message());
    }
}

} // namespace pv
