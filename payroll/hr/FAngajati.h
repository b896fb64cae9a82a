#pragma once
// The employee file's screen: the list of employees and, for one employee,
// a record page whose details are spread over eighteen pages that load when
// shown. TFFMasterDetailMultiple couples the record page of the list-and-
// record base with the master-detail business object (entering the record
// enters the object's record, leaving it leaves it).

#include "framework/forms/FMasterEx.h"

namespace pv::wdg {
class PageControl;
}

namespace pv {

class TFBOAngajati;

class TFFMasterDetailMultiple : public TFFMasterEx {
    Q_OBJECT

public:
    using TFFMasterEx::TFFMasterEx;

    void BeforeShowRecord() override;
    void LeaveRecord() override;
};

class TFFAngajati : public TFFMasterDetailMultiple {
    Q_OBJECT

public:
    explicit TFFAngajati(QObject* owner = nullptr);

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
    // Saves pending changes before another page is shown (a refused save
    // keeps the page), then loads the page's sets for the employee.
    void PageChanging(int index);

private:
    wdg::PageControl* m_pages = nullptr;
    int m_page = 0;
    bool m_switching = false;
};

} // namespace pv
