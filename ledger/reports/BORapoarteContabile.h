#pragma once
// The data module of the four ledger reports (trial balance, general
// ledger, account sheet, journal register). One instance serves every
// report form of the process, so the year, month, dates and account chosen
// on one form carry over to the others.
//
// Its parameter record `Fake` (one row, never written) holds the choices;
// the lists are the financial years, the months of the chosen year, the
// journals and the chart of accounts (for the account picker). Each Run...
// checks the choices (user errors, nothing runs) and runs its report file of
// `Rapoarte` beside the program on the program's connection: the report
// reads the notes with the program's own session, so no server, user or
// password is ever handed to a report or written anywhere. Formula
// attributes named in a report's statements (A[Cod(...)]) are expanded
// before it runs.

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include "platform/report/ReportEngine.h"

namespace pv::ds {
class DataSet;
}

namespace pv {

class TFFAlegereCont;
class TQivQuery;

class TFBORapoarteContabile : public QObject {
    Q_OBJECT

public:
    explicit TFBORapoarteContabile(QObject* owner = nullptr);
    ~TFBORapoarteContabile() override;

    // The module every report form uses, made by the first that asks
    // (owned by `owner`, the main window) and kept while that lives.
    static TFBORapoarteContabile* Shared(QObject* owner);

    ds::DataSet* Fake() const { return m_fake; }
    ds::DataSet* ExercitiiFin() const;
    ds::DataSet* PerioadeFin() const;
    ds::DataSet* Jurnale() const;
    ds::DataSet* Conturi() const;
    TFFAlegereCont* AlegereCont() const { return m_picker; }

    // Choosing a financial year (its IdPeriod; the field `AnFiscal`, its
    // Year, shown by name through `ExercitiuFin`): the months follow it and
    // the interval becomes 1 January to 31 December of its year.
    void ChooseYear(int IdPeriod);
    // Choosing a month (its IdAccountPeriod; the field `Perioada`, its first
    // day, shown by name through `PerioadaFin`): the interval becomes the
    // month's.
    void ChooseMonth(int IdAccountPeriod);
    // The account picker, opened by a digit key (its key code, 0: none):
    // "Alegeti perioada de raportare" without a start date.
    bool ChooseAccount(int Key = 0);
    static void LocateAccountBySymbol(const QString& Text, ds::DataSet* DataSet);
    static void LocateAccountByName(const QString& Text, ds::DataSet* DataSet);

    // The IdPeriod of the financial year of the date's calendar year; 0 when
    // there is none.
    int GetPeriodIdOfDate(const QDate& Date);

    // What a report run is made of: its file and its named parameters.
    struct ReportRun {
        QString file;
        QStringList names;
        QList<QVariant> values;
    };
    ReportRun RunTrialBalance();
    ReportRun RunGeneralLedger();
    ReportRun RunAccountSheet();
    ReportRun RunJournalRegister();

    // The folder of the ledger's report files: always `Rapoarte` beside the
    // program, whatever the report path setting of other printing.
    static QString ReportFolder();
    // Runs a report file with its parameters and answers its pages (the
    // preview, the printer and PDF draw them). A missing file: "Nu exista
    // fisierul raport: " and its path.
    static report::ReportLayout RunReport(const QString& File, const QStringList& Names, const QList<QVariant>& Values);

private:
    void YearChanged();
    void MonthChanged();
    QVariant Value(const char* field) const;
    void SetValue(const char* field, const QVariant& value);
    // The interval's ends; both required unless `allowEmpty`, then an empty
    // end is refused as well (an empty date names no day to report on).
    void CheckInterval(const QString& noStart, const QString& noEnd);
    int PeriodOfInterval();
    ReportRun Interval(const QString& file, bool withAccount);

    ds::DataSet* m_fake = nullptr;
    TQivQuery* m_years = nullptr;
    TQivQuery* m_months = nullptr;
    TQivQuery* m_journals = nullptr;
    TQivQuery* m_accounts = nullptr;
    TFFAlegereCont* m_picker = nullptr;
};

} // namespace pv
