#pragma once
// The attribute values of the lines' accounts: whether an account has
// attributes, the rows of one line and account shown through the screen's
// dialog, and the values an attribute allows.

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "ledger/notes/NoteSection.h"

namespace pv {

class NoteAttributes : public NoteSection {
public:
    explicit NoteAttributes(TFBONotaContabila& note) : NoteSection(note) {}

    bool AccountHasAttributes(const QString& ColumnName);
    void ShowLineAttributes(const QString& ColumnName);
    void ShowAccountAttributes(int IdAccount);
    void NotaXAtributAfterInsert(ds::DataSet* DataSet);
    QStringList AttributeValues(const QVariant& IdAttribute);
    void NotaXAtributBeforePost(ds::DataSet* DataSet);
};

} // namespace pv
