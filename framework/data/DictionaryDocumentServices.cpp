#include "framework/data/DictionaryDocumentServices.h"

#include <QDateTime>
#include <QDialog>
#include <QMetaMethod>
#include <QSet>
#include <functional>
#include <memory>

#include "framework/data/ClassRegistry.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace {
const char* const MissingFormMessage = "Nu exista initializata forma!";
} // namespace

int DictionaryDocumentServices::openRegisteredWindow(const QString& className, const char* method, const QVariantList& args)
{
    // The window classes of the documents, the ledger and the tools are
    // registered by their libraries; one that is not registered cannot open.
    QObject* window = CreateByClassName(className, &m_dict, QString::fromLatin1(MissingFormMessage));
    std::unique_ptr<QObject> owned(window);
    if (method) {
        const QMetaObject* meta = window->metaObject();
        int index = -1;
        for (int i = 0; i < meta->methodCount() && index < 0; ++i)
            if (meta->method(i).name() == method && meta->method(i).parameterCount() == args.size())
                index = i;
        if (index < 0)
            throw EQivException(Translate(QString::fromLatin1(MissingFormMessage)));
        QGenericArgument a[3];
        QVariantList values = args;
        for (int i = 0; i < values.size() && i < 3; ++i)
            a[i] = QGenericArgument(values[i].typeName(), values[i].constData());
        meta->method(index).invoke(window, Qt::DirectConnection, a[0], a[1], a[2]);
    }
    if (auto* dialog = qobject_cast<QDialog*>(window))
        return dialog->exec();
    return 0;
}

void DictionaryDocumentServices::OpenDocumentForm(int IdSpatiu, int IdDocument, const QString& TipDoc)
{
    const auto rows = con().select(
        QStringLiteral("exec _getClasaDocument @IdSpatiu = :IdSpatiu, @IdDocument = :IdDocument, @TipDoc = :TipDoc"),
        db::params({{QStringLiteral("IdSpatiu"), IdSpatiu}, {QStringLiteral("IdDocument"), IdDocument},
                  {QStringLiteral("TipDoc"), TipDoc}}));
    if (rows.isEmpty())
        return;
    // Several primary documents are offered by the picker window; until it
    // exists the first one opens.
    const QString cls = rows.value(0, QStringLiteral("DenumireClasa")).toString();
    openRegisteredWindow(cls, "OpenDocument", {IdSpatiu, IdDocument});
}

void DictionaryDocumentServices::ShowDocumentAccountingNote(int IdSpatiu, int IdDocument, const QString& TipDoc, int Repost)
{
    if (m_dict.GetInitDef(QStringLiteral("Fara contabilitate"), QStringLiteral("0")) == QLatin1String("1"))
        return;
    if (Repost == 1) {
        db::TransactionScope tran(con());
        try {
            db::Params p;
            p.set(QStringLiteral("@IdSpatiu"), IdSpatiu);
            p.set(QStringLiteral("@IdDocument"), IdDocument);
            p.set(QStringLiteral("@Tip"), TipDoc);
            p.set(QStringLiteral("@External"), 0);
            con().callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
            tran.commit();
        } catch (const std::exception& e) {
            tran.rollbackAfterError(); // before the message: no transaction stays open behind a dialog
            const auto* q = dynamic_cast<const EQivException*>(&e);
            TranslatedMessageDlg(Translate(QStringLiteral("Contarea a dat eroarea :")) +
                                     (q ? q->message() : QString::fromUtf8(e.what())),
                                 MessageKind::Error);
            return;
        }
    }
    // The note viewer of the general ledger shows the document's note.
    openRegisteredWindow(QStringLiteral("TFFNotaContabilaModal"), nullptr, {});
}

int DictionaryDocumentServices::ShowAccountingNote(int IdAccountingNote)
{
    return openRegisteredWindow(QStringLiteral("TFFNotaContabilaModal"), "LoadNote", {IdAccountingNote});
}

void DictionaryDocumentServices::ShowPaymentAllocation(int IdSpatiu, int IdDocument)
{
    const auto rows = con().select(QStringLiteral("select IdSpatiu, IdDocumentFinanciar from _DocumentFinanciar "
                                                  "where IdSpatiu = :IdSpatiu and IdDocument = :IdDocument"),
                                   db::params({{QStringLiteral("IdSpatiu"), IdSpatiu},
                                             {QStringLiteral("IdDocument"), IdDocument}}));
    if (rows.isEmpty())
        return;
    openRegisteredWindow(QStringLiteral("TFFDocFinanciarPlataAlocare"), "ShowDocument",
                         {rows.rows[0][0].toInt(), rows.rows[0][1].toInt()});
}

