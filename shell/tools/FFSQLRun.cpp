/*
 * Runs SQL typed in an editor on the program's connection and shows the outcome as rows in a grid
 * or as a message. Names read from the database feed the completion popup and a list from which an
 * object's source can be loaded into the editor. Searching and replacing share one settings object
 * for the whole process: the dialog writes it, and DoSearch and DoReplace read it, also through
 * findFrom. The right is checked when the window is created and again at each run, where its level
 * chooses between the read-only and the full way of running.
 */
#include "shell/tools/FFSQLRun.h"
#include "platform/db/Money.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringListModel>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "framework/data/CommandHistory.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "platform/db/Connection.h"
#include "shell/ActionCatalogue.h"
#include "shell/MainForm.h"
#include "shell/tools/SqlCatalogue.h"

namespace pv {

namespace {

// In pixels; RunScript() applies it after fitting the columns to their contents.
constexpr int MaxColumnWidth = 200;

// Comments green; data types, functions and keywords blue; strings red.
class SqlHighlighter : public QSyntaxHighlighter {
public:
    explicit SqlHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc)
    {
        m_comment.setForeground(Qt::darkGreen);
        m_word.setForeground(Qt::blue);
        m_string.setForeground(Qt::red);
        static const char* const words[] = {
            "select", "from", "where", "and", "or", "not", "insert", "into", "values", "update", "set", "delete",
            "create", "alter", "drop", "table", "view", "index", "function", "procedure", "trigger", "as", "on",
            "join", "inner", "left", "right", "outer", "full", "cross", "group", "by", "order", "having", "union",
            "all", "distinct", "case", "when", "then", "else", "end", "is", "null", "in", "exists", "between",
            "like", "limit", "offset", "begin", "commit", "rollback", "transaction", "declare", "exec", "execute",
            "returns", "return", "if", "while", "primary", "key", "foreign", "references", "default", "unique",
            "check", "constraint", "with", "asc", "desc", "returning", "conflict", "do", "nothing",
            // data types
            "int", "integer", "smallint", "bigint", "numeric", "decimal", "real", "float", "double", "varchar",
            "char", "text", "date", "timestamp", "datetime", "boolean", "bit", "money", "blob", "bytea",
            // functions
            "count", "sum", "min", "max", "avg", "coalesce", "cast", "convert", "substring", "upper", "lower",
            "trim", "length", "round", "abs", "getdate", "nullif", "replace"};
        QStringList alternatives;
        for (const char* w : words)
            alternatives << QString::fromLatin1(w);
        // The word boundaries on both sides leave longer names alone: "order" is coloured, while
        // "orders" and "order_id" are not. Case is ignored, so SELECT matches too.
        m_words = QRegularExpression(QStringLiteral("\\b(") + alternatives.join(u'|') + QStringLiteral(")\\b"),
                                     QRegularExpression::CaseInsensitiveOption);
    }

protected:
    void highlightBlock(const QString& text) override
    {
        // Keywords are coloured first, over the whole line. Strings and comments come after and
        // overwrite the format, so a "select" inside quotes ends up red and one behind two dashes
        // green.
        for (auto it = m_words.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), m_word);
        }
        // Strings, line comments and block comments, left to right; a block
        // comment may run over lines (block state 1).
        int i = 0;
        if (previousBlockState() == 1) {
            const int end = int(text.indexOf(QLatin1String("*/")));
            const int stop = end < 0 ? int(text.size()) : end + 2;
            setFormat(0, stop, m_comment);
            if (end < 0) {
                setCurrentBlockState(1);
                return;
            }
            i = stop;
        }
        // Resetting the state matters as much as setting it: Qt colours the following line again
        // when this line's state changes, which is how closing a comment reaches the lines below.
        setCurrentBlockState(0);
        while (i < text.size()) {
            const QChar c = text[i];
            if (c == u'\'') {
                int j = i + 1;
                // A doubled quote belongs to the string, so j jumps over both characters. For
                // 'a''b' from position 0, j goes 1, 2, 4, 5 and stops at the last quote, which
                // makes six red characters.
                while (j < text.size() && !(text[j] == u'\'' && (j + 1 >= text.size() || text[j + 1] != u'\'')))
                    j += text[j] == u'\'' ? 2 : 1;
                // An unclosed string leaves j at the line's length; qMin then keeps the format
                // within the line. No state is set, so the string does not run on into the next
                // line.
                setFormat(i, qMin(j + 1, int(text.size())) - i, m_string);
                i = j + 1;
            } else if (c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
                setFormat(i, int(text.size()) - i, m_comment);
                return;
            } else if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
                const int end = int(text.indexOf(QLatin1String("*/"), i + 2));
                if (end < 0) {
                    setFormat(i, int(text.size()) - i, m_comment);
                    setCurrentBlockState(1);
                    return;
                }
                setFormat(i, end + 2 - i, m_comment);
                i = end + 2;
            } else {
                ++i;
            }
        }
    }

