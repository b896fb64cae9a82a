/*
 * Lets the user enter one deduction or bonus and apply it to the ticked employees. The constructor
 * builds two input panels, one per dataset, on data sources that are still empty; FormCreate
 * attaches the business object's datasets and shows page 0. From then on PageChanged drives the
 * form: it passes the tab index to the business object, asks which mode results and shows the
 * matching panel, caption and limit rows. The order of the tabs, the type captions and the limit
 * pages must therefore stay in step.
 */
#include "payroll/setup/FRetineriBonusuri.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include "framework/data/DictionaryLookups.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "payroll/setup/BORetineriBonusuri.h"
#include "payroll/setup/SetupForms.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataAwareControl.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

// The caption of the type box on each page, in page order.
const char* const TypeCaptions[] = {
    "Tip retinere", "Tip garantie", "Tip poprire", "Tip penalizare", "Tip premiu", "Tip drept"};

// Creates an editor of type T, binds it to one field and adds it as a captioned row. The form must
// already sit on a widget, since that widget becomes the editor's parent.
template <class T>
T* Editor(QFormLayout* form, wdg::DataSource* ds, const char* name, const char* field, const QString& caption)
{
    auto* e = new T(form->parentWidget());
    e->setObjectName(QLatin1String(name));
    e->setDataSource(ds);
    e->setDataField(QLatin1String(field));
    form->addRow(caption, e);
    return e;
}

} // namespace

