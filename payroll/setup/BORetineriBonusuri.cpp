/*
 * Collects one deduction or bonus in an unsaved input row and hands it, with the ticked employees,
 * to a server procedure. SetPage chooses the mode and the type dictionary; ApplyToSelection then
 * reads the input dataset that belongs to the mode. The ticks live in the master's selectat
 * column, which SelectAll writes and SelectedList turns into text. m_page and m_mode change
 * together in SetPage, so the reopened type lists and the chosen procedure agree.
 */
#include "payroll/setup/BORetineriBonusuri.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "payroll/setup/SetupChecks.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace pv {

const QList<TFBORetineriBonusuri::Page>& TFBORetineriBonusuri::Pages()
{
    // The position in this list is the page index SetPage takes: index 4 gives Bonus mode with the
    // dictionary "Premii".
    static const QList<Page> pages{
        {"Alte retineri", Mode::Deduction, "Retineri"},
        {"Garantii", Mode::Deduction, "Garantii"},
        {"Popriri", Mode::Deduction, "Popriri"},
        {"Penalizari", Mode::Deduction, "Penalizari"},
        {"Premieri", Mode::Bonus, "Premii"},
        {"Alte drepturi", Mode::Bonus, "AlteDrepturi"},
    };
    return pages;
}

ds::DataSet* TFBORetineriBonusuri::Retinere() const { return findChild<ds::DataSet*>(QStringLiteral("Retinere")); }
ds::DataSet* TFBORetineriBonusuri::Bonus() const { return findChild<ds::DataSet*>(QStringLiteral("Bonus")); }
ds::DataSet* TFBORetineriBonusuri::TipRetinere() const
{
    return findChild<ds::DataSet*>(QStringLiteral("qTipRetinere"));
}
ds::DataSet* TFBORetineriBonusuri::TipBonus() const { return findChild<ds::DataSet*>(QStringLiteral("qTipBonus")); }

void TFBORetineriBonusuri::BOManagerInitializeDictionary()
{
    // The type lists are opened here with the current page's dictionary, and reopening the inputs
    // at the end discards what was typed in them.
    ReopenTypes();
    for (const char* list : {"qFirme", "qFrecventa"})
        payroll::Reopen(this, list);
    ds::DataSet* m = Master();
    m->close();
    m->open();
    ReopenInputs();
}

bool TFBORetineriBonusuri::HasChanges() { return false; }

void TFBORetineriBonusuri::MasterAfterPostTick(ds::DataSet* DataSet) { DataSet->mergeChangeLog(); }

void TFBORetineriBonusuri::ReopenInputs()
{
    // Closing and opening drops the typed row, and append leaves a fresh one in insert state for
    // the screen to fill.
    for (ds::DataSet* input : {Retinere(), Bonus()}) {
        input->close();
        input->open();
        input->append();
        // An input need not have each of these columns; findField gives null for a missing one,
        // which is then skipped.
        for (const char* flag : {"IsLimitaProcent", "IsSumaBruta", "IsNatura", "IsActiv"})
            if (ds::Field* f = input->findField(QLatin1String(flag)))
                f->setValue(0);
    }
}

void TFBORetineriBonusuri::ReopenTypes()
{
    const QString dictionary = QString::fromLatin1(Pages().value(m_page).dictionary);
    for (const char* name : {"qTipRetinere", "qTipBonus"}) {
        auto* q = findChild<TQivQuery*>(QLatin1String(name));
        if (!q)
            continue;
        q->close();
        // The dataset's own parameters go to its provider; the query keeps
        // the same value for any direct read.
        q->params().set(QStringLiteral("Dictionar"), dictionary);
        q->Query()->paramByName(QStringLiteral("Dictionar")).value = dictionary;
        q->open();
    }
}

void TFBORetineriBonusuri::SetPage(int index)
{
    if (index < 0 || index >= Pages().size())
        return;
    // Set before ReopenTypes, which reads m_page to find the dictionary.
    m_page = index;
    m_mode = Pages()[index].mode;
    ReopenInputs();
    ReopenTypes();
}

void TFBORetineriBonusuri::SelectAll(bool checked)
{
    ds::DataSet* m = Master();
    // The loop moves the cursor through the list, so the position is kept and put back, with
    // controls off to spare the screen the movement.
    const int keep = m->recNo();
    m->disableControls();
    for (m->first(); !m->eof(); m->next()) {
        m->edit();
        m->fieldByName(QStringLiteral("selectat"))->setValue(checked ? 1 : 0);
        m->post();
    }
    // A position of 0 or less names no row, as in an empty list, and is not restored.
    if (keep > 0)
        m->setRecNo(keep);
    m->enableControls();
}

QString TFBORetineriBonusuri::SelectedList() const
{
    ds::DataSet* m = Master();
    QString out;
    const int keep = m->recNo();
    m->disableControls();
    // The comma follows each id, the last included, so the text needs no special case for the
    // first or last employee.
    for (m->first(); !m->eof(); m->next())
        if (m->fieldByName(QStringLiteral("selectat"))->asInteger() == 1)
            out += QString::number(m->fieldByName(QStringLiteral("IdAngajat"))->asLargeInt()) + QLatin1Char(',');
    if (keep > 0)
        m->setRecNo(keep);
    m->enableControls();
    return out;
}

