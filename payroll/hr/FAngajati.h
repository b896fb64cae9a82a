#pragma once
// The employee file's screen: the list of employees and, for one employee,
// a record page whose details are spread over eighteen pages that load when
// shown. TFFMasterDetailMultiple couples the record page of the list-and-
// record base with the master-detail business object (entering the record
// enters the object's record, leaving it leaves it).

#include "framework/forms/FMasterEx.h"

#include <QHash>

namespace pv::ds {
class DataSet;
}
namespace pv::wdg {
class PageControl;
class DataSource;
class DBCheckBox;
} // namespace pv::wdg

namespace pv {

class TFBOAngajati;

class TFFMasterDetailMultiple : public TFFMasterEx {
    Q_OBJECT

public:
    using TFFMasterEx::TFFMasterEx;

    void BeforeShowRecord() override;
    void LeaveRecord() override;
    // A new record's pages are the record itself: editable as an existing
    // one's are.
    void SetNewRecordEditable() override;
};

class TFFAngajati : public TFFMasterDetailMultiple {
    Q_OBJECT

public:
    explicit TFFAngajati(QObject* owner = nullptr);
    ~TFFAngajati() override;

    TFBOAngajati* BOAngajati() const;
    wdg::PageControl* cxPageControl1() const { return m_pages; }
    // The grid of a detail page by its set's name.
    wdg::DBGrid* GridOf(const QString& setName) const;

    bool UseSharedBO() override { return true; }
    void FormCreate() override;
    // Loads one employee (PageIndex in the place of the location) and shows
    // the record on that detail page; from another stage's screen the leaves
    // may be saved partially.
    void OpenDocument(int PageIndex, int IdAngajat) override;
    void ShowRecordPage() override;
    // "Reciteste dic": the lookup lists, the medical emergency codes and the
    // screen's own county and town lists read again.
    Q_INVOKABLE void acRecDicExecute() override;
    // Saves pending changes before another page is shown (a refused save
    // keeps the page), then loads the page's sets for the employee.
    void PageChanging(int index);

    // The county (town) list's filter for the record's country (county):
    // "IdTara = <id>", or "IdTara = -3" when there is none.
    static QString ListFilter(const char* field, const QVariant& value);
    // The screen's own county and town lists (filtered cursors over the
    // dictionary's lists).
    ds::DataSet* CountyList() const { return m_judete; }
    ds::DataSet* TownList() const { return m_orase; }

private:
    wdg::DataSource* SourceOf(const QString& set, QObject* parent);
    wdg::DataSource* ListOf(const QString& list);
    void BuildPersonalPage();
    void BuildAnnexPanel();
    void BuildCertificatePanel();
    void FollowPersonalRecord();
    // The screen's county and town cursors over the dictionary's lists as
    // they are now (read again first with Reread).
    void CopyTerritoryLists(bool Reread);

    QHash<QString, wdg::DataSource*> m_sources; // first source of each set
    QList<wdg::DataSource*> m_allSources;
    QHash<QString, wdg::DataSource*> m_lists;   // list sources by list name
    wdg::DataSource* m_dsDetail = nullptr;
    wdg::DBCheckBox* m_pensionar = nullptr;
    wdg::DBCheckBox* m_cazBoala = nullptr;
    ds::DataSet* m_judete = nullptr;
    ds::DataSet* m_orase = nullptr;
    wdg::PageControl* m_pages = nullptr;
    int m_page = 0;
    bool m_switching = false;
};

} // namespace pv