TFFRetineriBonusuri::TFFRetineriBonusuri(QObject* owner) : TFFMaster(owner)
{
    // The client area must have a box layout, as the pointer is used unchecked. The tick box goes
    // in at position 0, above what the base form put there; the tabs, panels and button are
    // appended below.
    auto* layout = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    m_selectAll = new QCheckBox(QStringLiteral("Selecteaza toti"), ClientArea());
    m_selectAll->setObjectName(QStringLiteral("chkSelectAll"));
    layout->insertWidget(0, m_selectAll);

    m_pages = new QTabBar(ClientArea());
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    for (const auto& p : TFBORetineriBonusuri::Pages())
        m_pages->addTab(QLatin1String(p.caption));
    layout->addWidget(m_pages);

    m_dsRetinere = new wdg::DataSource(this);
    m_dsBonus = new wdg::DataSource(this);
    // These sources exist before their datasets do, so the combos can be bound now and filled when
    // FormCreate attaches the data.
    for (const char* list : {"qTipRetinere", "qTipBonus", "qFirme", "qFrecventa"})
        m_lists.insert(QLatin1String(list), new wdg::DataSource(this));
    // A list name missing from m_lists yields a null list source, so the names used below must
    // appear in the loop above.
    auto combo = [this](QFormLayout* form, wdg::DataSource* ds, const char* name, const char* field,
                     const QString& caption, const char* list, const char* key, const char* shown) {
        auto* c = Editor<wdg::DBLookupCombo>(form, ds, name, field, caption);
        c->setListSource(m_lists.value(QLatin1String(list)));
        c->setKeyField(QLatin1String(key));
        c->setListField(QLatin1String(shown));
        return c;
    };

    m_deduction = new QWidget(ClientArea());
    m_deduction->setObjectName(QStringLiteral("pnlRetinere"));
    auto* fd = new QFormLayout(m_deduction);
    combo(fd, m_dsRetinere, "cbTipRetinere", "IdTipRetinere", QStringLiteral("Tip retinere"), "qTipRetinere",
        "IdElemDic", "Nume");
    m_typeLabel = qobject_cast<QLabel*>(fd->labelForField(fd->itemAt(0, QFormLayout::FieldRole)->widget()));
    Editor<wdg::DBDateEdit>(fd, m_dsRetinere, "edtDataInceput", "DataInceput", QStringLiteral("Data inceput"));
    Editor<wdg::DBDateEdit>(fd, m_dsRetinere, "edtDataSfarsit", "DataSfarsit", QStringLiteral("Data sfarsit"));
    Editor<wdg::DBEdit>(fd, m_dsRetinere, "edtObservatii", "Observatii", QStringLiteral("Observatii"));
    Editor<wdg::DBNumberEdit>(fd, m_dsRetinere, "edtSumaTotala", "SumaTotala", QStringLiteral("Suma totala"));
    Editor<wdg::DBNumberEdit>(fd, m_dsRetinere, "edtSumaLunara", "SumaLunara", QStringLiteral("Suma lunara"));
    // Both limit editors are remembered because PageChanged finds their rows by widget and shows
    // or hides label and editor together.
    m_limitRows << Editor<wdg::DBNumberEdit>(
        fd, m_dsRetinere, "edtLimitaLunara", "LimitaLunara", QStringLiteral("Limita lunara"));
    m_limitRows << payroll::AddCheck(
        fd, m_dsRetinere, "chkLimitaProcent", "IsLimitaProcent", QStringLiteral("Limita in procent"));
    // The currency list is a shared lookup fetched at construction, not one of the business
    // object's lists in m_lists. The cast gives null when the object found is not a DataSource.
    auto currency = [](QFormLayout* form, wdg::DataSource* ds, const char* name) {
        auto* c = Editor<wdg::DBLookupCombo>(form, ds, name, "IdValuta", QStringLiteral("Tip valuta"));
        c->setListSource(qobject_cast<wdg::DataSource*>(FindSharedLookup(QStringLiteral("dsValuta"))));
        c->setKeyField(QStringLiteral("IdValuta"));
        c->setListField(QStringLiteral("Nume"));
    };
    currency(fd, m_dsRetinere, "cbValuta");
    combo(
        fd, m_dsRetinere, "cbBeneficiar", "IdBeneficiar", QStringLiteral("Benfeficiar"), "qFirme", "idFG", "Denumire");
    layout->addWidget(m_deduction);

    m_bonus = new QWidget(ClientArea());
    m_bonus->setObjectName(QStringLiteral("pnlBonus"));
    auto* fb = new QFormLayout(m_bonus);
    combo(fb, m_dsBonus, "cbTipBonus", "IdTipBonus", QStringLiteral("Tip premiu"), "qTipBonus", "IdElemDic", "Nume");
    Editor<wdg::DBDateEdit>(fb, m_dsBonus, "edtBDataInceput", "DataInceput", QStringLiteral("Data inceput"));
    Editor<wdg::DBDateEdit>(fb, m_dsBonus, "edtBDataSfarsit", "DataSfarsit", QStringLiteral("Data sfarsit"));
    Editor<wdg::DBEdit>(fb, m_dsBonus, "edtBObservatii", "Observatii", QStringLiteral("Observatii"));
    Editor<wdg::DBNumberEdit>(fb, m_dsBonus, "edtSumaValuta", "SumaValuta", QStringLiteral("Suma valuta"));
    Editor<wdg::DBNumberEdit>(fb, m_dsBonus, "edtSumaLei", "SumaLei", QStringLiteral("Suma lei"));
    currency(fb, m_dsBonus, "cbBValuta");
    payroll::AddCheck(fb, m_dsBonus, "chkSumaBruta", "IsSumaBruta", QStringLiteral("Suma bruta"));
    payroll::AddCheck(fb, m_dsBonus, "chkNatura", "IsNatura", QStringLiteral("Se acorda in natura"));
    combo(fb, m_dsBonus, "cbFrecventa", "IdTipFrecv", QStringLiteral("Frecventa"), "qFrecventa", "IdElemDic", "Nume");
    layout->addWidget(m_bonus);

    m_apply = new QPushButton(QStringLiteral("Aplica pentru toti angajatii selectati"), ClientArea());
    m_apply->setObjectName(QStringLiteral("btnAplica"));
    layout->addWidget(m_apply);

    LoadClassResource(this, &staticMetaObject);

    // Connected after the tabs were added: the first tab already changes the current index, and
    // that change is not delivered here. FormCreate therefore calls PageChanged(0) itself.
    connect(m_pages, &QTabBar::currentChanged, this, &TFFRetineriBonusuri::PageChanged);
    connect(m_selectAll, &QCheckBox::toggled, this, [this](bool on) {
        if (auto* bo = qobject_cast<TFBORetineriBonusuri*>(BO))
            bo->SelectAll(on);
    });
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (auto* bo = qobject_cast<TFBORetineriBonusuri*>(BO))
            try {
                // A failure is handed to the form host, because an exception must not leave a slot
                // called by Qt.
                bo->ApplyToSelection();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
    });
}

