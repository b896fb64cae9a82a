#pragma once
// Receipt books: the list of books and, on the card, the range boxes
// ("de la" / "pana la", prefix, suffix, agent), ">>>> Preia date curente
// >>>>" (the current book's prefix, suffix and agent into the boxes), the
// choice of operation and "Executa", above the book's numbers.

#include "masterdata/common/FNomenclatorDetaliu.h"

class QAction;
class QComboBox;
class QLineEdit;

namespace pv {

class TFBOSeriiChitante;

class TFFSeriiChitante : public TFFNomenclatorDetaliu {
    Q_OBJECT

public:
    explicit TFFSeriiChitante(QObject* owner = nullptr);

    TFBOSeriiChitante* BOSerii() const;
    QAction* acGenereaza = nullptr;
    QAction* acAlocaAgent = nullptr;
    QAction* acStergeSerii = nullptr;
    QAction* acAnuleazaSerii = nullptr;
    QAction* acPreiaDate = nullptr;
    QAction* acExecuta = nullptr;

protected:
    // The receipt agents are read when the screen is made and re-read each
    // time it shows.
    void FormCreate() override;
    void FormShow() override;

private:
    void fillAgents();
    void range(const QString& question, const std::function<void(int, int)>& operation, bool toList);

    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_sufix = nullptr;
    QComboBox* m_agent = nullptr;
    QComboBox* m_choice = nullptr;
};

} // namespace pv
