// Posting models on both engines: a model with document fields evaluated
// over the filled-in document, the "VA{...}" tokens of models without
// fields, definition versions and the stored model document.
#include <gtest/gtest.h>

#include <algorithm>

#include "ledger/database/ModelApplication.h"
#include "ledger/database/PostingExpression.h"
#include "platform/db/Connection.h"
#include "tests/ledger/models/AttributeFixture.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using namespace pv::ledger;

namespace {

// Checks how posting models turn formulas into accounting lines, calling the ledger functions
// directly on a test database, with no screen. Models with fields are set up by fieldModel(),
// given their values by document() and evaluated by apply(), which uses model 1. Models without
// fields are inserted by their tests as model 2 and take values from a stored primary document
// through the VA{...} tokens. Other tests cover definition versions, stored model documents, the
// tokens offered and the lookup lists, and input that must be refused is expected to raise
// db::DbError.
struct Element {
    QString debit, credit, formulaValoare, formulaDebit = QString(), formulaCredit = QString();
};

class ModelTest : public pv::test::DbTest {
protected:
    // A model with fields: version 10 with the header field NrContract
    // (varchar), the line fields Valoare (numeric), Analitic (varchar) and
    // Data (DateTime).
    void fieldModel(const QList<Element>& elements)
    {
        auto& con = connection();
        // Elements and formulas are removed at each call, so a test can loop over cases and have
        // just its own elements applied. The model, its version and its fields stay.
        con.execute(QStringLiteral("delete from _C_ElemModelContare"));
        con.execute(QStringLiteral("delete from _C_DocumentFieldXElement"));
        // The model is created on the first call only; a second insert would repeat id 1.
        if (con.scalar(QStringLiteral("select count(*) from _C_ModelContare")).toInt() == 0) {
            con.execute(QStringLiteral("insert into _C_ModelContare (IdModelContare, Denumire, IsActiv, "
                                       "IdTipDocumentContabil, HasFields) values (1, 'Avansuri', 1, 5, 1)"));
            con.execute(QStringLiteral("insert into _C_DocumentDefVersion (IdDocumentDefVersion, IdModelContare, IsActiv, "
                                       "Tabel) values (10, 1, 1, 'M1_V10')"));
            int id = 0;
            // The number in each tuple goes to IsMultiplu: NrContract has 0 and belongs to the
            // header, the other three have 1 and belong to the lines. The one name fills both Nume
            // and Cod.
            for (const auto& f : {std::tuple{"NrContract", "varchar", 0}, std::tuple{"Valoare", "numeric", 1},
                                  std::tuple{"Analitic", "varchar", 1}, std::tuple{"Data", "DateTime", 1}})
                con.execute(QStringLiteral("insert into _C_DocumentDefField (IdField, IdDocumentDefVersion, Tip, Nume, Cod, "
                                           "IsMultiplu, IsMandatory, Lungime) values (:id, 10, :t, :c, :c, :m, 0, 50)"),
                            db::params({{QStringLiteral("id"), ++id},
                                        {QStringLiteral("t"), QLatin1String(std::get<1>(f))},
                                        {QStringLiteral("c"), QLatin1String(std::get<0>(f))},
                                        {QStringLiteral("m"), std::get<2>(f)}}));
        }
        // Numbering restarts at 1, which the deletes above make possible. The same id goes into
        // both tables and ties an element to its formulas.
        int id = 0;
        for (const Element& e : elements) {
            const auto p = db::params({{QStringLiteral("id"), ++id},
                                       {QStringLiteral("d"), e.debit},
                                       {QStringLiteral("c"), e.credit},
                                       {QStringLiteral("v"), e.formulaValoare},
                                       {QStringLiteral("fd"), e.formulaDebit},
                                       {QStringLiteral("fc"), e.formulaCredit}});
            con.execute(QStringLiteral("insert into _C_ElemModelContare (IdElemModelContare, IdModelContare, "
                                       "DebitAccountSymbol, CreditAccountSymbol) values (:id, 1, :d, :c)"),
                        p);
            con.execute(QStringLiteral("insert into _C_DocumentFieldXElement (IdElemModelContare, FormulaValoare, "
                                       "FormulaDebit, FormulaCredit) values (:id, :v, :fd, :fc)"),
                        p);
        }
    }

