#pragma once
// The tree the forms use: TDTClientTree (declared with its base).
#include "platform/widgets/DTDBTreeView.h"
