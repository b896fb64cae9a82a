#pragma once
// The HR dictionaries editor: the dictionaries (read only) above, the
// elements of the current one below. A system dictionary's elements show
// read only on the information background.

#include "framework/forms/FMaster.h"

namespace pv {

class TFBODictionarHR;

class TFFDictionarHR : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFDictionarHR(QObject* owner = nullptr);

    TFBODictionarHR* BODictionarHR() const;
    wdg::DBGrid* DBGridElemente() const { return m_elements; }

    void FormCreate() override;
    // Opened on one dictionary (its id in the place of the document): the
    // dictionaries list stands on it.
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    void ApplyRights() override;
    void ActionList1Update() override;

private:
    wdg::DataSource* m_dsElemente = nullptr;
    wdg::DBGrid* m_elements = nullptr;
};

} // namespace pv