    // Builds a document for version 10 with the header value C-7 and one line per pair. The keys
    // are in lower case although the fields are coded Valoare and Analitic. An empty list gives a
    // document with a header and no lines; the Data field is left out here.
    static ModelDocumentValues document(const QList<std::pair<double, QString>>& lines)
    {
        ModelDocumentValues doc;
        doc.idDocumentDefVersion = 10;
        doc.header.insert(QStringLiteral("nrcontract"), QStringLiteral("C-7"));
        for (const auto& l : lines)
            doc.lines.append({{QStringLiteral("valoare"), l.first}, {QStringLiteral("analitic"), l.second}});
        return doc;
    }

    // Writes each line as text, so accounts 401 and 5121 with the amount 60.5 become "401=5121
    // 60.5". The sort removes the order in which groups come back, so expected lists must be in
    // sorted order too.
    QStringList apply(const ModelDocumentValues& doc)
    {
        QStringList out;
        for (const ModelLine& l : RecalculateFromModel(connection(), 1, doc, 1, 7))
            out << QStringLiteral("%1=%2 %3").arg(l.debit, l.credit, valueText(l.suma));
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Runs one element per case over mostly the same three lines, so the differences in the result
// come from the element's formulas. The fields that an account formula names decide the groups,
// and the amount is then computed for each group.
TEST_P(ModelTest, ElementsGiveOneLinePerGroupOfTheFieldsTheirAccountsName)
{
    // Registers TVA19 as a formula with one parameter, for the case that calls it as
    // A[TVA19(...)]. It rounds 19 percent of its argument to two decimals.
    pv::test::addFormulaAttribute(connection(), 1, QStringLiteral("TVA19"),
                                  QStringLiteral("set @Result = round(@Valoare * 0.19, 2)"), QStringLiteral("money"),
                                  {QStringLiteral("Valoare money")});
    const auto threeLines = document({{10, QStringLiteral("01")}, {20, QStringLiteral("02")}, {30.5, QStringLiteral("01")}});
    struct Case {
        const char* name;
        Element element;
        ModelDocumentValues doc;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"a sum over all lines", {QStringLiteral("401"), QStringLiteral("5121"), QStringLiteral("sum(Valoare)")},
         threeLines, {QStringLiteral("401=5121 60.5")}},
        {"a credit formula naming a header field groups by it",
         {QStringLiteral("401"), QString(), QStringLiteral("sum(Valoare)"), QString(), QStringLiteral("NrContract")},
         threeLines, {QStringLiteral("401=C-7 60.5")}},
        {"an analytic joined to the symbol gives a line per analytic",
         {QStringLiteral("4111"), QStringLiteral("707"), QStringLiteral("sum(Valoare)"), QStringLiteral("+ '.' + Analitic")},
         threeLines, {QStringLiteral("4111.01=707 40.5"), QStringLiteral("4111.02=707 20")}},
        {"a condition after ;where keeps only its lines",
         {QStringLiteral("401"), QStringLiteral("5121"), QStringLiteral("sum(Valoare);where Valoare > 15")}, threeLines,
         {QStringLiteral("401=5121 50.5")}},
        {"a formula attribute called with the group's sum",
         {QStringLiteral("401"), QStringLiteral("5121"), QStringLiteral("A[TVA19(sum(Valoare) - 0.5)]")}, threeLines,
         {QStringLiteral("401=5121 11.4")}},
        {"a document without lines gives no line",
         {QStringLiteral("401"), QStringLiteral("5121"), QStringLiteral("sum(Valoare)")}, document({}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fieldModel({c.element});
        EXPECT_EQ(apply(c.doc), c.expected);
    }
}

TEST_P(ModelTest, ExpressionsThatCannotBeEvaluatedAreRefused)
{
    // Four different reasons: a field outside sum() that no account groups by, a column that is
    // not a field, an attribute that was not registered, and text going on after the closing
    // bracket. The fragment beside each keeps one refusal from passing for another.
    const QList<std::pair<Element, const char*>> cases = {
        {{QStringLiteral("401"), QStringLiteral("5121"), QStringLiteral("Valoare")}, "nu este in grupare"},
        {{QStringLiteral("401"), QStringLiteral("5121"), QStringLiteral("sum(Pret)")}, "coloana Pret nu exista"},
        {{QStringLiteral("401"), QStringLiteral("5121"), QStringLiteral("A[CURS(Valoare)]")}, "Atributul CURS nu s-a gasit"},
        {{QStringLiteral("401"), QStringLiteral("5121"), QStringLiteral("sum(Valoare)); drop table _C_Account; --")},
         "Expresie gresita"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        fieldModel({c.first});
        try {
            apply(document({{10, QStringLiteral("01")}}));
            // Reached only when apply() did not throw, so a formula that is accepted by mistake
            // fails the test.
            ADD_FAILURE() << "applied";
        } catch (const db::DbError& e) {
            // A fragment is looked for instead of the full text, so the wording around it can
            // change.
            EXPECT_TRUE(e.message().contains(QLatin1String(c.second))) << e.message().toStdString();
        }
    }
    connection().execute(QStringLiteral("update _C_DocumentDefVersion set IsActiv = 0"));
    // With the active version switched off and a document that names none, there is no field
    // definition left to evaluate against, and this too must end in an error.
    ModelDocumentValues noVersion;
    EXPECT_THROW(RecalculateFromModel(connection(), 1, noVersion, 1, 7), db::DbError);
}

TEST_P(ModelTest, DocumentTokensReadOnlyColumnsOfThePostingViewsOfTheKind)
{
    auto& con = connection();
    // The doubled quote stores F'5. A document number with a quote in it must come through the
    // token unchanged and not end a string in the formula.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, NumarDocument, IdTipTran) "
                               "values (1, 5, 'F''5', 1)"));
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, CantDoc, PretDoc) "
                               "values (1, 51, 5, 2, 12.5)"));
    EXPECT_EQ(EvalDocumentFormula(con, QStringLiteral("VA{NumarDocument._vw_C_Contare_D_Document}"), QStringLiteral("D"), 1, 5)
                  .toString(),
              QStringLiteral("F'5"));
    // The price 12.5 takes part in arithmetic after the token is replaced: 12.5 * 2 = 25.
    // valueText() is used so that both engines' number types compare as the same text.
    EXPECT_EQ(valueText(EvalDocumentFormula(con, QStringLiteral("VA{PretDoc._vw_C_Contare_D_Document} * 2"),
                                            QStringLiteral("D"), 1, 5)),
              QStringLiteral("25"));
    // Here the token stands inside plain text: the words around it are kept and nothing is
    // calculated, unlike in EvalDocumentFormula().
    EXPECT_EQ(ExpandDocumentText(con, QStringLiteral("Factura VA{NumarDocument._vw_C_Contare_D_Document}"),
                                 QStringLiteral("D"), 1, 5),
              QStringLiteral("Factura F'5"));
    EXPECT_EQ(ExpandDocumentText(con, QStringLiteral("Fara atribut"), QStringLiteral("D"), 1, 5),
              QStringLiteral("Fara atribut"));
    // Without a primary document the token has no value.
    EXPECT_TRUE(EvalDocumentFormula(con, QStringLiteral("VA{PretDoc._vw_C_Contare_D_Document}"), QStringLiteral("D"), 0, 0)
                    .isNull());
    // Refused in turn: a column the view does not have, a table that is not a posting view, a view
    // of kind DF asked for under kind D, and SQL text in place of a column name.
    for (const QString& token :
         {QStringLiteral("VA{Parola._vw_C_Contare_D_Document}"), QStringLiteral("VA{Name._C_Account}"),
          QStringLiteral("VA{NumarDocument._vw_C_Contare_DF_Document}"),
          QStringLiteral("VA{1 from _C_Account; --._vw_C_Contare_D_Document}")}) {
        SCOPED_TRACE(token.toStdString());
        EXPECT_THROW(EvalDocumentFormula(con, token, QStringLiteral("D"), 1, 5), db::DbError);
    }
}