private:
    QTextCharFormat m_comment, m_word, m_string;
    QRegularExpression m_words;
};

// The characters that bound a name for completion. The dot is one of them, so only the part behind
// it is completed.
bool isTokenEnd(QChar c)
{
    return c.isSpace() || c == u'(' || c == u')' || c == u'[' || c == u']' || c == u'.';
}

// "Search Text" and "Replace text": the kept settings, edited.
class TFFSearchText : public QDialog {
public:
    // The fields start from the shared settings, and nothing goes back until store() is called, so
    // a cancelled dialog changes nothing. Without replace, m_replace stays null, which is how
    // store() tells the two forms apart.
    TFFSearchText(QWidget* parent, bool replace) : QDialog(parent)
    {
        setObjectName(replace ? QStringLiteral("FFReplaceText") : QStringLiteral("FFSearchText"));
        setWindowTitle(replace ? QStringLiteral("Replace text") : QStringLiteral("Search Text"));
        TSqlSearchSettings& s = SqlSearchSettings();
        m_search = new QComboBox(this);
        m_search->setEditable(true);
        m_search->addItems(s.SearchHistory);
        m_search->setCurrentText(s.SearchText);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("&Search for:"), m_search);
        if (replace) {
            m_replace = new QComboBox(this);
            m_replace->setEditable(true);
            m_replace->addItems(s.ReplaceHistory);
            m_replace->setCurrentText(s.ReplaceText);
            form->addRow(QStringLiteral("&Replace with:"), m_replace);
        }
        auto box = [this, form](const QString& text, bool value) {
            auto* c = new QCheckBox(text, this);
            c->setChecked(value);
            form->addRow(c);
            return c;
        };
        m_case = box(QStringLiteral("C&ase sensitivity"), s.CaseSensitive);
        m_word = box(QStringLiteral("&Whole words only"), s.WholeWord);
        m_regex = box(QStringLiteral("Regular e&xpression"), s.RegularExpression);
        m_caret = box(QStringLiteral("Search from &caret"), s.FromCaret);
        m_selection = box(QStringLiteral("&Selected text only"), s.SelectionOnly);
        m_backwards = box(QStringLiteral("&Backward"), s.Backwards);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* main = new QVBoxLayout(this);
        main->addLayout(form);
        main->addWidget(buttons);
    }

    void store() const
    {
        TSqlSearchSettings& s = SqlSearchSettings();
        // Keeps the newest text first and without duplicates: with a, b, c in the history, using b
        // gives b, a, c. An empty text is not remembered, although it still becomes the current
        // one; an empty replacement deletes the matches.
        auto remember = [](QStringList& history, const QString& text) {
            if (text.isEmpty())
                return;
            history.removeAll(text);
            history.prepend(text);
        };
        s.SearchText = m_search->currentText();
        remember(s.SearchHistory, s.SearchText);
        // The plain search form has no such field and must leave the last replacement text as it
        // is.
        if (m_replace) {
            s.ReplaceText = m_replace->currentText();
            remember(s.ReplaceHistory, s.ReplaceText);
        }
        s.CaseSensitive = m_case->isChecked();
        s.WholeWord = m_word->isChecked();
        s.RegularExpression = m_regex->isChecked();
        s.FromCaret = m_caret->isChecked();
        s.SelectionOnly = m_selection->isChecked();
        s.Backwards = m_backwards->isChecked();
    }

