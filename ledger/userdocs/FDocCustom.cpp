/*
 * Shows documents of one user-defined type, with a header panel and a lines grid that are shaped
 * at run time by the fields of the document's version. The fixed header controls and their data
 * source come from HeadPlaceholder, and FormCreate then connects them to the business object's
 * datasets. Opening a document rebuilds the variable controls and columns through
 * BuildFieldControls, and returning to the list frees them. Whether lines can be edited is asked
 * again after each change of view or edit state.
 */
#include "ledger/userdocs/FDocCustom.h"

#include <QAction>
#include <QLabel>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "ledger/userdocs/BODocCustom.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace docform {

// A field's edit mask ("!99/99/0000;1;_": leading "!", the mask, whether
// literals are kept, the blank character) as a line edit takes it
// ("99/99/9999;_"). Its required digits become optional ones: a cell left
// wholly blank is left empty (the line edit would keep it open), and a
// date typed only in part is refused by the field as no date.
QString qtMask(const QString& editMask)
{
    if (editMask.isEmpty())
        return QString();
    const QStringList parts = editMask.split(QLatin1Char(';'));
    QString mask = parts.first();
    if (mask.startsWith(QLatin1Char('!')))
        mask.remove(0, 1);
    mask.replace(QLatin1Char('0'), QLatin1Char('9'));
    // The middle part, whether literals are kept, is not used. A mask without a third part, such
    // as "99/99", gets "_" as its blank character.
    const QString blank = parts.size() >= 3 && !parts[2].isEmpty() ? parts[2].left(1) : QStringLiteral("_");
    return mask + QLatin1Char(';') + blank;
}

} // namespace docform

TFFDocCustom::TFFDocCustom(QObject* owner) : TFFMasterDetail(owner)
{
    auto* del = new QAction(QStringLiteral("Sterge document"), this);
    del->setObjectName(QStringLiteral("acStergeDocument"));
    SetActionHandler(del, [this] { StergeDocument(); });
    // Loading from this constructor rather than a base one matters: virtual calls made meanwhile
    // reach this class's overrides.
    LoadClassResource(this, &staticMetaObject);
}

// Gives null when no business object is set or it is of another class, which is why the callers
// test the result before using it.
TFBODocCustom* TFFDocCustom::Doc() const { return qobject_cast<TFBODocCustom*>(BO); }

void TFFDocCustom::SetTipDocumentCustom(int IdTipDocumentCustom)
{
    TFBODocCustom* bo = Doc();
    if (!bo)
        return;
    bo->SetTipDocumentCustom(IdTipDocumentCustom);
    const QString name = RequireProgramConnection()
                             .scalar(QStringLiteral("select E.Nume from _C_TipDocumentCustom T inner join _ElemDictionar E "
                                                    "on E.IdElemDic = T.IdTipDocument where T.IdTipDocumentCustom = :t"),
                                     db::params({{QStringLiteral("t"), IdTipDocumentCustom}}))
                             .toString();
    setWindowTitle(name);
    // The list is opened last, when the business object already knows which type it is to show.
    bo->Master()->open();
}