TEST_P(ModelTest, ANewVersionCarriesTheFieldsAndTheDocumentKeepsItsDates)
{
    auto& con = connection();
    // Called for its set-up: it creates model 1 with version 10 and the four fields that the new
    // version is to take over.
    fieldModel({{QStringLiteral("401"), QStringLiteral("5121"), QStringLiteral("sum(Valoare)")}});
    db::Params p;
    p.set(QStringLiteral("@IdDocumentDefVersion"), 11);
    p.set(QStringLiteral("@OldIdDocumentVersion"), 10);
    con.callProcedure(QStringLiteral("_C_DoNewVersion"), p);
    db::Params c;
    c.set(QStringLiteral("@IdDocumentDefVersion"), 11);
    c.set(QStringLiteral("@IdModelContare"), 1);
    con.callProcedure(QStringLiteral("_C_CreateDocTables"), c);
    // Version 11 was not marked active by the test, so the two procedures did it. The count
    // further down shows that version 10 was switched off at the same time.
    EXPECT_EQ(ActiveModelVersion(con, 1), 11);
    // Four, like the fields fieldModel() gave version 10.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _C_DocumentDefField where IdDocumentDefVersion = 11")).toInt(),
              4);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _C_DocumentDefVersion where IsActiv = 1")).toInt(), 1);

    // ReadModelDocument() is given just the document's id, so this row is what ties document 3 to
    // version 11 and its fields.
    con.execute(QStringLiteral("insert into _C_Document (IdDocumentC, IdDocumentDefVersion) values (3, 11)"));
    ModelDocumentValues doc = document({{12.25, QStringLiteral("O'Neil")}});
    // document() fills in version 10, which has to be replaced before the values are written for
    // version 11.
    doc.idDocumentDefVersion = 11;
    // Adds the one field document() leaves out, so that a date makes the round trip as well as
    // text and numbers.
    doc.lines[0].insert(QStringLiteral("data"), QDateTime(QDate(2025, 4, 30), QTime(0, 0)));
    WriteModelDocument(con, 3, doc);
    const ModelDocumentValues back = ReadModelDocument(con, 3);
    ASSERT_EQ(back.lines.size(), 1);
    EXPECT_EQ(back.header.value(QStringLiteral("nrcontract")).toString(), QStringLiteral("C-7"));
    EXPECT_EQ(back.lines[0].value(QStringLiteral("analitic")).toString(), QStringLiteral("O'Neil"));
    // The value is turned into text and parsed again, so it does not matter whether the engine
    // gives back a date or an ISO string. The day alone is compared.
    EXPECT_EQ(QDateTime::fromString(back.lines[0].value(QStringLiteral("data")).toString(), Qt::ISODate).date(),
              QDate(2025, 4, 30));
    // The values read back can be applied like fresh ones: a single line of 12.25 gives a sum of
    // 12.25.
    EXPECT_EQ(apply(back), QStringList{QStringLiteral("401=5121 12.25")});
}