private:
    QComboBox* m_search = nullptr;
    QComboBox* m_replace = nullptr;
    QCheckBox *m_case, *m_word, *m_regex, *m_caret, *m_selection, *m_backwards;
};

} // namespace

// Made at the first call and kept until the program ends, so texts, histories and options outlive
// a window and are common to the open ones. Callers get the live object, and a change through the
// reference is seen by the others.
TSqlSearchSettings& SqlSearchSettings()
{
    static TSqlSearchSettings settings;
    return settings;
}

// The order of the parts matters: the buttons take their text and name from the actions, the
// completer is attached to the editor, and updateSearchActions() at the end needs both the search
// actions and the editor.
TFFSQLRun::TFFSQLRun(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFSQLRun"));
    setWindowTitle(QStringLiteral("Executare SQL"));
    resize(900, 640);

    SynEdit1 = new QPlainTextEdit(this);
    SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
    SynEdit1->setTabChangesFocus(false);
    SynEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    SynEdit1->setFont(mono);
    // The document becomes the highlighter's parent and deletes it, so no pointer is kept.
    new SqlHighlighter(SynEdit1->document());
    SynEdit1->installEventFilter(this);

    cbObjects = new QComboBox(this);
    cbObjects->setObjectName(QStringLiteral("cbObjects"));
    cbObjects->installEventFilter(this);

    grdResults = new QTableWidget(this);
    grdResults->setObjectName(QStringLiteral("grdResults"));
    grdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mmMessages = new QPlainTextEdit(this);
    mmMessages->setObjectName(QStringLiteral("mmMessages"));
    mmMessages->setReadOnly(true);
    mmMessages->setLineWrapMode(QPlainTextEdit::NoWrap);
    pcResults = new QTabWidget(this);
    pcResults->setObjectName(QStringLiteral("pcResults"));
    pcResults->addTab(grdResults, QStringLiteral("Results"));
    pcResults->addTab(mmMessages, QStringLiteral("Messages"));
    pcResults->setVisible(false);

    auto action = [this](const char* name, const QString& text, const QKeySequence& key,
                         std::function<void()> handler) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        // The shortcut works while the focus is on this window or a child such as the editor, but
        // not from another window, so F5 pressed elsewhere does not run this script.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        // A failure of the window's own commands (the right, the connection)
        // goes to the program's error handling; typed SQL never fails here.
        connect(a, &QAction::triggered, this, [handler] { RunShowingErrors(handler); });
        return a;
    };
    acRunScript = action("acRunScript", QStringLiteral("Run (F5)"), QKeySequence(Qt::Key_F5), [this] { RunScript(); });
    acHelpText = action("acHelpText", QStringLiteral("sp_HelpText"), QKeySequence(), [this] {
        // The index is -1 until an object is picked, because ReloadLists() leaves the list without
        // a choice.
        if (cbObjects->currentIndex() >= 0 && !cbObjects->currentText().isEmpty())
            ShowObjectText(cbObjects->currentText());
    });
    acClose = action("acClose", QStringLiteral("Close (esc)"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    actSearch = action("actSearch", QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F),
                       [this] { askSearch(false); });
    actSearchNext = action("actSearchNext", QStringLiteral("Find &next"), QKeySequence(Qt::Key_F3),
                           [this] { DoSearch(false); });
    actSearchPrev = action("actSearchPrev", QStringLiteral("Find &previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3),
                           [this] { DoSearch(true); });
    actSearchReplace = action("actSearchReplace", QStringLiteral("&Replace..."), QKeySequence(Qt::CTRL | Qt::Key_H),
                              [this] { askSearch(true); });

    // A click triggers the action, so button and shortcut take the same way, error handling
    // included. The name drops the action's first two letters: acRunScript gives btnRunScript.
    auto button = [this](QAction* a) {
        auto* b = new QPushButton(a->text(), this);
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(2));
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        return b;
    };
    auto* top = new QHBoxLayout;
    top->addWidget(button(acRunScript));
    top->addWidget(cbObjects, 1);
    top->addWidget(button(acHelpText));
    top->addStretch(1);
    top->addWidget(button(acClose));
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(SynEdit1, 3);
    main->addWidget(pcResults, 2);

    m_completionModel = new QStringListModel(this);
    m_completer = new QCompleter(m_completionModel, this);
    // The completer does not read a plain text editor by itself: ShowCompletion() gives it the
    // prefix and opens the popup, and insertCompletion() writes the chosen name.
    m_completer->setWidget(SynEdit1);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& name) { insertCompletion(name); });

    // DoReplace() asks through this function for each match until the answer is All. An outcome
    // other than the three named buttons counts as Cancel.
    m_replaceQuestion = [this](const QTextCursor& match) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm replace"),
                        QStringLiteral("Replace this occurence of \"%1\"?").arg(match.selectedText()),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll | QMessageBox::Cancel, this);
        // The match's rectangle is relative to the editor's viewport, while the box is a window of
        // its own and needs screen coordinates.
        const QRect r = SynEdit1->cursorRect(match);
        box.move(SynEdit1->mapToGlobal(r.bottomLeft()));
        switch (box.exec()) {
        case QMessageBox::Yes:
            return ReplaceAnswer::Yes;
        case QMessageBox::No:
            return ReplaceAnswer::No;
        case QMessageBox::YesToAll:
            return ReplaceAnswer::All;
        default:
            return ReplaceAnswer::Cancel;
        }
    };
    updateSearchActions();
}

