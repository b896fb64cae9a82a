#pragma once
// The tax-return screens: "Declaratia 394" (TFFDeclaratia394) and the
// XDP returns "Declaratia 300", "390", "100" (kinds of TFFDeclaratieXdp),
// and the run of the authority's validator on the D394 file.

#include "d112/file/D112Programs.h"
#include "framework/forms/FMasterDetail.h"

class QCheckBox;
class QRadioButton;

namespace pv {

class TFBODeclaratia394;
class TFBODeclaratieXdp;

// The validator's verdict on <program>/DUK/Declaratii/D394.xml: the run is
// "-v" (validate) or "-p" (validate and make the PDF) with "D394" and the
// file; the answer is the error file beside it, whose first line "ok" means
// valid. An error file left by an earlier run is removed first; a validator
// that cannot be started, or that leaves no answer, is an error.
struct D394Verdict {
    bool valid = false;
    QString errors; // the error file's text when not valid
    QString pdf;    // the PDF made, with createPdf
};
D394Verdict RunD394Validator(const QString& programDir, bool createPdf, const d112::ValidatorSettings& settings);

class TFFDeclaratia394 : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFDeclaratia394(QObject* owner = nullptr);
    TFBODeclaratia394* Declaratie() const;

    QRadioButton* rbDUK = nullptr;
    QRadioButton* rbPDF = nullptr;
    QCheckBox* chkValidare = nullptr;
    QCheckBox* chkCrearePDF = nullptr;

    QWidget* HeadPlaceholder(const QString& name, QWidget* parent) override;
    void FormCreate() override;
    void ReaduceFacturi();
    void SalveazaXML();
    void RunDUKIntegrator();

private:
    QWidget* m_tabs = nullptr;
};

class TFFDeclaratieXdp : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFDeclaratieXdp(QObject* owner = nullptr);
    TFBODeclaratieXdp* Declaratie() const;
    void FormCreate() override;
    void RefreshDate();
    void SalveazaXML();
};

class TFBODeclaratia392;

class TFFDeclaratia392 : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFDeclaratia392(QObject* owner = nullptr);
    TFBODeclaratia392* Declaratie() const;
    void FormCreate() override;
    void HeadBuilt() override;
    // Variant A shows the supplies' VAT, B the acquisitions instead.
    void ShowVariantControls(bool variantA);
    void SalveazaFisier();
};

void RegisterReturnClasses();

} // namespace pv
