/*
 * Supplies the salary advance's own rules on top of TFBOStageMonth: the refetch questions, two
 * change handlers that keep a row's amounts consistent, and the checks and message around saving.
 * Each handler has its own flag, so a nested call caused by its own writes returns at once.
 */
#include "payroll/month/BOAvans.h"

#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

QString TFBOAvans::FetchConfirmation(payroll::FetchMode Mode) const
{
    switch (Mode) {
    case payroll::FetchMode::All:
        return QStringLiteral("Doriti readucerea avansului pentru toate persoanele?");
    case payroll::FetchMode::Missing:
        return QStringLiteral("Doriti readucerea avansului pentru persoanele care nu sunt in lista de avans?");
    case payroll::FetchMode::Current:
        break;
    }
    return QStringLiteral("Doriti readucerea avansului pentru angajatul curent?");
}

void TFBOAvans::DetailAmountChange(ds::Field* Sender)
{
    if (m_inRest)
        return;
    m_inRest = true;
    // Clears the flag on the way out even when a field write raises; otherwise later changes would
    // be ignored.
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{m_inRest};
    ds::DataSet* d = Sender->dataSet();
    // An advance of 1000 with 50 and 100 withheld leaves 850; a negative rest is stored here and
    // refused later by CheckDetail.
    d->fieldByName(QStringLiteral("RestPlata"))
        ->setAsMoney(d->fieldByName(QStringLiteral("Avans"))->asMoney() -
                     d->fieldByName(QStringLiteral("RetinereCAR"))->asMoney() -
                     d->fieldByName(QStringLiteral("AlteRetineri"))->asMoney());
}

void TFBOAvans::DetailPaymentChange(ds::Field* Sender)
{
    if (m_inSplit)
        return;
    m_inSplit = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{m_inSplit};
    payroll::SplitCardCash(Sender);
}

void TFBOAvans::CheckDetail()
{
    TFBOStageMonth::CheckDetail();
    const std::pair<const char*, const char*> checks[] = {
        {"Avans", "Introduceti avans pozitiv!"},
        {"RetinereCAR", "Introduceti retineri CAR pozitive!"},
        {"AlteRetineri", "Introduceti retineri pozitive!"},
        {"RestPlata", "Restul de plata trebuie sa fie pozitiv!"},
        {"PlataCard", "Introduceti plata card pozitiv!"},
        {"PlataCash", "Introduceti plata numerar pozitiv!"}};
    // Zero passes; the first negative amount in table order gives the message.
    for (const auto& [field, message] : checks)
        if (Detail()->fieldByName(QString::fromLatin1(field))->asMoney() < Money())
            RaiseError(QString::fromLatin1(message));
}

void TFBOAvans::AfterUpdates()
{
    TFBOStageMonth::AfterUpdates();
    // The flag is read only when there is a current month, since the master may be closed or empty
    // at this point.
    if (Master()->isActive() && !Master()->isEmpty() &&
        Master()->fieldByName(QStringLiteral("StareAvans"))->asInteger() != 0)
        TranslatedMessageDlg(QStringLiteral("Avansul a fost finalizat!"), MessageKind::Information, MessageButtons::Ok);
}

} // namespace pv

#include "moc_BOAvans.cpp"
