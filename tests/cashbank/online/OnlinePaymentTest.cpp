// An online payment batch worked through its screen: the account's
// unconfirmed bank payments added ("Adauga tot" twice adds each once), the
// bank file written byte for byte (Windows-1250, CR LF after every line,
// the overwrite question), the batch marked exported and kept so by later
// saves, a line whose payment lost its bank row still shown (and the file
// refused while that payment has no partner account).
#include <QAction>
#include <QFile>
#include <QTemporaryDir>

#include "cashbank/online/BOPlataOnline.h"
#include "cashbank/online/FPlataOnline.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/widgets/DBGrid.h"
#include "shell/FFEroare.h"
#include "shell/MainForm.h"
#include "tests/cashbank/bank/StatementFiles.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

// The firm's key. The fiscal code RO9701 and the account key 9701 are written out as literals
// below, so changing this constant alone moves only the firm row and the links to it.
constexpr int Supplier = 9701;
// The escapes are the UTF-8 bytes of the name, C5 9E for the first special letter. The bank file
// must hold the same letter as the single byte AA, so the name exercises the conversion.
const QString SupplierName = QString::fromUtf8("Furnizor \xC5\x9E" "tef\xC4\x83ne\xC5\x9F" "ti SRL"); // Ştefăneşti

class OnlinePaymentTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it is
        // asked for here before the connection is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsFurnizor, IsActiv, CodFiscal) "
                                   "values (:f, :n, 0, 1, 1, 'RO9701')"),
                    db::params({{QStringLiteral("f"), Supplier}, {QStringLiteral("n"), SupplierName}}));
        // The account number is stored in groups parted by spaces, while the bank file is expected
        // to carry it without them, which is what the spaces are there to prove.
        con.execute(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont) values "
                                   "(9701, %1, (select min(IdBanca) from _Banca), (select IdValuta from _Valuta where Nume = 'RON'), "
                                   "'RO12 BTRL 0000 0000 0000 9701')")
                        .arg(Supplier));
        // Two unconfirmed payments from the demo's own account, one
        // confirmed (never a candidate).
        payment(9711, "OP-1", QDate(2026, 3, 2), "120.50", 0, QString());
        // The value has no decimals and the comment is filled: the file must show 80.00 and this
        // comment as its details, where OP-1, without a comment, gets "Plata OP-1".
        payment(9712, "OP-2", QDate(2026, 3, 3), "80", 0, QString::fromUtf8("Avans marf\xC4\x83"));
        payment(9713, "OP-3", QDate(2026, 3, 4), "10", 1, QString());
    }

    // Writes a payment straight into the tables, past the screens: the financial document, its
    // bank row and its link to a location. All three carry the same id, so each call needs an id
    // that none of these tables holds yet.
    void payment(int id, const char* number, QDate day, const char* value, int confirmed, const QString& comment)
    {
        auto& con = programConnection();
        // The value is bound as text and cast to numeric in the statement, so 120.50 never passes
        // through a binary fraction. An invalid QTime next to a valid date makes QDateTime take
        // midnight. An empty comment is stored as NULL.
        const db::Params p = db::params({{QStringLiteral("id"), id},
                                         {QStringLiteral("n"), QString::fromLatin1(number)},
                                         {QStringLiteral("d"), QDateTime(day, QTime())},
                                         {QStringLiteral("v"), QString::fromLatin1(value)},
                                         {QStringLiteral("c"), confirmed},
                                         {QStringLiteral("p"), Supplier},
                                         {QStringLiteral("cm"), comment.isEmpty() ? QVariant() : QVariant(comment)}});
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, "
                                   "ValDisponibila, IdTipDocument, IsStornat, IdValuta, Curs, IsConfirmat, Sens, IdPartener, Comment) "
                                   "values (1, :id, 0, :n, :d, cast(:v as numeric(18,4)), cast(:v as numeric(18,4)), 2032, 0, "
                                   "(select IdValuta from _Valuta where Nume = 'RON'), 1, :c, 'O', :p, :cm)"),
                    p);
        // Ties the payment to the supplier's account 9701 and to the own account 101. The export
        // takes the partner's account from here: once this row is deleted, ContFurnizor turns
        // null.
        con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBanca, IdContBancaProprie, "
                                   "IdTipDocBanca) values (1, :id, 9701, 101, 1602)"),
                    p);
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, IdLocatie) "
                                   "values (:id, 1, :id, 1)"),
                    p);
    }

    // Read without the text flag, so CR LF pairs arrive unchanged on any platform. A file that
    // cannot be opened gives an empty array, and the comparison then fails.
    QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

} // namespace

