#pragma once
// "Oferte vanzare": the offers list; the offer page with its head, its
// elements (the columns the offer's type uses) and its depots and clients.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFBOSpecialOffer;

class TFFSpecialOffer : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFSpecialOffer(QObject* owner = nullptr);

    TFBOSpecialOffer* Offer() const;
    void FormCreate() override;
    // Shows the element columns that an offer of that type code uses.
    void ShowElementColumns(const QString& code);
};

} // namespace pv
