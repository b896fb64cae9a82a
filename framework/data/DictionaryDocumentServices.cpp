#include "framework/data/DictionaryDocumentServices.h"

#include <QDateTime>
#include <QDialog>
#include <QMetaMethod>
#include <QSet>
#include <functional>
#include <memory>

#include "framework/data/ClassRegistry.h"
#include "framework/data/ModalRun.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace {
const char* const MissingFormMessage = "Nu exista initializata forma!";
} // namespace

int DictionaryDocumentServices::runWindow(QObject* window, const char* method, const QVariantList& args)
{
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
        return RunModal(*dialog);
    return 0;
}

int DictionaryDocumentServices::openRegisteredWindow(const QString& className, const char* method, const QVariantList& args)
{
    // The window classes of the documents, the ledger and the tools are
    // registered by their libraries; one that is not registered cannot open.
    std::unique_ptr<QObject> window(CreateByClassName(className, &m_dict, QString::fromLatin1(MissingFormMessage)));
    return runWindow(window.get(), method, args);
}

namespace {
// The rows a procedure returned, as a dataset the picker and the grid
// viewer can show.
std::unique_ptr<ds::DataSet> dataSetOf(const db::ResultSet& rows)
{
    auto data = std::make_unique<ds::DataSet>();
    for (const db::ResultColumn& c : rows.columns)
        data->addFieldDef(c.name, c.type == db::FieldType::Unknown ? db::FieldType::String : c.type, c.size);
    data->createDataSet();
    for (const QVector<QVariant>& row : rows.rows)
        data->appendRecord(QVariantList(row.begin(), row.end()));
    data->first();
    return data;
}

db::Params documentParams(int IdSpatiu, int IdDocument, const QString& tipName, const QString& TipDoc)
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), IdSpatiu);
    p.set(QStringLiteral("@IdDocument"), IdDocument);
    p.set(tipName, TipDoc);
    return p;
}

// Posts the document inside the caller's transaction; returns what the
// posting said about it.
db::ResultSet callPosting(db::Connection& con, int IdSpatiu, int IdDocument, const QString& TipDoc)
{
    db::Params p = documentParams(IdSpatiu, IdDocument, QStringLiteral("@Tip"), TipDoc);
    p.set(QStringLiteral("@External"), 0);
    return con.callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
}
} // namespace

void DictionaryDocumentServices::OpenDocumentForm(int IdSpatiu, int IdDocument, const QString& TipDoc)
{
    db::Params p = documentParams(IdSpatiu, IdDocument, QStringLiteral("@TipDoc"), TipDoc);
    const std::unique_ptr<ds::DataSet> classes = dataSetOf(con().callProcedure(QStringLiteral("_getClasaDocument"), p));
    if (classes->isEmpty())
        return;
    // A document with several primary documents: the user chooses which
    // one to see; a cancelled choice opens nothing.
    if (classes->recordCount() > 1
        && !host()->pickRow(classes.get(), &m_dict, Translate(QStringLiteral("Alegeti documentul primar pentru vizualizare!"))))
        return;
    const QString cls = classes->fieldByName(QStringLiteral("DenumireClasa"))->asString().trimmed();
    if (cls.isEmpty() || !FindClass(cls))
        throw EQivException(Translate(QString::fromLatin1(MissingFormMessage)));
    host()->openModalByClass(cls, &m_dict, IdSpatiu, IdDocument);
}

bool DictionaryDocumentServices::postDocument(int IdSpatiu, int IdDocument, const QString& TipDoc)
{
    db::TransactionScope tran(con());
    try {
        callPosting(con(), IdSpatiu, IdDocument, TipDoc);
        tran.commit();
        return true;
    } catch (const std::exception& e) {
        tran.rollbackAfterError(); // before the message: no transaction stays open behind a dialog
        const auto* q = dynamic_cast<const EQivException*>(&e);
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        TranslatedMessageDlg(Translate(QStringLiteral("Contarea a dat eroarea :")) +
                                 (q ? q->message() : d ? d->message() : QString::fromUtf8(e.what())),
                             MessageKind::Error);
        return false;
    }
}

