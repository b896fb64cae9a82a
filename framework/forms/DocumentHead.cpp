#include "framework/forms/DocumentHead.h"

#include <QVBoxLayout>
#include <QXmlStreamReader>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FormElements.h"
#include "framework/data/Resource.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/forms/PageBuilder.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

const char* const HeadsProperty = "pvDescribedHeads";
const QString PanelName = QStringLiteral("pnlDescribedHead");

// The head is kept on the form as a dynamic property, so that the
// resource's reader needs nothing of the form but the form.
DescribedHead headOf(const QObject* form)
{
    return form->property(HeadsProperty).value<DescribedHead>();
}

void readHead(QObject* form, QXmlStreamReader& xml, const QString& file)
{
    const qint64 line = xml.lineNumber();
    auto* f = qobject_cast<TFFMasterDetail*>(form);
    if (!f)
        throw ResourceError(file, line, QStringLiteral("DocumentHead"),
                            QStringLiteral("only a master-detail form has a document head"));
    QString dataSet = xml.attributes().value(QLatin1String("dataset")).toString();
    if (dataSet.isEmpty())
        dataSet = QStringLiteral("Master");
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() != QLatin1String("dataset"))
            throw ResourceError(file, line, a.name().toString(), QStringLiteral("unknown property"));
    DescribedHead head = headOf(form);
    // The nodes of the resources applied before (the base's head) take the
    // differences this one lists; its own nodes are added at the end.
    ReadPageNodes(xml, file, head.nodes);
    for (PageNode& n : head.nodes)
        if (!n.attrs.contains(QStringLiteral("dataset")))
            n.attrs.insert(QStringLiteral("dataset"), dataSet);
    head.files << file;
    form->setProperty(HeadsProperty, QVariant::fromValue(head));
}

// The data source of a dataset named in a head: the form's own for Master,
// else one made for the business object's dataset of that name, or for the
// dictionary's shared lookup ("FBODictionary.Valuta").
wdg::DataSource* headSource(TFFMasterDetail* form, const QString& name)
{
    if (name.compare(QLatin1String("Master"), Qt::CaseInsensitive) == 0)
        return form->dsMaster();
    const QString sourceName = QStringLiteral("dsHead") + QString(name).replace(QLatin1Char('.'), QLatin1Char('_'));
    for (auto* s : form->findChildren<wdg::DataSource*>(QString(), Qt::FindDirectChildrenOnly))
        if (s->objectName().compare(sourceName, Qt::CaseInsensitive) == 0)
            return s;
    ds::DataSet* data = nullptr;
    static const QString SharedPrefix = QStringLiteral("FBODictionary.");
    if (name.startsWith(SharedPrefix, Qt::CaseInsensitive)) {
        // The dictionary's shared lookup of that name (as resources name it).
        data = qobject_cast<ds::DataSet*>(FindSharedLookup(name.mid(SharedPrefix.size())));
    } else if (TFBOMasterDetail* bo = form->BOMD()) {
        for (auto* d : bo->findChildren<ds::DataSet*>())
            if (d->objectName().compare(name, Qt::CaseInsensitive) == 0)
                data = d;
    }
    // A shared lookup that is not there (no dictionary yet) leaves its
    // boxes with an empty list, as a form's own data source would.
    if (!data && !name.startsWith(SharedPrefix, Qt::CaseInsensitive))
        return nullptr;
    auto* s = new wdg::DataSource(form);
    s->setObjectName(sourceName);
    s->setDataSet(data);
    return s;
}

} // namespace

void RegisterDocumentHeadElement() { RegisterFormElement(QStringLiteral("DocumentHead"), readHead); }

DescribedHead DescribedHeadOf(const TFFMasterDetail* form) { return headOf(form); }

QWidget* DescribedHeadPanel(const TFFMasterDetail* form)
{
    return form->pnlDetaliuMaster()->findChild<QWidget*>(PanelName);
}

void BuildDescribedHead(TFFMasterDetail* form)
{
    const DescribedHead head = headOf(form);
    if (head.nodes.isEmpty() || DescribedHeadPanel(form))
        return;
    QWidget* host = form->pnlDetaliuMaster()->findChild<QWidget*>(QStringLiteral("pnlHead"));
    PageBuildContext ctx;
    ctx.source = [form](const QString& name) { return headSource(form, name); };
    ctx.action = [form](const QString& name) { return form->FindAction(name); };
    ctx.placeholder = [form](const QString& name, QWidget* parent) { return form->HeadPlaceholder(name, parent); };
    ctx.namedControls = true;
    ctx.buttonsShowWithActions = true;
    // The builder's faults name the node and the resource it came from.
    QWidget* panel = BuildNodes(head.nodes, QStringLiteral("Master"), host ? host : form->pnlDetaliuMaster(), ctx, PanelName);
    if (host && host->layout()) {
        host->layout()->addWidget(panel);
        return;
    }
    if (auto* box = qobject_cast<QBoxLayout*>(form->pnlDetaliuMaster()->layout()))
        box->insertWidget(0, panel);
    else if (form->pnlDetaliuMaster()->layout())
        form->pnlDetaliuMaster()->layout()->addWidget(panel);
}

} // namespace pv
