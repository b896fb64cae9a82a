// The user's main tasks on the demo company, each done as the user does it:
// the program started and logged into by typing, the screens opened from
// the menus, values typed and chosen with the keyboard and the mouse, the
// buttons clicked and the questions answered. What the user sees or gets
// is checked against amounts stated here by hand. Both engines.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include "assets/cards/FFisaMF.h"
#include "cashbank/bank/FExtrasBanca.h"
#include "cashbank/bank/FExtrasBancaDialogs.h"
#include "cashbank/cash/FRegistruCasaNota.h"
#include "d112/file/D112Programs.h"
#include "d112/forms/FD1122501Velmora.h"
#include "framework/documents/BODoc.h"
#include "framework/documents/FStocOut.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/forms/FMasterEx.h"
#include "framework/forms/FShowQuery.h"
#include "framework/forms/FShowQueryCX.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/notes/FNotaContabila.h"
#include "ledger/reports/FRapoarteContabile.h"
#include "payments/documents/FIntroducere.h"
#include "payroll/hr/FAngajati.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/xml/SchemaValidator.h"
#include "reports/catalogue/FAlegereRaport.h"
#include "reports/catalogue/FRapoarteProc.h"
#include "reports/tools/FReportForm.h"
#include "sales/orders/BOComandaClient.h"
#include "sales/orders/FComandaClient.h"
#include "sales/orders/FComandaClientDialogs.h"
#include "shell/FBCommon.h"
#include "tests/cashbank/bank/StatementFiles.h"
#include "tests/d112/file/StandInValidator.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/UserInput.h"
#include "tests/user/UserAtTheScreens.h"

using namespace pv;

namespace {

// An amount read from the database, whatever the engine gives.
Money money(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return v.isNull() ? Money() : Money::parse(v.toString()).value_or(Money::fromDouble(v.toDouble()));
}

class UserTasksTest : public pv::test::UserAtTheScreens {
public:
    // Answers the stock picker that the lines' "Adauga" opens: the product
    // found by typing its name, the quantity typed, its "Adauga" clicked;
    // `added` tells that the picker came.
    void pickFromStockOnNextModal(const QString& product, const QString& quantity, bool& added)
    {
        onNextModal([product, quantity, &added](QDialog* d) {
            auto* picker = qobject_cast<TFFStocOut*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->show();
            test::TypeOver(picker->edProdus(), product);
            picker->edCant()->setFocus();
            QTest::keyClicks(picker->edCant(), quantity);
            QTest::mouseClick(picker->btnAdauga(), Qt::LeftButton);
            added = true;
            return int(QDialog::Rejected);
        });
    }
    // The row of `grid` whose column `title` shows `text`, as the user
    // reads it; -1 when none.
    static int rowShowing(wdg::DBGrid* grid, const QString& title, const QString& text)
    {
        const QAbstractItemModel* m = grid->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            if (m->headerData(c, Qt::Horizontal).toString() != title)
                continue;
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->index(r, c).data().toString() == text)
                    return r;
        }
        return -1;
    }
    // What the grid shows, for a failure's message: titles, then rows.
    static std::string shown(wdg::DBGrid* grid, int rows = 5)
    {
        const QAbstractItemModel* m = grid->model();
        QStringList out, line;
        for (int c = 0; c < m->columnCount(); ++c)
            line << m->headerData(c, Qt::Horizontal).toString();
        out << line.join(QLatin1Char('|'));
        for (int r = 0; r < std::min(rows, m->rowCount()); ++r) {
            line.clear();
            for (int c = 0; c < m->columnCount(); ++c)
                line << m->index(r, c).data().toString();
            out << line.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n')).toStdString();
    }
    // A click on the tab titled `caption` of the first tab widget of `form`
    // that has one.
    static bool clickTab(QWidget* form, const QString& caption)
    {
        for (QTabWidget* tabs : form->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).remove(QLatin1Char('&')) == caption && tabs->isTabVisible(i)) {
                    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
                    QCoreApplication::processEvents();
                    return tabs->currentIndex() == i;
                }
        ADD_FAILURE() << "no tab " << caption.toStdString();
        return false;
    }
    // A mouse click on the shown, enabled push button captioned `caption`.
    static bool clickButton(QWidget* form, const QString& caption)
    {
        // The states the form's update timer would have given by now.
        if (auto* business = qobject_cast<TFFBusinessForm*>(form))
            business->ActionList1Update();
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->text().remove(QLatin1Char('&')) == caption && b->isVisible() && b->isEnabled()) {
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
                return true;
            }
        QStringList buttons;
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (!b->text().isEmpty())
                buttons << b->text() + (b->isVisible() ? QString() : QStringLiteral("(hidden)"))
                               + (b->isEnabled() ? QString() : QStringLiteral("(disabled)"));
        ADD_FAILURE() << "no button " << caption.toStdString() << ": " << buttons.join(u'|').toStdString();
        return false;
    }
    // A click on the first cell of `row`.
    static void clickRow(wdg::DBGrid* grid, int row)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
    // Answers the file dialog the program opens while it lives by typing
    // `path` into its name box and pressing its button; a dialog that never
    // showed fails the test.
    class FileDialogAnswer {
    public:
        explicit FileDialogAnswer(const QString& path) : m_path(path)
        {
            m_timer.setInterval(50);
            QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
            m_timer.start();
        }
        ~FileDialogAnswer() { EXPECT_TRUE(m_answered) << "no file dialog for " << m_path.toStdString(); }
        FileDialogAnswer(const FileDialogAnswer&) = delete;
        FileDialogAnswer& operator=(const FileDialogAnswer&) = delete;

    private:
        void tick()
        {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || m_answered)
                return;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QPushButton* accept = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
            if (!accept && buttons)
                accept = buttons->button(QDialogButtonBox::Open);
            if (!name || !accept || ++m_ticks > 60) {
                ADD_FAILURE() << "the file dialog was not answered: " << (name ? name->text().toStdString() : "")
                              << (accept && accept->isEnabled() ? " (enabled)" : " (disabled)");
                m_answered = true;
                dialog->reject();
                return;
            }
            // Typed again while the dialog, reading its folder, puts its
            // own text there.
            if (name->text() != m_path) {
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(name, m_path);
                return;
            }
            // The completer's list, when it opened on what was typed, is
            // closed first.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                QTest::keyClick(popup, Qt::Key_Escape);
                return;
            }
            if (!accept->isEnabled()) {
                // The dialog, reading its folder, left its button as it was
                // before the text: the last letter typed again brings it up
                // to date.
                QTest::keyClick(name, Qt::Key_Backspace);
                QTest::keyClicks(name, m_path.right(1));
                return;
            }
            QTest::mouseClick(accept, Qt::LeftButton);
            m_answered = !dialog->isVisible();
        }

        QString m_path;
        QTimer m_timer;
        int m_ticks = 0;
        bool m_answered = false;
    };
};

