#pragma once
// The users who may log in (_Utilizator). A password is never read into the
// list nor shown: the column shows a mask, and a password is only set (as a
// salted hash) through the dictionary's ChangeUserPassword, or reset to a
// password good for one login, at which the user chooses his own.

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
    // Replaces the current user's password with a temporary one that opens
    // the program once: at that login the user must choose his own.
    void ResetPassword(const QString& TemporaryPassword);

    // A user needs a person and a name no other user has (any case).
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void MasterCalcFields(pv::ds::DataSet* DataSet);
    // The logged-in user cannot remove himself (nobody could log in to
    // put it right when he is the only administrator).
    Q_INVOKABLE void MasterBeforeDelete(pv::ds::DataSet* DataSet);

private:
    int savedCurrentUser(const QString& action) const;
    void showPasswordSet(int id);
};

} // namespace pv
