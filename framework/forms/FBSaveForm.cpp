#include "framework/forms/FBSaveForm.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSplitter>

#include "framework/data/DataModuleServices.h"
#include "framework/forms/FBaseForm.h"
#include "framework/forms/FormGrids.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"

namespace pv {

namespace {

const char* const kCreateTables[] = {
    "create table if not exists metFORMS (ID integer not null, NUME varchar(200) not null, FLEFT integer, "
    "FTOP integer, FWIDTH integer, FHEIGHT integer, constraint PK_FORMS primary key (ID))",
    "create unique index if not exists INDEX_NUME on metFORMS (NUME)",
    "create table if not exists metGRIDS (FORMNAME varchar(100) not null, GRIDNAME varchar(100) not null, "
    "COLUMNNAME varchar(100) not null, INDEXID integer, WIDTH integer, "
    "constraint PK_GRID primary key (FORMNAME, GRIDNAME, COLUMNNAME))",
    "create index if not exists INDEX_1 on metGRIDS (FORMNAME, GRIDNAME)",
    "create table if not exists metIDTABLE (NUME varchar(100) not null, NEXTID integer, "
    "constraint PK_IDTABLE primary key (NUME))",
};

QString screenPart()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const QSize size = s ? s->size() : QSize(0, 0);
    return QString::number(size.width()) + QString::number(size.height());
}

QString ownerName(const TFFBaseForm* form)
{
    return form->Owner() ? form->Owner()->objectName() : QString();
}

// The frame (a widget marked as a frame by its "pvFrame" property) a
// control lies in, or empty.
QString framePart(const QWidget* control, const QWidget* form)
{
    for (const QWidget* w = control->parentWidget(); w && w != form; w = w->parentWidget())
        if (w->property("pvFrame").toBool())
            return w->objectName();
    return QString();
}

} // namespace

TFBSaveForm::TFBSaveForm(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("FBSaveForm"));
}

QString TFBSaveForm::FitKey(const QString& key, int length)
{
    if (key.size() <= length)
        return key;
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
    return key.left(length - hash.size() - 1) + QLatin1Char('#') + hash;
}

QString TFBSaveForm::WindowKey(const TFFBaseForm* form)
{
    return FitKey(ownerName(form) + form->UserIdText + form->objectName() + screenPart(), FormKeyLength);
}

QString TFBSaveForm::SplitterKey(const TFFBaseForm* form, const QWidget* splitter, const QString& frame)
{
    return FitKey(splitter->objectName() + form->UserIdText + form->objectName() + frame + screenPart(),
                  FormKeyLength);
}

QString TFBSaveForm::GridKey(const TFFBaseForm* form, const QString& frame)
{
    return FitKey(ownerName(form) + form->UserIdText + form->objectName() + frame + screenPart(), GridKeyLength);
}

db::Connection& TFBSaveForm::connection() const
{
    return RequireProgramConnection();
}

void TFBSaveForm::EnsureTables()
{
    db::Connection& con = connection();
    if (con.tableExists(QStringLiteral("metFORMS")) && con.tableExists(QStringLiteral("metGRIDS"))
        && con.tableExists(QStringLiteral("metIDTABLE")))
        return;
    for (const char* sql : kCreateTables)
        con.execute(QString::fromLatin1(sql));
}

bool TFBSaveForm::LoadPosition(const QString& key, int& left, int& top, int& width, int& height)
{
    db::Params p;
    p.set(QStringLiteral("Nume"), key);
    const auto rows = connection().select(
        QStringLiteral("select FLEFT, FTOP, FWIDTH, FHEIGHT from metForms where Nume = :Nume"), p);
    if (rows.isEmpty())
        return false;
    const auto& r = rows.rows.first();
    // A null column is an error of the row: nothing is applied.
    for (int i = 0; i < 4; ++i)
        if (r.value(i).isNull())
            return false;
    left = r.value(0).toInt();
    top = r.value(1).toInt();
    width = r.value(2).toInt();
    height = r.value(3).toInt();
    return true;
}

void TFBSaveForm::SavePosition(const QString& key, int left, int top, int width, int height)
{
    db::Connection& con = connection();
    db::Params p;
    p.set(QStringLiteral("Nume"), key);
    p.set(QStringLiteral("Left"), left);
    p.set(QStringLiteral("Top"), top);
    p.set(QStringLiteral("Width"), width);
    p.set(QStringLiteral("Height"), height);
    const int n = con.execute(QStringLiteral("update metForms set FTOP = :Top, FLEFT = :Left, FWIDTH = :Width, "
                                             "FHEIGHT = :Height where NUME = :Nume"),
                              p);
    if (n > 0)
        return;
    const QVariant id = con.scalar(QStringLiteral(
        "insert into metIdTable (NUME, NEXTID) values ('Forms', 1) "
        "on conflict (NUME) do update set NEXTID = coalesce(metIdTable.NEXTID, 0) + 1 returning NEXTID"));
    p.set(QStringLiteral("Id"), id.toInt());
    con.execute(QStringLiteral("insert into metForms (ID, NUME, FLEFT, FTOP, FWIDTH, FHEIGHT) "
                               "values (:Id, :Nume, :Left, :Top, :Width, :Height) "
                               "on conflict (NUME) do update set FLEFT = excluded.FLEFT, FTOP = excluded.FTOP, "
                               "FWIDTH = excluded.FWIDTH, FHEIGHT = excluded.FHEIGHT"),
                p);
}

