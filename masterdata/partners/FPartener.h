#pragma once
// The partners' screen: the list and the record page of one partner, with
// the fill-in from the tax authority beside the fiscal code and the VAT
// periods below. Opened from the catalogue, or for one partner by other
// screens (OpenModalByClass, IPartnerCard); wherever it is opened from, what
// the user may change follows the user's right on the partners' catalogue
// action.

#include <QVariantList>

#include "framework/forms/FMasterEx.h"

class QPushButton;

namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFBOPartener;
class TFFPartenerClient;
class TFFPartenerContBanca;
class TFFPartenerFurnizor;
class TFFPartenerPunctLucru;

// The rights key of the partners' catalogue action.
inline constexpr int PartnerRightsKey = -9875;

// What other screens use to add a partner or show one; both return the
// shown partner's id as the only element.
class IPartnerCard {
public:
    virtual ~IPartnerCard() = default;
    virtual QVariantList AddPartner() = 0;
    virtual QVariantList EditPartner(const QVariantList& Ids) = 0;
};

class TFFPartener : public TFFMasterEx, public IPartnerCard {
    Q_OBJECT

public:
    explicit TFFPartener(QObject* owner = nullptr);

    TFBOPartener* BOPartener() const;
    QPushButton* btnCodFiscal() const { return m_btnCodFiscal; }

    bool SupplierMode = false;
    bool CloseAfterSave = false;

    void FormCreate() override;
    // Opened by the multiple payment (an owner of class TFFPlataMultipla),
    // the whole card (the record page with its grids) is editable: the payment may need the partner's bank
    // account or details where partners are otherwise read-only (an
    // installation that is not the head office). The user's right on
    // partners still holds.
    void FormShow() override;
    bool OpenedForMultiplePayment() const;
    // Whether the record page and its dialogs may be changed.
    bool CardEditable() const;
    void OpenDocument(int IdSpatiu, int IdFirma) override;
    void SetDetailEditable() override;
    void BeforeShowRecord() override;
    Q_INVOKABLE void acNewMasterExecute() override;
    Q_INVOKABLE void acNewFromDetailExecute() override;
    Q_INVOKABLE void acSalveazaExecute() override;
    // The button beside "Cod fiscal": disabled while the look-up runs.
    void CodFiscalClick();

    // The list's pop-up: the current partner as the merge's source or
    // destination (marked on the list); "Muta partener" shows the dialog.
    QAction* acAlegePartenerSursa() const { return m_acSursa; }
    QAction* acAlegepartenerDestinatie() const { return m_acDestinatie; }
    QAction* acMutaPartener() const { return m_acMuta; }
    // The record page's dialogs: each made on first use and kept.
    QAction* acPunctLucru() const { return m_acPunctLucru; }
    QAction* acFurnizor() const { return m_acFurnizor; }
    QAction* acClient() const { return m_acClient; }
    QAction* acBanci() const { return m_acBanci; }
    TFFPartenerPunctLucru* PunctLucruDialog();
    TFFPartenerFurnizor* FurnizorDialog();
    TFFPartenerClient* ClientDialog();
    TFFPartenerContBanca* ContBancaDialog();
    Q_INVOKABLE void acPunctLucruExecute();
    Q_INVOKABLE void acFurnizorExecute();
    Q_INVOKABLE void acClientExecute();
    Q_INVOKABLE void acBanciExecute();
    // "Furnizor" enables the supplier dialog and shows "Extern"; "Client"
    // enables the client dialog; either shows "Servicii".
    void UpdatePartnerRoles();
    void ActionList1Update() override;
    // The "..." of the attribute grid.
    void ChooseAttributeValue();

    QVariantList AddPartner() override;
    QVariantList EditPartner(const QVariantList& Ids) override;

private:
    QPushButton* m_btnCodFiscal = nullptr;
    QAction* m_acSursa = nullptr;
    QAction* m_acDestinatie = nullptr;
    QAction* m_acMuta = nullptr;
    QAction* m_acPunctLucru = nullptr;
    QAction* m_acFurnizor = nullptr;
    QAction* m_acClient = nullptr;
    QAction* m_acBanci = nullptr;
    TFFPartenerPunctLucru* m_dlgPunctLucru = nullptr;
    TFFPartenerFurnizor* m_dlgFurnizor = nullptr;
    TFFPartenerClient* m_dlgClient = nullptr;
    TFFPartenerContBanca* m_dlgContBanca = nullptr;
    wdg::DataSource* m_dsAtribute = nullptr;
    wdg::DataSource* m_dsContract = nullptr;
    wdg::DataSource* m_dsAutorizatii = nullptr;
    wdg::DBGrid* m_grdAtribute = nullptr;
    template <class D>
    D* dialog(D*& slot);
    wdg::DataSource* m_dsJudet = nullptr;
    wdg::DataSource* m_dsOras = nullptr;
    wdg::DataSource* m_dsTara = nullptr;
    wdg::DataSource* m_dsTVA = nullptr;
    wdg::DataSource* m_dsSplit = nullptr;
    wdg::DataSource* m_dsPuncte = nullptr;  // the partner's work points
    wdg::DataSource* m_dsConturi = nullptr; // and bank accounts
    int modalResult();
};

} // namespace pv
