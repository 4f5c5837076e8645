/*
 * Texts manager whose only behavior of its own is loading the single table "texts.xml" through the
 * base loader.
 */
#include "managers/quarvelworldtextsmanager.h"

VANTRIS_IMPLEMENT_CLASS(QuarvelWorldTextsManager, "WTSM", TextsManagerBase)
VANTRIS_IMPLEMENT_SINGLETON(QuarvelWorldTextsManager)

QuarvelWorldTextsManager::QuarvelWorldTextsManager() { VANTRIS_CONSTRUCT_SINGLETON }

QuarvelWorldTextsManager::~QuarvelWorldTextsManager() { VANTRIS_DESTRUCT_SINGLETON }

void QuarvelWorldTextsManager::LoadTexts() { LoadTextTable("texts.xml"); }
