#pragma once
// The location chooser that follows the login (and the "Alegere locatie"
// command): its controls are bound to the dictionary's one-row buffer Fake,
// which the dictionary prepares before and reads after. Closing is refused
// while no location is chosen.

#include "framework/forms/FBaseForm.h"

class QCheckBox;
class QPushButton;

namespace pv {

class TFBODictionary;
namespace wdg {
class DataSource;
class DBLookupCombo;
class DBCheckBox;
} // namespace wdg

class TFFChangeLocatie : public TFFBaseForm {
    Q_OBJECT
public:
    TFFChangeLocatie(TFBODictionary& dictionary, QObject* owner = nullptr);

    // Shows the chooser modally over the dictionary's Fake; true for OK.
    static bool Choose(TFBODictionary& dictionary);

    wdg::DataSource* dsFake = nullptr;
    wdg::DataSource* dsLocatii = nullptr;
    wdg::DBLookupCombo* cbLocatie = nullptr;
    wdg::DBLookupCombo* cbExercitiu = nullptr;
    wdg::DBLookupCombo* cbLuna = nullptr;
    wdg::DBCheckBox* chkSaveInformation = nullptr;
    wdg::DBCheckBox* chkPromptLogin = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The chosen location (0 when none).
    int ChosenLocation() const;

    // The chooser never keeps a position or grid layouts.
    void LoadFormPosition() override {}
    void LoadGridLayouts() override {}
    void SaveFormPosition() override {}
    void SaveGridLayouts() override {}

    // OK and Cancel alike are refused while the location is 0.
    void done(int result) override;

private:
    TFBODictionary& m_dictionary;
};

} // namespace pv
