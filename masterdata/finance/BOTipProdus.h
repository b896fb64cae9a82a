#pragma once
// Product types (elements of the dictionary "TIPPRODUS") with a posting
// account per posting kind (the elements of dictionary -610). The account
// grid lists every kind; its rows are neither added nor deleted, and change
// only through ChooseAccount and ClearAccount. A kind whose account is
// cleared loses its stored row at save and stays listed.

#include <memory>

#include "framework/data/BONomenclator.h"
#include "masterdata/common/BONomenclatorDetaliu.h"

namespace pv {

class TFFAlegereCont;

class TFBOTipProdus : public TFBONomenclatorDetaliu {
    Q_OBJECT

public:
    explicit TFBOTipProdus(QObject* owner = nullptr);
    ~TFBOTipProdus() override;

    bool CanInsertDetail() override { return false; }
    bool CanDeleteDetail() override { return false; }

    // The account picker over the dictionary's chart, opened with the typed
    // key (0 from the ellipsis); the chosen account goes on the current row.
    void ChooseAccount(int Key);
    // Puts the account on the current posting kind.
    void SetAccount(const QString& Symbol, const QString& Name, const QVariant& IdAccount);
    void ClearAccount();

    // The dictionary's id of "TIPPRODUS" is the list's parameter and a new
    // type's IdDic.
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void DetailBeforeChange(pv::ds::DataSet* DataSet);
    // The accounts follow the type: IdTipProdus := the type's IdElemDic.
    Q_INVOKABLE void BOManager_MD_OnSyncTipProdus();

protected:
    void DataModuleCreate() override;

private:
    void changeRow(const std::function<void()>& change);

    int m_idDic = 0;
    bool m_accountChange = false;
    TFFAlegereCont* m_picker = nullptr;
};

} // namespace pv
