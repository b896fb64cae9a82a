#pragma once
// The users who may log in (_Utilizator). A password is never read into the
// list nor shown: the column shows a mask, and a password is only set (as a
// salted hash) or reset through the dictionary's ChangeUserPassword and a
// reset that makes the user choose a new one at the next login.

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOUtilizator : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // Reopens the dictionary's lists its lookups read.
    Q_INVOKABLE void BOManagerInitializeDictionary();

    // Sets the password of the current user (a saved row) to its salted hash.
    void SetPassword(const QString& NewPassword);
    // Forgets the current user's password: the next login asks the user to
    // choose one before getting in.
    void ResetPassword();

    // A user needs a person and a name no other user has (any case).
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void MasterCalcFields(pv::ds::DataSet* DataSet);
    // The logged-in user cannot remove himself (nobody could log in to
    // put it right when he is the only administrator).
    Q_INVOKABLE void MasterBeforeDelete(pv::ds::DataSet* DataSet);

private:
    int savedCurrentUser(const QString& action) const;
};

} // namespace pv
