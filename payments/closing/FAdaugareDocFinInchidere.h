#pragma once
// "Alegere documente financiare": the partner's financial documents that
// still have a rest to close, each with a tick box. "OK" hands the ticked
// documents, one by one, to its owner's add operation (a failure is shown
// and the others still go) and closes; "Cancel" closes without adding.

#include <functional>

#include "framework/forms/FBaseForm.h"

class QPushButton;

namespace pv::wdg {
class DBGrid;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFFAdaugareDocFinInchidere : public TFFBaseForm {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFAdaugareDocFinInchidere(QObject* owner = nullptr);

    std::function<void(int IdDocumentFinanciar)> OnAdd;
    void SetDataSet(ds::DataSet* Documents);

    wdg::DBGrid* gridDocumente() const { return m_grid; }
    QPushButton* btnOK() const { return m_ok; }
    QPushButton* btnCancel() const { return m_cancel; }

private:
    void accept() override;

    wdg::DBGrid* m_grid = nullptr;
    wdg::DataSource* m_source = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace pv