void TFFSQLRun::FormCreate()
{
    // Free SQL on the program's connection is the SQL runner's right.
    if (!ActionRightGranted(SqlRunTag))
        RaiseError(QStringLiteral("Nu aveti dreptul de a rula comenzi SQL!"));
    TFFBaseForm::FormCreate();
}

// Runs at each show, so the name lists are read again and the search actions follow settings that
// another window may have changed meanwhile.
void TFFSQLRun::FormShow()
{
    TFFBaseForm::FormShow();
    ReloadLists();
    updateSearchActions();
}

// Works without a connection too: both lists are then simply left empty.
void TFFSQLRun::ReloadLists()
{
    db::Connection* con = ProgramConnection();
    m_completionModel->setStringList(con ? sqltools::tableAndViewNames(*con) : QStringList());
    cbObjects->clear();
    if (con)
        cbObjects->addItems(sqltools::objectNames(*con));
    // Filling an empty combo box selects its first entry; this undoes it, so that no object counts
    // as chosen before the user picks one.
    cbObjects->setCurrentIndex(-1);
}

QStringList TFFSQLRun::CompletionNames() const { return m_completionModel->stringList(); }

// Sends the editor's whole text, not just a selection, as one piece. Blank text returns before the
// right is checked, and neither reaches the history nor clears the earlier results.
void TFFSQLRun::RunScript()
{
    const QString text = SynEdit1->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    if (!ActionRightGranted(SqlRunTag))
        RaiseError(QStringLiteral("Nu aveti dreptul de a rula comenzi SQL!"));
    // Added before the run, so a statement that fails can still be recalled. There may be no
    // history object, hence the test.
    if (TCommandHistoryEvents* history = CommandHistory())
        history->Add(text);
    pcResults->setVisible(true);
    mmMessages->clear();
    // Emptied before the run, so that a failure cannot leave an earlier statement's rows standing
    // as its result. clear() keeps the table's size, which is why both counts are set to zero as
    // well.
    grdResults->clear();
    grdResults->setRowCount(0);
    grdResults->setColumnCount(0);
    // The lowest level looks and never writes.
    const sqltools::StatementResult r = ActionRightLevel(SqlRunTag) == 0
        ? sqltools::runReadOnlySelect(RequireProgramConnection(), text)
        : sqltools::runStatement(RequireProgramConnection(), text);
    // The flag decides, not the number of rows: a result with hasRows set and zero rows goes on to
    // the grid and shows its column titles alone.
    if (!r.hasRows) {
        mmMessages->setPlainText(r.message);
        pcResults->setCurrentWidget(mmMessages);
        return;
    }
    const db::ResultSet& rs = r.rows;
    grdResults->setColumnCount(rs.columnCount());
    QStringList titles;
    for (const db::ResultColumn& c : rs.columns)
        titles << c.name;
    grdResults->setHorizontalHeaderLabels(titles);
    // Both counts must be set before the cells are filled, since the table does not place an item
    // outside its size.
    grdResults->setRowCount(rs.rowCount());
    for (int row = 0; row < rs.rowCount(); ++row)
        for (int col = 0; col < rs.columnCount(); ++col) {
            const QVariant& v = rs.rows[row][col];
            // PostgreSQL's numeric columns come back as amounts, which have
            // no text of their own in a variant.
            const QString text = v.isNull()                                 ? QString()
                                 : v.userType() == qMetaTypeId<pv::Money>() ? v.value<pv::Money>().toPlainString()
                                                                            : v.toString();
            // The table takes ownership of the item in setItem.
            auto* item = new QTableWidgetItem(text);
            grdResults->setItem(row, col, item);
        }
    // Fitted first, then capped: a column of 350 pixels comes down to 200, one of 120 stays.
    grdResults->resizeColumnsToContents();
    for (int col = 0; col < grdResults->columnCount(); ++col)
        if (grdResults->columnWidth(col) > MaxColumnWidth)
            grdResults->setColumnWidth(col, MaxColumnWidth);
    pcResults->setCurrentWidget(grdResults);
}

