#pragma once
// The client contracts' screen ("Contract Client"): the list with a tick
// per contract, "Check all", "Genereaza Facturi" (the ticked contracts'
// invoices at one date, each contract all or nothing, the failures named;
// nothing ticked: nothing asked) and "Exporta in Excel"; the contract with
// its head, cost centres, lines, attachments, invoices and the contract
// document of the title chosen in "Model raport" ("Tiparire").

#include "framework/forms/FMasterDetail.h"

class QComboBox;

namespace pv {

class TFBOContractClient;

class TFFContractClient : public TFFMasterDetail {
    Q_OBJECT
public:
    explicit TFFContractClient(QObject* owner = nullptr);

    void FormCreate() override;
    TFBOContractClient* Contract() const;
    QAction* action(const char* name) const;
    QComboBox* cbModelRaport() const { return m_models; }

    Q_INVOKABLE void acGenereazaFacturiExecute();
    Q_INVOKABLE void asTiparireExecute();
    Q_INVOKABLE void acCheckAllExecute();
    Q_INVOKABLE void acExportExcelExecute();
    Q_INVOKABLE void acAdaugaAtasamentExecute();

protected:
    QWidget* HeadPlaceholder(const QString& name, QWidget* parent) override;

private:
    QAction* makeAction(const QString& caption, const char* name, std::function<void()> run);
    QComboBox* m_models = nullptr;
};

} // namespace pv
