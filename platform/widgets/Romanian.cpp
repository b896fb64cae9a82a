/*
 * Gives Qt's own dialogs, buttons and menus Romanian texts and dates without needing a translation
 * file. installRomanianTexts() is the entry: it installs a translator backed by the fixed Texts
 * array, then Qt's own qtbase_ro file over it when one loads, and, in a program with widgets, an
 * event filter that sets the locale of calendars and file dialogs. A lookup runs from Qt to
 * BuiltInRomanian, then to builtInRomanian() and the hash made by table(). The application object
 * must exist first, and it owns the installed objects.
 */
#include "platform/widgets/Romanian.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace pv::wdg {

QLocale romanianLocale()
{
    QLocale l(QLocale::Romanian, QLocale::Romania);
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

namespace {

// One translation. Rows are found by context and source together, so a text used by two Qt classes
// needs a row for each: "Cancel" stands under both QPlatformTheme and QWizard.
struct Text {
    const char* context;
    // Must match Qt's English exactly, with its ampersands, dots and line breaks: "&Close" and
    // "Close" are two rows under QMdiSubWindow. A near miss raises no error; the row is simply not
    // used.
    const char* source;
    // Read as UTF-8. A %1 in the source has to be kept, since a name or number is put there, and
    // the ampersand goes before the letter wanted as the shortcut, as in "N&u la toate".
    const char* romanian;
};

// Without diacritics, as the program's own texts are written.
const Text Texts[] = {
    // Standard buttons (message boxes, button boxes, input dialogs).
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Salveaza"},
    {"QPlatformTheme", "Save All", "Salveaza tot"},
    {"QPlatformTheme", "Open", "Deschide"},
    {"QPlatformTheme", "&Yes", "&Da"},
    {"QPlatformTheme", "Yes to &All", "Da la &toate"},
    {"QPlatformTheme", "&No", "&Nu"},
    {"QPlatformTheme", "N&o to All", "N&u la toate"},
    {"QPlatformTheme", "Abort", "Abandoneaza"},
    {"QPlatformTheme", "Retry", "Reincearca"},
    {"QPlatformTheme", "Ignore", "Ignora"},
    {"QPlatformTheme", "Close", "Inchide"},
    {"QPlatformTheme", "Cancel", "Anuleaza"},
    {"QPlatformTheme", "Discard", "Nu salva"},
    {"QPlatformTheme", "Help", "Ajutor"},
    {"QPlatformTheme", "Apply", "Aplica"},
    {"QPlatformTheme", "Reset", "Reseteaza"},
    {"QPlatformTheme", "Restore Defaults", "Valori implicite"},
    {"QGnomeTheme", "&OK", "&OK"},
    {"QGnomeTheme", "&Save", "&Salveaza"},
    {"QGnomeTheme", "&Cancel", "&Anuleaza"},
    {"QGnomeTheme", "&Close", "&Inchide"},
    {"QGnomeTheme", "Close without Saving", "Inchide fara salvare"},
    {"QMessageBox", "Show Details...", "Arata detalii..."},
    {"QMessageBox", "Hide Details...", "Ascunde detalii..."},
    {"QErrorMessage", "&Show this message again", "&Arata din nou acest mesaj"},
    {"QErrorMessage", "&OK", "&OK"},
    // Editing menus of text boxes.
    {"QLineEdit", "&Undo", "&Anuleaza"},
    {"QLineEdit", "&Redo", "&Refa"},
    {"QLineEdit", "Cu&t", "&Taie"},
    {"QLineEdit", "&Copy", "&Copiaza"},
    {"QLineEdit", "&Paste", "&Lipeste"},
    {"QLineEdit", "Delete", "Sterge"},
    {"QLineEdit", "Select All", "Selecteaza tot"},
    {"QWidgetTextControl", "&Undo", "&Anuleaza"},
    {"QWidgetTextControl", "&Redo", "&Refa"},
    {"QWidgetTextControl", "Cu&t", "&Taie"},
    {"QWidgetTextControl", "&Copy", "&Copiaza"},
    {"QWidgetTextControl", "Copy &Link Location", "Copiaza adresa &legaturii"},
    {"QWidgetTextControl", "&Paste", "&Lipeste"},
    {"QWidgetTextControl", "Delete", "Sterge"},
    {"QWidgetTextControl", "Select All", "Selecteaza tot"},
    {"QAbstractSpinBox", "&Select All", "&Selecteaza tot"},
    {"QAbstractSpinBox", "&Step up", "&Creste"},
    {"QAbstractSpinBox", "Step &down", "&Scade"},
    // The window menu of child windows.
    {"QMdiSubWindow", "&Restore", "&Restaureaza"},
    {"QMdiSubWindow", "&Move", "&Muta"},
    {"QMdiSubWindow", "&Size", "&Dimensiune"},
    {"QMdiSubWindow", "Mi&nimize", "Mi&nimizeaza"},
    {"QMdiSubWindow", "Ma&ximize", "Ma&ximizeaza"},
    {"QMdiSubWindow", "Stay on &Top", "&Mereu deasupra"},
    {"QMdiSubWindow", "&Close", "&Inchide"},
    {"QMdiSubWindow", "Minimize", "Minimizeaza"},
    {"QMdiSubWindow", "Maximize", "Maximizeaza"},
    {"QMdiSubWindow", "Restore Down", "Restaureaza"},
    {"QMdiSubWindow", "Restore", "Restaureaza"},
    {"QMdiSubWindow", "Close", "Inchide"},
    {"QMdiSubWindow", "Help", "Ajutor"},
    {"QMdiSubWindow", "Menu", "Meniu"},
    // The file dialog.
    {"QFileDialog", "Look in:", "Cauta in:"},
    {"QFileDialog", "Back", "Inapoi"},
    {"QFileDialog", "Forward", "Inainte"},
    {"QFileDialog", "Parent Directory", "Dosarul parinte"},
    {"QFileDialog", "Create New Folder", "Dosar nou"},
    {"QFileDialog", "List View", "Lista"},
    {"QFileDialog", "Detail View", "Detalii"},
    {"QFileDialog", "Go back", "Inapoi"},
    {"QFileDialog", "Go forward", "Inainte"},
    {"QFileDialog", "Go to the parent directory", "La dosarul parinte"},
    {"QFileDialog", "Create a New Folder", "Creeaza un dosar nou"},
    {"QFileDialog", "Change to list view mode", "Afisare ca lista"},
    {"QFileDialog", "Change to detail view mode", "Afisare cu detalii"},
    {"QFileDialog", "Sidebar", "Bara laterala"},
    {"QFileDialog", "List of places and bookmarks", "Locuri si semne de carte"},
    {"QFileDialog", "Files", "Fisiere"},
    {"QFileDialog", "File &name:", "&Nume fisier:"},
    {"QFileDialog", "File name", "Nume fisier"},
    {"QFileDialog", "Files of type:", "Fisiere de tipul:"},
    {"QFileDialog", "Directory:", "Dosar:"},
    {"QFileDialog", "&Open", "&Deschide"},
    {"QFileDialog", "&Save", "&Salveaza"},
    {"QFileDialog", "&Choose", "&Alege"},
    {"QFileDialog", "Open", "Deschide"},
    {"QFileDialog", "Save As", "Salveaza ca"},
    {"QFileDialog", "Find Directory", "Alege dosarul"},
    {"QFileDialog", "All Files (*)", "Toate fisierele (*)"},
    {"QFileDialog", "All Files (*.*)", "Toate fisierele (*.*)"},
    {"QFileDialog", "Directories", "Dosare"},
    {"QFileDialog", "New Folder", "Dosar nou"},
    {"QFileDialog", "&New Folder", "Dosar &nou"},
    {"QFileDialog", "&Rename", "&Redenumeste"},
    {"QFileDialog", "&Delete", "&Sterge"},
    {"QFileDialog", "Show &hidden files", "Arata fisierele &ascunse"},
    {"QFileDialog", "Recent Places", "Locuri recente"},
    {"QFileDialog", "My Computer", "Calculatorul meu"},
    {"QFileDialog", "Computer", "Calculator"},
    {"QFileDialog", "Drive", "Unitate"},
    {"QFileDialog", "File", "Fisier"},
    {"QFileDialog", "File Folder", "Dosar"},
    {"QFileDialog", "Folder", "Dosar"},
    {"QFileDialog", "Alias", "Alias"},
    {"QFileDialog", "Shortcut", "Scurtatura"},
    {"QFileDialog", "Unknown", "Necunoscut"},
    {"QFileDialog", "Remove", "Elimina"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 exista deja.\nDoriti sa il inlocuiti?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nFisierul nu a fost gasit.\nVerificati numele fisierului."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nDosarul nu a fost gasit.\nVerificati numele dosarului."},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Sigur doriti sa stergeti '%1'?"},
    {"QFileDialog", "Could not delete directory.", "Dosarul nu a putut fi sters."},
    {"QFileSystemModel", "Name", "Nume"},
    {"QFileSystemModel", "Size", "Marime"},
    {"QFileSystemModel", "Type", "Tip"},
    {"QFileSystemModel", "Date Modified", "Data modificarii"},
    {"QFileSystemModel", "My Computer", "Calculatorul meu"},
    {"QFileSystemModel", "Computer", "Calculator"},
    {"QFileSystemModel", "%1 bytes", "%1 octeti"},
    {"QFileSystemModel", "Invalid filename", "Nume de fisier nevalid"},
    // Print preview and print dialogs (the parts the program shows).
    {"QPrintPreviewDialog", "Print Preview", "Previzualizare"},
    {"QPrintPreviewDialog", "Next page", "Pagina urmatoare"},
    {"QPrintPreviewDialog", "Previous page", "Pagina anterioara"},
    {"QPrintPreviewDialog", "First page", "Prima pagina"},
    {"QPrintPreviewDialog", "Last page", "Ultima pagina"},
    {"QPrintPreviewDialog", "Fit width", "Potriveste latimea"},
    {"QPrintPreviewDialog", "Fit page", "Potriveste pagina"},
    {"QPrintPreviewDialog", "Zoom in", "Mareste"},
    {"QPrintPreviewDialog", "Zoom out", "Micsoreaza"},
    {"QPrintPreviewDialog", "Portrait", "Portret"},
    {"QPrintPreviewDialog", "Landscape", "Peisaj"},
    {"QPrintPreviewDialog", "Show single page", "O pagina"},
    {"QPrintPreviewDialog", "Show facing pages", "Pagini fata in fata"},
    {"QPrintPreviewDialog", "Show overview of all pages", "Toate paginile"},
    {"QPrintPreviewDialog", "Print", "Tipareste"},
    {"QPrintPreviewDialog", "Page setup", "Configurare pagina"},
    {"QPrintPreviewDialog", "Page Setup", "Configurare pagina"},
    {"QPrintPreviewDialog", "Export to PDF", "Exporta PDF"},
    {"QPrintDialog", "Print", "Tipareste"},
    {"QPrintDialog", "&Print", "&Tipareste"},
    {"QPrintDialog", "&Options >>", "&Optiuni >>"},
    {"QPrintDialog", "&Options <<", "&Optiuni <<"},
    {"QPrintDialog", "Print to File (PDF)", "Tiparire in fisier (PDF)"},
    {"QPrintDialog", "Local file", "Fisier local"},
    {"QPrintDialog", "Write PDF file", "Scrie fisier PDF"},
    {"QPrintDialog", "Print To File ...", "Tiparire in fisier..."},
    {"QPrintDialog", "Print all", "Toate"},
    {"QPrintDialog", "Print current page", "Pagina curenta"},
    {"QPrintDialog", "Print range", "Domeniu"},
    {"QPrintDialog", "Print selection", "Selectia"},
    // Wizards.
    {"QWizard", "< &Back", "< &Inapoi"},
    {"QWizard", "&Next >", "&Inainte >"},
    {"QWizard", "&Next", "&Inainte"},
    {"QWizard", "&Finish", "&Termina"},
    {"QWizard", "Cancel", "Anuleaza"},
    {"QWizard", "Help", "Ajutor"},
    {"QWizard", "Go Back", "Inapoi"},
    {"QWizard", "Continue", "Continua"},
    {"QWizard", "Commit", "Confirma"},
    {"QWizard", "Done", "Gata"},
};

// Built from Texts on the first call and then only read; C++ guarantees that the initializer runs
// once even if two threads arrive together.
const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> t = [] {
        QHash<QString, QString> h;
        // The key is context, a zero character and source. A C string cannot contain the zero, so
        // no two pairs run together into one key, as "ab" + "c" and "a" + "bc" would without it.
        // If a pair is listed twice, the later row wins.
        for (const Text& x : Texts)
            h.insert(QLatin1String(x.context) + QChar(0) + QString::fromUtf8(x.source), QString::fromUtf8(x.romanian));
        return h;
    }();
    return t;
}

class BuiltInRomanian : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A QTranslator without a loaded file calls itself empty, and Qt would then treat the
    // installation as having brought no texts.
    bool isEmpty() const override { return false; }
    // For an unlisted text the result is a null string, which makes Qt go on to the next
    // translator and in the end show the source text itself. The plural count is not part of the
    // key, so "%1 bytes" gives "%1 octeti" for 1 as for 20.
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        return builtInRomanian(context, sourceText);
    }
};

