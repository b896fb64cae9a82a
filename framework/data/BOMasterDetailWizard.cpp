/*
 * Supplies neutral defaults for the steps: the hooks do nothing and both questions answer true, so
 * a subclass overrides only the steps it needs.
 */
#include "framework/data/BOMasterDetailWizard.h"

namespace pv {

void TFBOMasterDetailWizard::PrepareStep(int) {}
void TFBOMasterDetailWizard::FinishStep(int) {}
void TFBOMasterDetailWizard::ShowStep(int) {}
void TFBOMasterDetailWizard::ComputeStep(int) {}
void TFBOMasterDetailWizard::InitStep(int) {}
void TFBOMasterDetailWizard::EnterStep(int) {}
bool TFBOMasterDetailWizard::CanGoNext(int) { return true; }
bool TFBOMasterDetailWizard::CanGoBack(int) { return true; }

} // namespace pv

#include "moc_BOMasterDetailWizard.cpp"
