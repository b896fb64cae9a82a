/*
 * Drives the supplier contracts' screen: it builds the actions, hooks the attachment grid's cells
 * to two of them and passes the work to the TFBOContractFurnizor behind the screen. The actions
 * made here run inside RunShowingErrors and reach the business object through Contracts(), so
 * without one they do nothing. Generating invoices goes from the ticked contracts through a
 * confirmation and a date to the business object, whose list of failures decides the closing
 * message. The date question is one function shared by all instances of the screen.
 */
#include "purchasing/contracts/FContractFurnizor.h"

#include <QAction>
#include <QInputDialog>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/documents/ContractFiles.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "purchasing/contracts/BOContractFurnizor.h"

namespace pv {

namespace {

TFFContractFurnizor::DateQuestion& dateQuestion()
{
    static TFFContractFurnizor::DateQuestion question;
    return question;
}

} // namespace

// An empty function brings back the input dialog, since GenerateInvoices tests the question before
// calling it.
void TFFContractFurnizor::SetInvoiceDateQuestion(DateQuestion question) { dateQuestion() = std::move(question); }

TFFContractFurnizor::TFFContractFurnizor(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFContractFurnizor"));
    m_acGenerate = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QLatin1String("acGenereazaFacturi"),
                              QLatin1String("Genereaza Facturi"));
    connect(m_acGenerate, &QAction::triggered, this, [this] { RunShowingErrors([this] { GenerateInvoices(); }); });
    // The step is captured by value because the action outlives this constructor and the helper.
    const auto add = [this](const char* name, const char* caption, std::function<void(TFBOContractFurnizor*)> step) {
        QAction* a = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QLatin1String(name), QLatin1String(caption));
        connect(a, &QAction::triggered, this, [this, step] {
            RunShowingErrors([this, step] {
                if (TFBOContractFurnizor* bo = Contracts())
                    step(bo);
            });
        });
    };
    add("acAlegeDelegat", "...", [](TFBOContractFurnizor* bo) { bo->ChooseDelegate(); });
    add("acAdaugaAtasament", "Adauga", [this](TFBOContractFurnizor* bo) {
        const QString file = AskOpenFileName(QString());
        if (!file.isEmpty())
            bo->AddAttachment(file);
    });
    add("acVeziAtasament", "Vezi", [](TFBOContractFurnizor* bo) { bo->OpenAttachment(); });
    add("acReincarcaAtasament", "Reincarca", [this](TFBOContractFurnizor* bo) {
        // Checked before the file dialog opens, so nobody picks a file when there is no attachment
        // to replace.
        ds::DataSet* a = bo->AtasamenteLocal();
        if (!a || !a->isActive() || a->isEmpty())
            return;
        // OpenAttachment writes its copy into Temp, so a copy edited there is at hand to be loaded
        // back.
        const QString file = AskOpenFileName(contractfiles::TempFolder());
        if (!file.isEmpty())
            bo->ReloadAttachment(file);
    });
    LoadClassResource(this, &staticMetaObject);
    LetListTick(QStringLiteral("Selectat"));
}

void TFFContractFurnizor::HeadBuilt()
{
    TFFMasterDetail::HeadBuilt();
    const auto run = [this](const char* name) {
        return [this, name] {
            if (QAction* a = FindAction(QLatin1String(name))) {
                // The enabled state is refreshed first, because a click in a grid cell triggers
                // the action from code and must respect its current state.
                ActionList1Update();
                if (a->isEnabled())
                    a->trigger();
            }
        };
    };
    contractfiles::AddAttachmentCells(findChild<wdg::DBGrid*>(QStringLiteral("grdAtasamente")), run("acVeziAtasament"),
                                      run("acReincarcaAtasament"));
}

TFBOContractFurnizor* TFFContractFurnizor::Contracts() const { return qobject_cast<TFBOContractFurnizor*>(BO); }

void TFFContractFurnizor::GenerateInvoices()
{
    TFBOContractFurnizor* bo = Contracts();
    if (!bo)
        return;
    if (bo->SelectedContracts().isEmpty())
        RaiseError(QStringLiteral("Nu ati selectat nici un contract!"));
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa generati facturi din contractele selectate?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // Stays null when the dialog is cancelled, and fromString gives a null date for text that does
    // not fit dd/MM/yyyy; the isValid() test below then ends the run without generating.
    QDate date;
    if (dateQuestion())
        date = dateQuestion()();
    else {
        bool ok = false;
        const QString text = QInputDialog::getText(nullptr, QStringLiteral("Data facturii"), QStringLiteral("Data (zz/ll/aaaa)"),
                                                   QLineEdit::Normal, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                                                   &ok);
        if (ok)
            date = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    }
    if (!date.isValid())
        return;
    // Some invoices may have been made even when this list is not empty, so the warning names just
    // the failed contracts.
    const QStringList failed = bo->GenerateInvoices(date);
    if (failed.isEmpty())
        TranslatedMessageDlg(QStringLiteral("Facturile au fost generate cu succes!"), MessageKind::Information);
    else
        TranslatedMessageDlg(QStringLiteral("Nu s-au generat facturile contractelor:\n") + failed.join(QLatin1Char('\n')),
                             MessageKind::Warning);
}

} // namespace pv

#include "moc_FContractFurnizor.cpp"
