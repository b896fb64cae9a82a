#include "framework/forms/PageBuilder.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

const QColor InfoColour(0xFF, 0xFF, 0xE1);

// "caption=value;caption=value"
QList<QPair<QString, QString>> itemList(const QString& text)
{
    QList<QPair<QString, QString>> out;
    for (const QString& item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = item.lastIndexOf(QLatin1Char('='));
        out.append({item.left(eq), item.mid(eq + 1)});
    }
    return out;
}

bool isNumeric(ds::FieldType t)
{
    switch (t) {
    case ds::FieldType::SmallInt:
    case ds::FieldType::Integer:
    case ds::FieldType::LargeInt:
    case ds::FieldType::Float:
    case ds::FieldType::Money:
        return true;
    default:
        return false;
    }
}

class Builder {
public:
    Builder(const PageBuildContext& c) : ctx(c) {}

    const PageBuildContext& ctx;

    [[noreturn]] void fail(const PageNode& n, const QString& reason)
    {
        throw ResourceError(n.file.isEmpty() ? QStringLiteral("page description") : n.file, n.line,
                            n.name.isEmpty() ? n.kind : n.name, reason);
    }

    wdg::DataSource* sourceOf(const PageNode& n, const QString& dataSet)
    {
        if (dataSet.isEmpty())
            fail(n, QStringLiteral("names no dataset"));
        wdg::DataSource* s = ctx.source ? ctx.source(dataSet) : nullptr;
        if (!s)
            fail(n, QStringLiteral("dataset %1 has no data source").arg(dataSet));
        return s;
    }

    ds::Field* fieldOf(wdg::DataSource* s, const QString& name)
    {
        ds::DataSet* d = s ? s->dataSet() : nullptr;
        return d ? d->findField(name) : nullptr;
    }

    // The caption of a control: its own, else its field's label (two-level
    // grid titles read as one line), else the field's name.
    QString captionOf(const PageNode& n, wdg::DataSource* s)
    {
        if (n.attrs.contains(QStringLiteral("caption")))
            return n.attr(QStringLiteral("caption"));
        if (ds::Field* f = fieldOf(s, n.field()))
            return f->displayLabel().replace(QLatin1Char('|'), QLatin1Char(' '));
        return n.field();
    }

