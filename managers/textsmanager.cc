/*
 * Implements TextsManager, a singleton on QuarvelWorldTextsManager whose constructor and
 * destructor do nothing else.
 */
#include "managers/textsmanager.h"

VANTRIS_IMPLEMENT_CLASS(TextsManager, "TSMA", QuarvelWorldTextsManager)
VANTRIS_IMPLEMENT_SINGLETON(TextsManager)

TextsManager::TextsManager() { VANTRIS_CONSTRUCT_SINGLETON }

TextsManager::~TextsManager() { VANTRIS_DESTRUCT_SINGLETON }
