#include "shell/tools/FFToolBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "platform/dataset/Field.h"
#include "shell/FBCommon.h"
#include "shell/MainForm.h"

namespace pv {

namespace {

constexpr int ActionRole = Qt::UserRole + 1;

QString plainCaption(QString caption) { return caption.remove(u'&'); }

} // namespace

TFFToolBar::TFFToolBar(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFToolBar"));
    setWindowTitle(QStringLiteral("Proprietati bara de meniuri"));
    lbAllMenus = new QListWidget(this);
    lbAllMenus->setObjectName(QStringLiteral("lbAllMenus"));
    lbMyMenus = new QListWidget(this);
    lbMyMenus->setObjectName(QStringLiteral("lbMyMenus"));
    btnAdd = new QPushButton(QStringLiteral(">>"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnRemove = new QPushButton(QStringLiteral("<<"), this);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Renunta"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto column = [this](const QString& title, QWidget* list) {
        auto* l = new QVBoxLayout;
        l->addWidget(new QLabel(title, this));
        l->addWidget(list);
        return l;
    };
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(btnAdd);
    middle->addWidget(btnRemove);
    middle->addStretch(1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(column(QStringLiteral("Toate meniurile"), lbAllMenus));
    lists->addLayout(middle);
    lists->addLayout(column(QStringLiteral("Meniurile mele"), lbMyMenus));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(lists);
    main->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    if (TFBCommon* common = FBCommon())
        Rows = common->ToolBar();
}

void TFFToolBar::FormCreate()
{
    TFFBaseForm::FormCreate();
    // The main window's visible commands, sorted by caption.
    QList<QAction*> actions;
    if (QWidget* main = pv::MainForm())
        for (QAction* a : main->findChildren<QAction*>())
            if (a->isVisible() && !a->objectName().isEmpty() && !a->isSeparator() && !a->menu()
                && !plainCaption(a->text()).trimmed().isEmpty())
                actions << a;
    std::sort(actions.begin(), actions.end(), [](QAction* a, QAction* b) {
        return plainCaption(a->text()).compare(plainCaption(b->text()), Qt::CaseInsensitive) < 0;
    });
    for (QAction* a : actions) {
        auto* item = new QListWidgetItem(plainCaption(a->text()), lbAllMenus);
        item->setData(ActionRole, a->objectName());
    }
    RefreshMyMenus();
}

void TFFToolBar::RefreshMyMenus()
{
    lbMyMenus->clear();
    if (!Rows || !Rows->isActive())
        return;
    const int current = Rows->recNo();
    Rows->first();
    while (!Rows->eof()) {
        lbMyMenus->addItem(Rows->fieldByName(QStringLiteral("Caption"))->asString());
        Rows->next();
    }
    if (current > 0)
        Rows->setRecNo(current);
    lbMyMenus->setCurrentRow(Rows->isEmpty() ? -1 : Rows->recNo() - 1);
}

void TFFToolBar::AddClick()
{
    QListWidgetItem* item = lbAllMenus->currentItem();
    if (!item || !Rows || !Rows->isActive())
        return;
    Rows->append();
    Rows->fieldByName(QStringLiteral("Caption"))->setValue(item->text());
    Rows->fieldByName(QStringLiteral("Menu"))->setValue(item->data(ActionRole).toString());
    Rows->post();
    RefreshMyMenus();
}

void TFFToolBar::RemoveClick()
{
    if (!Rows || !Rows->isActive() || Rows->isEmpty())
        return;
    const int row = lbMyMenus->currentRow();
    if (row >= 0)
        Rows->setRecNo(row + 1);
    Rows->deleteRecord();
    RefreshMyMenus();
}

void TFFToolBar::OKClick()
{
    if (Rows && Rows->isActive()) {
        // Every error is tolerated: what could be written stays written.
        try {
            Rows->applyUpdates(-1);
        } catch (...) {
        }
        try {
            if (TFBODictionary* dict = FBODictionary())
                dict->OpenUserToolBar();
        } catch (...) {
        }
    }
    ShowUserToolBar(pv::MainForm(), Rows);
    accept();
}

void TFFToolBar::CancelClick()
{
    if (Rows && Rows->isActive())
        Rows->cancelUpdates();
    reject();
}

void ShowUserToolBar(QMainWindow* main, TQivClientDataSet* rows)
{
    if (!main)
        return;
    auto* bar = main->findChild<QToolBar*>(QStringLiteral("UserToolBar"));
    if (!bar) {
        bar = new QToolBar(QStringLiteral("Meniurile mele"), main);
        bar->setObjectName(QStringLiteral("UserToolBar"));
        main->addToolBar(bar);
    }
    bar->clear();
    if (!rows || !rows->isActive())
        return;
    const int current = rows->recNo();
    rows->first();
    while (!rows->eof()) {
        const QString name = rows->fieldByName(QStringLiteral("Menu"))->asString();
        const QString caption = rows->fieldByName(QStringLiteral("Caption"))->asString();
        QAction* target = name.isEmpty() ? nullptr : main->findChild<QAction*>(name);
        if (target && target->parent() != bar) {
            QAction* button = bar->addAction(caption);
            button->setObjectName(QStringLiteral("tb") + name);
            // The command keeps its own enabled state and rights.
            button->setEnabled(target->isEnabled() && target->isVisible());
            QObject::connect(button, &QAction::triggered, target, &QAction::trigger);
        }
        rows->next();
    }
    if (current > 0)
        rows->setRecNo(current);
    bar->setVisible(!bar->actions().isEmpty());
}

} // namespace pv