QWidget* TFFDocCustom::HeadPlaceholder(const QString& name, QWidget* parent)
{
    if (name != QLatin1String("pnlCampuri"))
        return TFFMasterDetail::HeadPlaceholder(name, parent);
    m_pnl = new QWidget(parent);
    m_pnl->setObjectName(QStringLiteral("pnlCampuri"));
    // The data source has no dataset yet; the controls below are tied to it now and come alive
    // when FormCreate sets one.
    m_dsDocument = new wdg::DataSource(this);
    auto label = [this](const QString& text, int top) {
        auto* l = new QLabel(text, m_pnl);
        l->setGeometry(10, top, 130, 22);
    };
    auto* numar = new wdg::DBEdit(m_pnl);
    numar->setObjectName(QStringLiteral("edNumar"));
    numar->setDataSource(m_dsDocument);
    numar->setDataField(QStringLiteral("Numar"));
    numar->setGeometry(150, 10, 180, 22);
    label(QStringLiteral("Numar"), 10);
    auto* data = new wdg::DBDateEdit(m_pnl);
    data->setObjectName(QStringLiteral("edData"));
    data->setDataSource(m_dsDocument);
    data->setDataField(QStringLiteral("Data"));
    data->setGeometry(150, 40, 180, 22);
    label(QStringLiteral("Data"), 40);
    m_confirmat = new wdg::DBCheckBox(m_pnl);
    m_confirmat->setObjectName(QStringLiteral("chkConfirmat"));
    m_confirmat->setText(QStringLiteral("Confirmat"));
    m_anulat = new wdg::DBCheckBox(m_pnl);
    m_anulat->setObjectName(QStringLiteral("chkAnulat"));
    m_anulat->setText(QStringLiteral("Anulat"));
    // The boxes sit at 70 and 100, so the last fixed control ends at 122 and the version's own
    // fields can start at 130.
    int top = 70;
    for (wdg::DBCheckBox* c : {m_confirmat, m_anulat}) {
        c->setDataSource(m_dsDocument);
        c->setValueChecked(QStringLiteral("1"));
        c->setValueUnchecked(QStringLiteral("0"));
        c->setGeometry(150, top, 180, 22);
        top += 30;
    }
    m_confirmat->setDataField(QStringLiteral("IsConfirmat"));
    m_anulat->setDataField(QStringLiteral("IsAnulat"));
    // A confirmed document is not cancelled, nor the other way round.
    connect(m_confirmat, &QCheckBox::toggled, this, [this](bool on) { m_anulat->setEnabled(!on); });
    connect(m_anulat, &QCheckBox::toggled, this, [this](bool on) { m_confirmat->setEnabled(!on); });
    m_pnl->setMinimumHeight(140);
    return m_pnl;
}

void TFFDocCustom::FormCreate()
{
    TFFMasterDetail::FormCreate();
    TFBODocCustom* bo = Doc();
    if (!bo)
        return;
    // Needs the data source made in HeadPlaceholder, so the "pnlCampuri" placeholder must have
    // been built before this runs.
    m_dsDocument->setDataSet(bo->Document());
    dsDetail()->setDataSet(bo->Linii());
}

void TFFDocCustom::BuildFieldControls()
{
    // The previous document may have had another version with other fields, so its controls go
    // first; without this they would pile up on the panel.
    FreeFieldControls();
    TFBODocCustom* bo = Doc();
    if (!bo || !m_pnl)
        return;
    // Counts the header fields actually placed, so skipped line fields leave no gap: the first
    // three editors stand at 130, 160 and 190.
    int row = 0;
    for (const CustomField& f : bo->Fields()) {
        if (f.multiplu)
            continue;
        const int top = 130 + 30 * row++;
        auto* label = new QLabel(f.cod, m_pnl);
        label->setGeometry(10, top, 180, 22);
        QWidget* editor = nullptr;
        if (f.lookupId != 0) {
            // A lookup wins over the field's type: a date field with a lookup still gets a list.
            // Texts and keys are filled in step, so the text at one position belongs to the key at
            // the same position.
            auto* combo = new wdg::DBComboBox(m_pnl);
            QStringList texts, keys;
            for (const auto& pair : bo->LookupRows(f.lookupId)) {
                keys << pair.first.toString();
                texts << pair.second.toString();
            }
            combo->setItems(texts);
            combo->setValues(keys);
            combo->setDataSource(m_dsDocument);
            combo->setDataField(f.cod);
            editor = combo;
        } else if (f.tip.contains(QLatin1String("date"), Qt::CaseInsensitive)) {
            // The type is matched by containing "date" in any letter case, so "datetime" gets a
            // date editor as well.
            auto* date = new wdg::DBDateEdit(m_pnl);
            date->setDataSource(m_dsDocument);
            date->setDataField(f.cod);
            editor = date;
        } else {
            auto* edit = new wdg::DBEdit(m_pnl);
            edit->setDataSource(m_dsDocument);
            edit->setDataField(f.cod);
            editor = edit;
        }
        editor->setObjectName(QStringLiteral("ed") + f.cod);
        editor->setGeometry(150, top, 180, 22);
        // Qt does not show a child added to a parent that is already visible, so both are shown
        // explicitly.
        label->show();
        editor->show();
        m_controls << editor;
        m_built << label << editor;
    }
    // Three header fields give 140 + 90 = 230, while the last editor ends at 212.
    m_pnl->setMinimumHeight(140 + 30 * row);
    // The lines grid: the version's visible line columns; a lookup column
    // lists the lookup's texts and stores its key.
    wdg::DBGrid* g = DBGrid2();
    g->columns().clear();
    for (ds::Field* field : bo->Linii()->fields()) {
        if (!field->visible())
            continue;
        wdg::GridColumn* c = g->columns().add(field->fieldName(), field->displayLabel(), 100);
        // The lines' fields are prepared (their masks set) when the lines
        // open, which for a new document is after this: the mask follows
        // the column's type.
        if (field->dataType() == ds::FieldType::DateTime || field->dataType() == ds::FieldType::Date)
            c->setEditMask(docform::qtMask(TFBODocCustom::DateEditMask));
        // Codes are compared without regard to case, as the dataset may spell the column
        // differently from the field definition.
        for (const CustomField& f : bo->Fields())
            if (f.multiplu && f.lookupId != 0 && f.cod.compare(field->fieldName(), Qt::CaseInsensitive) == 0) {
                auto* list = new ds::DataSet(this);
                const auto rows = bo->LookupRows(f.lookupId);
                // The first key decides the column type. A text key such as "12" also counts as
                // convertible to a number, hence the second test, which keeps it a string. An
                // empty list falls back to string.
                const bool numeric = !rows.isEmpty() && rows.first().first.canConvert<qlonglong>() &&
                                     rows.first().first.typeId() != QMetaType::QString;
                list->addFieldDef(QStringLiteral("Key"), numeric ? db::FieldType::LargeInt : db::FieldType::String, 200);
                list->addFieldDef(QStringLiteral("Text"), db::FieldType::String, 500);
                list->createDataSet();
                for (const auto& pair : rows)
                    list->appendRecord({pair.first, pair.second});
                c->setLookup(list, QStringLiteral("Key"), QStringLiteral("Text"));
                // Recorded so that the next rebuild frees the list; being owned by the form alone,
                // it would otherwise last as long as the form.
                m_built << list;
            }
    }
}

