#pragma once
// Small configuration lists: stock attributes (_Atribut), the elements of
// one named dictionary (_ElemDictionar; the base of the dictionary screens
// of every subsystem), and the translation table (LNG_Translation).

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOAtribut : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // Code and name are required, the code first.
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
};

class TFBODictionar : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // The dictionary edited: its id by name (raises "Nu exista dictionarul "
    // and the name when there is none); the list reads its elements.
    void SetDictionary(const QString& Name);
    int IdDic() const { return m_idDic; }

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    // "DA" for an active element, "nu" otherwise; typing "DA" makes it
    // active, any other text inactive.
    Q_INVOKABLE void IsActivGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void IsActivSetText(pv::ds::Field* Sender, const QString& Text);

private:
    int m_idDic = 0;
};

class TFBOTranslate : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // The statements are made from the table behind the list before every
    // save, after the pending edits are posted.
    void BeforeUpdates() override;
};

} // namespace pv