// Declaratii 112 > the form of 2025: the demo's January declaration
// entered, checked ("Validare inregistrari (interna)", then by the
// authority's validator), and written for the validator to the file the
// user names in the save dialog; the file is valid against the authority's
// schema and declares January 2025.
TEST_P(UserTasksTest, TheD112OfAMonthCheckedAndWritten)
{
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    pv::test::StandInValidator validator; // the authority's program, installed
    d112::saveValidatorSettings(validator.settings());
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("D112_ianuarie"));
    asUser([&](TMainForm& main) {
        auto* f = openFromMenuBar<TFFD1122501Velmora>(main, "Declaratii 112", "D112 - 2025 (ianuarie)");
        ASSERT_NE(f, nullptr) << saidText();
        wdg::DBGrid* list = f->DBGrid1();
        const int row = rowShowing(list, QStringLiteral("Luna"), QStringLiteral("01"));
        ASSERT_GE(row, 0) << shown(list);
        clickRow(list, row);
        ASSERT_TRUE(test::ClickAction(f, "acMasterDetail"));
        ASSERT_TRUE(f->InDetailView);
        said.clear();
        ASSERT_TRUE(clickTab(f, QStringLiteral("Verificare si generare declaratie")));
        ASSERT_TRUE(clickButton(f, QStringLiteral("Validare inregistrari (interna)")));
        EXPECT_EQ(said, QStringList{QStringLiteral("Nu sunt erori")});
        said.clear();
        ASSERT_TRUE(clickButton(f, QStringLiteral("Validare folosind DUK Integrator")));
        EXPECT_TRUE(said.contains(QStringLiteral("Fisierul a fost validat fara erori."))) << saidText();
        QTest::mouseClick(f->rbDUK(), Qt::LeftButton);
        ASSERT_TRUE(f->rbDUK()->isChecked());
        said.clear();
        {
            FileDialogAnswer answer(file);
            ASSERT_TRUE(clickButton(f, QStringLiteral("Genereaza declaratie")));
        }
        EXPECT_TRUE(said.isEmpty()) << saidText();
    });
    QFile written(file + QStringLiteral(".xml"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << written.fileName().toStdString();
    const QByteArray xml = written.readAll();
    const auto errors = xml::SchemaValidator(QStringLiteral("d112-2025")).validate(xml);
    for (const auto& e : errors)
        ADD_FAILURE() << e.line << ": " << e.message.toStdString();
    EXPECT_TRUE(xml.contains("luna_r=\"1\"")) << xml.left(400).toStdString();
    EXPECT_TRUE(xml.contains("an_r=\"2025\""));
}

// "Balanta verificare" over a day, run ("Executa") and written to PDF
// ("PDF"); the debit and credit turnover of each account row read back.
struct Turnover {
    QString debit, credit;
};
class TrialBalance {
public:
    explicit TrialBalance(TFFRC_BalantaVerificare* f) : m_f(f) {}
    QMap<QString, Turnover> run(const QDate& day, const QString& pdf)
    {
        QTest::mouseClick(m_f->rbInterval, Qt::LeftButton);
        for (wdg::DBDateEdit* box : {m_f->edStartDate, m_f->edEndDate}) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, day.toString(QStringLiteral("dd/MM/yyyy")));
            QTest::keyClick(box, Qt::Key_Tab);
        }
        EXPECT_TRUE(UserTasksTest::clickButton(m_f, QStringLiteral("Executa")));
        {
            UserTasksTest::FileDialogAnswer answer(pdf);
            EXPECT_TRUE(UserTasksTest::clickButton(m_f, QStringLiteral("PDF")));
        }
        // An account row: its symbol, its name, then eight amounts (opening,
        // turnover, total sums, closing; debit and credit each).
        QMap<QString, Turnover> rows;
        static const QRegularExpression row(QStringLiteral(
            "^(\\d{3,4}(?:\\.\\d+)?)\\s{2,}.*?((?:\\s+-?\\d{1,3}(?: \\d{3})*\\.\\d{2}){8})\\s*$"));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
        for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const auto m = row.match(line);
            if (!m.hasMatch())
                continue;
            const QStringList amounts = m.captured(2).trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}|(?<=\\d{2})\\s(?=-?\\d{1,3}(?: \\d{3})*\\.)")));
            if (amounts.size() == 8)
                rows.insert(m.captured(1), {amounts[2], amounts[3]});
        }
        return rows;
    }

private:
    TFFRC_BalantaVerificare* m_f;
};

Money amount(const QString& shown) { return Money::parse(QString(shown).remove(QLatin1Char(' '))).value_or(Money()); }

