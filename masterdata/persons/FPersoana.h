#pragma once
// "Nomenclator Persoane": the list of persons and the record page of one:
// names, identity, accounting access level, equivalent cost centre (chosen
// with "..."), the links to imported persons and the bank accounts. Each
// time the record page shows, the links and the accounts follow the
// person.

#include "framework/forms/FMasterEx.h"

class QPushButton;

namespace pv::wdg {
class DBGrid;
}

namespace pv {

class TFBOPersoana;

class TFFPersoana : public TFFMasterEx {
    Q_OBJECT

public:
    explicit TFFPersoana(QObject* owner = nullptr);

    TFBOPersoana* Persoana() const;
    QPushButton* btnCentruCost = nullptr;
    wdg::DBGrid* DBGridLink = nullptr;
    wdg::DBGrid* DBGridIBAN = nullptr;

    void FormCreate() override;
    void ShowRecordPage() override;

private:
    wdg::DataSource* m_dsLink = nullptr;
    wdg::DataSource* m_dsIBAN = nullptr;
};

} // namespace pv
