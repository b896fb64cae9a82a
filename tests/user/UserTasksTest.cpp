// The user's main tasks on the demo company, each done as the user does it:
// the program started and logged into by typing, the screens opened from
// the menus, values typed and chosen with the keyboard and the mouse, the
// buttons clicked and the questions answered. What the user sees or gets
// is checked against amounts stated here by hand. Both engines.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <memory>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include "d112/file/D112Programs.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/notes/FNotaContabila.h"
#include "ledger/reports/FRapoarteContabile.h"
#include "platform/db/Money.h"
#include "tests/support/PrintCapture.h"
#include "d112/forms/FD1122501Velmora.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/forms/FMasterEx.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/xml/SchemaValidator.h"
#include "tests/d112/file/StandInValidator.h"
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
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->text().remove(QLatin1Char('&')) == caption && b->isVisible() && b->isEnabled()) {
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
                return true;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
        return false;
    }
    // A click on the first cell of `row`.
    static void clickRow(wdg::DBGrid* grid, int row)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
    // Answers the next file dialog the program opens by typing `path` into
    // its name box and pressing Enter.
    static void typeIntoNextFileDialog(const QString& path)
    {
        auto* timer = new QTimer;
        timer->setInterval(50);
        auto typed = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, path, typed] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
            if (!name || !save || ++*typed > 60) {
                ADD_FAILURE() << "the file dialog was not answered: "
                              << (name ? name->text().toStdString() : "no name box") << " / "
                              << (save ? (save->isEnabled() ? "save enabled" : "save disabled") : "no save")
                              << " / " << (QApplication::activePopupWidget() ? QApplication::activePopupWidget()->metaObject()->className() : "no popup");
                timer->stop();
                timer->deleteLater();
                dialog->reject();
                return;
            }
            // Typed again while the dialog, reading its folder, puts its
            // own text there.
            if (name->text() != path) {
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(name, path);
                return;
            }
            // The completer's list, when it opened on what was typed, is
            // closed first.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                QTest::keyClick(popup, Qt::Key_Escape);
                return;
            }
            if (save->isEnabled())
                QTest::mouseClick(save, Qt::LeftButton);
            else // the button not yet brought up to date with the text
                QTest::keyClick(name, Qt::Key_Return);
            if (!dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
    }
};

// Declaratii 112 > the form of 2025: the demo's January declaration
// entered, checked ("Verificare interna"), and written for the authority's
// validator to the file the user names; the file is valid against the
// authority's schema and carries the month and the employer.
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
        QTest::mouseClick(f->rbDUK(), Qt::LeftButton);
        ASSERT_TRUE(f->rbDUK()->isChecked());
        said.clear();
        typeIntoNextFileDialog(file);
        ASSERT_TRUE(clickButton(f, QStringLiteral("Genereaza declaratie")));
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
        UserTasksTest::typeIntoNextFileDialog(pdf);
        EXPECT_TRUE(UserTasksTest::clickButton(m_f, QStringLiteral("PDF")));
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

PV_INSTANTIATE_DB_TEST(UserTasksTest);

} // namespace