// Every calendar and file dialog speaks Romanian (the program's default
// locale stays the one whose numbers are the program's own).
class RomanianWidgets : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends Polish to a widget before it is first shown, so the change comes before the
        // user sees it and needs no code where the widget is made.
        if (event->type() == QEvent::Polish) {
            if (auto* c = qobject_cast<QCalendarWidget*>(watched)) {
                // A calendar already in Romanian, such as the one DateLineEdit makes, is left as
                // its creator set it, first day of the week included.
                if (c->locale().language() != QLocale::Romanian) {
                    c->setLocale(romanianLocale());
                    c->setFirstDayOfWeek(Qt::Monday);
                }
            } else if (auto* d = qobject_cast<QFileDialog*>(watched)) {
                if (d->locale().language() != QLocale::Romanian)
                    d->setLocale(romanianLocale());
            }
        }
        return false;
    }
};

} // namespace

// Works without an installed translator, since it reads the table directly. Null in either
// argument, or a pair that is not listed, gives a null string: QWizard with "Done" gives "Gata",
// QWizard with "Undo" gives nothing.
QString builtInRomanian(const char* context, const char* sourceText)
{
    if (!context || !sourceText)
        return QString();
    // The key has to be put together just as table() does it; change one without the other and no
    // text is found.
    return table().value(QLatin1String(context) + QChar(0) + QString::fromUtf8(sourceText));
}