QList<TFBSaveForm::GridColumn> TFBSaveForm::LoadGrid(const QString& formKey, const QString& gridName)
{
    db::Params p;
    p.set(QStringLiteral("FormName"), formKey);
    p.set(QStringLiteral("GridName"), gridName);
    const auto rows = connection().select(QStringLiteral("select ColumnName, IndexId, Width from metGrids where "
                                                         "FormName = :FormName and GridName = :GridName "
                                                         "order by IndexId"),
                                          p);
    QList<GridColumn> out;
    for (const auto& r : rows.rows) {
        if (r.value(1).isNull() || r.value(2).isNull())
            continue;
        out.append({r.value(0).toString(), r.value(1).toInt(), r.value(2).toInt()});
    }
    return out;
}

void TFBSaveForm::SaveGridColumn(const QString& formKey, const QString& gridName, const QString& columnName,
                                 int indexId, int width)
{
    db::Params p;
    p.set(QStringLiteral("FormName"), formKey);
    p.set(QStringLiteral("GridName"), FitKey(gridName, GridKeyLength));
    p.set(QStringLiteral("ColumnName"), FitKey(columnName, GridKeyLength));
    p.set(QStringLiteral("IndexId"), indexId);
    p.set(QStringLiteral("Width"), width);
    connection().execute(QStringLiteral("insert into metGrids (FORMNAME, GRIDNAME, COLUMNNAME, INDEXID, WIDTH) "
                                        "values (:FormName, :GridName, :ColumnName, :IndexId, :Width) "
                                        "on conflict (FORMNAME, GRIDNAME, COLUMNNAME) do update set "
                                        "INDEXID = excluded.INDEXID, WIDTH = excluded.WIDTH"),
                         p);
}

namespace {
// What the position belongs to: a form shown inside the main window is
// placed by its frame there (its position inside the main window's child
// area); any other form is a window of its own.
QWidget* positionedWidget(TFFBaseForm* form)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        return frame;
    return form;
}
} // namespace

void TFBSaveForm::LoadFormPosition(TFFBaseForm* form)
{
    QWidget* w = positionedWidget(form);
    // A frame opened maximized (or minimized) by its form keeps that state;
    // one maximized only because child windows open so takes back the
    // position its user left it at, when there is one.
    const bool byDefault = w != form && w->property("pvMaximizedByDefault").toBool();
    if (w != form && !byDefault && (w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        return;
    int left = 0, top = 0, width = 0, height = 0;
    if (!LoadPosition(WindowKey(form), left, top, width, height))
        return;
    if (byDefault)
        w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
    w->move(left, top);
    w->resize(width, height);
}

void TFBSaveForm::SaveFormPosition(TFFBaseForm* form)
{
    QWidget* w = positionedWidget(form);
    // A maximized or minimized frame has no position of its own: the last
    // normal one stays saved.
    if (w != form && (w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        return;
    // The window's outer position, as move() takes it back: the inner
    // geometry would move the window by its frame at every opening.
    SavePosition(WindowKey(form), w->x(), w->y(), w->width(), w->height());
}

void TFBSaveForm::LoadGridLayouts(TFFBaseForm* form)
{
    for (QWidget* grid : FormGrids(form)) {
        if (!form->KeepGridEhLayout(grid))
            continue;
        const QString key = GridKey(form, framePart(grid, form));
        ApplyGridLayout(grid, LoadGrid(key, FitKey(grid->objectName(), GridKeyLength)));
    }
    // Splitters: the first pane gets its saved size (left or top), the
    // second takes the rest.
    const QList<QSplitter*> splitters = form->findChildren<QSplitter*>();
    for (QSplitter* s : splitters) {
        if (s->count() < 2)
            continue;
        int left = 0, top = 0, width = 0, height = 0;
        if (!LoadPosition(SplitterKey(form, s, framePart(s, form)), left, top, width, height))
            continue;
        QList<int> sizes = s->sizes();
        const bool horizontal = s->orientation() == Qt::Horizontal;
        int total = 0;
        if (s->isVisible()) {
            for (int v : sizes)
                total += v;
        } else {
            // Not laid out yet (the creation handler runs before the form
            // shows): the panes share the extent the splitter had when it
            // was saved, so the proportions come back.
            total = (horizontal ? width : height) - s->handleWidth() * (s->count() - 1);
        }
        const int first = horizontal ? left : top;
        if (first < 0)
            continue;
        sizes[0] = first;
        sizes[1] = qMax(0, total - first - [&] {
            int rest = 0;
            for (int i = 2; i < sizes.size(); ++i)
                rest += sizes[i];
            return rest;
        }());
        s->setSizes(sizes);
    }
}

void TFBSaveForm::SaveGridLayouts(TFFBaseForm* form)
{
    for (QWidget* grid : FormGrids(form)) {
        if (!form->KeepGridEhLayout(grid))
            continue;
        try {
            const QString key = GridKey(form, framePart(grid, form));
            for (const GridColumn& c : GridLayoutOf(grid))
                SaveGridColumn(key, grid->objectName(), c.columnName, c.indexId, c.width);
        } catch (...) {
            // The other grids are still saved.
        }
    }
    const QList<QSplitter*> splitters = form->findChildren<QSplitter*>();
    for (QSplitter* s : splitters) {
        if (s->count() < 2)
            continue;
        const QList<int> sizes = s->sizes();
        int total = 0;
        for (int v : sizes)
            total += v;
        // A splitter that was never laid out has no position to keep.
        if (total <= 0)
            continue;
        const bool h = s->orientation() == Qt::Horizontal;
        SavePosition(SplitterKey(form, s, framePart(s, form)), h ? sizes[0] : 0, h ? 0 : sizes[0], s->width(),
                     s->height());
    }
}

} // namespace pv

#include "moc_FBSaveForm.cpp"
