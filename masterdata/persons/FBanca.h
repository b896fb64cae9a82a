#pragma once
// "Banci": the list of banks and the record page of one, with its address.
// The county and town boxes narrow their lists to the bank's country and
// county each time they drop down (the bank's own copies of the lists).

#include "framework/forms/FMasterEx.h"

namespace pv::wdg {
class DBLookupCombo;
}

namespace pv {

class TFBOBanca;

class TFFBanca : public TFFMasterEx {
    Q_OBJECT

public:
    explicit TFFBanca(QObject* owner = nullptr);

    TFBOBanca* Banca() const;
    wdg::DBLookupCombo* cbTara = nullptr;
    wdg::DBLookupCombo* cbJudet = nullptr;
    wdg::DBLookupCombo* cbOras = nullptr;

    void FormCreate() override;

private:
    wdg::DataSource* m_dsTara = nullptr;
    wdg::DataSource* m_dsJudet = nullptr;
    wdg::DataSource* m_dsOras = nullptr;
};

} // namespace pv
