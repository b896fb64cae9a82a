#include "payroll/hr/FOrganigrama.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHash>
#include <QLayout>
#include <QPushButton>
#include <QTreeWidget>

#include "framework/data/Resource.h"
#include "payroll/hr/BOOrganigrama.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

QColor TFFOrganigrama::ChartColor(int level)
{
    switch (ChartImage(level)) {
    case 0:
        return QColor(Qt::red);
    case 1:
        return QColor(Qt::cyan);
    case 2:
        return QColor(Qt::green);
    default:
        return QColor(Qt::yellow);
    }
}

TFFOrganigrama::TFFOrganigrama(QObject* owner) : TFFMaster(owner)
{
    setObjectName(QStringLiteral("FFOrganigrama"));
    auto* row = new QWidget(ClientArea());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_date = new QDateEdit(QDate::currentDate(), row);
    m_date->setObjectName(QStringLiteral("Data"));
    m_versions = new QComboBox(row);
    m_versions->setObjectName(QStringLiteral("cbVersiune"));
    m_versions->setToolTip(QStringLiteral("Selectati versiunea"));
    layout->addWidget(m_date);
    layout->addWidget(m_versions, 1);
    const auto button = [&](const char* name, const char* caption, auto run) {
        auto* b = new QPushButton(QString::fromLatin1(caption), row);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, run] {
            if (BOOrganigrama()) {
                run(*BOOrganigrama());
                RebuildChart();
            }
        });
    };
    button("btnAdaugaVersiune", "Adauga versiune", [](TFBOOrganigrama& b) { b.AdaugaVersiune(); });
    button("btnStergeVersiune", "Sterge versiunea", [](TFBOOrganigrama& b) { b.StergeVersiune(); });
    button("btnAdaugaFunctie", "Adauga functie", [](TFBOOrganigrama& b) { b.InsertNod(-1, 0); });
    ClientArea()->layout()->addWidget(row);
    m_chart = new QTreeWidget(ClientArea());
    m_chart->setObjectName(QStringLiteral("Organigrama"));
    m_chart->setHeaderLabel(QStringLiteral("Organigrama"));
    ClientArea()->layout()->addWidget(m_chart);
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_filling)
            RefreshVersions(QDateTime(d, QTime()));
    });
    connect(m_versions, &QComboBox::currentIndexChanged, this, [this](int index) {
        TFBOOrganigrama* bo = BOOrganigrama();
        if (m_filling || !bo || index < 0)
            return;
        ds::DataSet* fake = bo->Fake();
        if (fake->isEmpty())
            fake->append();
        else
            fake->edit();
        fake->fieldByName(QStringLiteral("IdVersiune"))->setValue(m_versions->itemData(index));
        fake->post();
        RebuildChart();
    });
    LoadClassResource(this, &staticMetaObject);
}

TFBOOrganigrama* TFFOrganigrama::BOOrganigrama() const { return qobject_cast<TFBOOrganigrama*>(BO); }

void TFFOrganigrama::FormCreate()
{
    TFFMaster::FormCreate();
    RefreshVersions(QDateTime(m_date->date(), QTime()));
}

void TFFOrganigrama::RefreshVersions(const QDateTime& date)
{
    TFBOOrganigrama* bo = BOOrganigrama();
    if (!bo)
        return;
    bo->RefreshVersiuni(date);
    m_filling = true;
    m_versions->clear();
    ds::DataSet* v = bo->Versiuni();
    for (v->first(); !v->eof(); v->next())
        m_versions->addItem(v->fieldByName(QStringLiteral("Perioada"))->asString(),
            v->fieldByName(QStringLiteral("IdVersiune"))->value());
    m_versions->setCurrentIndex(m_versions->findData(bo->ChosenVersion()));
    m_filling = false;
    RebuildChart();
}

void TFFOrganigrama::RebuildChart()
{
    m_chart->clear();
    TFBOOrganigrama* bo = BOOrganigrama();
    if (!bo || !bo->Master()->isActive())
        return;
    ds::DataSet* m = bo->Master();
    QHash<qint64, QTreeWidgetItem*> items;
    QList<QPair<qint64, qint64>> links;
    for (m->first(); !m->eof(); m->next()) {
        auto* item = new QTreeWidgetItem(QStringList(m->fieldByName(QStringLiteral("Nume"))->asString()));
        item->setData(0, Qt::UserRole, m->fieldByName(QStringLiteral("IdElemDic"))->value());
        const qint64 id = m->fieldByName(QStringLiteral("IdFunctiuni"))->value().toLongLong();
        items.insert(id, item);
        const QVariant parent = m->fieldByName(QStringLiteral("IdParinte"))->value();
        links << qMakePair(id, parent.isNull() ? qint64(-1) : parent.toLongLong());
    }
    for (const auto& [id, parent] : links) {
        if (parent >= 0 && items.contains(parent))
            items[parent]->addChild(items[id]);
        else
            m_chart->addTopLevelItem(items[id]);
    }
    const QDateTime date(m_date->date(), QTime());
    for (QTreeWidgetItem* item : items) {
        int level = 0;
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            ++level;
        item->setBackground(0, ChartColor(level));
        // Under each node, the staff who held its function.
        ds::DataSet* staff = bo->Salariati(item->data(0, Qt::UserRole), date);
        if (!staff->isEmpty()) {
            QString text = item->text(0) + QStringLiteral("\n\r______________\n\r");
            for (staff->first(); !staff->eof(); staff->next())
                text += QStringLiteral("\n\r") + staff->fieldByName(QStringLiteral("Nume"))->asString();
            item->setText(0, text);
        }
    }
    m_chart->expandAll();
}

void TFFOrganigrama::acSalveazaExecute()
{
    TFFMaster::acSalveazaExecute();
    if (BOOrganigrama()) {
        BOOrganigrama()->Master()->close();
        BOOrganigrama()->Master()->open();
    }
    RebuildChart();
}

} // namespace pv