void TFFDocCustom::FreeFieldControls()
{
    // An object Qt has already destroyed leaves a null QPointer, and deleting null does nothing.
    // The editors in m_controls are in m_built too, so that list is just cleared.
    for (const QPointer<QObject>& o : m_built)
        delete o.data();
    m_built.clear();
    m_controls.clear();
}

QString TFFDocCustom::LookupFieldGetText(int LookupId, const QVariant& Key)
{
    TFBODocCustom* bo = Doc();
    if (!bo || Key.isNull())
        return QString();
    // Keys are compared as text, so a number 5 matches a key stored as "5". A null or unknown key
    // gives an empty text.
    for (const auto& pair : bo->LookupRows(LookupId))
        if (pair.first.toString() == Key.toString())
            return pair.second.toString();
    return QString();
}

void TFFDocCustom::applyLines()
{
    TFBODocCustom* bo = Doc();
    // Set in both directions, so a grid locked for a confirmed document opens again for the next
    // one that may change.
    if (bo && DBGrid2())
        DBGrid2()->setReadOnly(!bo->LinesEditable());
}

void TFFDocCustom::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    BuildFieldControls();
    applyLines();
}

void TFFDocCustom::ShowListView()
{
    // The controls are freed before the view changes, so none of them outlives the document it was
    // built for.
    FreeFieldControls();
    TFFMasterDetail::ShowListView();
}

void TFFDocCustom::SetDetailEditable()
{
    TFFMasterDetail::SetDetailEditable();
    // Applied after the base class, so that the document's own state has the last word on the
    // lines, whatever the general edit state is.
    applyLines();
}

void TFFDocCustom::SetNewMasterEditable()
{
    TFFMasterDetail::SetNewMasterEditable();
    applyLines();
}

void TFFDocCustom::StergeDocument()
{
    TFBODocCustom* bo = Doc();
    // Works from the list only, on the document the cursor stands on; an open document is left
    // alone.
    if (!bo || InDetailView || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    if (TranslatedMessageDlg(QStringLiteral("Stergeti documentul?"), MessageKind::Confirmation, MessageButtons::YesNo) !=
        MessageButton::Yes)
        return;
    bo->DeleteDocument();
}

void RegisterDocCustomClasses()
{
    // The business object is registered together with its form, which does nothing useful unless
    // its BO is of this class (see Doc).
    RegisterClass<TFBODocCustom>();
    RegisterClass<TFFDocCustom>();
}

} // namespace pv

#include "moc_FDocCustom.cpp"
