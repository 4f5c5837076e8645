// TextsManager: the texts manager the blueprints create ("TextsManager" in the 2D game
// feature unit's list). Every user reads its singleton entry, TextsManager::Instance(), or
// finds it as the "TextsManager" partner; the texts themselves live in TextsManagerBase.
#pragma once

#include "managers/quarvelworldtextsmanager.h"

class TextsManager : public QuarvelWorldTextsManager {
    VANTRIS_DECLARE_CLASS(TextsManager)
    VANTRIS_DECLARE_SINGLETON(TextsManager)
public:
    TextsManager();
    ~TextsManager() override;
};

VANTRIS_REGISTER_CLASS(TextsManager);
