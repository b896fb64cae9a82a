// The settlement's "Creaza document nou": a menu above each list whose
// items open a document kind's form on a new document for the settlement's
// employee (or for the firm's card in his name), then add what it saved to
// the list: advances ("Avansuri") or settled documents ("Deconturi"). An
// item whose form this program does not have is disabled.
#include "cashbank/ops/FDocFinanciarAvansDecontare.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "cashbank/CashBankRows.h"
#include "cashbank/NewDocuments.h"
#include "cashbank/ops/BODocFinanciarAvansDecontare.h"
#include "cashbank/fiscal/FDocMultipluBonFiscal.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/documents/NewDocumentContext.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/QivError.h"
#include "framework/forms/FormHostServices.h"

namespace pv {

using namespace pv::cashbank;

namespace settlementmenu {

enum class Context { Person, CardAccount };

struct MenuItem {
    const char* caption;
    const char* formClass;
    const char* action; // empty: the form opened by its class
    Context context;
};

const MenuItem Advances[] = {
    {"Dispozitie de plata", "TFFDocFinanciarPlataAvansDecontare", "acAvansDecontare", Context::Person},
    {"Retragere numerar card firma", "TFFDocFinanciarPropriuRetragere", "acRetragereBanca", Context::CardAccount},
    {"Plati facturi card firma", "TFFDocFinPlataBanca", "acPlataBanca", Context::CardAccount},
    {"Plati bonuri fiscale card firma", "TFFDocFinanciarPlataAlteDocBanca", "acPlataBancaFiscal", Context::CardAccount},
    {"Alte plati card firma", "TFFDocFinanciarPlataBancaFF", "acAltePlatiBanca", Context::CardAccount},
};

const MenuItem Expenses[] = {
    {"Dispozitie de incasare", "TFFDocFinanciarIncasareRestDecontare", "acRestDecont", Context::Person},
    {"Plata chitanta facturi", "TFFDocFinanciarPlataChitanta", "acPlataChitanta", Context::Person},
    {"Plata cash alte documente fiscale", "TFFDocMultipluBonFiscal", "", Context::Person},
    {"Alte plati", "TFFDocFinanciarPlataFF", "", Context::Person},
    {"Depunere pe card firma", "TFFDocFinanciarIncasareBancaFF", "acAlteIncasariBanca", Context::CardAccount},
    {"Alte incasari cash (persoana)", "TFFDocFinanciarIncasareFF", "acAlteIncasariChitanta", Context::Person},
};

} // namespace settlementmenu

using namespace settlementmenu;

QMenu* TFFDocFinanciarAvansDecontare::NewDocumentMenu(bool advances)
{
    QMenu*& menu = m_menus[advances ? 0 : 1];
    if (menu)
        return menu;
    menu = new QMenu(this);
    menu->setObjectName(advances ? QStringLiteral("pmAvansNou") : QStringLiteral("pmDecontNou"));
    const auto add = [&](const MenuItem& item) {
        QAction* a = menu->addAction(QString::fromLatin1(item.caption));
        const QString formClass = QString::fromLatin1(item.formClass);
        const QString action = QString::fromLatin1(item.action);
        const Context context = item.context;
        a->setEnabled(IsClassRegistered(formClass));
        connect(a, &QAction::triggered, this, [this, formClass, action, context, advances] {
            try {
                TFBODocFinanciarAvansDecontare* bo = Settlement();
                if (!bo || !hasRow(bo->Master()))
                    return;
                payments::NewDocumentValues values;
                // What is made for the settlement is dated as the settlement
                // (the employee's receipts, the card's payments).
                values.date = F(bo->Master(), "Data")->asDateTime().date();
                if (context == Context::Person)
                    values.person = F(bo->Master(), "IdPersoana")->asInteger();
                else
                    values.bankAccount = bo->GetEmployeeCardAccount();
                // The receipts' grid is no document of its own to open by id:
                // it is made here and shown, the context giving its rows
                // their employee and day.
                const QList<int> saved = formClass == QLatin1String("TFFDocMultipluBonFiscal")
                                             ? EnterFiscalReceipts(values)
                                             : OpenNewDocuments(bo, formClass, action, values);
                // A grid of several documents adds them all, any other form
                // the one it saved last.
                bo->AddSavedDocuments(action.isEmpty() || saved.isEmpty() ? saved : QList<int>{saved.last()}, advances);
                ShowDetailView();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
    };
    if (advances)
        for (const MenuItem& item : Advances)
            add(item);
    else
        for (const MenuItem& item : Expenses)
            add(item);
    return menu;
}

QList<int> TFFDocFinanciarAvansDecontare::EnterFiscalReceipts(const payments::NewDocumentValues& values)
{
    payments::NewDocumentContext ctx;
    ctx.values = values;
    std::unique_ptr<TFFDocMultipluBonFiscal> receipts(CreateForm<TFFDocMultipluBonFiscal>(this));
    RunModal(*receipts);
    return ctx.SavedDocuments();
}

void TFFDocFinanciarAvansDecontare::popUpNewDocumentMenu(bool advances)
{
    TFBODocFinanciarAvansDecontare* bo = Settlement();
    if (!bo || !hasRow(bo->Master()))
        return;
    ds::DataSet* m = bo->Master();
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    if (F(m, "IdPersoana")->isNull())
        RaiseError(QStringLiteral("Alegeti persoana!"));
    QMenu* menu = NewDocumentMenu(advances);
    const char* button = advances ? "btnCreazaAvans" : "btnCreazaDecont";
    QPoint at = mapToGlobal(rect().topLeft());
    if (auto* b = findChild<QWidget*>(QLatin1String(button)))
        at = b->mapToGlobal(b->rect().bottomLeft());
    menu->popup(at);
}

void TFFDocFinanciarAvansDecontare::acCreazaAvansExecute() { popUpNewDocumentMenu(true); }

void TFFDocFinanciarAvansDecontare::acCreazaDecontExecute() { popUpNewDocumentMenu(false); }

} // namespace pv