    void applyMarks(const PageNode& n, QWidget* w)
    {
        if (n.attrs.contains(QStringLiteral("hint")))
            w->setToolTip(n.attr(QStringLiteral("hint")));
        wdg::DataAwareControl* dac = wdg::DataAwareControl::of(w);
        if (n.hasMark(QStringLiteral("ro"))) {
            if (dac)
                dac->setReadOnly(true);
            if (auto* g = qobject_cast<wdg::DBGrid*>(w))
                g->setReadOnly(true);
            setTag(w);
        }
        if (n.hasMark(QStringLiteral("i"))) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Base, InfoColour);
            w->setPalette(pal);
            setTag(w);
        }
        if (n.hasMark(QStringLiteral("keep")))
            setTag(w);
        if (n.hasMark(QStringLiteral("hidden"))) {
            w->setVisible(false);
            // The form's own state switching leaves it hidden.
            w->setProperty("pvHidden", true);
        }
    }

    // The node with the catalogue's marks of its field added to its own.
    PageNode marked(const PageNode& n, const QString& dataSet) const
    {
        if (!ctx.fieldMarks || n.field().isEmpty())
            return n;
        const QString extra = ctx.fieldMarks(dataSet, n.field());
        if (extra.trimmed().isEmpty())
            return n;
        PageNode m = n;
        m.attrs.insert(QStringLiteral("marks"), n.attr(QStringLiteral("marks")) + QLatin1Char(' ') + extra);
        return m;
    }

    // The caption of a control is "lb" + the control's name (a control with
    // a side button: the control's, not the pair's).
    static QString captionName(const QWidget* w)
    {
        const QVariant control = w->property("pvControlName");
        return QStringLiteral("lb") + (control.isValid() ? control.toString() : w->objectName());
    }

    static void setTag(QWidget* w)
    {
        if (auto* dac = wdg::DataAwareControl::of(w))
            dac->setTag(KeepOwnStateTag);
        else
            w->setProperty("tag", KeepOwnStateTag);
    }

    // A control for a node that shows one value; its caption is placed by
    // the caller (nullptr caption: the control shows it itself).
    QWidget* control(const PageNode& n, const QString& dataSet, QWidget* parent, QString* caption)
    {
        const QString kind = n.kind;
        if (kind == QLatin1String("Button")) {
            auto* b = new QPushButton(parent);
            // A button keeps the width of its caption, however wide the
            // column of fields it stands in.
            b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            b->setObjectName(n.name.isEmpty() ? n.attr(QStringLiteral("action")) : n.name);
            // The action it stands for, as a tool button's default action
            // tells (found by the tests' hands, shown to no one).
            b->setProperty("pvAction", n.attr(QStringLiteral("action")));
            QAction* a = ctx.action ? ctx.action(n.attr(QStringLiteral("action"))) : nullptr;
            const bool forcedOff = n.flag(QStringLiteral("disabled"));
            b->setText(n.attr(QStringLiteral("caption"), a ? a->text() : QString()));
            if (a && !forcedOff) {
                QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
                // In a head the button also shows and hides with its action,
                // as a tool button does (unless the description hides it).
                auto follow = [b, a, visible = ctx.buttonsShowWithActions] {
                    b->setEnabled(a->isEnabled());
                    if (visible && !b->property("pvHidden").toBool())
                        b->setVisible(a->isVisible());
                };
                QObject::connect(a, &QAction::changed, b, follow);
                follow();
            } else {
                b->setEnabled(false);
            }
            return b;
        }
        if (kind == QLatin1String("Label")) {
            auto* l = new QLabel(n.attr(QStringLiteral("caption")), parent);
            l->setObjectName(n.name);
            return l;
        }
        if (kind == QLatin1String("Check") && n.field().isEmpty()) {
            auto* c = new QCheckBox(n.attr(QStringLiteral("caption")), parent);
            c->setObjectName(n.name);
            return c;
        }
        wdg::DataSource* s = sourceOf(n, dataSet);
        ds::Field* f = fieldOf(s, n.field());
        // An optional control (a base's head over objects that may lack the
        // field) is bound all the same and shows nothing. A dataset whose
        // fields come with its first open (a query with no fields declared)
        // cannot be checked before.
        if (s->dataSet() && s->dataSet()->fieldCount() > 0 && !f && !n.flag(QStringLiteral("optional")))
            fail(n, QStringLiteral("dataset %1 has no field %2").arg(dataSet, n.field()));
        QWidget* w = nullptr;
        if (kind == QLatin1String("Edit")) {
            if (f && isNumeric(f->dataType()) && f->kind() != ds::FieldKind::Lookup) {
                w = new wdg::DBNumberEdit(parent);
            } else {
                auto* e = new wdg::DBEdit(parent);
                if (n.attrs.contains(QStringLiteral("maxLength")))
                    e->setProperty("oneLineLimit", n.attr(QStringLiteral("maxLength")).toInt());
                w = e;
            }
        } else if (kind == QLatin1String("Memo")) {
            w = new wdg::DBMemo(parent);
            w->setMaximumHeight(60);
        } else if (kind == QLatin1String("Check")) {
            auto* c = new wdg::DBCheckBox(parent);
            c->setText(captionOf(n, s));
            c->setValueChecked(n.attr(QStringLiteral("checked"), QStringLiteral("1")));
            c->setValueUnchecked(n.attr(QStringLiteral("unchecked"), QStringLiteral("0")));
            caption = nullptr;
            w = c;
        } else if (kind == QLatin1String("Date")) {
            w = new wdg::DBDateEdit(parent);
        } else if (kind == QLatin1String("Lookup")) {
            auto* combo = new wdg::DBLookupCombo(parent);
            // On a key field, the list of another dataset: list (the
            // dataset), key (its key field, the field's name when absent),
            // show (the field it shows).
            if (n.attrs.contains(QStringLiteral("list"))) {
                wdg::DataSource* list = sourceOf(n, n.attr(QStringLiteral("list")));
                combo->setListSource(list);
                combo->setKeyField(n.attr(QStringLiteral("key"), n.field()));
                combo->setListField(n.attr(QStringLiteral("show")));
            }
            w = combo;
        } else if (kind == QLatin1String("Choice")) {
            // The choices are a small list of their own, made before the
            // combo beside it so that it goes first when the page is freed
            // (the combo follows its list until its own end).
            auto* list = new ds::DataSet(parent);
            list->addFieldDef(QStringLiteral("Cod"), f ? f->dataType() : ds::FieldType::String, 20);
            list->addFieldDef(QStringLiteral("Nume"), ds::FieldType::String, 100);
            list->createDataSet();
            for (const auto& [text, value] : itemList(n.attr(QStringLiteral("items"))))
                list->appendRecord({value, text});
            list->first();
            auto* listSource = new wdg::DataSource(list, parent);
            auto* combo = new wdg::DBLookupCombo(parent);
            combo->setListSource(listSource);
            combo->setKeyField(QStringLiteral("Cod"));
            combo->setListField(QStringLiteral("Nume"));
            w = combo;
        } else if (kind == QLatin1String("Radio")) {
            auto* r = new wdg::DBRadioGroup(parent);
            r->setItems(itemList(n.attr(QStringLiteral("items"))));
            r->setMinimumHeight(r->sizeHint().height());
            w = r;
        } else if (kind == QLatin1String("Combo")) {
            // A text the user types or picks from suggestions (given here,
            // or set by the form).
            auto* combo = new wdg::DBComboBox(parent);
            if (n.attrs.contains(QStringLiteral("items")))
                combo->setItems(n.attr(QStringLiteral("items")).split(QLatin1Char(';'), Qt::SkipEmptyParts));
            w = combo;
        } else {
            fail(n, QStringLiteral("is not a control"));
        }
        w->setObjectName(ctx.namedControls && n.explicitName ? n.name : QStringLiteral("db") + n.field());
        if (n.flag(QStringLiteral("optional")))
            w->setProperty("pvOptionalField", true);
        if (auto* dac = wdg::DataAwareControl::of(w)) {
            dac->setDataField(n.field());
            dac->setDataSource(s);
        }
        if (n.attrs.contains(QStringLiteral("width")))
            w->setMaximumWidth(n.attr(QStringLiteral("width")).toInt());
        if (caption)
            *caption = captionOf(n, s);
        if (!n.attrs.contains(QStringLiteral("button")))
            return w;
        // A button beside the control, running the form's action (a "..."
        // that picks the value of a read-only field, say); the pair stands
        // where the control would, the marks given to the control itself.
        auto* row = new QWidget(parent);
        row->setObjectName(w->objectName() + QStringLiteral("Row"));
        row->setProperty("pvControlName", w->objectName());
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        w->setParent(row);
        applyMarks(n, w);
        PageNode side;
        side.kind = QStringLiteral("Button");
        side.name = w->objectName() + QStringLiteral("Button");
        side.attrs.insert(QStringLiteral("action"), n.attr(QStringLiteral("button")));
        side.attrs.insert(QStringLiteral("caption"), n.attr(QStringLiteral("buttonCaption"), QStringLiteral("...")));
        QWidget* b = control(side, dataSet, row, nullptr);
        b->setFixedWidth(qMax(28, b->fontMetrics().horizontalAdvance(side.attr(QStringLiteral("caption"))) + 16));
        h->addWidget(w, 1);
        h->addWidget(b);
        return row;
    }

    QWidget* grid(const PageNode& n, const QString& dataSet, QWidget* parent)
    {
        wdg::DataSource* s = sourceOf(n, dataSet);
        auto* host = new QWidget(parent);
        host->setObjectName(n.name + QStringLiteral("Panel"));
        auto* v = new QVBoxLayout(host);
        v->setContentsMargins(0, 0, 0, 0);
        auto* g = new wdg::DBGrid(host);
        g->setObjectName(n.name);
        g->setDataSource(s);
        g->setAlternateRowColors(true);
        bool footer = false;
        for (const PageNode& column : n.children) {
            const PageNode c = marked(column, dataSet);
            QString title = c.attr(QStringLiteral("title"));
            if (title.isEmpty())
                if (ds::Field* f = fieldOf(s, c.field()))
                    title = f->displayLabel();
            wdg::GridColumn* col = g->columns().add(c.field(), title, c.attr(QStringLiteral("width")).toInt());
            if (c.hasMark(QStringLiteral("ro")))
                col->setReadOnly(true);
            if (c.hasMark(QStringLiteral("hidden")))
                col->setVisible(false);
            const QString foot = c.attr(QStringLiteral("footer"));
            if (foot.compare(QLatin1String("sum"), Qt::CaseInsensitive) == 0) {
                col->setFooter(wdg::FooterKind::Sum);
                footer = true;
            } else if (!foot.isEmpty()) {
                col->setFooter(wdg::FooterKind::Text, foot);
                footer = true;
            }
        }
        g->setFooterVisible(footer);
        if (n.attrs.contains(QStringLiteral("height")))
            g->setMinimumHeight(n.attr(QStringLiteral("height")).toInt());
        applyMarks(n, g);
        v->addWidget(g, 1);
        if (n.flag(QStringLiteral("navigator"))) {
            auto* nav = new wdg::DBNavigator(host);
            nav->setObjectName(n.name + QStringLiteral("Navigator"));
            nav->setVisibleButtons(wdg::DBNavigator::Insert | wdg::DBNavigator::Delete);
            nav->setDataSource(s);
            v->addWidget(nav, 0, Qt::AlignLeft);
        }
        if (n.hasMark(QStringLiteral("hidden")))
            host->setVisible(false);
        return host;
    }

    QWidget* table(const PageNode& n, const QString& dataSet, QWidget* parent)
    {
        wdg::DataSource* s = sourceOf(n, dataSet);
        auto* box = new QGroupBox(n.attr(QStringLiteral("caption")), parent);
        box->setObjectName(n.name);
        auto* grid = new QGridLayout(box);
        const QStringList heads = n.attr(QStringLiteral("columns")).split(QLatin1Char('|'));
        for (int c = 0; c < heads.size(); ++c) {
            auto* h = new QLabel(heads[c], box);
            h->setWordWrap(true);
            h->setAlignment(Qt::AlignCenter);
            grid->addWidget(h, 0, c + 1);
        }
        int r = 1;
        for (const PageNode& row : n.children) {
            grid->addWidget(new QLabel(row.attr(QStringLiteral("caption")), box), r, 0);
            const QStringList cells = row.attr(QStringLiteral("fields")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (int c = 0; c < cells.size(); ++c) {
                QString cell = cells[c];
                if (cell == QLatin1String("-"))
                    continue;
                PageNode e;
                e.kind = QStringLiteral("Edit");
                e.line = row.line;
                e.name = cell.section(QLatin1Char('['), 0, 0);
                e.attrs.insert(QStringLiteral("field"), e.name);
                QString marks = n.attr(QStringLiteral("marks")) + QLatin1Char(' ') + row.attr(QStringLiteral("marks"));
                if (cell.contains(QLatin1Char('[')))
                    marks = cell.section(QLatin1Char('['), 1).chopped(1).replace(QLatin1Char(','), QLatin1Char(' '));
                e.attrs.insert(QStringLiteral("marks"), marks);
                e = marked(e, dataSet);
                QWidget* w = control(e, dataSet, box, nullptr);
                applyMarks(e, w);
                grid->addWidget(w, r, c + 1);
            }
            ++r;
        }
        Q_UNUSED(s);
        if (n.hasMark(QStringLiteral("hidden")))
            box->setVisible(false);
        return box;
    }

    // Lays out the children of a container: controls with their captions in
    // pairs across `columns`, containers, grids and tables across the width.
    // A caption shows and hides with its field: the screen that hides a
    // field it does not use leaves no caption alone.
    static void followsItsField(QLabel* label, QWidget* field)
    {
        struct Follower : QObject {
            QPointer<QLabel> label;
            Follower(QLabel* l, QObject* parent) : QObject(parent), label(l) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (label && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
                    label->setVisible(e->type() == QEvent::ShowToParent);
                return false;
            }
        };
        field->installEventFilter(new Follower(label, field));
    }

    void fill(QWidget* host, QGridLayout* layout, const PageNode& container, const QString& dataSet)
    {
        const int columns = qMax(1, container.attr(QStringLiteral("columns"), QStringLiteral("1")).toInt());
        int row = layout->rowCount();
        int col = 0;
        for (const PageNode& child : container.children) {
            const QString ds = child.dataSet().isEmpty() ? dataSet : child.dataSet();
            const PageNode c = marked(child, ds);
            if (QWidget* whole = block(c, ds, host)) {
                if (col) {
                    ++row;
                    col = 0;
                }
                layout->addWidget(whole, row++, 0, 1, columns * 2);
                continue;
            }
            QString caption;
            QWidget* w = control(c, ds, host, &caption);
            applyMarks(c, w);
            QLabel* label = nullptr;
            if (!caption.isEmpty()) {
                label = new QLabel(caption, host);
                label->setBuddy(w);
                label->setObjectName(captionName(w));
                followsItsField(label, w);
                if (c.hasMark(QStringLiteral("hidden")))
                    label->setVisible(false);
                layout->addWidget(label, row, col * 2);
                layout->addWidget(w, row, col * 2 + 1);
            } else {
                layout->addWidget(w, row, col * 2, 1, 2);
            }
            if (++col == columns) {
                col = 0;
                ++row;
            }
        }
    }

    // A node that takes a whole row: containers, grids, tables, placeholders
    // (nullptr for a control).
    QWidget* block(const PageNode& n, const QString& dataSet, QWidget* parent)
    {
        if (n.kind == QLatin1String("Grid"))
            return grid(n, dataSet, parent);
        if (n.kind == QLatin1String("Table"))
            return table(n, dataSet, parent);
        if (n.kind == QLatin1String("Placeholder")) {
            QWidget* w = ctx.placeholder ? ctx.placeholder(n.name, parent) : nullptr;
            if (!w)
                w = new QWidget(parent);
            if (w->objectName().isEmpty())
                w->setObjectName(n.name);
            return w;
        }
        if (n.kind == QLatin1String("Group") || n.kind == QLatin1String("Stack")) {
            QWidget* w = n.kind == QLatin1String("Group") ? new QGroupBox(n.attr(QStringLiteral("caption")), parent)
                                                          : new QWidget(parent);
            w->setObjectName(n.name);
            auto* layout = new QGridLayout(w);
            if (n.kind == QLatin1String("Stack"))
                layout->setContentsMargins(0, 0, 0, 0);
            fill(w, layout, n, dataSet);
            if (n.hasMark(QStringLiteral("hidden")))
                w->setVisible(false);
            return w;
        }
        if (n.kind == QLatin1String("Band")) {
            auto* w = new QWidget(parent);
            w->setObjectName(n.name);
            auto* h = new QHBoxLayout(w);
            h->setContentsMargins(0, 0, 0, 0);
            for (const PageNode& child : n.children) {
                const QString ds = child.dataSet().isEmpty() ? dataSet : child.dataSet();
                const PageNode c = marked(child, ds);
                QWidget* part = block(c, ds, w);
                if (!part) {
                    // A control in a band keeps its caption beside it.
                    part = new QWidget(w);
                    auto* ph = new QHBoxLayout(part);
                    ph->setContentsMargins(0, 0, 0, 0);
                    QString caption;
                    QWidget* ctl = control(c, ds, part, &caption);
                    applyMarks(c, ctl);
                    if (!caption.isEmpty()) {
                        auto* label = new QLabel(caption, part);
                        label->setBuddy(ctl);
                        label->setObjectName(captionName(ctl));
                        followsItsField(label, ctl);
                        ph->addWidget(label);
                    }
                    ph->addWidget(ctl, 1);
                    // A field narrower than its share leaves the rest after
                    // it, its caption beside it.
                    ph->addStretch();
                    if (c.hasMark(QStringLiteral("hidden")))
                        part->setVisible(false);
                }
                h->addWidget(part, 1);
            }
            if (n.hasMark(QStringLiteral("hidden")))
                w->setVisible(false);
            return w;
        }
        return nullptr;
    }
};

} // namespace

