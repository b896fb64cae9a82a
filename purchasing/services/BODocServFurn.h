#pragma once
// The supplier service invoice ("Factura furnizor servicii", -120001) and
// its not-yet-received forms (-400005): rows of the supplier invoice family
// on a class of their own.
//
// Beside the family's invoice it prices a line in a currency at the line's
// own rate (either price typed, the other derived), gives a posted line the
// supplier's default cost centres (its cost-centre codes CC1..CC4, or else
// its cost-centre template split by percent, the last row taking the rest),
// copies a not-received invoice's period rows line by line, offers the
// supplier's advances after every confirmed save, bills leasing schedule
// rates, and on confirmation runs the database's service-invoice step
// (which takes the supplier's credit off a linked not-received invoice, so
// that the supplier is owed once).

#include <QHash>

#include "purchasing/invoices/BOFacturaIntrareAlte.h"

namespace pv {

class TFBODocServFurn : public TFBOFacturaIntrareAlte {
    Q_OBJECT

public:
    explicit TFBODocServFurn(QObject* owner = nullptr);

    // Whether the kind is a not-yet-received invoice.
    bool IsNotReceived() const;
    // The final invoice of a not-received invoice: (location, id), or (0, 0).
    QPair<int, int> FinalInvoice() const;
    // Opens the final invoice on its screen, modally; false when there is none.
    bool OpenFinalInvoice();
    // A final invoice opens the not-yet-received invoice it settles, on
    // that invoice's second screen, modally; false when it settles none.
    bool OpenNotReceivedInvoice();

    // --- leasing rates billed by the invoice
    ds::DataSet* qScadentar() const;
    // Links the rate the user picks among the open rates of active
    // contracts, sets the invoice subtype by the contract's deductibility
    // and adds the lines of a template, formatted with the contract and
    // rate numbers. False when nothing was picked.
    bool PickLeasingRate();
    // Appends the lines of a template the user picks; a description with
    // two "%s" receives the current leasing link's contract and rate
    // numbers, and the first line becomes that link's line.
    void AddTemplateLines();

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager__AfterUpdatesServ();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdServ();
    Q_INVOKABLE void DetailAfterPostServ(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailPretDocChangeServ(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretValutaChange(pv::ds::Field* Sender);

    // The cost centres of every line are read once per totals walk (a line
    // posted re-totals the invoice; checking each line against every row
    // made a 500-line invoice quadratic in its rows).
    void ResetTotals() override;
    void CheckLineCostCentres() override;
    // A service may be billed at no price: a zero price is asked about,
    // not refused as on the goods invoice.
    void RecalculateDetailRow() override;

protected:
    // The service invoice, the take-over and the not-yet-received invoice
    // declare counters of their own (NumarFactFurnServ,
    // NumarFactFurnServNesosite) but are numbered together, from
    // "NIRFactFurnServicii".
    QString NumberingCounter() const override;
    // The condition that keeps the list to the kind's own documents.
    virtual QString ListCondition() const;
    // Columns a kind adds to the list's head.
    virtual QString ListColumns() const;
    void DataModuleCreate() override;
    void AfterSourceLineCopied(const QVariant& SourceSpatiu, const QVariant& SourceLine) override;
    void FillLineFromTemplate(const TemplateLine& Line) override;
    void RunPostingChain() override;

private:
    // The supplier's default cost centres for the current, just posted line.
    void FillLineCostCentres();
    void ConvertLineCurrency();

    enum class Direction { LeiToCurrency, CurrencyToLei };
    Direction m_direction = Direction::LeiToCurrency;
    bool m_currencyGuard = false;
    bool m_fillingCentres = false;
    // The supplier whose defaults are cached, its codes and template rows.
    QVariant m_centresPartner;
    QList<QVariantList> m_partnerCodes, m_partnerTemplate;
    struct LineCentres {
        int count = 0;
        Money sum;
        bool missingValue = false;
        QList<int> missingLevels;
    };
    QHash<int, LineCentres> m_lineCentres;
    bool m_lineCentresRead = false;
    // While a template's lines are added under a leasing link.
    struct TemplateLink {
        bool on = false;
        QString contract, rate;
        QVariant firstLine;
    } m_templateLink;
    // "Alege scadentar", made on first use.
    class TFFLookupForm* m_ratePicker = nullptr;
};

} // namespace pv
