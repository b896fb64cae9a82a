#include "framework/forms/DocumentHead.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include "framework/data/BOMasterDetail.h"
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

// The heads are kept on the form as a dynamic property, so that the
// resource's reader needs nothing of the form but the form.
QList<DescribedHead> headsOf(const QObject* form)
{
    return form->property(HeadsProperty).value<QList<DescribedHead>>();
}

void readHead(QObject* form, QXmlStreamReader& xml, const QString& file)
{
    const qint64 line = xml.lineNumber();
    auto* f = qobject_cast<TFFMasterDetail*>(form);
    if (!f)
        throw ResourceError(file, line, QStringLiteral("DocumentHead"),
                            QStringLiteral("only a master-detail form has a document head"));
    DescribedHead head;
    head.file = file;
    head.dataSet = xml.attributes().value(QLatin1String("dataset")).toString();
    if (head.dataSet.isEmpty())
        head.dataSet = QStringLiteral("Master");
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() != QLatin1String("dataset"))
            throw ResourceError(file, line, a.name().toString(), QStringLiteral("unknown property"));
    head.nodes = ReadPageNodes(xml, file);
    QList<DescribedHead> heads = headsOf(form);
    heads << head;
    form->setProperty(HeadsProperty, QVariant::fromValue(heads));
}

// The data source of a dataset named in a head: the form's own for Master,
// else one made for the business object's dataset of that name.
wdg::DataSource* headSource(TFFMasterDetail* form, const QString& name)
{
    if (name.compare(QLatin1String("Master"), Qt::CaseInsensitive) == 0)
        return form->dsMaster();
    const QString sourceName = QStringLiteral("dsHead") + name;
    for (auto* s : form->findChildren<wdg::DataSource*>(QString(), Qt::FindDirectChildrenOnly))
        if (s->objectName().compare(sourceName, Qt::CaseInsensitive) == 0)
            return s;
    TFBOMasterDetail* bo = form->BOMD();
    if (!bo)
        return nullptr;
    ds::DataSet* data = nullptr;
    for (auto* d : bo->findChildren<ds::DataSet*>())
        if (d->objectName().compare(name, Qt::CaseInsensitive) == 0)
            data = d;
    if (!data)
        return nullptr;
    auto* s = new wdg::DataSource(form);
    s->setObjectName(sourceName);
    s->setDataSet(data);
    return s;
}

} // namespace

void RegisterDocumentHeadElement() { RegisterFormElement(QStringLiteral("DocumentHead"), readHead); }

QList<DescribedHead> DescribedHeads(const TFFMasterDetail* form) { return headsOf(form); }

QWidget* DescribedHeadPanel(const TFFMasterDetail* form)
{
    return form->pnlDetaliuMaster()->findChild<QWidget*>(PanelName);
}

void BuildDescribedHead(TFFMasterDetail* form)
{
    const QList<DescribedHead> heads = headsOf(form);
    if (heads.isEmpty() || DescribedHeadPanel(form))
        return;
    QWidget* host = form->pnlDetaliuMaster()->findChild<QWidget*>(QStringLiteral("pnlHead"));
    auto* panel = new QWidget(host ? host : form->pnlDetaliuMaster());
    panel->setObjectName(PanelName);
    panel->setProperty("pvContainer", true);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    for (const DescribedHead& head : heads) {
        PageBuildContext ctx;
        ctx.source = [form](const QString& name) { return headSource(form, name); };
        ctx.action = [form](const QString& name) { return form->FindAction(name); };
        try {
            column->addWidget(BuildNodes(head.nodes, head.dataSet, panel, ctx, QString()));
        } catch (const ResourceError& e) {
            // The builder names the node; the fault belongs to the resource.
            throw ResourceError(head.file, e.line(), e.name(), e.reason());
        }
    }
    if (host) {
        // Below the form's own head rows, across all its columns.
        if (auto* grid = qobject_cast<QGridLayout*>(host->layout())) {
            grid->addWidget(panel, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
            return;
        }
        if (host->layout()) {
            host->layout()->addWidget(panel);
            return;
        }
    }
    if (auto* box = qobject_cast<QBoxLayout*>(form->pnlDetaliuMaster()->layout()))
        box->insertWidget(0, panel);
    else if (form->pnlDetaliuMaster()->layout())
        form->pnlDetaliuMaster()->layout()->addWidget(panel);
}

} // namespace pv