TEST_P(ModelTest, AModelWithoutFieldsGivesALinePerElementOfTheLocation)
{
    auto& con = connection();
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, NumarDocument, IdTipTran) values (1, 5, 'F5', 1)"));
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, CantDoc, PretDoc) "
                               "values (1, 51, 5, 2, 12.5)"));
    // HasFields is 0, so the amounts come from formulas over the primary document and not from
    // filled-in fields.
    con.execute(QStringLiteral("insert into _C_ModelContare (IdModelContare, Denumire, IsActiv, IdTipDocumentContabil, "
                               "HasFields) values (2, 'Plati', 1, 5, 0)"));
    struct E {
        int id;
        QVariant locatie, partener;
        const char* explicatie;
        const char* formula;
    };
    // Three elements that differ by location: none, 2 and 1. With location 1 asked for, the first
    // applies because it is not bound to a location and the third because it matches. An unset
    // QVariant is stored as null.
    for (const E& e : {E{1, QVariant(), 9, "Plata VA{NumarDocument._vw_C_Contare_D_Document}",
                         "VA{PretDoc._vw_C_Contare_D_Document}"},
                       E{2, 2, QVariant(), "Alt sediu", "1"},
                       E{3, 1, QVariant(), "Fara atribut", ""}}) {
        const auto p = db::params({{QStringLiteral("id"), e.id}, {QStringLiteral("l"), e.locatie},
                                   {QStringLiteral("p"), e.partener}, {QStringLiteral("x"), QLatin1String(e.explicatie)},
                                   {QStringLiteral("f"), QLatin1String(e.formula)}});
        con.execute(QStringLiteral("insert into _C_ElemModelContare (IdElemModelContare, IdModelContare, DebitAccountSymbol, "
                                   "CreditAccountSymbol, IdLocatie, Explicatie, IdPartenerDebit) values (:id, 2, '401', "
                                   "'5121', :l, :x, :p)"),
                    p);
        con.execute(QStringLiteral("insert into _C_DocumentFieldXElement (IdElemModelContare, FormulaValoare) values (:id, :f)"),
                    p);
    }
    // The arguments are model 2, location 1, kind D and the primary document 5 in space 1; later a
    // pair of zeros stands for no document.
    const QList<ModelLine> withDoc = LinesOfModelWithoutFields(con, 2, 1, QStringLiteral("D"), 1, 5);
    ASSERT_EQ(withDoc.size(), 2); // the element of location 2 is not applied
    EXPECT_EQ(withDoc[0].explicatie, QStringLiteral("Plata F5"));
    // The token gives the price itself, 12.5; the quantity 2 on the document's line plays no part.
    EXPECT_EQ(valueText(withDoc[0].suma), QStringLiteral("12.5"));
    EXPECT_EQ(withDoc[0].idPartenerDebit.toInt(), 9);
    EXPECT_EQ(withDoc[1].explicatie, QStringLiteral("Fara atribut"));
    // An element without a partner holds null, which toInt() turns into 0.
    EXPECT_EQ(withDoc[1].idPartenerDebit.toInt(), 0);
    // An empty formula leaves the amount null, which can be told apart from a calculated 0.
    EXPECT_TRUE(withDoc[1].suma.isNull());

    const QList<ModelLine> noDoc = LinesOfModelWithoutFields(con, 2, 1, QStringLiteral("D"), 0, 0);
    // Without a document the same two elements still give lines, so missing values do not remove
    // them.
    ASSERT_EQ(noDoc.size(), 2);
    EXPECT_TRUE(noDoc[0].suma.isNull());
    // The amount could not be calculated, so the line carries the formula's text along with its
    // null amount.
    EXPECT_EQ(noDoc[0].formula, QStringLiteral("VA{PretDoc._vw_C_Contare_D_Document}"));
    // The token became nothing and the text around it was kept, so the space after Plata is still
    // there.
    EXPECT_EQ(noDoc[0].explicatie, QStringLiteral("Plata "));
}

