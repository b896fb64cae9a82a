#pragma once
// "Fisa mijloc fix": the list of fixed-asset cards and the card view (the
// card's fields, its posting accounts, its documents and the buttons of
// its windows). The inventory-object cards ("Fisa obiect de inventar") are
// the kind TFFFisaOB of this form over TFBOFisaOB, its resource listing
// what it does not show. Entering a card takes its server lock; another
// session's card is refused with the holder's name.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFBOFisaMF;

class TFFFisaMF : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFFisaMF(QObject* owner = nullptr);

    TFBOFisaMF* BOFisa() const;

    QAction* acAlegeClasa() const { return m_acAlegeClasa; }
    QAction* acAmortizare() const { return m_acAmortizare; }
    QAction* acAmortizareReala() const { return m_acAmortizareReala; }
    QAction* acAlocareCentreCost() const { return m_acAlocare; }
    QAction* acTipareste() const { return m_acTipareste; }
    QAction* acStergeFisa() const { return m_acSterge; }

    void FormCreate() override;
    void HeadBuilt() override;
    // The cost-centre columns and fields of the types the cards show.
    void ShowCostCentreFields();
    void SetDetailEditable() override;
    void SetNewMasterEditable() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

    Q_INVOKABLE void acAlegeClasaExecute();
    Q_INVOKABLE void acAmortizareExecute();
    Q_INVOKABLE void acAmortizareRealaExecute();
    Q_INVOKABLE void acAlocareCentreCostExecute();
    Q_INVOKABLE void acDateTehniceExecute();
    Q_INVOKABLE void acTiparesteExecute();
    Q_INVOKABLE void acStergeFisaExecute();
    Q_INVOKABLE void acCentruCost1Execute();
    Q_INVOKABLE void acCentruCost2Execute();
    Q_INVOKABLE void acVeziExecute();

private:
    void followEditable();
    QAction* m_acAlegeClasa = nullptr;
    QAction* m_acAmortizare = nullptr;
    QAction* m_acAmortizareReala = nullptr;
    QAction* m_acAlocare = nullptr;
    QAction* m_acDateTehnice = nullptr;
    QAction* m_acTipareste = nullptr;
    QAction* m_acSterge = nullptr;
    QAction* m_acCentruCost1 = nullptr;
    QAction* m_acCentruCost2 = nullptr;
    QAction* m_acVezi = nullptr;
};

// "Fisa mijlocului fix": one card shown read-only in a window of its own,
// over the screens that show the card of their current row (composition,
// investments). Closing hides it; the caller keeps it for the next card.
class TFFFisaMFModal : public TFFFisaMF {
    Q_OBJECT

public:
    explicit TFFFisaMFModal(QObject* owner = nullptr);

    // Shows the card `IdFisaMF` modally; with OpenSchedule its programmed
    // schedule opens over it a second after the window shows.
    void ShowCard(int IdFisaMF, bool OpenSchedule);

    TFormStyle GetFormStyle() override;
    void FormClose(TCloseAction& Action) override;
    void done(int r) override;
};

} // namespace pv
