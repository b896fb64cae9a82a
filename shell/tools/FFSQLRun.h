#pragma once
// The administrator's SQL editor: highlighting, completion of table and
// view names, search and replace; it runs what is typed on the program's
// connection and shows the rows returned ("Results") or the server's
// message ("Messages": "Rulat" for a statement without rows, else the
// server's error text). The object list offers the views, server functions
// and registered procedures whose text "sp_HelpText" loads into the editor.
//
// Running free SQL needs the SQL runner's right (SqlRunTag): without it the
// window does not open and nothing runs.

#include <QStringList>
#include <functional>

#include "framework/forms/FBaseForm.h"

class QAction;
class QComboBox;
class QCompleter;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class QTabWidget;
class QTableWidget;
class QTextCursor;

namespace pv {

// The search settings kept for the whole run between uses of the window.
struct TSqlSearchSettings {
    QString SearchText;
    QString ReplaceText;
    QStringList SearchHistory;
    QStringList ReplaceHistory;
    bool Backwards = false;
    bool CaseSensitive = false;
    bool FromCaret = false;
    bool SelectionOnly = false;
    bool WholeWord = false;
    bool RegularExpression = false;
};
TSqlSearchSettings& SqlSearchSettings();

class TFFSQLRun : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFSQLRun(QObject* owner = nullptr);

    QPlainTextEdit* SynEdit1 = nullptr;
    QComboBox* cbObjects = nullptr;
    QTabWidget* pcResults = nullptr;
    QTableWidget* grdResults = nullptr;
    QPlainTextEdit* mmMessages = nullptr;
    QAction* acRunScript = nullptr;
    QAction* acHelpText = nullptr;
    QAction* acClose = nullptr;
    QAction* actSearch = nullptr;
    QAction* actSearchNext = nullptr;
    QAction* actSearchPrev = nullptr;
    QAction* actSearchReplace = nullptr;

    // Names offered by completion (tables and views).
    QStringList CompletionNames() const;
    // Reads the completion and object lists again (each showing does).
    void ReloadLists();

    // "Run (F5)".
    void RunScript();
    // Loads the text of an object into the editor (nothing when none comes).
    void ShowObjectText(const QString& Name);
    // The dictionary's way in: loads the object's text.
    Q_INVOKABLE void SetSQLText(const QString& Name) { ShowObjectText(Name); }

    // --- search, with the kept settings
    enum class ReplaceAnswer { Yes, No, All, Cancel };
    using ReplaceQuestion = std::function<ReplaceAnswer(const QTextCursor& match)>;
    // Replaces the default "Confirm replace" question (tests).
    void SetReplaceQuestion(ReplaceQuestion question) { m_replaceQuestion = std::move(question); }
    // Searches with the kept settings; false (after the "Text not found!"
    // message) when nothing is found.
    bool DoSearch(bool Backwards);
    // Replaces every match from where the search starts, asking for each;
    // answers the number replaced.
    int DoReplace();
    // The token under the caret that completion completes.
    QString CurrentToken() const;
    void ShowCompletion();

    void FormCreate() override;
    void FormShow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateSearchActions();
    bool searchScopeReady();
    QTextCursor findFrom(const QTextCursor& from, bool backwards) const;
    void askSearch(bool replace);
    void insertCompletion(const QString& name);

    QStringListModel* m_completionModel = nullptr;
    QCompleter* m_completer = nullptr;
    bool m_searchedOnce = false;
    ReplaceQuestion m_replaceQuestion;
};

} // namespace pv