TEST_P(ModelTest, ElementFormulasForAccountsCurrencyRateAndJournalsTakeTheirValuesFromThePrimaryDocument)
{
    auto& con = connection();
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, NumarDocument, IdTipTran) values (1, 5, 'F5', 1)"));
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, CantDoc, PretDoc) "
                               "values (1, 51, 5, 2, 4.8725)"));
    // The model's currency is 7. It is the value to fall back on where an element has no currency
    // formula.
    con.execute(QStringLiteral("insert into _C_ModelContare (IdModelContare, Denumire, IsActiv, IdTipDocumentContabil, "
                               "HasFields, IdValuta) values (2, 'Valuta', 1, 5, 0, 7)"));
    // Both elements start with journal 4 on either side, so a journal that a formula changes can
    // be told from one that was kept.
    con.execute(QStringLiteral("insert into _C_ElemModelContare (IdElemModelContare, IdModelContare, DebitAccountSymbol, "
                               "CreditAccountSymbol, IdJurnalDebit, IdJurnalCredit) values (1, 2, '401', '5121', 4, 4), "
                               "(2, 2, '401', '5124', 4, 4)"));
    // The first element's formulas name the document; the second has none.
    con.execute(QStringLiteral("insert into _C_DocumentFieldXElement (IdElemModelContare, FormulaValoare, FormulaDebit, "
                               "FormulaCredit, FormulaValuta, FormulaCurs, FormulaJurnalDebit, FormulaJurnalCredit) values "
                               "(1, '10', :d, '''5124''', '3', 'VA{PretDoc._vw_C_Contare_D_Document}', '2', ''), "
                               "(2, '20', '', '', '', '', '', '')"),
                db::params({{QStringLiteral("d"), QStringLiteral("'401.' + VA{NumarDocument._vw_C_Contare_D_Document}")}}));
    // For the first element '401.' joined to F5 gives 401.F5, the credit formula turns 5121 into
    // 5124, the currency 3 replaces the model's 7, the rate is the document's price 4.8725 and the
    // debit journal becomes 2. The second has empty formulas and shows what an element falls back
    // on.
    const QList<ModelLine> withDoc = LinesOfModelWithoutFields(con, 2, 1, QStringLiteral("D"), 1, 5);
    ASSERT_EQ(withDoc.size(), 2);
    EXPECT_EQ(withDoc[0].debit, QStringLiteral("401.F5"));
    EXPECT_EQ(withDoc[0].credit, QStringLiteral("5124"));
    EXPECT_EQ(withDoc[0].valuta.toInt(), 3);
    EXPECT_DOUBLE_EQ(withDoc[0].curs.toDouble(), 4.8725);
    EXPECT_EQ(withDoc[0].idJurnalDebit.toInt(), 2);
    EXPECT_EQ(withDoc[0].idJurnalCredit.toInt(), 4); // an empty formula keeps the element's journal
    EXPECT_EQ(withDoc[1].debit, QStringLiteral("401"));
    EXPECT_EQ(withDoc[1].valuta.toInt(), 7); // the model's currency
    // There is no fallback for the rate: with an empty formula it stays null.
    EXPECT_TRUE(withDoc[1].curs.isNull());

    // Without a primary document the formulas are not evaluated: the
    // element's accounts and journals, the model's currency.
    const QList<ModelLine> noDoc = LinesOfModelWithoutFields(con, 2, 1, QStringLiteral("D"), 0, 0);
    ASSERT_EQ(noDoc.size(), 2);
    EXPECT_EQ(noDoc[0].debit, QStringLiteral("401"));
    EXPECT_EQ(noDoc[0].credit, QStringLiteral("5121"));
    EXPECT_EQ(noDoc[0].valuta.toInt(), 7);
    EXPECT_EQ(noDoc[0].idJurnalDebit.toInt(), 4);

    // A formula attribute called with a value of the primary document.
    pv::test::addFormulaAttribute(con, 1, QStringLiteral("Dublu"), QStringLiteral("set @Result = @V * 2"),
                                  QStringLiteral("money"), {QStringLiteral("V money")});
    con.execute(QStringLiteral("update _C_DocumentFieldXElement set FormulaValoare = "
                               "'A[Dublu(VA{PretDoc._vw_C_Contare_D_Document})]' where IdElemModelContare = 1"));
    // The attribute doubles the price: 4.8725 * 2 = 9.745. value(0) returns an empty line when
    // there is none, so a missing result fails the comparison instead of ending the program.
    EXPECT_EQ(valueText(LinesOfModelWithoutFields(con, 2, 1, QStringLiteral("D"), 1, 5).value(0).suma),
              QStringLiteral("9.745"));

    // A currency that is not a number is refused, not taken as 0.
    con.execute(QStringLiteral("update _C_DocumentFieldXElement set FormulaValuta = '''EUR''' where IdElemModelContare = 1"));
    // With its SQL quotes resolved the formula is the text 'EUR', which evaluates without trouble.
    // It is the result that is refused, because the currency has to be a number.
    EXPECT_THROW(LinesOfModelWithoutFields(con, 2, 1, QStringLiteral("D"), 1, 5), db::DbError);
}

