/*
 * Registers IO::Archive's type record, derived from IO::ZipArchive.
 */
#include "io/archive.h"

VANTRIS_IMPLEMENT_CLASS(IO::Archive, "ARCV", IO::ZipArchive);