// Clears and hides the results, then puts the object's source into the editor. An empty source
// leaves the editor as it was; otherwise the whole text is replaced, and setPlainText also
// discards the undo history.
void TFFSQLRun::ShowObjectText(const QString& Name)
{
    if (Name.isEmpty())
        return;
    grdResults->clear();
    grdResults->setRowCount(0);
    grdResults->setColumnCount(0);
    pcResults->setVisible(false);
    const QString text = sqltools::objectSource(RequireProgramConnection(), Name);
    if (text.isEmpty())
        return;
    SynEdit1->setPlainText(text);
}

// ------------------------------------------------------------------ keys

bool TFFSQLRun::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the key, so the watched widget does not handle it a second time.
    // Keys not taken here go on to the base class.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == SynEdit1) {
            if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
                ShowCompletion();
                return true;
            }
            if (key->text() == QLatin1String(".")) {
                // The dot is inserted by hand because the key is swallowed, and it must be in the
                // text before the popup opens. The token behind it is then empty, so the popup
                // offers the full list of names.
                SynEdit1->textCursor().insertText(key->text());
                ShowCompletion();
                return true;
            }
        } else if (watched == cbObjects && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            acHelpText->trigger();
            return true;
        }
    }
    return TFFBaseForm::eventFilter(watched, event);
}

// ------------------------------------------------------------------ completion

QString TFFSQLRun::CurrentToken() const
{
    // Only the part of the line left of the caret counts. With the caret behind "select * from
    // dbo.cl" the walk starts at 20 and stops at 18, just after the dot, which gives "cl".
    const QTextCursor c = SynEdit1->textCursor();
    const QString line = c.block().text().left(c.positionInBlock());
    int start = int(line.size());
    while (start > 0 && !isTokenEnd(line[start - 1]))
        --start;
    return line.mid(start);
}

void TFFSQLRun::ShowCompletion()
{
    m_completer->setCompletionPrefix(CurrentToken());
    QRect r = SynEdit1->cursorRect();
    // The popup takes its width from this rectangle, and the caret's own is far too narrow for
    // names; the scroll bar's width is added so that it does not cover them.
    r.setWidth(m_completer->popup()->sizeHintForColumn(0) + m_completer->popup()->verticalScrollBar()->sizeHint().width());
    m_completer->complete(r);
}

void TFFSQLRun::insertCompletion(const QString& name)
{
    QTextCursor c = SynEdit1->textCursor();
    // The token is measured again at this moment, then selected and overwritten, so the name comes
    // in with its own spelling: "cl" and "Clienti" give "Clienti", not "clClienti".
    const int typed = int(CurrentToken().size());
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, typed);
    c.insertText(name);
    SynEdit1->setTextCursor(c);
}

// ------------------------------------------------------------------ search

