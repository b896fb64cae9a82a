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

    QVariantList AddPartner() override;
    QVariantList EditPartner(const QVariantList& Ids) override;

private:
    QPushButton* m_btnCodFiscal = nullptr;
    QAction* m_acSursa = nullptr;
    QAction* m_acDestinatie = nullptr;
    QAction* m_acMuta = nullptr;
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
