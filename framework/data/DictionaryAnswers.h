#pragma once
// The answers section of the global dictionary: the small questions the
// business objects ask of it (exchange rates, open and closed periods, the
// host firm's VAT status, names of firms and currencies, account checks,
// the cost-centre columns) and the texts of attribute values. It owns the
// remembered answers: the last person's access level and the lookup
// queries of the attribute parameters, built at their first use.

#include <QString>
#include <memory>
#include <vector>

#include "framework/data/DictionarySection.h"

class QDateTime;

namespace pv::ds {
class Field;
}

namespace pv {

class TLookupQuery;

class DictionaryAnswers : public DictionarySection {
public:
    explicit DictionaryAnswers(TFBODictionary& dictionary);
    ~DictionaryAnswers();

    double GetExchangeRate(int IdValuta, const QDateTime& Date, bool DefaultToOne);
    void CheckPeriodNotClosed(const QDateTime& Date);
    bool IsPeriodOpen(const QDateTime& Date);
    void CheckPeriodOpen(const QDateTime& Date);
    bool IsHostFirmVatPayer(const QDateTime& Date);
    QString GetFirmName(int IdFirma);
    QString GetCurrencyName(int IdValuta);
    int GetRonCurrencyId();
    int GetPersonAccessLevel(int IdPersoana);
    void LocateBySymbol(const QString& Symbol, ds::DataSet* DataSet);
    void LocateByName(const QString& Name, ds::DataSet* DataSet);
    void CheckAccountHasNoAnalytics(int IdAccount, const QString& Plan, const QDateTime& Date);
    void CheckSplitAccounts(int IdFirma, const QDateTime& Date, QString& Name, QString& Message);
    void SetupCostCentreColumns();
    void RefreshCostCentreTemplateLines();
    // Makes the template lines follow the current template (once, when the
    // dictionary's lookups are made).
    void LinkCostCentreTemplateLines();
    TLookupQuery* FindLookupQuery(const QString& Key);
    void GetAttributeValueText(const QVariant& Value, const QString& IdAttributeParam, ds::Field* Field,
                               QString& Text);

private:
    void syncCostCentreTemplateLines(bool force);
    void periodRow(const QDateTime& Date, int& State, int& OperationalClosed, bool& found);
    void buildLookup(TLookupQuery& entry);

    int m_personInfoId = -1;
    int m_personInfoLevel = 0;
    std::vector<std::unique_ptr<TLookupQuery>> m_lookups;
};

} // namespace pv