void TFFSQLRun::updateSearchActions()
{
    // The text is common to the open windows, so this has to be called again whenever it may have
    // changed. Find itself stays enabled, since its dialog is where a first text is entered.
    const bool hasText = !SqlSearchSettings().SearchText.isEmpty();
    actSearchNext->setEnabled(hasText);
    actSearchPrev->setEnabled(hasText);
    actSearchReplace->setEnabled(hasText && !SynEdit1->isReadOnly());
}

void TFFSQLRun::askSearch(bool replace)
{
    TSqlSearchSettings& s = SqlSearchSettings();
    // A selection within one line becomes the text searched for.
    const QTextCursor c = SynEdit1->textCursor();
    // Qt separates the lines of selectedText() with the paragraph separator, not a newline, so
    // this is the character that reveals a selection over several lines.
    if (s.SelectionOnly && c.hasSelection() && !c.selectedText().contains(QChar::ParagraphSeparator))
        s.SearchText = c.selectedText();
    TFFSearchText dialog(this, replace);
    if (RunModal(&dialog) != QDialog::Accepted)
        return;
    // s refers to the same object that store() writes, so the tests below already see the new
    // values.
    dialog.store();
    updateSearchActions();
    if (s.SearchText.isEmpty())
        return;
    if (replace)
        DoReplace();
    else
        DoSearch(s.Backwards);
}

// Tells whether a search may go ahead. It asks only if the search is limited to a selection and
// there is none. Yes switches that option off in the shared settings, so the question does not
// return at the next search; another answer gives up.
bool TFFSQLRun::searchScopeReady()
{
    TSqlSearchSettings& s = SqlSearchSettings();
    if (!s.SelectionOnly || SynEdit1->textCursor().hasSelection())
        return true;
    if (ShowMessage(QStringLiteral("There is no selection available, search whole text?"), MessageKind::Confirmation,
                    MessageButtons::YesNo)
        != MessageButton::Yes)
        return false;
    s.SelectionOnly = false;
    return true;
}

