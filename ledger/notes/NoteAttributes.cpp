/*
 * Answers whether the account of a note line has attributes and shows the attribute rows of one
 * line and account. The account chosen for display is kept in RememberedAccount, which the insert
 * handler later writes into new rows, so the display step has to come before an insert. On post,
 * the entered value is checked against the values listed for its attribute.
 */
#include "ledger/notes/NoteAttributes.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "ledger/notes/BONotaContabila.h"
#include "platform/db/Connection.h"

namespace pv {

bool NoteAttributes::AccountHasAttributes(const QString& ColumnName)
{
    const int account = m_note.lineAccount(ColumnName);
    if (account == 0)
        return false;
    auto* q = m_note.Component<ds::DataSet>(QStringLiteral("qAtribut"));
    // The query is reopened only when it is closed or still holds another account, so repeated
    // calls for one account reuse the open result.
    if (!(q->isActive() && q->paramByName(QStringLiteral("IdAccount")).value.toInt() == account)) {
        q->close();
        q->paramByName(QStringLiteral("IdAccount")).value = account;
        q->open();
    }
    return !q->isEmpty();
}

void NoteAttributes::ShowLineAttributes(const QString& ColumnName)
{
    const int account = m_note.lineAccount(ColumnName);
    if (account != 0)
        ShowAccountAttributes(account);
}

void NoteAttributes::ShowAccountAttributes(int IdAccount)
{
    ds::DataSet* d = Detail();
    // A line without its key yet cannot own attribute rows, so nothing is shown and the remembered
    // account stays as it was.
    if (!d->isActive() || d->isEmpty() || F(d, "IdAccountingNoteDetail")->isNull())
        return;
    m_note.RememberedAccount = IdAccount;
    auto* q = m_note.Component<ds::DataSet>(QStringLiteral("qAtribut"));
    q->close();
    q->paramByName(QStringLiteral("IdAccount")).value = IdAccount;
    q->open();
    ds::DataSet* rows = NotaXAtribut();
    if (!rows->isActive())
        m_note.syncSideRows(false);
    // Filtering on line and account together keeps apart the debit and credit accounts of the same
    // line.
    rows->setFilter(QStringLiteral("IdAccount = %1 and IdAccountingNoteDetail = %2")
                        .arg(IdAccount)
                        .arg(F(d, "IdAccountingNoteDetail")->asInteger()));
    rows->setFiltered(true);
    if (m_note.OnShowAttributes)
        m_note.OnShowAttributes();
}

void NoteAttributes::NotaXAtributAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* d = Detail();
    F(DataSet, "IdSpatiu")->setValue(F(d, "IdSpatiu")->value());
    F(DataSet, "IdAccountingNoteDetail")->setValue(F(d, "IdAccountingNoteDetail")->value());
    F(DataSet, "IdAccountingNote")->setValue(F(d, "IdAccountingNote")->value());
    F(DataSet, "IdAccount")->setValue(m_note.RememberedAccount);
}

QStringList NoteAttributes::AttributeValues(const QVariant& IdAttribute)
{
    QStringList values;
    // A null attribute yields an empty list, which the post check reads as no restriction.
    if (IdAttribute.isNull())
        return values;
    const auto rs = RequireProgramConnection().select(
        QStringLiteral("select Value from _C_AccountAttributeValue where IdAttribute = :a order by Value"),
        db::params({{QStringLiteral("a"), IdAttribute}}));
    for (const auto& r : rs.rows)
        values << r[0].toString();
    return values;
}

void NoteAttributes::NotaXAtributBeforePost(ds::DataSet* DataSet)
{
    // A value is one of those the attribute allows, when it names any.
    const QString value = F(DataSet, "Value")->asString();
    // An empty value is accepted without a look at the list.
    if (value.isEmpty())
        return;
    const QStringList allowed = AttributeValues(F(DataSet, "IdAttribute")->value());
    if (!allowed.isEmpty() && !allowed.contains(value))
        throw EQivException(TranslatedFormat(QStringLiteral("Valoarea '%s' nu este permisa pentru atribut!"), {value}));
}

} // namespace pv
