#pragma once
// The steps the invoice procedures share: ids, the own-location row, a
// copy of a document of the invoice family, the head's lock, and the
// import of invoices from the XML text of a CSV file. The client invoice's
// procedures and the service invoice's and contracts' procedures use them.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "platform/db/Connection.h"

namespace pv::db {
class ProcCall;
}

namespace pv::sales::invoiceprocs {

qint64 nextId(db::Connection& con, const QString& counter);
db::ResultSet oneRow(const QList<QPair<QString, QVariant>>& values);
// The document's own-location row, when it has none yet.
void registerPrimary(db::Connection& con, qint64 spatiu, qint64 document, const QVariant& location);

struct CopyPlan {
    int type = 0;
    int category = 0;
    QVariant date;          // null: the source's date
    QVariant proforma;      // IdDocProforma of the copy
    bool linkSource = false; // _DocumentXDocument source -> copy
    bool keepNumber = false;
};
// An unconfirmed copy of a document of the family (head, invoice rows and
// lines with their VAT code); returns its id.
qint64 copyDocument(db::Connection& con, qint64 spatiu, qint64 source, const CopyPlan& plan);

// Locks the head (an update that changes nothing) and reads its state.
struct HeadState {
    int type = 0;
    bool confirmed = false;
    bool cancelled = false;
};
HeadState lockHead(db::Connection& con, qint64 spatiu, qint64 document);

// What an import makes: the kind's type and category, its description,
// whether its lines are services only, and the header attribute that
// becomes the comment.
struct ImportKind {
    int type;
    int category;
    const char* description;
    bool servicesOnly;
    QString commentAttribute;
};
void importInvoicesOf(db::ProcCall& call, const ImportKind& kind);

} // namespace pv::sales::invoiceprocs
