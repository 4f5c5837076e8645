/*
 * Registers ManagedTexture's runtime class, derived from ManagedResource.
 */
#include "render/resources/managedtexture.h"

VANTRIS_IMPLEMENT_CLASS(Resources::ManagedTexture, "MGTX", Resources::ManagedResource)
