// QuarvelWorldTextsManager: the texts manager of the demo game; loads the game's one texts
// table, "texts.xml". Its own entry of the per-thread singleton table points to the same
// object as the base's.
#pragma once

#include "managers/textsmanagerbase.h"

class QuarvelWorldTextsManager : public TextsManagerBase {
    VANTRIS_DECLARE_CLASS(QuarvelWorldTextsManager)
    VANTRIS_DECLARE_SINGLETON(QuarvelWorldTextsManager)
public:
    QuarvelWorldTextsManager();
    ~QuarvelWorldTextsManager() override;

    /// Loads "texts.xml".
    void LoadTexts() override;
};

VANTRIS_REGISTER_CLASS(QuarvelWorldTextsManager);
