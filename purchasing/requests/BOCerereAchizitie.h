#pragma once
// The purchase request ("Cerere achizitie", -400041): articles with an
// estimated price raised by an employee, moved through a fixed sequence of
// states (in work, to approve, request approved, purchase approved,
// purchased, cancelled) by the people entitled to, approved by named
// approvers, with supplier offers per line. Saving a change of state
// queues a mail to everyone involved through the program's mail layer.
// Nothing is moved in stock nor posted.

#include <QPointer>

#include "framework/documents/BODoc.h"
#include "platform/db/Money.h"

namespace pv {

class TFFAlegereCentruCost;
class TFFLookupForm;

class TFBOCerereAchizitie : public TFBODoc {
    Q_OBJECT

public:
    explicit TFBOCerereAchizitie(QObject* owner = nullptr);

    enum State { Cancelled = -1, InWork = 0, ToApprove = 1, RequestApproved = 2, PurchaseApproved = 3, Purchased = 4 };
    // Whether a request saved in `saved` may be put in `next`; moving to
    // "purchase approved" also needs the user's own approver row approved.
    static bool TransitionAllowed(int saved, int next, bool approvedByUser);
    static QString StateName(int state);

    TQivClientDataSet* Aprobari() const;
    TQivClientDataSet* Oferte() const;
    TQivClientDataSet* OferteElem() const;
    ds::DataSet* Products() const;
    int SavedState() const { return m_savedState; }
    bool IsInitiator() const;
    // The header may be changed: a request in work, by its initiator.
    bool HeaderEditable() const;

    // The name of the active cost-centre type of order `Level` (1 or 2);
    // empty when there is none.
    QString CostCentreTypeName(int Level);
    // "..." beside a cost centre: the request's date first, then the
    // centres of the type of order `Level`, standing on the current one;
    // the one chosen becomes the request's. False when nothing changed.
    bool ChooseCostCentre(int Level);

    // The offers and their lines must be complete.
    void CheckOffers();
    // "Oferte furnizori": opened on the saved request, the lines shown
    // those of the current offer; "Adauga" appends an offer whose supplier
    // is then picked, "Sterge" takes the current offer with its lines;
    // closing checks the offers, saves the request and shows every line.
    void OpenOffers();
    void FollowCurrentOffer();
    void AppendOffer();
    void DeleteOffer();
    void CloseOffers();

    // Its state decides, not the confirmation: an approved purchase may still
    // be cancelled and a cancelled request put back in work.
    bool IsEditable() override { return m_savedState != Purchased; }
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override;
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    void CheckProductShelf(int) override {}
    void AssignNumberOnConfirm() override;
    void Unconfirm() override { UnconfirmDocument(); }
    QString GetMasterSQL() override;

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdRequest();
    Q_INVOKABLE void BOManager_M_OnCheckMasterRequest();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdRequest();
    Q_INVOKABLE void BOManager_MD_OnCheckDetailRequest();
    Q_INVOKABLE void BOManager_MD_OnAddDetailRequest();
    Q_INVOKABLE void BOManager__BeforeUpdatesRequest();
    Q_INVOKABLE void BOManager__AfterUpdatesTranRequest();
    Q_INVOKABLE void BOManager__AfterUpdatesRequest();
    Q_INVOKABLE void MasterAfterScrollRequest(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterIdStareValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdStareChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailAfterPostRequest(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailPretDocChangeRequest(pv::ds::Field* Sender);
    Q_INVOKABLE void AprobariAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AprobariBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AprobariIdStareValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void OferteAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void OferteAfterPost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void OferteIdFurnizorChange(pv::ds::Field* Sender);
    Q_INVOKABLE void OferteElemPretValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void OferteElemCantValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void StateGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void StateSetText(pv::ds::Field* Sender, const QString& Text);

protected:
    void DataModuleCreate() override;
    QList<ds::DataSet*> SideDataSets() const override;
    QList<ds::DataSet*> SideDataSetsOfConfirmed() const override;
    // A request is neither moved in stock nor posted.
    void RunPostingChain() override {}

private:
    bool UserApprovedOwnRow() const;
    int m_savedState = 0;
    bool m_stateChanged = false;
    bool m_creatingOffer = false;
    Money m_total;
    TFFLookupForm* m_picker = nullptr;
    QPointer<TFFAlegereCentruCost> m_costCentrePicker;
};

} // namespace pv
