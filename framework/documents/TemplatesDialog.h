#pragma once
// The templates dialog of the documents that add lines from a template
// ("Machete document"): the active templates of a type over the lines of
// the current one (or a new template made from the document's lines), both corrected in place and stored by "Salveaza";
// "Adauga" chooses the current template, "Renunta" drops what was not
// stored. The document's resource declares MachetaDoc (its templates, with
// AfterScroll calling FollowTemplate, and IdTipDocument) and ElemMachetaDoc
// (every line of the type's templates, with IdProdus), both with a
// parameter IdTipDocument and an insert for a new template.

class QVariant;

namespace pv {
class TFBODoc;
class TFFLookUpFormMasterDetail;
namespace ds {
class DataSet;
}
} // namespace pv

namespace pv::documents {

// Shows the dialog (created once into Picker, owned by Bo) over the
// templates of TemplateType. Returns the chosen template's id; 0 when the
// document is confirmed or cancelled, nothing was chosen or the type has
// no template.
int PickTemplate(TFBODoc& Bo, int TemplateType, TFFLookUpFormMasterDetail*& Picker);
// "Creeaza macheta": the document's lines as a new template of
// TemplateType (whole quantities and VAT rates), shown alone in the same
// dialog, where the user names it and may correct its lines; "OK" stores
// the template and its lines in one transaction, anything else drops both.
// Returns the new template's id; 0 when nothing was stored or the document
// has no lines.
int CreateTemplate(TFBODoc& Bo, int TemplateType, TFFLookUpFormMasterDetail*& Picker);
// PickTemplate, then the chosen template's lines appended as stored.
// False when nothing was added.
bool ChooseTemplate(TFBODoc& Bo, int TemplateType, TFFLookUpFormMasterDetail*& Picker);
// The lines of the current template follow it.
void FollowTemplate(TFBODoc& Bo, ds::DataSet* Templates);
// The dialog's "Salveaza": the corrected and dropped templates and lines
// stored in one transaction.
void SaveTemplates(TFBODoc& Bo);

} // namespace pv::documents
