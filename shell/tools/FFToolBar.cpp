/*
 * Lets a user pick commands of the main window into a personal list and rebuilds the main window's
 * toolbar from that list. The dialog edits a shared dataset, where a row holds a caption and the
 * object name of an action; the name is the link that later finds the command again. Adding and
 * removing change the dataset first and then redraw the list from it, so list row and record
 * number stay in step. Changes stay pending until OK applies them, reopens the rows and redraws
 * the bar, while Cancel drops them. A separate function fills the same rows from the command
 * catalogue, weighed against the user's rights.
 */
#include "shell/tools/FFToolBar.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSet>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "platform/dataset/Field.h"
#include "shell/FBCommon.h"
#include "shell/ActionCatalogue.h"
#include "shell/MainForm.h"

namespace pv {

namespace {

// List items show a caption but must be stored by command, so the action's object name travels
// with the item under this role. FormCreate writes it and AddClick reads it back for the "Menu"
// field.
constexpr int ActionRole = Qt::UserRole + 1;

// Takes its argument by value, so the action's own text keeps its accelerator marks. Every
// ampersand goes: "&Open" becomes "Open".
QString plainCaption(QString caption) { return caption.remove(u'&'); }

} // namespace

TFFToolBar::TFFToolBar(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFToolBar"));
    setWindowTitle(QStringLiteral("Proprietati bara de meniuri"));
    edtCauta = new QLineEdit(this);
    edtCauta->setObjectName(QStringLiteral("edtCauta"));
    edtCauta->setPlaceholderText(QStringLiteral("Cauta comanda"));
    edtCauta->setClearButtonEnabled(true);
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

    auto column = [this](const QString& title, QWidget* list, QWidget* above = nullptr) {
        auto* l = new QVBoxLayout;
        l->addWidget(new QLabel(title, this));
        if (above)
            l->addWidget(above);
        l->addWidget(list);
        return l;
    };
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(btnAdd);
    middle->addWidget(btnRemove);
    middle->addStretch(1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(column(QStringLiteral("Toate meniurile"), lbAllMenus, edtCauta));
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
    // A command is added as it is found: a double click or Enter on it.
    connect(lbAllMenus, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        lbAllMenus->setCurrentItem(item);
        AddClick();
    });
    // Typing hides items instead of removing them, so clearing the box brings the full list back:
    // an empty text is contained in every caption. The first match becomes current, which lets
    // Enter in the box add it at once. With no match the current item becomes null and AddClick
    // does nothing.
    connect(edtCauta, &QLineEdit::textChanged, this, [this](const QString& text) {
        QListWidgetItem* first = nullptr;
        for (int i = 0; i < lbAllMenus->count(); ++i) {
            QListWidgetItem* item = lbAllMenus->item(i);
            const bool shown = item->text().contains(text.trimmed(), Qt::CaseInsensitive);
            item->setHidden(!shown);
            if (shown && !first)
                first = item;
        }
        lbAllMenus->setCurrentItem(first);
    });
    // Key presses go to the focused child widget, not to the form, so eventFilter sees Enter, Down
    // and Delete only because these three are watched.
    lbAllMenus->installEventFilter(this);
    lbMyMenus->installEventFilter(this);
    edtCauta->installEventFilter(this);
    // The dataset is borrowed, not created here, so edits act on the common module's own rows. It
    // stays null without that module, and each method therefore tests Rows before using it.
    if (TFBCommon* common = FBCommon())
        Rows = common->ToolBar();
}

void TFFToolBar::FormCreate()
{
    TFFBaseForm::FormCreate();
    // The main window's visible commands, sorted by caption.
    QList<QAction*> actions;
    // A row can find its command again only by object name, so unnamed actions are left out. So
    // are separators, actions that merely open a submenu and captions that are blank once the
    // ampersands are gone.
    if (QWidget* main = pv::MainForm())
        for (QAction* a : main->findChildren<QAction*>())
            if (a->isVisible() && !a->objectName().isEmpty() && !a->isSeparator() && !a->menu()
                && !plainCaption(a->text()).trimmed().isEmpty())
                actions << a;
    // Sorting compares captions without ampersands and without regard to case; otherwise "&Save"
    // would sort by its mark and not by its letter.
    std::sort(actions.begin(), actions.end(), [](QAction* a, QAction* b) {
        return plainCaption(a->text()).compare(plainCaption(b->text()), Qt::CaseInsensitive) < 0;
    });
    for (QAction* a : actions) {
        auto* item = new QListWidgetItem(plainCaption(a->text()), lbAllMenus);
        item->setData(ActionRole, a->objectName());
    }
    RefreshMyMenus();
}

// Handled keys answer true, which keeps them from the widget they were meant for. Anything else
// goes on to the base form, so ordinary typing and list navigation still work.
bool TFFToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && (watched == lbAllMenus || watched == edtCauta)) {
            AddClick();
            return true;
        }
        if (key == Qt::Key_Down && watched == edtCauta) {
            lbAllMenus->setFocus();
            return true;
        }
        if (key == Qt::Key_Delete && watched == lbMyMenus) {
            RemoveClick();
            return true;
        }
    }
    return TFFBaseForm::eventFilter(watched, event);
}

