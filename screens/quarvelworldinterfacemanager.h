// QuarvelWorldInterfaceManager: the interface manager of this game: the common screens
// plus its main menu, play screen and credits.
#pragma once

#include "screens/interfacemanagerbase.h"

class QuarvelWorldInterfaceManager : public InterfaceManagerBase {
    VANTRIS_DECLARE_CLASS(QuarvelWorldInterfaceManager)

    QuarvelWorldInterfaceManager();
    ~QuarvelWorldInterfaceManager() override;

    /// Main menu and play screen, the common screens, then the credits.
    void CreateViews() override;
};

VANTRIS_REGISTER_CLASS(QuarvelWorldInterfaceManager);