namespace {

// An amount left empty and an amount of 0 are both treated as not entered.
bool IsZero(const ds::Field* f) { return f->isNull() || f->asMoney() == pv::Money(); }
// Optional amounts, ids and flags left empty reach the procedure as 0, while DateOrNull keeps an
// empty date null.
QVariant OrZero(const ds::Field* f) { return f->isNull() ? QVariant(0) : f->value(); }
QVariant DateOrNull(const ds::Field* f) { return f->isNull() ? QVariant() : QVariant(f->asDateTime()); }

void CheckDates(ds::DataSet* in)
{
    ds::Field* from = in->fieldByName(QStringLiteral("DataInceput"));
    ds::Field* to = in->fieldByName(QStringLiteral("DataSfarsit"));
    if (from->isNull())
        RaiseError(QStringLiteral("Introduceti data de inceput!"));
    if (to->isNull())
        RaiseError(QStringLiteral("Introduceti data de sfarsit!"));
    // Times are dropped, so a start and an end on the same day pass whatever their hours.
    if (to->asDateTime().date() < from->asDateTime().date())
        RaiseError(QStringLiteral("Data de sfarsit trebuie sa fie mai mare sau egala decat data de inceput!"));
}

} // namespace

void TFBORetineriBonusuri::ApplyToSelection()
{
    const bool deduction = m_mode == Mode::Deduction;
    // The checks, the parameters and the procedure name all follow this one choice.
    ds::DataSet* in = deduction ? Retinere() : Bonus();
    // The input stays in insert: it is read from there, never posted.
    if (in->state() == ds::DataSetState::Browse)
        in->edit();
    if (deduction) {
        if (in->fieldByName(QStringLiteral("IdTipRetinere"))->isNull())
            RaiseError(QStringLiteral("Introduceti tipul de retinere!"));
        if (IsZero(in->fieldByName(QStringLiteral("SumaTotala"))))
            RaiseError(QStringLiteral("Introduceti valoarea retinerii"));
    } else {
        if (in->fieldByName(QStringLiteral("IdTipBonus"))->isNull())
            RaiseError(QStringLiteral("Introduceti tipul de premiu!"));
        if (IsZero(in->fieldByName(QStringLiteral("SumaLei"))))
            RaiseError(QStringLiteral("Introduceti valoarea premiului"));
    }
    // The dates are checked before the question, so the user confirms input that has already
    // passed.
    CheckDates(in);
    if (TranslatedMessageDlg(
            QStringLiteral("Sunteti sigur ca aplicati corectiile salariale pentru toti angajatii selectati ?"),
            MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;

    auto f = [in](const char* name) { return in->fieldByName(QLatin1String(name)); };
    db::Params p;
    // Built after the confirmation, so the list holds the ticks as they stand just before the
    // procedure runs.
    p.set(QStringLiteral("@lstSal"), SelectedList());
    if (deduction) {
        p.set(QStringLiteral("@idtipretinere"), OrZero(f("IdTipRetinere")));
        p.set(QStringLiteral("@datainceput"), DateOrNull(f("DataInceput")));
        p.set(QStringLiteral("@datasfarsit"), DateOrNull(f("DataSfarsit")));
        p.set(QStringLiteral("@observatii"), f("Observatii")->asString());
        p.set(QStringLiteral("@sumatotala"), OrZero(f("SumaTotala")));
        p.set(QStringLiteral("@sumalunara"), OrZero(f("SumaLunara")));
        p.set(QStringLiteral("@limitalunara"), OrZero(f("LimitaLunara")));
        p.set(QStringLiteral("@islimitaprocent"), OrZero(f("IsLimitaProcent")));
        p.set(QStringLiteral("@idbeneficiar"), OrZero(f("IdBeneficiar")));
        p.set(QStringLiteral("@idvaluta"), OrZero(f("IdValuta")));
    } else {
        p.set(QStringLiteral("@idtipbonus"), OrZero(f("IdTipBonus")));
        p.set(QStringLiteral("@idtipfrecv"), OrZero(f("IdTipFrecv")));
        p.set(QStringLiteral("@datainceput"), DateOrNull(f("DataInceput")));
        p.set(QStringLiteral("@datasfarsit"), DateOrNull(f("DataSfarsit")));
        p.set(QStringLiteral("@observatii"), f("Observatii")->asString());
        p.set(QStringLiteral("@sumavaluta"), OrZero(f("SumaValuta")));
        p.set(QStringLiteral("@sumalei"), OrZero(f("SumaLei")));
        p.set(QStringLiteral("@idvaluta"), OrZero(f("IdValuta")));
        p.set(QStringLiteral("@issumabruta"), OrZero(f("IsSumaBruta")));
        p.set(QStringLiteral("@isnatura"), OrZero(f("IsNatura")));
    }
    {
        // The commit is reached only if the procedure returns without an exception, and the
        // success message follows it.
        DataModuleTransactionScope tran;
        RequireProgramConnection().callProcedure(
            deduction ? QStringLiteral("_HR_AdaugaRetineri") : QStringLiteral("_HR_AdaugaPremii"), p);
        tran.commit();
    }
    // The input is not emptied afterwards, so the same correction can be applied to another
    // selection.
    ShowMessage(QStringLiteral("Modificarile salariale au fost efectuate cu succes !"));
}

} // namespace pv

#include "moc_BORetineriBonusuri.cpp"
