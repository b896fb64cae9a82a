#pragma once
// The program's user texts.
//
// Every user text passes through Translate on its way to the screen: when
// the logged-in user's language is "RO" the text is shown as written; for
// any other language (also before the login sets it) it is looked up in
// the translation table, and the server is asked when the table has no row.
// The lookups are done by the global data module, which installs itself as
// the TranslationSource when it is created; before that, texts stay as
// they are.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

#include "framework/data/MessageHook.h"

class QWidget;

namespace pv {

// Where translations and the event log live (the global data module).
class TranslationSource {
public:
    virtual ~TranslationSource() = default;
    // The cached translation of a text, matched without regard to case:
    // nothing when the table has no row for it; the row's EN (possibly
    // empty) otherwise.
    virtual std::optional<QString> cachedTranslation(const QString& text) = 0;
    // The server's answer for a text the table does not have.
    virtual QString serverTranslation(const QString& text) = 0;
    // Writes a row to the event log and returns its id; throws on failure.
    virtual int logEvent(const QString& message) = 0;
};

void setTranslationSource(TranslationSource* source);
TranslationSource* translationSource();

// The language of the logged-in user; empty until the login sets it.
QString InterfaceLanguage();
void SetInterfaceLanguage(const QString& language);

QString Translate(const QString& text);
// The translation of the pattern, then filled with the arguments
// (%s, %d, %f, %.Nf, %%), the arguments themselves untranslated.
QString TranslatedFormat(const QString& format, const QVariantList& args);
// Fills a pattern the way the program's messages are written (no
// translation).
QString FormatText(const QString& format, const QVariantList& args);

// The standard message dialog with the translated text, through the
// program's message hook; answers the button chosen.
MessageButton TranslatedMessageDlg(const QString& message, MessageKind kind = MessageKind::Information,
                                   MessageButtons buttons = MessageButtons::Ok);

// Tells the user that a file was written and where: the lead ("Fisierul a
// fost scris:" unless a writer names its kind of file) and the file's full
// path as the system writes it. Every screen that writes a file for the
// user to take elsewhere says so through here.
void SayFileWritten(const QString& path, const QString& lead = QStringLiteral("Fisierul a fost scris:"));

// Translates the captions of a form and what it holds: the window title,
// buttons, labels and check boxes, the titles of table columns, the texts
// of the actions it owns. Group boxes, frames, tool bars and tab widgets
// are walked (their own titles are kept); pages of a tab widget are not.
void TranslateForm(QWidget* container);
void TranslateControls(QWidget* control);
void TranslateControl(QWidget* control);

} // namespace pv
