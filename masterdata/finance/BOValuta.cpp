/*
 * Holds both rates to one test, greater than zero: the row check covers Curs and CursReevaluare,
 * the field check only the field it is given.
 */
#include "masterdata/finance/BOValuta.h"

#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {

const QString NotPositive = QStringLiteral("Introduceti un curs pozitiv!");

bool Positive(const ds::Field* f) { return f->asFloat() > 0; }

} // namespace

void TFBOValuta::BOManager_MD_OnCheckDetail()
{
    TFBONomenclatorDetaliu::BOManager_MD_OnCheckDetail();
    for (const char* name : {"Curs", "CursReevaluare"})
        if (!Positive(Detail()->fieldByName(QString::fromLatin1(name))))
            RaiseError(NotPositive);
}

void TFBOValuta::DetailCursValidate(ds::Field* Sender)
{
    // An empty field passes here, so a rate can be blanked while editing.
    if (!Sender->isNull() && !Positive(Sender))
        RaiseError(NotPositive);
}

} // namespace pv

#include "moc_BOValuta.cpp"