void DictionaryDocumentServices::QueueEmail(const QString& Email, const QString& Text, const QString& Subject,
                                const QString& Attachment, const QString& ProfileName, const QString& CC,
                                const QString& BCC)
{
    con().execute(QStringLiteral("insert into _Alert_Mail (email, Text, Subject, DataPostare, Attachment, "
                                 "profilename, copy_recipients, blind_copy_recipients) values (:email, :Text, "
                                 ":Subject, :DataPostare, :Attachment, :profilename, :copy_recipients, "
                                 ":blind_copy_recipients)"),
                  db::params({{QStringLiteral("email"), Email},
                            {QStringLiteral("Text"), Text},
                            {QStringLiteral("Subject"), Subject},
                            {QStringLiteral("DataPostare"), QDateTime::currentDateTime()},
                            {QStringLiteral("Attachment"), Attachment},
                            {QStringLiteral("profilename"), ProfileName},
                            {QStringLiteral("copy_recipients"), CC},
                            {QStringLiteral("blind_copy_recipients"), BCC}}));
}

void DictionaryDocumentServices::OpenSqlRun(const QString& Text)
{
    openRegisteredWindow(QStringLiteral("TFSQLRun"), "SetSQLText", {Text});
}

namespace {
QString boxKey(int idSpatiu, int idDocument, const QString& tipDoc)
{
    return QStringLiteral("%1|%2|%3").arg(idSpatiu).arg(idDocument).arg(tipDoc.trimmed().toUpper());
}

DocumentMapBox boxFromRow(const db::ResultSet& rows, int row, int column)
{
    DocumentMapBox b;
    b.IdSpatiu = rows.value(row, QStringLiteral("IdSpatiu")).toInt();
    b.IdDocument = rows.value(row, QStringLiteral("IdDocument")).toInt();
    b.TipDoc = rows.value(row, QStringLiteral("TipDoc")).toString();
    b.Denumire = rows.value(row, QStringLiteral("Denumire")).toString();
    b.Numar = rows.value(row, QStringLiteral("Numar")).toString();
    b.DataDocument = rows.value(row, QStringLiteral("DataDocument")).toString();
    b.Column = column;
    return b;
}
} // namespace

QList<DocumentMapBox> DictionaryDocumentServices::BuildDocumentMap(int IdSpatiu, int IdDocument, const QString& TipDoc)
{
    auto call = [&](const char* proc, int s, int d, const QString& t) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), s);
        p.set(QStringLiteral("@IdDocument"), d);
        p.set(QStringLiteral("@TipDoc"), t);
        return con().callProcedure(QString::fromLatin1(proc), p);
    };
    QList<DocumentMapBox> boxes;
    QSet<QString> shown;
    try {
        const db::ResultSet own = call("_getDocument", IdSpatiu, IdDocument, TipDoc);
        if (own.isEmpty())
            return boxes;
        boxes << boxFromRow(own, 0, 0);
    } catch (const std::exception&) {
        return boxes; // the document's own row cannot be read: no map
    }
    shown.insert(boxKey(boxes[0].IdSpatiu, boxes[0].IdDocument, boxes[0].TipDoc));

    // Children, depth first; a document already shown is not expanded again.
    std::function<void(const DocumentMapBox&)> addChildren = [&](const DocumentMapBox& parent) {
        const db::ResultSet rows = call("_getChildDocuments", parent.IdSpatiu, parent.IdDocument, parent.TipDoc);
        QList<DocumentMapBox> added;
        for (int r = 0; r < rows.rowCount(); ++r) {
            DocumentMapBox b = boxFromRow(rows, r, parent.Column + 1);
            if (shown.contains(boxKey(b.IdSpatiu, b.IdDocument, b.TipDoc)))
                continue;
            shown.insert(boxKey(b.IdSpatiu, b.IdDocument, b.TipDoc));
            boxes << b;
            added << b;
        }
        for (const DocumentMapBox& b : added)
            addChildren(b);
    };
    addChildren(boxes[0]);

    const DocumentMapBox root = boxes[0];
    const db::ResultSet parents = call("_getParentDocuments", root.IdSpatiu, root.IdDocument, root.TipDoc);
    for (int r = 0; r < parents.rowCount(); ++r) {
        DocumentMapBox b = boxFromRow(parents, r, -1);
        if (shown.contains(boxKey(b.IdSpatiu, b.IdDocument, b.TipDoc)))
            continue;
        shown.insert(boxKey(b.IdSpatiu, b.IdDocument, b.TipDoc));
        boxes << b;
    }
    return boxes;
}

void DictionaryDocumentServices::ShowDocumentMap(int IdSpatiu, int IdDocument, const QString& TipDoc, int Top, int Left)
{
    const QList<DocumentMapBox> boxes = BuildDocumentMap(IdSpatiu, IdDocument, TipDoc);
    if (boxes.isEmpty())
        return;
    QVariantList list;
    for (const DocumentMapBox& b : boxes)
        list << QVariantMap{{QStringLiteral("IdSpatiu"), b.IdSpatiu},     {QStringLiteral("IdDocument"), b.IdDocument},
                            {QStringLiteral("TipDoc"), b.TipDoc},         {QStringLiteral("Denumire"), b.Denumire},
                            {QStringLiteral("Numar"), b.Numar},           {QStringLiteral("DataDocument"), b.DataDocument},
                            {QStringLiteral("Column"), b.Column}};
    openRegisteredWindow(QStringLiteral("TFDocumentMap"), "ShowMap", {QVariant(list), Top, Left});
}

} // namespace pv