TEST_P(ModelTest, AttributesOfferedAreTheColumnsOfThePostingViewsOfTheTypesKind)
{
    auto& con = connection();
    con.execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) select 9901, 'TipDocument' "
                               "where not exists (select 1 from _Dictionar where Nume = 'TipDocument')"));
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, Cod) select 990101, 'Facturi', IdDic, 'D' "
                               "from _Dictionar where Nume = 'TipDocument'"));
    // Type 7 gets a link to a dictionary element below, type 8 does not. Kind DF on type 8 alone
    // must therefore not be enough to offer attributes.
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire) "
                               "values (7, 'D', 'Facturi'), (8, 'DF', 'Fara tip primar')"));
    con.execute(QStringLiteral("insert into _C_TipDocumentContabilXTipDocument (IdTipDocumentContabil, IdElemDic) "
                               "values (7, 990101)"));
    const QStringList tokens = DocumentAttributeChoices(con, 7);
    EXPECT_TRUE(tokens.contains(QStringLiteral("VA{NumarDocument._vw_C_Contare_D_Document}"), Qt::CaseInsensitive))
        << tokens.join(QLatin1Char(' ')).toStdString();
    // IdDocument is a column of the source too, but it must not be offered. The opening brace and
    // the dot make the search match this exact column name and not a longer one.
    EXPECT_FALSE(tokens.join(QLatin1Char(' ')).contains(QStringLiteral("{IdDocument."), Qt::CaseInsensitive));
    // Every token offered is one the posting accepts.
    for (const QString& t : tokens)
        EXPECT_NO_THROW(EvalDocumentFormula(con, t, QStringLiteral("D"), 1, 1)) << t.toStdString();
    EXPECT_TRUE(DocumentAttributeChoices(con, 8).isEmpty());
}

