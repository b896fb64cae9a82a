// A report's result as the grid shows it: amounts as elsewhere in the
// program, identifiers bare, yes/no one way on both engines' values.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTableView>

#include "platform/report/ReportEngine.h"
#include "reports/catalogue/ReportExport.h"

#include "platform/db/Money.h"
#include "reports/catalogue/FRapoarteProc.h"

using namespace pv;
using pv::db::FieldType;

TEST(ReportResultModelTest, AmountsIdentifiersAndYesNoAreShownAsElsewhere)
{
    pv::db::ResultSet rs;
    rs.columns = {{QStringLiteral("IdPartener"), FieldType::Integer, 0},
                  {QStringLiteral("Valoare"), FieldType::Money, 0},
                  {QStringLiteral("Curs"), FieldType::Float, 0},
                  {QStringLiteral("Activ"), FieldType::Boolean, 0}};
    const auto money = [](const char* s) { return QVariant::fromValue(*pv::Money::parse(QLatin1String(s))); };
    rs.rows = {{1234567, money("2150.5"), 4.97465, true},
               {7, money("-1234567.891"), 1000.0, false},
               {QVariant(), money("0.004"), QVariant(), QVariant()}};
    ReportResultModel model;
    model.setResult(rs);
    QTableView view;
    view.setModel(&model);
    auto shown = [&](int r, int c) { return view.model()->index(r, c).data().toString(); };
    EXPECT_EQ(shown(0, 0), QStringLiteral("1234567"));
    EXPECT_EQ(shown(0, 1), QStringLiteral("2 150.50"));
    EXPECT_EQ(shown(0, 2), QStringLiteral("4.97"));
    EXPECT_EQ(shown(0, 3), QStringLiteral("Da"));
    EXPECT_EQ(shown(1, 0), QStringLiteral("7"));
    EXPECT_EQ(shown(1, 1), QStringLiteral("-1 234 567.89"));
    EXPECT_EQ(shown(1, 2), QStringLiteral("1 000.00"));
    EXPECT_EQ(shown(1, 3), QStringLiteral("Nu"));
    EXPECT_EQ(shown(2, 1), QStringLiteral("0.00"));
    EXPECT_TRUE(shown(2, 0).isEmpty());
    EXPECT_TRUE(shown(2, 3).isEmpty());
    // More decimals asked: the amount keeps its grouping.
    model.setDecimals(3);
    EXPECT_EQ(shown(1, 1), QStringLiteral("-1 234 567.891"));
}

// A result printed: a column the grid keeps narrow still gets the width of
// its widest amount, and long titles wrap at their words inside their
// column; no two texts of the page overlap, so no heading runs into the
// next and no amount is cut.
TEST(ReportResultModelTest, APrintedResultNeitherCutsAmountsNorOverlapsItsHeadings)
{
    pv::db::ResultSet rs;
    rs.columns = {{QStringLiteral("Nr. inventar"), FieldType::Integer, 0},
                  {QStringLiteral("Denumire"), FieldType::String, 100},
                  {QStringLiteral("Valoare de intrare a mijlocului fix"), FieldType::Money, 0},
                  {QStringLiteral("Amortizarea inregistrata pana la data raportului"), FieldType::Money, 0}};
    const auto money = [](const char* s) { return QVariant::fromValue(*pv::Money::parse(QLatin1String(s))); };
    rs.rows = {{2001, QStringLiteral("Copiator birou"), money("1234567890.12"), money("987654321.98")},
               {QVariant(), QStringLiteral("Total"), money("1234567890.12"), money("987654321.98")}};
    ReportResultModel model;
    model.setResult(rs);
    // The grid's widths: the amounts' columns far too narrow for them.
    const QList<reports::ShownColumn> columns{{0, rs.columns[0].name, 60}, {1, rs.columns[1].name, 400},
                                              {2, rs.columns[2].name, 10}, {3, rs.columns[3].name, 10}};
    const report::ReportLayout layout = reports::ResultPrintLayout(model, columns, {}, QStringLiteral("Registru"), QString());
    ASSERT_EQ(layout.pages.size(), 1);
    QList<report::LayoutItem> texts;
    for (const report::LayoutItem& it : layout.pages[0].items)
        if (it.kind == report::LayoutItem::Text && !it.text.isEmpty())
            texts << it;
    QStringList shown;
    for (const auto& it : texts)
        shown << it.text;
    for (const char* amount : {"1 234 567 890.12", "987 654 321.98"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(amount))) << shown.join(u'|').toStdString();
    // The long titles took more than one line, each line one of its words' runs.
    EXPECT_FALSE(shown.contains(QStringLiteral("Amortizarea inregistrata pana la data raportului")));
    for (int i = 0; i < texts.size(); ++i) {
        // Each text fits its box as the printer draws it.
        QFont f = texts[i].font;
        QImage probe(10, 10, QImage::Format_RGB32);
        probe.setDotsPerMeterX(48000);
        QPainter painter(&probe);
        painter.setFont(f);
        const double widthMm = painter.fontMetrics().horizontalAdvance(texts[i].text) / 48.0;
        EXPECT_LE(widthMm, texts[i].rect.width() + 0.5) << texts[i].text.toStdString();
        for (int j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].rect.intersects(texts[j].rect.adjusted(0.01, 0.01, -0.01, -0.01)))
                << texts[i].text.toStdString() << " / " << texts[j].text.toStdString();
    }
}