// Returns the path of Qt's own Romanian file when it was loaded, otherwise an empty string; the
// built-in texts are installed in both cases. Called before the application object exists, it does
// nothing and marks nothing, so a later call still works.
QString installRomanianTexts()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return QString();
    static QString loaded;
    // The mark sits on the application object, not in a static, so a repeated call adds no second
    // set of translators, while a new application in the same process gets its own.
    if (app->property("pvRomanianTexts").toBool())
        return loaded;
    app->setProperty("pvRomanianTexts", true);
    // Installed first, asked last: Qt's own file, when there, goes before.
    QCoreApplication::installTranslator(new BuiltInRomanian(app));
    // The static outlives an application, so the path found for an earlier one has to go.
    loaded.clear();
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* qt = new QTranslator(app);
    if (qt->load(QStringLiteral("qtbase_ro"), dir)) {
        QCoreApplication::installTranslator(qt);
        loaded = QDir(dir).filePath(QStringLiteral("qtbase_ro.qm"));
    } else {
        delete qt;
    }
    // In a plain QCoreApplication there are no calendars or file dialogs to watch; the texts are
    // installed all the same.
    if (qobject_cast<QApplication*>(app))
        app->installEventFilter(new RomanianWidgets(app));
    return loaded;
}

} // namespace pv::wdg
