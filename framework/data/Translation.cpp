/*
 * Turns the program's texts into the user's language and puts them on the widgets of a form.
 * Translate decides what is shown from two values shared by the whole program, the language and
 * the installed source. TranslateForm sets the window's title and hands the children to
 * TranslateControls, which goes down through containers and gives single widgets to
 * TranslateControl; the actions come last. Captions are replaced in place, so a second run looks
 * up the text already translated.
 */
#include "framework/data/Translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QDockWidget>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QWidget>

#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

namespace {
// Returned by reference so that the setter can assign to it. Only the pointer is kept: whoever
// installs a source must take it out again before destroying it.
TranslationSource*& source()
{
    static TranslationSource* s = nullptr;
    return s;
}
QString& language()
{
    static QString l;
    return l;
}

// The prefixes compare with case and cover everything that begins with them: IdClient stays as it
// is, IDENT is looked up.
bool exemptFromTranslation(const QString& text)
{
    if (text.size() <= 1)
        return true;
    for (const char* prefix : {"FF", "Id", "Tool", "btn"})
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    return text == QLatin1String("BBD") || text == QLatin1String("OK");
}
} // namespace

void setTranslationSource(TranslationSource* s)
{
    source() = s;
}

TranslationSource* translationSource()
{
    return source();
}

QString InterfaceLanguage()
{
    return language();
}

void SetInterfaceLanguage(const QString& l)
{
    language() = l;
}

QString Translate(const QString& text)
{
    if (language() == QLatin1String("RO"))
        return text;
    if (exemptFromTranslation(text))
        return text;
    TranslationSource* s = source();
    if (!s)
        return text;
    // A row with an empty translation shows the original text and does not ask the server; only a
    // text without a row goes there.
    if (const std::optional<QString> cached = s->cachedTranslation(text))
        return cached->isEmpty() ? text : *cached;
    return s->serverTranslation(text);
}

// Arguments are taken in order, one for each specifier that is known: "%.1f din %d%%" with 2.5 and
// 10 gives "2.5 din 10%".
QString FormatText(const QString& format, const QVariantList& args)
{
    QString out;
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // %[.precision]type
        int j = i + 1;
        int precision = -1;
        if (format[j] == QLatin1Char('.')) {
            int k = j + 1;
            while (k < format.size() && format[k].isDigit())
                ++k;
            precision = format.mid(j + 1, k - j - 1).toInt();
            j = k;
        }
        if (j >= format.size()) {
            out += format.mid(i);
            break;
        }
        const QChar type = format[j].toLower();
        // Past the end of the list value() gives an invalid QVariant, so a missing argument prints
        // as zero or as nothing.
        const QVariant arg = args.value(next++);
        switch (type.unicode()) {
        case 'd': out += QString::number(arg.toLongLong()); break;
        case 'f': case 'n': out += QString::number(arg.toDouble(), 'f', precision < 0 ? 2 : precision); break;
        case 's': out += arg.toString(); break;
        // An unknown type is copied as written and gives its argument back: "%x %d" with 7 becomes
        // "%x 7".
        default: out += format.mid(i, j - i + 1); --next; break;
        }
        i = j;
    }
    return out;
}

QString TranslatedFormat(const QString& format, const QVariantList& args)
{
    return FormatText(Translate(format), args);
}

MessageButton TranslatedMessageDlg(const QString& message, MessageKind kind, MessageButtons buttons)
{
    return ShowMessage(Translate(message), kind, buttons);
}

void SayFileWritten(const QString& path, const QString& lead)
{
    ShowMessage(Translate(lead) + QLatin1Char(' ') + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                MessageKind::Information, MessageButtons::Ok);
}

void TranslateControl(QWidget* w)
{
    if (!w)
        return;
    // A data-aware check box writes its values to the field: they change
    // with the language as its caption does.
    if (auto* c = qobject_cast<wdg::DBCheckBox*>(w)) {
        c->setText(Translate(c->text()));
        c->setValueChecked(Translate(c->valueChecked()));
        c->setValueUnchecked(Translate(c->valueUnchecked()));
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(Translate(b->text()));
        return;
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(Translate(l->text()));
        return;
    }
    if (w->isWindow())
        w->setWindowTitle(Translate(w->windowTitle()));
}

void TranslateControls(QWidget* control)
{
    if (!control)
        return;
    // Direct children only: the tests below decide which of them are gone into, and a search of
    // the whole tree would reach inside tab pages.
    const auto children = control->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow())
            continue; // dialogs owned by the form translate themselves
        if (auto* grid = qobject_cast<wdg::DBGrid*>(child)) {
            // Every column's title; a title taken from its field's label is
            // set only when the translation differs, so it keeps following
            // the field otherwise.
            for (int c = 0; c < grid->columns().count(); ++c) {
                wdg::GridColumn* col = grid->columns().at(c);
                const QString title = col->title();
                const QString translated = Translate(title);
                if (translated != title)
                    col->setTitle(translated);
            }
            continue;
        }
        // Tested before the containers, because a QTableWidget is a QFrame too.
        if (auto* table = qobject_cast<QTableWidget*>(child)) {
            for (int c = 0; c < table->columnCount(); ++c)
                if (QTableWidgetItem* h = table->horizontalHeaderItem(c))
                    h->setText(Translate(h->text()));
            continue;
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
            // The pages of a tab widget are left as they are.
            Q_UNUSED(tabs);
            continue;
        }
        // QLabel is a QFrame and is kept out here so that its text gets translated below. The
        // plain QWidget is matched by its exact class, since a cast would match every child.
        if (qobject_cast<QGroupBox*>(child) || qobject_cast<QToolBar*>(child)
            || qobject_cast<QDockWidget*>(child) || qobject_cast<QStackedWidget*>(child)
            || (qobject_cast<QFrame*>(child) && !qobject_cast<QLabel*>(child))
            || child->metaObject() == &QWidget::staticMetaObject) {
            TranslateControls(child);
            continue;
        }
        TranslateControl(child);
    }
}

void TranslateForm(QWidget* container)
{
    if (!container)
        return;
    if (container->isWindow())
        container->setWindowTitle(Translate(container->windowTitle()));
    TranslateControls(container);
    // This search goes to every depth, so actions owned inside tab pages are translated although
    // the pages' widgets are not.
    for (QAction* a : container->findChildren<QAction*>())
        a->setText(Translate(a->text()));
}

} // namespace pv
