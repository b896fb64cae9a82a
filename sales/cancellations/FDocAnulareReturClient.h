#pragma once
// The screens of the cancellations of client returns (goods and services):
// the cancellation screen with the client picker of the sales screens. "..."
// beside "Partener", or a character typed there (the picker's first filter
// text), picks the client among the business object's clients (the company
// itself is not one); the chosen client's first work point follows. Nothing
// opens while the cancellation may not change.

#include "stock/cancellations/FDocAnulareIesire.h"

namespace pv {

class TFFLookupForm;

class TFFDocAnulareReturClient : public TFFDocAnulareIesire {
    Q_OBJECT
public:
    explicit TFFDocAnulareReturClient(QObject* owner = nullptr);

    QAction* acAlegeClient() const { return m_acAlegeClient; }
    // The picker over the clients, Typed its first filter text; true when
    // a client was chosen.
    bool ChooseClient(const QString& Typed = QString());

protected:
    void FormCreate() override;

private:
    bool MayChooseClient() const;
    QAction* m_acAlegeClient = nullptr;
    TFFLookupForm* m_clientPicker = nullptr;
};

} // namespace pv
