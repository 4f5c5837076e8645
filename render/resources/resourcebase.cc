/*
 * Registers ResourceBase's runtime class, derived from Resources::Resource.
 */
#include "render/resources/resourcebase.h"

VANTRIS_IMPLEMENT_CLASS(Base::ResourceBase, "RSBS", Resources::Resource)
