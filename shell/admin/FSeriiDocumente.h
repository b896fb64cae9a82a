#pragma once
// The document series: the list of series, and the page of one series with
// its edits and the grid of the document types it serves.

#include "framework/forms/FMasterDetail.h"

namespace pv::wdg {
class DataSource;
}

namespace pv {

class TFFSeriiDocumente : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFSeriiDocumente(QObject* owner = nullptr);

    void FormCreate() override;

private:
    wdg::DataSource* m_dsLocatie = nullptr;
};

} // namespace pv
