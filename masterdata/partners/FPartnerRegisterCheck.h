#pragma once
// The screens of the partner checks at the tax authority (the register
// check "TFFParteneriAnaf" and the split-VAT check "TFFParteneriAnafSplit",
// kinds of this form): the authority's page in an embedded browser at the
// top, where the user reads the captcha; the captcha box and the buttons
// "Cauta informatii" (a run over the list, each partner's page loaded in
// the browser and its text classified into the row), "Opreste", "Vezi
// partener" and "Salveaza in format Excel"; the list below.
//
// A program without a browser engine (platform/web) shows the list and
// says so when a run is asked for.

#include "framework/forms/FMaster.h"

class QAction;
class QLineEdit;
class QPushButton;

namespace pv::web {
class WebPage;
}

namespace pv {

class TFBOPartnerRegisterCheck;

class TFFPartnerRegisterCheck : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFPartnerRegisterCheck(QObject* owner = nullptr);

    TFBOPartnerRegisterCheck* Check() const;
    web::WebPage* Browser() const { return m_page; }
    QLineEdit* Captcha() const { return m_captcha; }
    QAction* acCautaInformatii() const { return m_acCauta; }
    QAction* acOpreste() const { return m_acOpreste; }
    QAction* acVeziPartener() const { return m_acVezi; }
    QAction* acSalveazaExcel() const { return m_acExcel; }
    bool Running() const { return m_running; }

    // How long a partner's page may take before the run stops (and the
    // next run asks for it again).
    int PageTimeoutMs = 30000;

    // The inherited creation, then the browser shows the site's page.
    void FormCreate() override;
    // A run in progress is stopped first; the form closes once it is over.
    bool FormCloseQuery() override;

    void CheckAllPartners();
    void StopRun();
    void ExportToExcel();

private:
    // One partner's page as text; empty when none came (the run is then
    // stopped, and m_problem says why unless the user stopped it).
    QString NavigatePartner(const QString& Code);

    web::WebPage* m_page = nullptr;
    QLineEdit* m_captcha = nullptr;
    QPushButton* m_btnCauta = nullptr;
    QAction* m_acCauta = nullptr;
    QAction* m_acOpreste = nullptr;
    QAction* m_acVezi = nullptr;
    QAction* m_acExcel = nullptr;
    bool m_running = false;
    QString m_problem;
};

} // namespace pv