TEST_P(OnlinePaymentTest, ABatchOfTheAccountsPaymentsIsWrittenToTheBanksFile)
{
    auto* f = openScreen<TFFPlataOnline>(QStringLiteral("acPlataOnline"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    TFBOPlataOnline* bo = f->Batch();
    QStringList errors;
    QList<MessageButton> replies;
    QStringList asked;
    // Error texts go to one list and other questions to another. Replies are used up in order, and
    // a question with no reply queued is answered Yes.
    ScopedMessageHook answers([&](const MessageRequest& r) {
        (r.kind == MessageKind::Error ? errors : asked) << r.text;
        return replies.isEmpty() ? MessageButton::Yes : replies.takeFirst();
    });
    // Keeps modal dialogs from waiting for a user: an error dialog leaves its text in the same
    // list as the error messages, and each dialog handled here comes back as rejected.
    ModalRunner previous = SetModalRunner([&](QDialog* d) {
        if (auto* e = qobject_cast<TFFEroare*>(d))
            errors << e->errorText();
        return int(QDialog::Rejected);
    });
    // Puts the earlier runner back on every way out, also when an ASSERT below returns early. The
    // replaced runner refers to the local error list, so it must not outlive this test.
    struct RunnerBack {
        ModalRunner runner;
        ~RunnerBack() { SetModalRunner(std::move(runner)); }
    } back{std::move(previous)};

    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    Pick(f, "cbContBanca", QStringLiteral("RO49RNCB"));
    EXPECT_FALSE(bo->Master()->fieldByName(QStringLiteral("Banca"))->asString().isEmpty());
    QList<int> offered;
    ScopedModalHook add([&](QDialog& d) {
        auto* dialog = qobject_cast<TFFPlataOnlineAddDoc*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        // The row count is taken before the button is clicked, so it tells what the dialog offers
        // and not what is left after the adding.
        offered << dialog->Grid()->model()->rowCount();
        Click(dialog, "btnAdaugaTot");
        return d.result();
    });
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    // Two of the three payments are offered, so the confirmed OP-3 is left out. The second opening
    // still lists both although they are already in the batch; the count of 2 below shows that
    // they were not added again.
    EXPECT_EQ(offered, (QList<int>{2, 2}));
    EXPECT_EQ(bo->Detail()->recordCount(), 2);
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // Read after the save, because the queries and the expected file captions below are built from
    // the stored batch id.
    const int batch = bo->Master()->fieldByName(QStringLiteral("IdPlataOnline"))->asInteger();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _PlataOnlineXDocPlata where IdPlataOnline = %1").arg(batch)).toInt(), 2);

    // The file exists: "No" leaves it, "Yes" writes the bank's lines.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plati.txt"));
    {
        QFile old(path);
        old.open(QIODevice::WriteOnly);
        old.write("old");
    }
    QStringList captions;
    TFFBaseForm::SetSaveFileQuestion([&](QWidget*, const QString& caption) {
        captions << caption;
        return path;
    });
    // One reply for the one overwrite question. With No the old three bytes must survive, so
    // nothing may be written before the answer.
    replies = {MessageButton::No};
    Click(f, "btnExport");
    EXPECT_EQ(fileBytes(path), QByteArray("old"));
    replies = {MessageButton::Yes};
    Click(f, "btnExport");
    // The file name is asked for in both runs, also in the refused one, and it proposes the batch
    // id.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Export plata online: PO%1.txt").arg(batch),
                                     QStringLiteral("Export plata online: PO%1.txt").arg(batch)}));
    // Ş, ă, ş of the supplier's name and ă of the details in Windows-1250.
    const QByteArray name("Furnizor \xAAtef\xE3ne\xBAti SRL");
    // The head line gives the own account, the currency, the number of payments and their sum,
    // 120.50 + 80 = 200.50. Dates are written as yyyyMMdd and amounts with a dot and two decimals.
    const QByteArray expected = QByteArray("PO;RO49RNCB0082000000000101;RON;2;200.50\r\n")
                                + "OP-1;20260302;120.50;RON;RO12BTRL0000000000009701;" + name + ";RO9701;Plata OP-1\r\n"
                                + "OP-2;20260303;80.00;RON;RO12BTRL0000000000009701;" + name + ";RO9701;Avans marf\xE3\r\n";
    EXPECT_EQ(fileBytes(path), expected);
    EXPECT_EQ(scalar(QStringLiteral("select IsExportat from _PlataOnline where IdPlataOnline = %1").arg(batch)).toInt(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    // OP-2 loses its bank row: its line still shows, without the partner's
    // account, and the bank file is refused while it is in the batch.
    programConnection().execute(QStringLiteral("delete from _DocumentBanca where IdDocumentFinanciar = 9712"));
    bo->SyncMasterDetail();
    ASSERT_EQ(bo->Detail()->recordCount(), 2);
    // Besides finding the line, locate makes it the current one, which the field check after it
    // reads.
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdDocumentFinanciar"), 9712));
    EXPECT_TRUE(bo->Detail()->fieldByName(QStringLiteral("ContFurnizor"))->isNull());
    Click(f, "btnExport");
    EXPECT_EQ(text(errors), text({QStringLiteral("Plata nr. OP-2 nu are contul partenerului: fisierul nu se poate genera!")}));
    // The refusal must come before the file is touched: the bytes of the earlier export are still
    // there in full.
    EXPECT_EQ(fileBytes(path), expected);

    // Taken out of the batch and saved: the batch stays exported.
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acDeleteDetail"));
    EXPECT_EQ(bo->Detail()->recordCount(), 1);
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _PlataOnlineXDocPlata where IdPlataOnline = %1").arg(batch)).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select IsExportat from _PlataOnline where IdPlataOnline = %1").arg(batch)).toInt(), 1);
    // The question was set on the form class and refers to this test's captions and path, so it is
    // taken off before those locals are gone.
    TFFBaseForm::SetSaveFileQuestion({});
}

PV_INSTANTIATE_DB_TEST(OnlinePaymentTest);