// Dididavuzurav > "Note contabile": a new manual note, its type chosen, its
// date and number typed, one line 628 = 5311 of 150.00 lei whose accounts
// are typed into the account picker the first digit opens; saved, it is
// found with its entries. "Balanta verificare" over that day, run before
// and after, shows the day's turnover of 628 on the debit and of 5311 on
// the credit grown by 150.00.
TEST_P(UserTasksTest, AManualNoteSavedThenTheTrialBalanceRun)
{
    const QDate today = QDate::currentDate();
    QTemporaryDir out;
    QMap<QString, Turnover> before, after;
    asUser([&](TMainForm& main) {
        auto* balanceForm = openFromMenu<TFFRC_BalantaVerificare>(main, "Dididavuzurav", "Balanta verificare");
        ASSERT_NE(balanceForm, nullptr) << saidText();
        TrialBalance balance(balanceForm);
        said.clear();
        before = balance.run(today, out.filePath(QStringLiteral("inainte.pdf")));
        EXPECT_TRUE(said.isEmpty()) << saidText();

        auto* f = openFromMenu<TFFNotaContabila>(main, "Dididavuzurav", "Note contabile");
        ASSERT_NE(f, nullptr) << saidText();
        ASSERT_TRUE(test::ClickAction(f, "acNewMaster"));
        QTest::qWait(150); // the head's dates get their calendars
        ASSERT_TRUE(test::Pick(f, "cbTip", QStringLiteral("== NC_DIVERSE ==")));
        auto* day = test::Control<wdg::DBDateEdit>(f, "edtDataDate");
        ASSERT_NE(day, nullptr);
        day->setFocus();
        QTest::keyClicks(day, today.toString(QStringLiteral("dd/MM/yyyy")));
        QTest::keyClick(day, Qt::Key_Return);
        ASSERT_TRUE(test::Type(f, "edtDocumentNumber", QStringLiteral("NC-628")));
        ASSERT_TRUE(test::Type(f, "edtComment", QStringLiteral("Cheltuieli diverse")));

        // A line (Insert in the lines), its accounts through the picker a
        // digit opens, the amount typed.
        wdg::DBGrid* lines = f->DBGrid2();
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::keyClick(lines, Qt::Key_Insert);
        QCoreApplication::processEvents();
        const auto pickAccount = [&](const char* field, const QString& symbol) {
            const int column = lines->columns().indexOf(QString::fromLatin1(field));
            ASSERT_GE(column, 0);
            onNextModal([symbol](QDialog* d) {
                auto* picker = qobject_cast<TFFAlegereCont*>(d);
                if (!picker)
                    return int(QDialog::Rejected);
                picker->show();
                // The first digit is already in the symbol box.
                QTest::keyClicks(picker->Edit1, symbol.mid(1));
                QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
                return picker->result();
            });
            const QRect cell = lines->visualRect(lines->model()->index(lines->currentIndex().row(), column));
            QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::keyClicks(lines->viewport(), symbol.left(1));
            QCoreApplication::processEvents();
        };
        pickAccount("ContD", QStringLiteral("628"));
        pickAccount("ContC", QStringLiteral("5311"));
        EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u' ').toStdString();
        ASSERT_TRUE(test::TypeInCell(lines, lines->currentIndex().row(), "DebitValue", QStringLiteral("150.00")));
        said.clear();
        ASSERT_TRUE(test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.isEmpty()) << saidText();
        // The save acknowledged in the status bar.
        EXPECT_TRUE(main.statusPanel(5).startsWith(QStringLiteral("Salvat: ") + f->windowTitle()))
            << main.statusPanel(5).toStdString();

        // The trial balance again.
        ASSERT_TRUE(bringForward(main, balanceForm));
        after = balance.run(today, out.filePath(QStringLiteral("dupa.pdf")));
    });
    const auto entries = connection().select(QStringLiteral(
        "select D.Symbol, C.Symbol, L.DebitValue from _C_AccountingNote_All N "
        "inner join _C_AccountingNoteDetail L on L.IdAccountingNote = N.IdAccountingNote "
        "inner join _C_Account D on D.IdAccount = L.IdDebitAccount "
        "inner join _C_Account C on C.IdAccount = L.IdCreditAccount where N.DocumentNumber = 'NC-628'"));
    ASSERT_EQ(entries.rowCount(), 1);
    EXPECT_EQ(entries.rows[0][0].toString(), QStringLiteral("628"));
    EXPECT_EQ(entries.rows[0][1].toString(), QStringLiteral("5311"));
    EXPECT_EQ(money(entries.rows[0][2]), Money::fromInt(150));
    ASSERT_TRUE(after.contains(QStringLiteral("628")) && after.contains(QStringLiteral("5311")))
        << after.keys().join(u' ').toStdString();
    EXPECT_EQ(amount(after[QStringLiteral("628")].debit) - amount(before[QStringLiteral("628")].debit),
              Money::fromInt(150));
    EXPECT_EQ(amount(after[QStringLiteral("628")].credit), amount(before[QStringLiteral("628")].credit));
    EXPECT_EQ(amount(after[QStringLiteral("5311")].credit) - amount(before[QStringLiteral("5311")].credit),
              Money::fromInt(150));
    EXPECT_EQ(amount(after[QStringLiteral("5311")].debit), amount(before[QStringLiteral("5311")].debit));
}

