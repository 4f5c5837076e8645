/*
 * The base loader ignores the layers and reports failure.
 */
#include "game/loaderbase.h"

bool LoaderBase::Load(const Array<String>&) { return false; }
