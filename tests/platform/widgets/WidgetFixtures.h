#pragma once
// Small in-memory datasets and a captured error handler for the widget tests.

#include <QStringList>

#include "platform/dataset/DataSet.h"
#include "platform/widgets/DataAwareControl.h"

namespace pv::wdg::test {

// Parteneri: Id, Nume, Activ ("D"/"N"), Suma (money), Data (date), IdTara.
inline void fillPartners(ds::DataSet& d)
{
    d.addFieldDef(QStringLiteral("Id"), ds::FieldType::Integer);
    d.addFieldDef(QStringLiteral("Nume"), ds::FieldType::String, 30);
    d.addFieldDef(QStringLiteral("Activ"), ds::FieldType::String, 1);
    d.addFieldDef(QStringLiteral("Suma"), ds::FieldType::Money);
    d.addFieldDef(QStringLiteral("Data"), ds::FieldType::Date);
    d.addFieldDef(QStringLiteral("IdTara"), ds::FieldType::Integer);
    d.createDataSet();
    auto money = [](const char* s) { return QVariant::fromValue(*pv::Money::parse(QLatin1String(s))); };
    d.appendRecord({1, QStringLiteral("Popescu"), QStringLiteral("D"), money("1234.5"), QDate(2024, 3, 5), 40});
    d.appendRecord({2, QStringLiteral("Ionescu"), QStringLiteral("N"), money("10"), QDate(2023, 12, 31), 49});
    d.appendRecord({3, QStringLiteral("Avram"), QStringLiteral("D"), money("-4.25"), QVariant(), QVariant()});
    d.first();
}

// Tari: Id, Nume.
inline void fillCountries(ds::DataSet& d)
{
    d.addFieldDef(QStringLiteral("Id"), ds::FieldType::Integer);
    d.addFieldDef(QStringLiteral("Nume"), ds::FieldType::String, 30);
    d.createDataSet();
    d.appendRecord({40, QStringLiteral("Romania")});
    d.appendRecord({49, QStringLiteral("Germania")});
    d.appendRecord({33, QStringLiteral("Franta")});
    d.first();
}

// Errors reported by controls while the object lives.
class CapturedErrors {
public:
    CapturedErrors()
    {
        DataAwareControl::setErrorHandler([this](QWidget*, const QString& m) { messages << m; });
    }
    ~CapturedErrors() { DataAwareControl::setErrorHandler({}); }
    QStringList messages;
};

} // namespace pv::wdg::test
