#pragma once
// The generic editor of one dictionary of _ElemDictionar. Each dictionary
// screen of a subsystem derives from it and names its dictionary through
// GetDictionaryName; the base names none, so opened by itself it fails
// with "Nu exista dictionarul ".

#include "framework/forms/FMaster.h"

namespace pv {

class TFBODictionar;

class TFFDictionar : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFDictionar(QObject* owner = nullptr);

    // The _Dictionar.Nume of the dictionary shown.
    virtual QString GetDictionaryName() { return QString(); }
    TFBODictionar* BODictionar() const;

    // The list form's creation, then the dictionary by name, then the list
    // opens with its rows shown.
    void FormCreate() override;
};

} // namespace pv