void DictionaryDocumentServices::ShowDocumentAccountingNote(int IdSpatiu, int IdDocument, const QString& TipDoc, int Repost)
{
    if (m_dict.GetInitDef(QStringLiteral("Fara contabilitate"), QStringLiteral("0")) == QLatin1String("1"))
        return;
    if (Repost == 1 && !postDocument(IdSpatiu, IdDocument, TipDoc))
        return;

    // The notes the posting generated for the document, at any location.
    ds::DataSet* notes = requiredChild("GetNotaFromDocument");
    auto readNotes = [&] {
        ReopenIfParamsChanged(*notes, {QStringLiteral("IdDocument"), QStringLiteral("TipDoc")}, {IdDocument, TipDoc},
                              true);
    };
    readNotes();
    if (notes->isEmpty()) {
        if (!postDocument(IdSpatiu, IdDocument, TipDoc))
            return;
        readNotes();
    }
    if (!notes->isEmpty()) {
        // A note marked not to be shown appears only when the user asked
        // for it through the accounting-note command.
        if (!host()->accountingNoteRequested() && notes->fieldByName(QStringLiteral("ShowNC"))->asInteger() != 1)
            return;
        if (notes->recordCount() > 1
            && !host()->pickRow(notes, &m_dict, Translate(QStringLiteral("Alegeti nota contabila generata!"))))
            return;
        ShowAccountingNote(notes->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(),
                           notes->fieldByName(QStringLiteral("IdSpatiu"))->asInteger());
        return;
    }

    // Still no note: what the posting has to say about the document (its
    // rows explain why nothing was generated), else the plain answer.
    try {
        db::TransactionScope tran(con());
        const db::ResultSet said = callPosting(con(), IdSpatiu, IdDocument, TipDoc);
        tran.commit();
        if (!said.isEmpty()) {
            const std::unique_ptr<ds::DataSet> rows = dataSetOf(said);
            host()->showRows(rows.get(), QString());
            return;
        }
    } catch (const std::exception&) {
        // The explanation is optional; the answer below still comes.
    }
    TranslatedMessageDlg(QStringLiteral("Documentul nu are nota contabila"), MessageKind::Information);
}

int DictionaryDocumentServices::ShowAccountingNote(int IdAccountingNote, int IdSpatiu)
{
    // The general ledger's viewer is made on first use and kept, owned by
    // the dictionary, for the notes shown later.
    if (!m_noteViewer)
        m_noteViewer = CreateByClassName(QStringLiteral("TFFNotaContabilaModal"), &m_dict,
                                         QString::fromLatin1(MissingFormMessage));
    // A posting writes its notes at its document's location: the note is
    // read at the location it was found at.
    return runWindow(m_noteViewer, "LoadNoteAt", {IdSpatiu, IdAccountingNote});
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
    // Shown as the program shows dates (day/month/year).
    const QVariant date = rows.value(row, QStringLiteral("DataDocument"));
    const QDateTime moment = date.toDateTime();
    b.DataDocument = date.isNull() ? QString()
                     : moment.isValid() ? moment.date().toString(QStringLiteral("dd/MM/yyyy"))
                                        : date.toString();
    b.Column = column;
    return b;
}
} // namespace

QList<DocumentMapBox> DictionaryDocumentServices::BuildDocumentMap(int IdSpatiu, int IdDocument, const QString& TipDoc)
{
    auto call = [&](const char* proc, int s, int d, const QString& t) {
        db::Params p = documentParams(s, d, QStringLiteral("@TipDoc"), t);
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

    // Children, depth first: each child is followed at once by its own
    // descendants (the map draws them in this order, one row each, so a
    // subtree sits under its parent). A document already shown is not
    // expanded again, so a document reached twice stays where it was first
    // reached and cycles end.
    std::function<void(const DocumentMapBox&)> addChildren = [&](const DocumentMapBox& parent) {
        const db::ResultSet rows = call("_getChildDocuments", parent.IdSpatiu, parent.IdDocument, parent.TipDoc);
        for (int r = 0; r < rows.rowCount(); ++r) {
            DocumentMapBox b = boxFromRow(rows, r, parent.Column + 1);
            if (shown.contains(boxKey(b.IdSpatiu, b.IdDocument, b.TipDoc)))
                continue;
            shown.insert(boxKey(b.IdSpatiu, b.IdDocument, b.TipDoc));
            boxes << b;
            addChildren(b);
        }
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
    // The map window shows itself modally from ShowMap (placed by Top and
    // Left), so it is not run again here; it is freed when it closes.
    std::unique_ptr<QObject> window(
        CreateByClassName(QStringLiteral("TFFNavigareDocumente"), &m_dict, QString::fromLatin1(MissingFormMessage)));
    if (!QMetaObject::invokeMethod(window.get(), "ShowMap", Qt::DirectConnection, Q_ARG(QVariantList, list),
                                   Q_ARG(int, Top), Q_ARG(int, Left)))
        throw EQivException(Translate(QString::fromLatin1(MissingFormMessage)));
}

} // namespace pv
