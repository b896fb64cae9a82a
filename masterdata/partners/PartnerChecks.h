#pragma once
// The check of the active Romanian partners in the tax authority's VAT
// register: the list of partners to check, the reading of each register
// page into a proposed fiscal code, and the save that applies the accepted
// proposals. The pages come from whatever shows them to the user (the
// register asks for a captcha that the user reads and types): a page source
// given to CheckAllPartners. Results stay in the list until saved, and a
// save applies only its own rows, so that two users checking at once never
// see or apply each other's.

#include <QUrl>
#include <functional>

#include "framework/data/BOMaster.h"

namespace pv {

// The code the register is asked with: upper-cased, without "RO", "R",
// blanks and "CIF" (removed in that order).
QString RegisterQueryCode(const QString& CodFiscal);

// What a register page says about one partner.
struct RegisterVerdict {
    bool Stop = false;    // the page is an error page: the run stops here
    QString Comment;      // the page's text, or "cod fiscal incorect"
    QString NewCode;      // the proposed code, empty when none
    bool Save = false;    // the proposal differs from the stored code
};
RegisterVerdict ClassifyRegisterPage(const QString& PageText, const QString& Code, const QString& StoredCode);

// What a split-VAT register page says: Rezultat empty when the page names
// no known state.
struct SplitVerdict {
    bool Stop = false;
    QString Comment;
    QString Rezultat;
};
SplitVerdict ClassifySplitPage(const QString& PageText);

// The run over the list shared by the register check and the split-VAT
// check: each partner's page is asked for and classified into its row.
// The screen (FPartnerRegisterCheck.h) shows the pages in its browser.
// Results stay in the list until saved; a save writes this opening's rows
// only (its batch, IdLot), each under a key from the counter.
class TFBOPartnerRegisterCheck : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // The page of a query code, as text; an empty text is an error page.
    using PageSource = std::function<QString(const QString& Code)>;

    // Goes through the list from the first partner, or from the one after
    // the partner where the last run stopped, classifying each page; ends
    // after a page that stops the run or when Stop() was asked for. Returns
    // whether it went through the whole list.
    bool CheckAllPartners(const PageSource& Source);
    void Stop() { m_stop = true; }
    // Stops the run while the current partner's page is asked for, without
    // classifying it, so that the next run starts again at that partner
    // (its page did not come: a time-out, an unreachable site).
    void StopAndRetry()
    {
        m_stop = true;
        m_retry = true;
    }
    bool Stopped() const { return m_stop; }
    // Classifies the page of the current row (setting the stop flag on an
    // error page).
    virtual void ClassifyPage(const QString& PageText, const QString& Code) = 0;
    int Batch() const;

    // The address of the register's page (a setting): the screen shows it
    // when it opens, and a partner's page is this address followed by the
    // query code. Raises when the setting is empty or names an address the
    // program does not visit (only https, or http on the loopback address).
    QString SiteAddress() const;
    // The page of one partner: the site's address, the code and the
    // captcha the user read, both encoded so that neither changes the
    // address beyond its own value.
    QUrl PartnerPageUrl(const QString& Code, const QString& Captcha) const;
    // "Vezi partener": the current row's partner card.
    void ShowPartner();

    Q_INVOKABLE void BOManagerInitializeDictionary();
    // A changed row takes the key of its result row from the counter (two
    // users saving at once never take the same key, as max + 1 could); a
    // fresh key for every post, so a row changed again after a save never
    // reuses one.
    Q_INVOKABLE void MasterBeforePost(pv::ds::DataSet* DataSet);

protected:
    void DataModuleCreate() override;
    // The result row's key field of the list and its counter.
    virtual const char* ResultKeyField() const = 0;
    virtual const char* ResultCounter() const = 0;
    // The _Initializari setting that holds the page's address.
    virtual const char* AddressSetting() const = 0;
    bool m_stop = false;

private:
    int m_resumeAt = -1; // record number of the partner a stopped run ended on
    bool m_retry = false; // the next run starts at m_resumeAt itself
};

// "Verificare parteneri la ANAF": is each code valid, is the partner
// registered for VAT; proposes the code in its right form.
class TFBOParteneriAnaf : public TFBOPartnerRegisterCheck {
    Q_OBJECT

public:
    using TFBOPartnerRegisterCheck::TFBOPartnerRegisterCheck;
    void ClassifyPage(const QString& PageText, const QString& Code) override;

protected:
    const char* ResultKeyField() const override { return "idfirmaanaf"; }
    const char* ResultCounter() const override { return "FirmaXAnaf"; }
    const char* AddressSetting() const override { return "Link ANAF"; }
};

// "Verificare parteneri la ANAF Split TVA": each partner's state in the
// split-VAT register (Rezultat); the save applies the states to the
// partners' split-VAT periods (_sp_PrelucreazaSplit) in its transaction.
class TFBOParteneriAnafSplit : public TFBOPartnerRegisterCheck {
    Q_OBJECT

public:
    using TFBOPartnerRegisterCheck::TFBOPartnerRegisterCheck;
    void ClassifyPage(const QString& PageText, const QString& Code) override;
    void AfterUpdatesTran() override;

protected:
    const char* ResultKeyField() const override { return "idfirmaanafSplit"; }
    const char* ResultCounter() const override { return "FirmaXAnafSplit"; }
    const char* AddressSetting() const override { return "Link ANAF Split"; }
};

} // namespace pv