// Rebuilds the list by walking the whole dataset, which moves its current record; the position is
// therefore noted first and put back after. Records count from 1 and list rows from 0, so record 3
// is selected as row 2. An empty dataset selects row -1, that is none.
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
    // The hidden test matters because a filtered item can still be the current one, and a command
    // the user cannot see must not be added.
    if (!item || item->isHidden() || !Rows || !Rows->isActive())
        return;
    Rows->append();
    Rows->fieldByName(QStringLiteral("Caption"))->setValue(item->text());
    Rows->fieldByName(QStringLiteral("Menu"))->setValue(item->data(ActionRole).toString());
    Rows->post();
    RefreshMyMenus();
}

// Moves the dataset to the record behind the selected list row before deleting: row 0 is record 1.
// With no row selected, the dataset's own current record is the one deleted.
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
        // A try block of its own, so a failed write above does not stop the reopening, nor does a
        // failed reopening stop the toolbar from being redrawn and the dialog from closing.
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
    // The rows are shared with the rest of the program, so pending edits would outlive the closed
    // dialog if they were not cancelled here.
    if (Rows && Rows->isActive())
        Rows->cancelUpdates();
    reject();
}

// Finds the bar by object name or creates it on first use, then empties and refills it, so it can
// be called again after each change. Without open rows the bar is left empty.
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
    // Clearing a toolbar takes off its actions but does not delete menus parented to it, so the
    // drop-downs of an earlier call would pile up without this.
    for (QObject* old : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    bar->clear();
    if (!rows || !rows->isActive())
        return;
    // Entries are collected before anything is drawn, because the layout depends on how many rows
    // have a command, known only after the walk.
    struct Entry {
        QString name, caption;
        QAction* target;
    };
    QList<Entry> entries;
    const int current = rows->recNo();
    rows->first();
    while (!rows->eof()) {
        const QString name = rows->fieldByName(QStringLiteral("Menu"))->asString();
        const QString caption = rows->fieldByName(QStringLiteral("Caption"))->asString();
        QAction* target = name.isEmpty() ? nullptr : main->findChild<QAction*>(name);
        // A match that belongs to the bar itself is passed over, so a row cannot yield a button
        // that merely triggers another button.
        if (target && target->parent() != bar)
            entries << Entry{name, caption, target};
        rows->next();
    }
    if (current > 0)
        rows->setRecNo(current);
    const auto add = [](QWidget* where, const Entry& e) {
        auto* button = new QAction(e.caption, where);
        button->setObjectName(QStringLiteral("tb") + e.name);
        // The command keeps its own enabled state and rights.
        button->setEnabled(e.target->isEnabled() && e.target->isVisible());
        QObject::connect(button, &QAction::triggered, e.target, &QAction::trigger);
        where->addAction(button);
    };
    // A few commands are buttons; a long menu is grouped by category.
    constexpr int ButtonsAtMost = 12;
    // Twelve entries still give twelve plain buttons; the thirteenth switches the whole bar to
    // category menus.
    if (entries.size() <= ButtonsAtMost) {
        for (const Entry& e : entries)
            add(bar, e);
    } else {
        // A hash keeps no order, so the categories are also listed as they first appear; the
        // buttons then follow the user's rows.
        QStringList order;
        QHash<QString, QMenu*> menus;
        for (const Entry& e : entries) {
            const ActionDef* def = FindActionDef(e.name);
            QString category = def ? def->category : QString();
            if (category.isEmpty())
                category = QStringLiteral("Altele");
            QMenu* menu = menus.value(category);
            if (!menu) {
                menu = new QMenu(category, bar);
                menu->setObjectName(QStringLiteral("mnu") + category);
                menus.insert(category, menu);
                order << category;
            }
            add(menu, e);
        }
        for (const QString& category : order) {
            auto* button = new QToolButton(bar);
            button->setObjectName(QStringLiteral("btn") + category);
            button->setText(category);
            button->setMenu(menus.value(category));
            button->setPopupMode(QToolButton::InstantPopup);
            bar->addWidget(button);
        }
    }
    bar->setVisible(!bar->actions().isEmpty());
}

int FillCustomMenuFromCatalogue(TQivClientDataSet* rows, QMainWindow* main)
{
    if (!rows || !rows->isActive() || !main)
        return 0;
    QSet<QString> present;
    // Names already in the rows are gathered first, so a second call does not add the same
    // commands again.
    for (rows->first(); !rows->eof(); rows->next())
        present << rows->fieldByName(QStringLiteral("Menu"))->asString();
    int added = 0;
    // The same rows the demo's set-up gives its administrator
    // (SeedPersonalMenu), here also weighed against the user's rights.
    for (const CatalogueRow& row : CatalogueRows()) {
        const QString name = QString::fromLatin1(row.name);
        if (!OfferedInPersonalMenu(row) || present.contains(name) || !main->findChild<QAction*>(name))
            continue;
        // Hidden from the user by his rights: not offered.
        if (row.tag != 0 && row.tag != -1) {
            // Only rows with a tag other than 0 and -1 are asked for a level. Of the levels, -1
            // and -100 leave the command out; any other, 0 included, keeps it.
            const int level = ActionRightLevel(row.tag);
            if (level == -1 || level == -100)
                continue;
        }
        // Rows are posted to the dataset but not applied to the database here; that step is left
        // to the caller.
        rows->append();
        rows->fieldByName(QStringLiteral("Caption"))->setValue(QString::fromUtf8(row.caption).remove(u'&'));
        rows->fieldByName(QStringLiteral("Menu"))->setValue(name);
        rows->post();
        ++added;
    }
    return added;
}

} // namespace pv

#include "moc_FFToolBar.cpp"