// One step of the search, shared by DoSearch() and DoReplace(). It does not wrap around at the end
// of the text, and a null cursor means that nothing was found.
QTextCursor TFFSQLRun::findFrom(const QTextCursor& from, bool backwards) const
{
    const TSqlSearchSettings& s = SqlSearchSettings();
    QTextDocument::FindFlags flags;
    if (backwards)
        flags |= QTextDocument::FindBackward;
    if (s.CaseSensitive)
        flags |= QTextDocument::FindCaseSensitively;
    if (s.WholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (s.RegularExpression) {
        // Case is given both here and in the flags, and the two must agree. Qt searches block by
        // block, so an expression cannot match across a line break.
        QRegularExpression re(s.SearchText,
                              s.CaseSensitive ? QRegularExpression::NoPatternOption
                                              : QRegularExpression::CaseInsensitiveOption);
        return SynEdit1->document()->find(re, from, flags);
    }
    return SynEdit1->document()->find(s.SearchText, from, flags);
}

// Selects the match in the editor and answers true; the caret and selection it leaves are where
// the next search starts. False also stands for an empty search text or a declined question about
// the scope.
bool TFFSQLRun::DoSearch(bool Backwards)
{
    const TSqlSearchSettings& s = SqlSearchSettings();
    if (s.SearchText.isEmpty() || !searchScopeReady())
        return false;
    QTextCursor from = SynEdit1->textCursor();
    int limitStart = 0, limitEnd = -1;
    if (s.SelectionOnly && from.hasSelection()) {
        limitStart = from.selectionStart();
        limitEnd = from.selectionEnd();
        // The limits are positions in the document. For a selection from 10 to 40 a forward search
        // starts at 10 and a backward one at 40; a match from 38 to 42 is refused below because it
        // ends past the limit.
        from.setPosition(Backwards ? limitEnd : limitStart);
    } else if (!m_searchedOnce && !s.FromCaret) {
        // The window's first search covers the whole text.
        from.movePosition(Backwards ? QTextCursor::End : QTextCursor::Start);
    } else if (from.hasSelection()) {
        // Steps past the current match, so that a repeated search moves on: after a match from 10
        // to 15, the next search starts at 15 and the previous one at 10.
        from.setPosition(Backwards ? from.selectionStart() : from.selectionEnd());
    }
    m_searchedOnce = true;
    QTextCursor found = findFrom(from, Backwards);
    // A match outside the limits is turned into a null cursor, so that it takes the same way as no
    // match at all.
    if (!found.isNull() && limitEnd >= 0 && (found.selectionStart() < limitStart || found.selectionEnd() > limitEnd))
        found = QTextCursor();
    if (found.isNull()) {
        QApplication::beep();
        ShowMessage(QStringLiteral("Text not found!"), MessageKind::Information);
        QTextCursor c = SynEdit1->textCursor();
        // Drops the selection and leaves the caret at the end of it that lies in the direction of
        // the search.
        const int at = Backwards ? c.selectionStart() : c.selectionEnd();
        c.setPosition(at);
        SynEdit1->setTextCursor(c);
        return false;
    }
    SynEdit1->setTextCursor(found);
    return true;
}

// Goes forward whatever direction the settings hold, and answers how many matches were replaced.
// Zero also stands for an empty search text, a read-only editor or a declined question about the
// scope.
int TFFSQLRun::DoReplace()
{
    TSqlSearchSettings& s = SqlSearchSettings();
    if (s.SearchText.isEmpty() || SynEdit1->isReadOnly() || !searchScopeReady())
        return 0;
    QTextCursor from = SynEdit1->textCursor();
    int limitEnd = -1;
    if (s.SelectionOnly && from.hasSelection()) {
        // An upper limit is enough, since a forward search from the selection's start finds
        // nothing before it.
        limitEnd = from.selectionEnd();
        from.setPosition(from.selectionStart());
    } else if (!s.FromCaret || !m_searchedOnce) {
        from.movePosition(QTextCursor::Start);
    }
    m_searchedOnce = true;
    int replaced = 0;
    bool anyFound = false;
    bool askEach = true;
    QTextCursor edit(SynEdit1->document());
    // One edit block joins the replacements into a single undo step. It has to be closed again, so
    // the loop is left by break and not by return.
    edit.beginEditBlock();
    for (;;) {
        QTextCursor found = findFrom(from, false);
        if (found.isNull() || (limitEnd >= 0 && found.selectionEnd() > limitEnd))
            break;
        // Kept apart from the count: when the user declines each match, the result is 0, but "Text
        // not found!" would be untrue.
        anyFound = true;
        // This comparison heeds case even when the search does not: with "ABC" as the replacement
        // for "abc", a match "abc" is still replaced and a match "ABC" is passed over.
        if (found.selectedText() == s.ReplaceText) {
            // Equal to its replacement: skipped without a question.
            from.setPosition(found.selectionEnd());
            continue;
        }
        ReplaceAnswer answer = ReplaceAnswer::Yes;
        if (askEach) {
            // Shows the user which match the question is about. After All, the editor's own cursor
            // is no longer moved.
            SynEdit1->setTextCursor(found);
            answer = m_replaceQuestion(found);
        }
        // Cancel ends the loop only; the replacements made so far stay in the text and in the
        // count.
        if (answer == ReplaceAnswer::Cancel)
            break;
        if (answer == ReplaceAnswer::No) {
            from.setPosition(found.selectionEnd());
            continue;
        }
        // All covers the present match as well and ends the questions for the later ones.
        if (answer == ReplaceAnswer::All)
            askEach = false;
        // Measured before the insertion, which removes the selection. The limit then moves with
        // the text: at 40, putting 5 characters in place of 3 makes it 42, and 1 in place of 3
        // makes it 38.
        const int before = found.selectionEnd() - found.selectionStart();
        found.insertText(s.ReplaceText);
        if (limitEnd >= 0)
            limitEnd += int(s.ReplaceText.size()) - before;
        // The cursor now stands behind the inserted text. Going on from there keeps a replacement
        // from being searched again, so replacing "a" with "aa" comes to an end.
        from.setPosition(found.position());
        ++replaced;
    }
    edit.endEditBlock();
    if (!anyFound) {
        QApplication::beep();
        ShowMessage(QStringLiteral("Text not found!"), MessageKind::Information);
    }
    return replaced;
}

} // namespace pv

#include "moc_FFSQLRun.cpp"
