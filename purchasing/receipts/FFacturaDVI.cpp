#include "purchasing/receipts/FFacturaDVI.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FormControl.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

namespace {

template <class W>
W* invoiceEditor(QWidget* parent, QFormLayout* form, wdg::DataSource* source, const char* field, const char* caption)
{
    auto* w = new W(parent);
    w->setObjectName(QStringLiteral("ed") + QLatin1String(field));
    w->setDataSource(source);
    w->setDataField(QLatin1String(field));
    form->addRow(QString::fromLatin1(caption), w);
    return w;
}

} // namespace

TFFFacturaDVI::TFFFacturaDVI(QObject* owner, TFBOMasterDetailDetail* BO) : TFFDetailMasterDetail(owner, BO)
{
    setObjectName(QStringLiteral("FFFacturaDVI"));
    setWindowTitle(QStringLiteral("Factura DVI"));
    // The invoice's head, editable with the lines (inside the line panel).
    auto* head = new QWidget(pnlDetail());
    head->setObjectName(QStringLiteral("pnlFactura"));
    auto* form = new QFormLayout(head);
    m_date = invoiceEditor<wdg::DBDateEdit>(head, form, dsDetail(), "DataDocument", "Data factura");
    m_serie = invoiceEditor<wdg::DBEdit>(head, form, dsDetail(), "Serie", "Serie");
    m_numar = invoiceEditor<wdg::DBEdit>(head, form, dsDetail(), "NumarDocument", "Numar factura");
    m_valoare = invoiceEditor<wdg::DBEdit>(head, form, dsDetail(), "ValDocument", "Valoare factura");
    m_discount = invoiceEditor<wdg::DBEdit>(head, form, dsDetail(), "ProcDiscFact", "Proc. discount factura");
    m_transport = invoiceEditor<wdg::DBEdit>(head, form, dsDetail(), "ValTransport", "Transport");
    m_lineIncluded = invoiceEditor<wdg::DBCheckBox>(head, form, dsDetail(), "IsDiscInPret", "Discount inclus in pret");
    m_lineIncluded->setObjectName(QStringLiteral("chkDiscInPret"));
    m_invoiceIncluded = invoiceEditor<wdg::DBCheckBox>(head, form, dsDetail(), "IsDiscFactInPret", "Discount factura inclus in pret");
    m_invoiceIncluded->setObjectName(QStringLiteral("chkDiscFactInPret"));
    for (wdg::DBCheckBox* box : {m_lineIncluded, m_invoiceIncluded}) {
        box->setValueChecked(QStringLiteral("1"));
        box->setValueUnchecked(QStringLiteral("0"));
    }
    // What the declaration computes: shown, never typed (a tag keeps them
    // out of the panel's editable state).
    for (const auto& [field, caption] : {std::pair{"BazaImpozitare", "Baza impozitare"}, std::pair{"ValTVA", "TVA vama"},
                                         std::pair{"ValDePlata", "Valoare de plata"}}) {
        auto* e = invoiceEditor<wdg::DBEdit>(head, form, dsDetail(), field, caption);
        e->setTag(1);
        e->setReadOnly(true);
    }
    if (auto* panel = qobject_cast<QVBoxLayout*>(pnlDetail()->layout()))
        panel->insertWidget(1, head);
    // The lines as they are typed.
    wdg::GridColumns& columns = DBGrid2()->columns();
    const std::pair<const char*, const char*> lineColumns[] = {
        {"Produs", "Produs"},          {"CantDoc", "Cant. doc."},         {"Cant", "Cant. reala"},
        {"MotivDif", "Motiv diferenta"}, {"PretDoc", "Pret"},              {"ProcDisc", "Proc. disc."},
        {"ProcTaxaVamala", "Taxa vamala %"}, {"ProcComisionVamal", "Comision vamal %"}, {"ProcTVA", "TVA %"},
        {"BBD", "BBD"},                {"Lot", "Lot"},                    {"PretCuDisc", "Pret cu disc."},
        {"Valoare", "Valoare"}};
    for (const auto& [field, title] : lineColumns)
        columns.add(QString::fromLatin1(field), QString::fromLatin1(title));
    for (const char* computed : {"Produs", "PretCuDisc", "Valoare"})
        columns.find(QString::fromLatin1(computed))->setReadOnly(true);
}

void TFFFacturaDVI::FormShow()
{
    // The declaration is edited where its object's head-office flag agrees
    // with the installation's; so are its lines. The rights are the
    // object's as they stand when the dialog shows (it is made before the
    // screen hands the object its level).
    const bool edit = BO() && DictionaryIsHeadOffice() == BO()->BOManager()->IsHeadOffice() && BO()->RightsLevel() > 0;
    for (QAction* a : {acAdd(), acModify(), acDelete()})
        a->setVisible(edit);
    TFFDetailMasterDetail::FormShow();
}

} // namespace pv

#include "moc_FFacturaDVI.cpp"