void TFFRetineriBonusuri::FormCreate()
{
    TFFMaster::FormCreate();
    auto* bo = qobject_cast<TFBORetineriBonusuri*>(BO);
    if (!bo)
        return;
    m_dsRetinere->setDataSet(bo->Retinere());
    m_dsBonus->setDataSet(bo->Bonus());
    // The key is also the object name of a dataset below the business object; without a match the
    // source gets null.
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it)
        it.value()->setDataSet(bo->findChild<ds::DataSet*>(it.key()));
    PageChanged(0);
}

// Also called directly by FormCreate. QTabBar reports -1 when it has no current tab, and that
// index is ignored.
void TFFRetineriBonusuri::PageChanged(int index)
{
    auto* bo = qobject_cast<TFBORetineriBonusuri*>(BO);
    if (!bo || index < 0)
        return;
    bo->SetPage(index);
    // Read after SetPage, so that the mode is that of the new page.
    const bool deduction = bo->CurrentMode() == TFBORetineriBonusuri::Mode::Deduction;
    m_deduction->setVisible(deduction);
    m_bonus->setVisible(!deduction);
    // Only "Alte retineri" and "Penalizari" carry a monthly limit.
    const bool limits = index == 0 || index == 3;
    auto* fd = qobject_cast<QFormLayout*>(m_deduction->layout());
    // For example, index 3 shows both limit rows and index 1 hides them.
    for (QWidget* w : m_limitRows)
        fd->setRowVisible(w, limits);
    auto* fb = qobject_cast<QFormLayout*>(m_bonus->layout());
    // The array has six entries, so the index must stay within 0 to 5; index 3 gives "Tip
    // penalizare".
    const QString caption = QLatin1String(TypeCaptions[index]);
    // The label is found by position, so the type combo must stay the first row of both panels.
    if (deduction) {
        if (auto* l = qobject_cast<QLabel*>(fd->itemAt(0, QFormLayout::LabelRole)->widget()))
            l->setText(caption);
    } else if (auto* l = qobject_cast<QLabel*>(fb->itemAt(0, QFormLayout::LabelRole)->widget())) {
        l->setText(caption);
    }
}

// Walks the panel of the current mode from top to bottom and collects the field names its editors
// are bound to. Without a business object the deduction panel is used.
QStringList TFFRetineriBonusuri::VisibleInputs() const
{
    QStringList out;
    auto* bo = qobject_cast<TFBORetineriBonusuri*>(BO);
    QWidget* panel = bo && bo->CurrentMode() == TFBORetineriBonusuri::Mode::Bonus ? m_bonus : m_deduction;
    auto* form = qobject_cast<QFormLayout*>(panel->layout());
    for (int r = 0; r < form->rowCount(); ++r) {
        QLayoutItem* item = form->itemAt(r, QFormLayout::FieldRole);
        // Rows without a field widget and hidden rows, such as the limit rows on page 1, are left
        // out.
        if (!item || !item->widget() || !form->isRowVisible(r))
            continue;
        // An editor that is not data-aware has no field name to report and is skipped.
        if (auto* c = wdg::DataAwareControl::of(item->widget()))
            out << c->dataField();
    }
    return out;
}

} // namespace pv

#include "moc_FRetineriBonusuri.cpp"