// Altele > "Vizualizare stoc": the product's name and the sum of its
// quantity left, grouped by name, run ("Executa"); what the result window
// lists, by name.
QMap<QString, QString> stockView(UserTasksTest& t, TMainForm& main)
{
    QMap<QString, QString> shown;
    bool formShown = false;
    t.onNextModal([&](QDialog* d) {
        auto* f = qobject_cast<reports::TFFReportForm*>(d);
        if (!f)
            return int(QDialog::Rejected);
        formShown = true;
        f->show();
        const auto choose = [](QListWidget* list, const QString& text) {
            const auto items = list->findItems(text, Qt::MatchExactly);
            EXPECT_EQ(items.size(), 1) << text.toStdString();
            if (items.isEmpty())
                return;
            list->scrollToItem(items[0]);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
        };
        choose(f->bCamp, QStringLiteral("Denumire"));
        QTest::mouseClick(test::Control<QAbstractButton>(f, "btnAdaugaRaport"), Qt::LeftButton);
        test::Pick(f, "cbAgregare", QStringLiteral("Suma"));
        choose(f->bCamp, QStringLiteral("Cantitate"));
        QTest::mouseClick(test::Control<QAbstractButton>(f, "btnAdaugaRaport"), Qt::LeftButton);
        choose(f->bCamp, QStringLiteral("Denumire"));
        QTest::mouseClick(test::Control<QAbstractButton>(f, "btnAdaugaGrupare"), Qt::LeftButton);
        t.onNextModal([&](QDialog* r) {
            auto* result = qobject_cast<TFFShowQueryCX*>(r);
            if (!result)
                return int(QDialog::Rejected);
            result->show();
            const QAbstractItemModel* m = result->cxGrid1->model();
            for (int row = 0; row < m->rowCount(); ++row)
                shown.insert(m->index(row, 0).data().toString(), m->index(row, 1).data().toString());
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(test::Control<QAbstractButton>(f, "btnExecuta"), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    t.openFromMenu(main, "Altele", "Vizualizare stoc");
    EXPECT_TRUE(formShown);
    return shown;
}

wdg::DBLookupCombo* lookupOf(QWidget* form, const QString& field)
{
    for (auto* combo : form->findChildren<wdg::DBLookupCombo*>())
        if (combo->dataField() == field && combo->isVisibleTo(form))
            return combo;
    QStringList fields;
    for (auto* combo : form->findChildren<wdg::DBLookupCombo*>())
        fields << combo->dataField() + (combo->isVisibleTo(form) ? QString() : QStringLiteral("(hidden)"));
    ADD_FAILURE() << "no box of " << field.toStdString() << ": " << fields.join(u' ').toStdString();
    return nullptr;
}

// Opens the drop-down and clicks the item that starts with `text`.
bool pickIn(QComboBox* box, const QString& text)
{
    if (!box)
        return false;
    box->showPopup();
    const int row = box->findText(text, Qt::MatchStartsWith);
    QStringList items;
    for (int i = 0; i < box->count() && i < 30; ++i)
        items << box->itemText(i);
    EXPECT_GE(row, 0) << "no " << text.toStdString() << " in " << items.join(u'|').toStdString();
    if (row < 0) {
        box->hidePopup();
        return false;
    }
    QAbstractItemView* list = box->view();
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    QCoreApplication::processEvents();
    return box->currentIndex() == row;
}

// Transferuri interne > "Bon consum": a new voucher dated today from
// "Gestiune materiale", 5 reams of copier paper added through the stock
// picker, confirmed and saved. "Vizualizare stoc", run before and after,
// shows the paper 5 less.
TEST_P(UserTasksTest, AConsumptionVoucherAndTheStockView)
{
    QMap<QString, QString> before, after;
    const QString paper = QStringLiteral("Hartie copiator A4");
    asUser([&](TMainForm& main) {
        before = stockView(*this, main);
        ASSERT_TRUE(before.contains(paper)) << QStringList(before.keys()).join(u'|').toStdString();

        auto* f = openFromMenu<TFFDoc>(main, "Transferuri interne", "Bon consum");
        ASSERT_NE(f, nullptr) << saidText();
        ASSERT_TRUE(test::ClickAction(f, "acNewMaster")) << saidText();
        ASSERT_TRUE(test::Type(f, "edDataDocument", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
        // The cost centre the consumption goes to.
        wdg::DBLookupCombo* centre = lookupOf(f, QStringLiteral("CentruCost1"));
        ASSERT_TRUE(pickIn(centre, QStringLiteral("Administrativ")));
        bool added = false;
        pickFromStockOnNextModal(QStringLiteral("Hartie"), QStringLiteral("5"), added);
        ASSERT_TRUE(test::ClickAction(f, "acAddDetail")) << saidText();
        ASSERT_TRUE(added);
        EXPECT_TRUE(said.isEmpty()) << saidText();
        EXPECT_EQ(f->DBGrid2()->model()->rowCount(), 1);
        // On its box, left of its caption.
        QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton, {}, QPoint(8, f->chkConfirmat()->height() / 2));
        ASSERT_TRUE(f->chkConfirmat()->isChecked());
        ASSERT_TRUE(test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.isEmpty()) << saidText();
        after = stockView(*this, main);
    });
    EXPECT_EQ(after.value(paper).toDouble(), before.value(paper).toDouble() - 5) << before.value(paper).toStdString();
    // The other products are as they were.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (it.key() != paper)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
}

// Salarii > "Salariati": an employee of the list chosen with the mouse,
// "Vezi Detalii", his father's name typed and saved; "Adauga nou", a new
// employee's name and personal code typed and saved; back to the list
// ("Vezi Lista"), both are found as typed.
TEST_P(UserTasksTest, AnEmployeeEditedAndAdded)
{
    asUser([&](TMainForm& main) {
        auto* f = openFromMenu<TFFAngajati>(main, "Salarii", "Salariati");
        ASSERT_NE(f, nullptr) << saidText();
        QCoreApplication::processEvents();
        wdg::DBGrid* list = f->DBGrid1();
        ASSERT_GT(list->model()->rowCount(), 0) << shown(list);
        const QString title = list->model()->headerData(0, Qt::Horizontal).toString();
        const QString first = list->model()->index(0, 0).data().toString();
        clickRow(list, 0);
        ASSERT_TRUE(test::ClickAction(f, "acMasterDetail"));
        ASSERT_TRUE(f->InRecordView);
        ASSERT_TRUE(test::Type(f, "edtNumeTata", QStringLiteral("Gheorghe")));
        said.clear();
        ASSERT_TRUE(test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.isEmpty()) << saidText();

        ASSERT_TRUE(test::ClickAction(f, "acNewFromDetail"));
        ASSERT_TRUE(test::Type(f, "edtNumeFamilie", QStringLiteral("Ionescu")));
        ASSERT_TRUE(test::Type(f, "edtPrenume", QStringLiteral("Maria")));
        ASSERT_TRUE(test::Type(f, "edtCNP", QStringLiteral("2900315120019")));
        ASSERT_TRUE(test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.isEmpty()) << saidText();
        ASSERT_TRUE(test::ClickAction(f, "acMasterDetail"));
        EXPECT_FALSE(f->InRecordView);
        EXPECT_GE(rowShowing(list, title, first), 0) << shown(list, 20);
        EXPECT_GE(rowShowing(list, title, QStringLiteral("Ionescu")), 0) << shown(list, 20);
    });
    EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from _HR_Angajat where NumeTata = 'Gheorghe'")).toInt(), 1);
    // The new employee with what the code says: a woman born on 15/03/1990.
    const auto added = connection().select(QStringLiteral(
        "select P.Prenume, P.Sex, P.DataNasterii from _HR_Angajat A inner join _Persoana P on P.IdPersoana = A.IdPersoana "
        "where P.NumeFamilie = 'Ionescu' and P.CNP = '2900315120019'"));
    ASSERT_EQ(added.rowCount(), 1);
    EXPECT_EQ(added.rows[0][0].toString(), QStringLiteral("Maria"));
    EXPECT_EQ(added.rows[0][1].toString(), QStringLiteral("F"));
    EXPECT_EQ(added.rows[0][2].toDateTime().date(), QDate(1990, 3, 15));
}

// Mijloace fixe > "Fisa mijloace fixe": the demo's copier (inventory
// number 2001) chosen in the list, its card entered and printed
// ("Tipareste"); the print shows the card with its accounts and its value.
// Then "Rapoarte", the category "Mijloace fixe", "Registrul mijloacelor
// fixe" run ("Executa"): the copier's row with its entry value.
TEST_P(UserTasksTest, AnAssetCardPrintedAndAReportRun)
{
    QStringList registerRow;
    asUser([&](TMainForm& main) {
        test::PrintCapture printed(*FBCommon(), QStringLiteral(PV_APP_REPORTS));
        auto* f = openFromMenu<TFFFisaMF>(main, "Mijloace fixe", "Fisa mijloace fixe");
        ASSERT_NE(f, nullptr) << saidText();
        QCoreApplication::processEvents();
        wdg::DBGrid* list = f->DBGrid1();
        int row = -1;
        for (int c = 0; c < list->model()->columnCount() && row < 0; ++c)
            row = rowShowing(list, list->model()->headerData(c, Qt::Horizontal).toString(), QStringLiteral("2001"));
        ASSERT_GE(row, 0) << shown(list);
        clickRow(list, row);
        ASSERT_TRUE(test::ClickAction(f, "acMasterDetail"));
        said.clear();
        ASSERT_TRUE(test::ClickAction(f, "acTipareste"));
        EXPECT_TRUE(said.isEmpty()) << saidText();
        ASSERT_EQ(printed.texts.size(), 1);
        // The PDF's fonts join "fi" into one glyph.
        printed.texts[0].replace(QChar(0xFB01), QStringLiteral("fi"));
        for (const char* text : {"Fisa mijlocului fix", "Copiator birou", "2001", "214", "2814", "12 000.00"})
            EXPECT_TRUE(printed.texts[0].contains(QString::fromLatin1(text))) << text << "\n"
                                                                               << printed.texts[0].toStdString();

        auto* chooser = openFromMenuBar<TFFAlegereRaport>(main, "Rapoarte", nullptr);
        ASSERT_NE(chooser, nullptr) << saidText();
        auto* categories = chooser->findChild<QListWidget*>(QStringLiteral("grdCategorii"));
        ASSERT_NE(categories, nullptr);
        const auto category = categories->findItems(QStringLiteral("Mijloace fixe"), Qt::MatchExactly);
        ASSERT_EQ(category.size(), 1);
        QTest::mouseClick(categories->viewport(), Qt::LeftButton, {}, categories->visualItemRect(category[0]).center());
        auto* reports = chooser->findChild<QTableWidget*>(QStringLiteral("grdRapoarte"));
        ASSERT_NE(reports, nullptr);
        QTableWidgetItem* report = nullptr;
        for (int r = 0; r < reports->rowCount(); ++r)
            if (reports->item(r, 0)->text() == QLatin1String("Registrul mijloacelor fixe"))
                report = reports->item(r, 0);
        ASSERT_NE(report, nullptr);
        QTest::mouseClick(reports->viewport(), Qt::LeftButton, {}, reports->visualItemRect(report).center());
        QTest::mouseClick(test::Control<QAbstractButton>(chooser, "btnExecuta"), Qt::LeftButton);
        TFFRapoarteProc* form = chooser->LastReportForm();
        ASSERT_NE(form, nullptr) << saidText();
        QTest::mouseClick(test::Control<QAbstractButton>(form, "btnExecuta"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!form->IsRunning(), 60000);
        const QAbstractItemModel* m = form->Grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == QLatin1String("2001"))
                for (int c = 0; c < m->columnCount(); ++c)
                    if (!form->Grid()->isColumnHidden(c))
                        registerRow << m->index(r, c).data().toString();
    });
    EXPECT_TRUE(said.isEmpty()) << saidText();
    ASSERT_FALSE(registerRow.isEmpty());
    EXPECT_EQ(registerRow.value(1), QStringLiteral("Copiator birou"));
    EXPECT_TRUE(registerRow.contains(QStringLiteral("12 000.00"))) << registerRow.join(u'|').toStdString();
}

// Vanzari > "Comanda client": a new order for the client of the demo's
// orders (the one with a contract), 2 units of the first product the stock
// window offers (any product typed as "%", the quantity typed, "Adauga"),
// saved: the order holds its line and 2 units of the stock.
TEST_P(UserTasksTest, AClientOrder)
{
    int order = 0;
    const QString client = connection()
                               .scalar(QStringLiteral("select F.Nume from _Firma F where F.IdFirma = (select min(IdPartener) "
                                                      "from _Document where IdTipTran = 352)"))
                               .toString();
    asUser([&](TMainForm& main) {
        auto* f = openFromMenu<TFFComandaClient>(main, "Vanzari", "Comanda client", "acComandaClient");
        ASSERT_NE(f, nullptr) << saidText();
        ASSERT_TRUE(test::ClickAction(f, "acNewMaster")) << saidText();
        ASSERT_TRUE(pickIn(lookupOf(f, QStringLiteral("IdPartener")), client));
        bool added = false;
        onNextModal([&](QDialog* d) {
            auto* stock = qobject_cast<TFFComandaClientStock*>(d);
            if (!stock)
                return int(QDialog::Rejected);
            stock->show();
            test::TypeOver(stock->edProdus(), QStringLiteral("%"));
            test::TypeOver(stock->edCantComanda(), QStringLiteral("2"));
            QTest::mouseClick(stock->btnAdauga(), Qt::LeftButton);
            added = true;
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(test::ClickAction(f, "acAddDetail")) << saidText();
        ASSERT_TRUE(added) << unanswered.join(u' ').toStdString() << saidText();
        EXPECT_EQ(f->DBGrid2()->model()->rowCount(), 1);
        said.clear();
        ASSERT_TRUE(test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.isEmpty()) << saidText();
        order = f->Order()->CurrentIdDocument();
    });
    const auto lines = connection().select(QStringLiteral(
        "select P.Nume, ED.Cant, (select sum(R.Cant) from _ELEMSTOCREZERVAT R where R.IDELEMDocument = ED.IdElemDocument "
        "and R.SessionId is null) from _ElemDocument ED inner join _Produs P on P.IdProdus = ED.IdProdus "
        "where ED.IdDocument = %1").arg(order));
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(money(lines.rows[0][1]), Money::fromInt(2));
    EXPECT_EQ(money(lines.rows[0][2]), Money::fromInt(2));
}

// Dididavuzurav > "Factura client": a new invoice dated today, the client
// chosen through "..." (his name typed in the picker, "Adauga"), 3 reams
// of copier paper added from the stock window, the price 20.00 typed in
// the line, confirmed and saved: 60.00 + VAT 21 % 12.60 = 72.60, the
// stock 3 reams less. Then the bank: "Extras cont", a new statement of the
// company's account from today, "Fisier banca" reads the bank's file with
// the client's payment of 72.60; in the rows' window the row is ticked,
// the client chosen, the payment allocated to the invoice ("Adauga", the
// amount typed, Enter) and the file processed: one confirmed bank
// collection of 72.60 pays the invoice whole.
TEST_P(UserTasksTest, AClientInvoiceFromStockCollectedThroughTheBankStatement)
{
    QTemporaryDir files;
    const QString statementFile = files.filePath(QStringLiteral("extras.sta"));
    {
        QFile f(statementFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QString day = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        f.write(test::statementMessage(test::demoOwnAccount(), day, Money(),
                                       {{day, QStringLiteral("C"), QStringLiteral("72,60"), QStringLiteral("NTRF"),
                                         QStringLiteral("OP 72"), QStringLiteral("?20Plata factura")}}));
    }
    QStringList bankSaid;
    const QString paperLeft = QStringLiteral(
        "select sum(ES.CantUV) from _ElemStoc ES inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu "
        "and ET.IdElemTran = ES.IdElemTran inner join _Produs P on P.IdProdus = ET.IdProdus where P.CodProdus = 'DEMO-HA4'");
    const Money before = money(connection().scalar(paperLeft));
    int invoice = 0;
    QStringList asked;
    asUser([&](TMainForm& main) {
        auto* f = openFromMenu<TFFDoc>(main, "Dididavuzurav", "Factura client");
        ASSERT_NE(f, nullptr) << saidText();
        ASSERT_TRUE(test::ClickAction(f, "acNewMaster")) << saidText();
        ASSERT_TRUE(test::Type(f, "edDataDocument", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
        bool offered = false;
        onNextModal([&](QDialog* d) {
            auto* picker = qobject_cast<TFFLookupForm*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            offered = true;
            picker->show();
            picker->edFiltrare1->setFocus();
            QTest::keyClicks(picker->edFiltrare1, QStringLiteral("Farmacia Centrala"));
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            return picker->result();
        });
        auto* chooseClient = test::Control<QAbstractButton>(f, "btnAlegeClient");
        ASSERT_NE(chooseClient, nullptr);
        QTest::mouseClick(chooseClient, Qt::LeftButton);
        ASSERT_TRUE(offered) << unanswered.join(u' ').toStdString();
        bool added = false;
        pickFromStockOnNextModal(QStringLiteral("Hartie"), QStringLiteral("3"), added);
        ASSERT_TRUE(test::ClickAction(f, "acAddDetail")) << saidText();
        ASSERT_TRUE(added) << unanswered.join(u' ').toStdString() << saidText();
        ASSERT_EQ(f->DBGrid2()->model()->rowCount(), 1);
        ASSERT_TRUE(test::TypeInCell(f->DBGrid2(), 0, "PretDoc", QStringLiteral("20.00")));
        QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton, {}, QPoint(8, f->chkConfirmat()->height() / 2));
        ASSERT_TRUE(f->chkConfirmat()->isChecked());
        said.clear();
        ASSERT_TRUE(test::ClickAction(f, "acSalveaza"));
        asked = said;
        invoice = f->BODoc()->CurrentIdDocument();

        // The bank statement.
        auto* bank = openFromMenu<TFFExtrasBanca>(main, "Dididavuzurav", "Extras cont");
        ASSERT_NE(bank, nullptr) << saidText();
        ASSERT_TRUE(test::ClickAction(bank, "acNewMaster")) << saidText();
        ASSERT_TRUE(test::Pick(bank, "cbCont", test::demoOwnAccount()));
        auto* start = test::Control<wdg::DBDateEdit>(bank, "edDataInitial");
        ASSERT_NE(start, nullptr);
        start->setFocus();
        QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(start, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QTest::keyClick(start, Qt::Key_Return);
        ASSERT_TRUE(test::Type(bank, "edNumar", QStringLiteral("72")));
        said.clear();
        ASSERT_TRUE(test::ClickAction(bank, "acSalveaza"));
        bool rowsShown = false, allocationShown = false;
        onNextModal([&](QDialog* d) {
            auto* rows = qobject_cast<TFFExtrasConfirmareFisier*>(d);
            if (!rows)
                return int(QDialog::Rejected);
            rowsShown = true;
            rows->show();
            auto* filter = rows->findChild<QLineEdit*>(QStringLiteral("edFiltruPartener"));
            filter->setFocus();
            QTest::keyClicks(filter, QStringLiteral("Farmacia Centrala"));
            test::Pick(rows, "cbPartener", QStringLiteral("Farmacia Centrala Timisoara"));
            auto* tick = test::Control<QAbstractButton>(rows, "chkSelectat");
            if (tick && !tick->isChecked())
                QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(8, tick->height() / 2));
            onNextModal([&](QDialog* a) {
                auto* allocation = qobject_cast<TFFIntroducere*>(a);
                if (!allocation)
                    return int(QDialog::Rejected);
                allocationShown = true;
                allocation->show();
                wdg::DBGrid* open = allocation->gridFacturi();
                EXPECT_EQ(open->model()->rowCount(), 1) << shown(open);
                clickRow(open, 0);
                test::TypeOver(allocation->edValoare(), QStringLiteral("72.60"));
                QTest::mouseClick(test::Control<QAbstractButton>(allocation, "btnInchide"), Qt::LeftButton);
                return allocation->result();
            });
            QTest::mouseClick(test::Control<QAbstractButton>(rows, "btnAdaugaFacturi"), Qt::LeftButton);
            QTest::mouseClick(test::Control<QAbstractButton>(rows, "btnPrelucreaza"), Qt::LeftButton);
            return rows->result();
        });
        said.clear();
        {
            FileDialogAnswer answer(statementFile);
            ASSERT_TRUE(clickButton(bank, QStringLiteral("Fisier banca")));
        }
        EXPECT_TRUE(rowsShown && allocationShown) << unanswered.join(u' ').toStdString();
        bankSaid = said;
    });
    EXPECT_TRUE(bankSaid.contains(QStringLiteral("Doriti sa prelucrati fisierul de la banca?")))
        << bankSaid.join(u'\n').toStdString();
    const auto collection = connection().select(QStringLiteral(
        "select D.IsConfirmat, D.ValDocument, F.Nume from _ExtrasOnline E inner join _DocumentFinanciar D "
        "on D.IdDocumentFinanciar = E.IdDocumentFinanciar inner join _Firma F on F.IdFirma = D.IdPartener "
        "where E.Referinta = 'OP 72' and E.Prelucrat = 1"));
    ASSERT_EQ(collection.rowCount(), 1);
    EXPECT_EQ(collection.rows[0][0].toInt(), 1);
    EXPECT_EQ(money(collection.rows[0][1]), *Money::parse(QStringLiteral("72.60")));
    EXPECT_EQ(collection.rows[0][2].toString(), QStringLiteral("Farmacia Centrala Timisoara SRL"));
    EXPECT_EQ(money(connection().scalar(QStringLiteral(
                  "select F.ValDePlata - V.Alocate from _Factura F inner join _vwFacturaRestDePlataTotal V "
                  "on V.IdSpatiu = F.IdSpatiu and V.IdDocument = F.IdDocument where F.IdDocument = %1").arg(invoice))),
              Money());
    // The one question, answered "Da": the line goes without a cost centre.
    ASSERT_EQ(asked.size(), 1) << asked.join(u'\n').toStdString();
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Nu ati introdus un centru de cost pentru: Hartie copiator A4")));
    // Read as one sentence and its question: no stray breaks or spaces.
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral(".\nDoriti sa salvati?"))) << asked[0].toStdString();
    EXPECT_FALSE(asked[0].contains(QLatin1Char('\r')) || asked[0].contains(QStringLiteral("  ")));
    const auto totals = connection().select(QStringLiteral(
        "select F.BazaImpozitare, F.ValTVA, F.ValDePlata, D.IsConfirmat from _Factura F inner join _Document D "
        "on D.IdSpatiu = F.IdSpatiu and D.IdDocument = F.IdDocument where F.IdDocument = %1").arg(invoice));
    ASSERT_EQ(totals.rowCount(), 1);
    EXPECT_EQ(money(totals.rows[0][0]), *Money::parse(QStringLiteral("60.00")));
    EXPECT_EQ(money(totals.rows[0][1]), *Money::parse(QStringLiteral("12.60")));
    EXPECT_EQ(money(totals.rows[0][2]), *Money::parse(QStringLiteral("72.60")));
    EXPECT_EQ(totals.rows[0][3].toInt(), 1);
    EXPECT_EQ(money(connection().scalar(paperLeft)), before - Money::fromInt(3));
}

// Salarii > "Pontaj": the demo's open month chosen in the window that asks
// for it, "Vezi Detalii", "Toti angajatii" (the question answered "Da")
// makes the timesheet of the four employees; "Lichidare": the month chosen
// in the list, "Vezi Detalii", "Toti angajatii" settles it. Elena Stan
// earns the minimum wage, 4 050 lei, a whole month: 300 lei of it bear no
// contributions nor tax, so CAS 25 % of 3 750 = 937.50 -> 938, CASS 10 % =
// 375, her personal deduction 20 % of the minimum wage = 810, the tax 10 %
// of (3 750 - 938 - 375 - 810) = 162.70 -> 163; net 4 050 - 938 - 375 - 163
// = 2 574.
TEST_P(UserTasksTest, ASalaryMonthWithTimesheetAndSettlement)
{
    QMap<QString, QString> stan;
    int timesheetRows = 0;
    QStringList asked;
    asUser([&](TMainForm& main) {
        onNextModal([](QDialog* d) {
            auto* picker = qobject_cast<TFFLookupForm*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->show();
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            return picker->result();
        });
        auto* timesheet = openFromMenu<TFFMasterDetail>(main, "Salarii", "Pontaj");
        ASSERT_NE(timesheet, nullptr) << saidText();
        QTest::qWait(50); // the month is asked for once the window shows
        EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u' ').toStdString();
        ASSERT_TRUE(test::ClickAction(timesheet, "acMasterDetail"));
        said.clear();
        ASSERT_TRUE(clickButton(timesheet, QStringLiteral("Toti angajatii")));
        asked << said;
        timesheetRows = timesheet->DBGrid1()->model()->rowCount();

        auto* settlement = openFromMenu<TFFMasterDetail>(main, "Salarii", "Lichidare");
        ASSERT_NE(settlement, nullptr) << saidText();
        QCoreApplication::processEvents();
        const int month = rowShowing(settlement->DBGrid1(), QStringLiteral("Luna"),
                                     QString::number(QDate::currentDate().month()));
        ASSERT_GE(month, 0) << shown(settlement->DBGrid1());
        clickRow(settlement->DBGrid1(), month);
        ASSERT_TRUE(test::ClickAction(settlement, "acMasterDetail"));
        said.clear();
        ASSERT_TRUE(clickButton(settlement, QStringLiteral("Toti angajatii")));
        asked << said;
        wdg::DBGrid* rows = settlement->DBGrid2();
        const int row = rowShowing(rows, QStringLiteral("Angajat"), QStringLiteral("Stan Elena"));
        ASSERT_GE(row, 0) << shown(rows);
        for (int c = 0; c < rows->model()->columnCount(); ++c)
            stan.insert(rows->model()->headerData(c, Qt::Horizontal).toString(), rows->model()->index(row, c).data().toString());
    });
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Doriti readucerea pontajului pentru toate persoanele?"),
                                  QStringLiteral("Doriti readucerea lichidarii pentru toate persoanele?")}));
    EXPECT_EQ(timesheetRows, 4);
    EXPECT_EQ(stan.value(QStringLiteral("Venit brut")), QStringLiteral("4 050.00"));
    EXPECT_EQ(stan.value(QStringLiteral("CAS")), QStringLiteral("938.00"));
    EXPECT_EQ(stan.value(QStringLiteral("CASS")), QStringLiteral("375.00"));
    EXPECT_EQ(stan.value(QStringLiteral("Impozit")), QStringLiteral("163.00"));
    EXPECT_EQ(stan.value(QStringLiteral("Salariu net")), QStringLiteral("2 574.00"));
    EXPECT_EQ(stan.value(QStringLiteral("Rest de plata")), QStringLiteral("2 574.00"));
}

// Dididavuzurav > "Factura furnizor intern": a supplier's invoice of 10
// reams of copier paper at 18.50, picked by name in the article picker,
// its line left out of the stock ("NU intra in stoc" ticked: the goods come
// with a receipt), its value typed as written on it (185.00 + VAT 21 %
// 38.85 = 223.85), confirmed and saved. Achizitii > "NIR": a new receipt
// for the supplier, the invoice's line chosen with "Adauga", confirmed and
// saved: the paper is 10 reams more in stock.
TEST_P(UserTasksTest, ASupplierInvoiceWithItsReceipt)
{
    const QString paperLeft = QStringLiteral(
        "select sum(ES.CantUV) from _ElemStoc ES inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu "
        "and ET.IdElemTran = ES.IdElemTran inner join _Produs P on P.IdProdus = ET.IdProdus where P.CodProdus = 'DEMO-HA4'");
    const Money before = money(connection().scalar(paperLeft));
    const QString supplier = connection()
                                 .scalar(QStringLiteral("select Nume from _Firma where IdFirma = (select min(IdFirma) from _Firma "
                                                        "where IsFurnizor = 1 and IsActiv = 1 and CodFiscal like 'RO%' and exists "
                                                        "(select 1 from _PunctLucru P where P.IdFirma = _Firma.IdFirma))"))
                                 .toString();
    Money afterInvoice;
    int receipt = 0;
    asUser([&](TMainForm& main) {
        auto* f = openFromMenu<TFFDoc>(main, "Dididavuzurav", "Factura furnizor intern");
        ASSERT_NE(f, nullptr) << saidText();
        ASSERT_TRUE(test::ClickAction(f, "acNewMaster")) << saidText();
        ASSERT_TRUE(test::Type(f, "edDataDocument", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
        ASSERT_TRUE(test::Pick(f, "lcbFurnizor", supplier));
        ASSERT_TRUE(test::Type(f, "edNumarDocument", QStringLiteral("FF-77")));
        bool picked = false;
        onNextModal([&](QDialog* d) {
            auto* picker = qobject_cast<TFFFacturaIntrareAlteProdus*>(d);
            if (!picker)
                return NotMine;
            picked = true;
            picker->show();
            QTest::keyClicks(picker->NameBox(), QStringLiteral("Hartie copiator"));
            QTest::keyClick(picker->NameBox(), Qt::Key_F12);
            return picker->result();
        });
        ASSERT_TRUE(test::ClickAction(f, "acAddDetail")) << saidText();
        ASSERT_TRUE(picked) << unanswered.join(u' ').toStdString();
        wdg::DBGrid* lines = f->DBGrid2();
        ASSERT_EQ(lines->model()->rowCount(), 1) << saidText();
        ASSERT_TRUE(test::TypeInCell(lines, 0, "CantDoc", QStringLiteral("10")));
        ASSERT_TRUE(test::TypeInCell(lines, 0, "PretDoc", QStringLiteral("18.50")));
        // The tick of "NU intra in stoc": a click on its cell, Space.
        const int column = lines->columns().indexOf(QStringLiteral("IsNotStock"));
        ASSERT_GE(column, 0);
        lines->commitEditor();
        const QRect cell = lines->visualRect(lines->model()->index(0, column));
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, cell.center());
        if (f->BODoc()->Detail()->fieldByName(QStringLiteral("IsNotStock"))->asInteger() != 1)
            QTest::keyClick(lines->viewport(), Qt::Key_Space);
        EXPECT_EQ(f->BODoc()->Detail()->fieldByName(QStringLiteral("IsNotStock"))->asInteger(), 1);
        ASSERT_TRUE(test::Type(f, "edValDocument", QStringLiteral("223.85")));
        QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton, {}, QPoint(8, f->chkConfirmat()->height() / 2));
        said.clear();
        ASSERT_TRUE(test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.isEmpty() || said.first().startsWith(QStringLiteral("Nu ati introdus un centru de cost")))
            << saidText();
        afterInvoice = money(connection().scalar(paperLeft));

        auto* nir = openFromMenu<TFFDoc>(main, "Achizitii", "NIR");
        ASSERT_NE(nir, nullptr) << saidText();
        ASSERT_TRUE(test::ClickAction(nir, "acNewMaster")) << saidText();
        ASSERT_TRUE(test::Type(nir, "edDataDocument", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
        ASSERT_TRUE(pickIn(lookupOf(nir, QStringLiteral("Furnizor")), supplier));
        bool offered = false;
        onNextModal([&](QDialog* d) {
            auto* list = qobject_cast<TFFLookupForm*>(d);
            if (!list)
                return NotMine;
            list->show();
            const int row = rowShowing(list->cxGrid1, QStringLiteral("Produs"), QStringLiteral("Hartie copiator A4"));
            EXPECT_GE(row, 0) << shown(list->cxGrid1);
            if (row < 0)
                return int(QDialog::Rejected);
            offered = true;
            clickRow(list->cxGrid1, row);
            QTest::mouseClick(list->btnAdauga, Qt::LeftButton);
            return list->result();
        });
        ASSERT_TRUE(test::ClickAction(nir, "acAddDetail")) << saidText();
        ASSERT_TRUE(offered) << unanswered.join(u' ').toStdString();
        QTest::mouseClick(nir->chkConfirmat(), Qt::LeftButton, {}, QPoint(8, nir->chkConfirmat()->height() / 2));
        said.clear();
        ASSERT_TRUE(test::ClickAction(nir, "acSalveaza"));
        EXPECT_TRUE(said.isEmpty() || said.first().startsWith(QStringLiteral("Nu ati introdus un centru de cost")))
            << saidText();
        receipt = nir->BODoc()->CurrentIdDocument();
    });
    // The invoice alone brought nothing in; the receipt brought the 10 reams.
    EXPECT_EQ(afterInvoice, before);
    EXPECT_EQ(money(connection().scalar(paperLeft)), before + Money::fromInt(10));
    const auto invoice = connection().select(QStringLiteral(
        "select F.BazaImpozitare, F.ValTVA, F.ValDePlata, D.IsConfirmat from _Factura F inner join _Document D "
        "on D.IdSpatiu = F.IdSpatiu and D.IdDocument = F.IdDocument where D.NumarDocument = 'FF-77'"));
    ASSERT_EQ(invoice.rowCount(), 1);
    EXPECT_EQ(money(invoice.rows[0][0]), *Money::parse(QStringLiteral("185.00")));
    EXPECT_EQ(money(invoice.rows[0][1]), *Money::parse(QStringLiteral("38.85")));
    EXPECT_EQ(money(invoice.rows[0][2]), *Money::parse(QStringLiteral("223.85")));
    EXPECT_EQ(invoice.rows[0][3].toInt(), 1);
    EXPECT_EQ(connection().scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(receipt)).toInt(), 1);
}

// Dididavuzurav > "Registru de casa": the demo's desk ("Casa sediu", 5311)
// chosen in the list, the book's end typed (today), "Tipareste registrii
// de casa": the printed book covers the days from the desk's first register
// to today and lists what 5311 holds; the register's receipt CH-101 and
// payment DP-55, posted nowhere, are not in it (the book's balance against
// the trial balance: tests/cashbank/cash/CashScreenTest.cpp).
TEST_P(UserTasksTest, TheCashBookPrinted)
{
    QStringList texts;
    asUser([&](TMainForm& main) {
        test::PrintCapture printed(*FBCommon(), QStringLiteral(PV_APP_REPORTS));
        auto* f = openFromMenu<TFFRegistruCasaNota>(main, "Dididavuzurav", "Registru de casa");
        ASSERT_NE(f, nullptr) << saidText();
        QCoreApplication::processEvents();
        wdg::DBGrid* list = f->DBGrid1();
        int row = -1;
        for (int c = 0; c < list->model()->columnCount() && row < 0; ++c)
            row = rowShowing(list, list->model()->headerData(c, Qt::Horizontal).toString(), QStringLiteral("Casa sediu"));
        ASSERT_GE(row, 0) << shown(list);
        clickRow(list, row);
        f->edDataRegistru->setFocus();
        QTest::keyClick(f->edDataRegistru, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f->edDataRegistru, QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
        QTest::keyClick(f->edDataRegistru, Qt::Key_Tab);
        EXPECT_EQ(f->edDataRegistru->date(), QDate::currentDate());
        said.clear();
        ASSERT_TRUE(clickButton(f, QStringLiteral("Tipareste registrii de casa")));
        EXPECT_TRUE(said.isEmpty()) << saidText();
        texts = printed.texts;
    });
    ASSERT_EQ(texts.size(), 1);
    const QString& book = texts[0];
    const QString period = QStringLiteral("Perioada 15/03/2024 - ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (const QString& shown : {QStringLiteral("Registru de casă"), period, QStringLiteral("Casa: Casa sediu Cont: 5311"),
                                 QStringLiteral("Sold inițial:"), QStringLiteral("Sold final")})
        EXPECT_TRUE(book.contains(shown)) << shown.toStdString() << "\n" << book.toStdString();
    for (const char* absent : {"CH-101", "DP-55"})
        EXPECT_FALSE(book.contains(QString::fromLatin1(absent))) << absent << "\n" << book.toStdString();
}

PV_INSTANTIATE_DB_TEST(UserTasksTest);

} // namespace