QWidget* BuildPage(const PageNode& page, QWidget* parent, const PageBuildContext& context)
{
    Builder b(context);
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(page.name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rights switching of the form walks through the page into its groups.
    scroll->setProperty("pvContainer", true);
    scroll->setWindowTitle(page.attr(QStringLiteral("caption")));
    auto* body = new QWidget(scroll);
    body->setObjectName(page.name + QStringLiteral("Body"));
    auto* column = new QVBoxLayout(body);
    // Groups are stacked from the top; a page of one list lets it grow.
    bool grows = false;
    for (const PageNode& c : page.children) {
        const QString ds = c.dataSet().isEmpty() ? page.dataSet() : c.dataSet();
        QWidget* w = b.block(c, ds, body);
        if (!w) {
            // A lone control on a page sits in a row of its own.
            auto* row = new QWidget(body);
            auto* layout = new QGridLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            PageNode holder;
            holder.kind = QStringLiteral("Stack");
            holder.children << c;
            b.fill(row, layout, holder, ds);
            w = row;
        }
        const bool grow = c.flag(QStringLiteral("grow"));
        grows = grows || grow;
        column->addWidget(w, grow ? 1 : 0);
    }
    if (!grows)
        column->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

QWidget* BuildNodes(const QList<PageNode>& nodes, const QString& dataSet, QWidget* parent,
    const PageBuildContext& context, const QString& name)
{
    Builder b(context);
    PageNode holder;
    holder.kind = QStringLiteral("Stack");
    holder.name = name;
    holder.children = nodes;
    QWidget* w = b.block(holder, dataSet, parent);
    // The rights switching of the form walks through it into its groups.
    w->setProperty("pvContainer", true);
    return w;
}

} // namespace pv
