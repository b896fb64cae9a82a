#pragma once
// The cash receipt: a collection from a client paid into a cash desk and
// allocated to the client's open invoices and credit documents like every
// collection of the family. Beside the financial row it keeps its own cash
// register row (_CentralizatorCasa: the sales agent who issued it), its
// fiscal receipt row (_ChitantaFiscala: the agent's pre-printed number
// used) and its cash desk row (_DocumentCasa).
//
// Its number comes in one of three ways, chosen by the screen from the
// setting "Serii chitante" when it is made: typed ("0"), from a document
// series on confirmation ("1", `DocumentSeriesMode`; the series chosen is
// kept in _ChitantaSerieDocument) or the agent's next free pre-printed
// receipt number of the chosen receipt book ("2", `AgentSeriesMode`; the
// number is not typed).

#include "payments/documents/BODocFinanciarAlocare.h"

namespace pv {

class TFFLookupForm;

class TFBODocFinIncasareChitanta : public TFBODocFinanciarAlocare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinIncasareChitanta(QObject* owner = nullptr);

    // Fixed by the screen when it is made.
    bool DocumentSeriesMode = false;
    void SetAgentSeries(bool On) { m_agentSeries = On; }
    bool IsAgentSeries() const { return m_agentSeries; }

    // The free receipt numbers of the agent of the receipt's register (the
    // current row of the registers) read again, the receipt's own kept.
    void RefreshReceiptSeries();
    // The agent's next free receipt number of each book read again.
    void RefreshAgentNumbers();
    // The agent picker ("..." beside "Agent"); a typed character starts its
    // filter. Only while the document may be changed.
    void ChooseAgent(const QString& Typed = QString());
    TFFLookupForm* AgentPicker() const { return m_agentPicker; }

    void SyncMasterDetail() override;
    void Print() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterIdChitanta();
    Q_INVOKABLE void BOManager_MD_OnAddDetailChitanta();
    void BOManager_M_OnCheckMaster() override;
    Q_INVOKABLE void MasterIdCasaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdAgentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdCentralizatorCasaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void qCentralizatorCasaCalcFields(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterIdPunctLucruChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdSerieChitantaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdSerieDocumentChange(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void PrepareSave() override;

private:
    void ReopenAgents();
    // The open registers read again, on the receipt's own.
    void FollowRegister();
    // "Introduceti casa!", then the series of the numbering mode.
    void CheckReceiptHead();
    // A confirmed receipt of a document series without a number takes the
    // series' next one.
    void NumberFromDocumentSeries();

    bool m_agentSeries = false;
    TFFLookupForm* m_agentPicker = nullptr;
};

} // namespace pv