TEST_P(ModelTest, LookupListsNameOnlyExistingTablesAndColumns)
{
    auto& con = connection();
    // The table holds the test's three types only (not those every company
    // is made with).
    con.execute(QStringLiteral("delete from _C_TipDocumentContabil"));
    // Two active types and one inactive, so the filtered and the unfiltered lookup give different
    // counts.
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "values (1, 'D', 'Facturi', 1), (2, 'D', 'Plati', 1), (3, 'D', 'Vechi', 0)"));
    struct Case {
        const char* table;
        const char* key;
        const char* where;
        int rows; // -1: refused
    };
    // The first three are accepted: IsActiv = 1 leaves 2 rows, no condition gives 3, and the
    // doubled quote is read as part of a name that matches 0. The last three are refused for an
    // unknown key column, a second statement in the condition and a condition in the table name.
    const Case cases[] = {
        {"_C_TipDocumentContabil", "IdTipDocumentContabil", "IsActiv = 1", 2},
        {"_C_TipDocumentContabil", "IdTipDocumentContabil", "", 3},
        {"_C_TipDocumentContabil", "IdTipDocumentContabil", "Denumire = 'O''Neil'", 0},
        {"_C_TipDocumentContabil", "Parola", "", -1},
        {"_C_TipDocumentContabil", "IdTipDocumentContabil", "1=1; delete from _C_TipDocumentContabil", -1},
        {"_C_TipDocumentContabil where 1=1", "IdTipDocumentContabil", "", -1},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Each case is stored under a new LookupId, so LookupFieldRows() reads this definition and
        // not an earlier one.
        ++id;
        con.execute(QStringLiteral("insert into _C_FieldLookup (LookupId, LookupName, LookupTable, LookupField, KeyField, "
                                   "OrderFileld, WhereClause) values (:id, 'Tipuri', :t, 'Denumire', :k, 'Denumire', :w)"),
                    db::params({{QStringLiteral("id"), id}, {QStringLiteral("t"), QLatin1String(c.table)},
                                {QStringLiteral("k"), QLatin1String(c.key)}, {QStringLiteral("w"), QLatin1String(c.where)}}));
        if (c.rows < 0) {
            EXPECT_THROW(LookupFieldRows(con, id), db::DbError);
            continue;
        }
        const auto rows = LookupFieldRows(con, id);
        EXPECT_EQ(rows.size(), c.rows);
        // The definition sorts by Denumire, so Facturi comes before Plati; the inactive Vechi is
        // filtered out.
        if (c.rows == 2)
            EXPECT_EQ(rows[0].second.toString(), QStringLiteral("Facturi"));
    }
    // The delete inside one of the conditions was not carried out: the three rows are still there
    // after all the cases.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _C_TipDocumentContabil")).toInt(), 3);
}

PV_INSTANTIATE_DB_TEST(ModelTest);

} // namespace
